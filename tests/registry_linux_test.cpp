// The user's registry on Linux: the registry file that UserRegistryPath names at the start.
#include "registry.h"

#include "filebytes.h"
#include "literals.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

using namespace dunvari;
using namespace std::string_literals;

namespace {

// Checks that a relative registry file name from the environment is tied to the folder that was
// current when the registry was made. The test writes a file, makes the registry, changes folder,
// and only then creates the key and reads a value. Working folder and environment belong to the
// whole process, so both are put back before the expectations.
class UserRegistryTest : public RegistryFolderTest
{};

// The file list changes the working folder when the user enters a folder.
TEST_F(UserRegistryTest, RelativeNameInTheEnvironmentKeepsTheFolderOfTheStart)
{
    const char *old = std::getenv("DUNVARI_REGISTRY");
    // Copied because a later setenv may invalidate the pointer from getenv; afterwards old only
    // tells whether the variable was set.
    const std::string saved = old ? old : "";
    const std::filesystem::path start = std::filesystem::current_path();
    std::filesystem::create_directories(folder / "settings" / "sub");
    WriteBytes(folder / "settings" / "registry.reg",
               "REGEDIT4\r\n\r\n" + kSettingsSection + "\r\n\"Speed\"=\"57600\"\r\n");
    std::filesystem::current_path(folder);
    ::setenv("DUNVARI_REGISTRY", "settings/registry.reg", 1);
    std::optional<RegistryValue> speed;
    {
        const auto registry = UserRegistry();
        std::filesystem::current_path(folder / "settings" / "sub");
        if (const auto key = registry->CreateKey(kSettingsKeyPath)) {
            // Six bytes: the five digits of 57600 and the closing zero.
            speed = registry->ReadValue(*key, "Speed", 6);
            registry->CloseKey(*key);
        }
    }
    std::filesystem::current_path(start);
    if (old)
        ::setenv("DUNVARI_REGISTRY", saved.c_str(), 1);
    else
        ::unsetenv("DUNVARI_REGISTRY");
    EXPECT_EQ(speed, (RegistryValue{kRegSz, "57600\0"s}));
    // A name resolved again after the folder change would point below settings/sub.
    EXPECT_FALSE(std::filesystem::exists(folder / "settings" / "sub" / "settings"));
}

} // namespace
