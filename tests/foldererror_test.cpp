// The texts of refused folder operations, for Windows' error codes and Linux's error numbers: the
// one place that writes them out, so the other suites compare with the unit's own text.
#include "casename.h"
#include "foldererror.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

using namespace dunvari;

namespace {

struct ErrorCase
{
    const char *name;
    int code;
    const char *text;
};

class WindowsErrorTextTest : public ::testing::TestWithParam<ErrorCase>
{};

TEST_P(WindowsErrorTextTest, IsTheToolkitText)
{
    EXPECT_EQ(FolderErrorText(GetParam().code), GetParam().text);
    const FolderError error(GetParam().code);
    EXPECT_STREQ(error.what(), GetParam().text);
    EXPECT_EQ(error.code(), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Codes, WindowsErrorTextTest,
                         ::testing::Values(ErrorCase{"FileNotFound", 2, "File not found"},
                                           ErrorCase{"AccessDenied", 5, "File access denied"},
                                           ErrorCase{"PathNotFound", 3, "I/O error 3"},
                                           ErrorCase{"NotReady", 21, "I/O error 21"},
                                           ErrorCase{"BadNetworkName", 67, "I/O error 67"}),
                         RowName());

class LinuxErrorTextTest : public ::testing::TestWithParam<ErrorCase>
{};

TEST_P(LinuxErrorTextTest, IsTheToolkitText)
{
    const FolderError error = ErrnoFolderError(GetParam().code);
    EXPECT_STREQ(error.what(), GetParam().text);
    EXPECT_EQ(error.code(), GetParam().code);
}

// Linux's error numbers written out, so that the texts are tested on every system.
INSTANTIATE_TEST_SUITE_P(Numbers, LinuxErrorTextTest,
                         ::testing::Values(ErrorCase{"Missing", 2, "File not found"},
                                           ErrorCase{"NotAFolder", 20, "File not found"},
                                           ErrorCase{"Denied", 13, "File access denied"},
                                           ErrorCase{"NotPermitted", 1, "File access denied"},
                                           ErrorCase{"InputOutput", 5, "I/O error 5"},
                                           ErrorCase{"StaleNetworkHandle", 116, "I/O error 116"},
                                           ErrorCase{"NoMedium", 123, "I/O error 123"}),
                         RowName());

} // namespace
