#pragma once

#include "utf16.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

// Fixture files, compared and written byte for byte.
inline std::string ReadBytes(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path &path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Registry editors export UTF-16LE with a byte-order mark; fixtures are written in UTF-8 and
// converted.
inline std::string ToUtf16Le(std::string_view utf8)
{
    return std::string(dunvari::kUtf16LeByteOrderMark) + dunvari::Utf16LeFromUtf8(utf8);
}

// A new empty folder in the temporary folder, or an empty path when none could be made.
// mkdtemp is POSIX only; create_directory is as exclusive where it reports a new folder.
inline std::filesystem::path MakeTemporaryFolder(std::string_view prefix)
{
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto candidate = std::filesystem::temp_directory_path() /
                               (std::string(prefix) + std::to_string(random()));
        if (std::filesystem::create_directory(candidate))
            return candidate;
    }
    return {};
}

// A fresh folder for each test, removed after it, with the registry file's place in it.
class RegistryFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = MakeTemporaryFolder("dunvari-");
        ASSERT_FALSE(folder.empty());
        file = folder / "registry.reg";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
    std::filesystem::path file;
};
