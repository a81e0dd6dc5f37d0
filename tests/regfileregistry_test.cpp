#include "regfileregistry.h"

#include "casename.h"
#include "filebytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

using namespace dunvari;
using namespace std::string_literals;

namespace {

constexpr std::string_view kKey = "SOFTWARE\\Orrimet\\Dunvari\\1.0";

class RegFileRegistryTest : public RegistryFolderTest
{};

// An export with other keys and values, in each encoding and line ending a user may have.
const std::string kOthers = "Windows Registry Editor Version 5.00\r\n"
                            "\r\n"
                            "[HKEY_CURRENT_USER\\Software\\Other]\r\n"
                            "\"Name\"=\"Значение\"\r\n"
                            "\"Bin\"=hex:01,02,\\\r\n"
                            "  03\r\n"
                            "@=dword:00000001\r\n"
                            "\r\n"
                            "[HKEY_CURRENT_USER\\Software\\Orrimet]\r\n"
                            "\"Speed\"=\"1\"\r\n";

struct KeepCase
{
    std::string before;
    std::string added;
};

class KeepBytesTest : public RegFileRegistryTest, public ::testing::WithParamInterface<KeepCase>
{};

TEST_P(KeepBytesTest, AddingTheKeyKeepsEveryByte)
{
    WriteBytes(file, GetParam().before);
    ::chmod(file.c_str(), 0604);
    {
        RegFileRegistry registry(file);
        const auto key = registry.CreateKey(kKey);
        ASSERT_TRUE(key);
        EXPECT_FALSE(registry.QueryValue(*key, "Speed"));
        registry.CloseKey(*key);
    }
    EXPECT_EQ(ReadBytes(file), GetParam().before + GetParam().added);
    struct stat info
    {};
    ::stat(file.c_str(), &info);
    EXPECT_EQ(info.st_mode & 07777, 0604u);

    RegFileRegistry again(file);
    EXPECT_TRUE(again.CreateKey(kKey));
    EXPECT_EQ(ReadBytes(file), GetParam().before + GetParam().added);
}

std::string Lf(std::string text)
{
    std::erase(text, '\r');
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, KeepBytesTest,
    ::testing::Values(
        KeepCase{kOthers, "\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0]\r\n"},
        KeepCase{Lf(kOthers), "\n[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0]\n"},
        KeepCase{"\xEF\xBB\xBF" + kOthers,
                 "\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0]\r\n"},
        KeepCase{
            ToUtf16Le(kOthers),
            ToUtf16Le("\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0]\r\n").substr(2)},
        KeepCase{ToUtf16Le(kOthers + "\r\n"),
                 ToUtf16Le("[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0]\r\n").substr(2)},
        KeepCase{"REGEDIT4", "\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0]\n"}),
    [](const auto &info) { return CaseName(info.index, {info.param.before}); });

struct OutsideEditCase
{
    const char *before;
    const char *edited;
};

class OutsideEditTest : public RegFileRegistryTest,
                        public ::testing::WithParamInterface<OutsideEditCase>
{};

// Another program saves the file while the key's section is being written.
TEST_P(OutsideEditTest, IsKeptAndTheKeyIsNotAdded)
{
    if (GetParam().before)
        WriteBytes(file, GetParam().before);
    RegFileSeams seams;
    seams.steps.write = [&](int fd, std::string_view bytes) {
        WriteBytes(file, GetParam().edited);
        return WriteSteps::WriteAll(fd, bytes);
    };
    RegFileRegistry registry(file, seams);
    EXPECT_FALSE(registry.CreateKey(kKey));
    EXPECT_EQ(ReadBytes(file), GetParam().edited);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, OutsideEditTest,
    ::testing::Values(OutsideEditCase{"REGEDIT4\n", "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n"},
                      OutsideEditCase{nullptr, "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n"},
                      OutsideEditCase{"", "REGEDIT4\n"}),
    [](const auto &info) {
        return CaseName(info.index,
                        {info.param.before ? info.param.before : "no file", info.param.edited});
    });

TEST_F(RegFileRegistryTest, TruncatedUtf16FileIsNeverWritten)
{
    const std::string bytes = ToUtf16Le(kOthers) + "\x0d";
    WriteBytes(file, bytes);
    RegFileRegistry registry(file);
    EXPECT_FALSE(registry.CreateKey(kKey));
    EXPECT_EQ(ReadBytes(file), bytes);
}

TEST_F(RegFileRegistryTest, EmptyFileIsFilledAndKeepsItsMode)
{
    WriteBytes(file, "");
    ::chmod(file.c_str(), 0644);
    RegFileRegistry registry(file);
    EXPECT_TRUE(registry.CreateKey(kKey));
    EXPECT_EQ(ReadBytes(file), "Windows Registry Editor Version 5.00\n\n"
                               "[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0]\n");
    struct stat info
    {};
    ::stat(file.c_str(), &info);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST_F(RegFileRegistryTest, ReadOnlyEmptyFileIsNotWritten)
{
    WriteBytes(file, "");
    RegFileSeams seams;
    seams.mayWrite = [](const std::filesystem::path &) { return false; };
    RegFileRegistry registry(file, seams);
    EXPECT_FALSE(registry.CreateKey(kKey));
    EXPECT_EQ(ReadBytes(file), "");
}

TEST_F(RegFileRegistryTest, FolderThatCannotBeMadeGivesNoKey)
{
    WriteBytes(folder / "blocker", "a file, not a folder");
    RegFileRegistry registry(folder / "blocker" / "dunvari" / "registry.reg");
    EXPECT_FALSE(registry.CreateKey(kKey));
    EXPECT_EQ(ReadBytes(folder / "blocker"), "a file, not a folder");
}

TEST_F(RegFileRegistryTest, WritesThroughALinkAndKeepsTheLink)
{
    const std::filesystem::path real = folder / "real.reg";
    WriteBytes(real, "REGEDIT4\n");
    std::filesystem::create_symlink(real, file);
    RegFileRegistry registry(file);
    EXPECT_TRUE(registry.CreateKey(kKey));
    EXPECT_TRUE(std::filesystem::is_symlink(file));
    EXPECT_EQ(ReadBytes(real),
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0]\n");
}

TEST_F(RegFileRegistryTest, HandlesFollowTheFile)
{
    WriteBytes(file, "REGEDIT4\n[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0]\n"
                     "\"Speed\"=\"9600\"\n");
    RegFileRegistry registry(file);
    const auto key = registry.CreateKey("software\\orrimet\\dunvari\\1.0");
    ASSERT_TRUE(key);
    const auto second = registry.OpenKey(*key);
    ASSERT_TRUE(second);
    const auto info = registry.QueryValue(*second, "speed");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->type, kRegSz);
    EXPECT_EQ(info->size, 5u);
    EXPECT_FALSE(registry.ReadValue(*second, "Speed", 4));
    const auto value = registry.ReadValue(*second, "Speed", 5);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->data, "9600\0"s);
    registry.CloseKey(*second);
    EXPECT_FALSE(registry.QueryValue(*second, "Speed"));

