#pragma once

// Fixture files of the settings tests, written and read byte for byte, in a folder of each test's
// own.

#include "temporaryfolder.h"
#include "utf16.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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

// A fresh folder for each test, removed after it, with the registry file's place in it.
class RegistryFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temporary.valid());
        folder = temporary.path();
        file = folder / "registry.reg";
    }

    TemporaryFolder temporary;
    std::filesystem::path folder;
    std::filesystem::path file;
};
