#pragma once

// Which session bus the toolkit may use, settled before it looks for one.

#include <optional>
#include <string>

namespace dunvari {

// What decides it: the address the session gives, and whether the user's own bus listens in the
// runtime folder, where the D-Bus library would find it without an address.
struct SessionBusFacts
{
    std::optional<std::string> address;
    std::optional<std::string> runtimeBus; // the socket's path, when it is there and the user's
};

// The address to put into the environment, or none to leave it as it is. Without any bus the
// D-Bus library would start one on the X display (dbus-launch) that outlives the program and
// writes into the home folder; an address of no transport it knows stops that, and the toolkit
// goes on without assistive technology, as it must where there is no bus.
std::optional<std::string> SessionBusAddressFor(const SessionBusFacts &facts);

// Reads the facts of this process and sets the address they give; on Windows nothing.
void SettleSessionBus();

} // namespace dunvari