    // The key removed from outside: a second handle can no longer be had.
    WriteBytes(file, "REGEDIT4\n[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet]\n");
    EXPECT_FALSE(registry.OpenKey(*key));
    registry.CloseKey(*key);
    EXPECT_FALSE(registry.OpenKey(*key));
}

TEST_F(RegFileRegistryTest, InvalidKeyPathsAreRefused)
{
    RegFileRegistry registry(file);
    EXPECT_FALSE(registry.CreateKey(""));
    EXPECT_FALSE(registry.CreateKey("\\SOFTWARE"));
    EXPECT_FALSE(registry.CreateKey("SOFTWARE\\\\Orrimet"));
    EXPECT_FALSE(registry.CreateKey("SOFTWARE\\"));
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(RegFileRegistryTest, NoPlaceGivesNoKey)
{
    RegFileRegistry registry("");
    EXPECT_FALSE(registry.CreateKey(kKey));
}

struct PathCase
{
    const char *registry;
    const char *xdg;
    const char *home;
    const char *expected;
};

class UserRegistryPathTest : public ::testing::TestWithParam<PathCase>
{
protected:
    void SetUp() override
    {
        for (const char *name : {"DUNVARI_REGISTRY", "XDG_CONFIG_HOME", "HOME"}) {
            const char *value = std::getenv(name);
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override
    {
        for (const auto &[name, value] : saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    static void Set(const char *name, const char *value)
    {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

std::string_view Shown(const char *variable)
{
    return variable ? (*variable ? variable : "empty") : "unset";
}

TEST_P(UserRegistryPathTest, FollowsTheEnvironment)
{
    Set("DUNVARI_REGISTRY", GetParam().registry);
    Set("XDG_CONFIG_HOME", GetParam().xdg);
    Set("HOME", GetParam().home);
    EXPECT_EQ(UserRegistryPath(), std::filesystem::path(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Environments, UserRegistryPathTest,
    ::testing::Values(PathCase{"/r/x.reg", "/cfg", "/home/u", "/r/x.reg"},
                      PathCase{"", "/cfg", "/home/u", "/cfg/dunvari/registry.reg"},
                      PathCase{nullptr, "/cfg", "/home/u", "/cfg/dunvari/registry.reg"},
                      PathCase{nullptr, nullptr, "/home/u", "/home/u/.config/dunvari/registry.reg"},
                      PathCase{nullptr, "", "/home/u", "/home/u/.config/dunvari/registry.reg"},
                      PathCase{nullptr, "relative/cfg", "/home/u",
                               "/home/u/.config/dunvari/registry.reg"}),
    [](const auto &info) {
        return CaseName(info.index, {Shown(info.param.registry), Shown(info.param.xdg),
                                     Shown(info.param.home)});
    });

} // namespace
