// Which session bus address the start puts into the environment before the toolkit looks.
#include "sessionbus.h"

#include "casename.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using dunvari::SessionBusAddressFor;
using dunvari::SessionBusFacts;

// A table of cases for SessionBusAddressFor, each pairing the facts handed in with the address
// expected back. The facts are an optional address already set and an optional path of a bus
// socket. Everything comes in through the facts, so the cases set up no environment or socket of
// their own.
struct BusCase
{
    const char *name;
    SessionBusFacts facts;
    // Empty when the address already set is to stay as it is, which differs from the text
    // "disabled:".
    std::optional<std::string> address;
};

class SessionBusTest : public testing::TestWithParam<BusCase>
{};

TEST_P(SessionBusTest, Address)
{
    EXPECT_EQ(SessionBusAddressFor(GetParam().facts), GetParam().address);
}

// A set, non-empty address wins whether or not a path is given. Escaping goes byte by byte with
// lowercase hex: a space becomes %20, a comma %2c and the lone byte 0xFF %ff, while slashes stay.
INSTANTIATE_TEST_SUITE_P(
    Facts, SessionBusTest,
    testing::Values(
        BusCase{"SessionAddressKept", {"unix:path=/run/user/1000/bus", "/run/user/1000/bus"}, {}},
        BusCase{"SessionAddressWinsOverNone", {"unix:abstract=/tmp/x", std::nullopt}, {}},
        BusCase{"RuntimeBusNamed",
                {std::nullopt, "/run/user/1000/bus"},
                "unix:path=/run/user/1000/bus"},
        BusCase{"EmptyAddressIsNone", {"", "/run/user/1000/bus"}, "unix:path=/run/user/1000/bus"},
        // The address syntax takes ",", ";", "=" and "%" as its own.
        BusCase{"RuntimeBusEscaped",
                {std::nullopt, "/tmp/my run,1;a=b%/bus"},
                "unix:path=/tmp/my%20run%2c1%3ba%3db%25/bus"},
        BusCase{"RuntimeBusNotUtf8", {std::nullopt, "/tmp/\xff/bus"}, "unix:path=/tmp/%ff/bus"},
        BusCase{"NoBusAtAll", {std::nullopt, std::nullopt}, "disabled:"},
        BusCase{"EmptyAddressAndNoBus", {"", std::nullopt}, "disabled:"}),
    RowName());

} // namespace
