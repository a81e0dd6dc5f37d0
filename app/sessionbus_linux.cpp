#include "sessionbus.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace dunvari {

void SettleSessionBus()
{
    SessionBusFacts facts;
    if (const char *address = std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        facts.address = address;
    // The D-Bus library takes this socket only when it is the user's own; so does this.
    if (const char *runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        const std::string socket = std::string(runtime) + "/bus";
        struct stat info
        {};
        if (::stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) &&
            info.st_uid == ::getuid())
            facts.runtimeBus = socket;
    }
    if (const std::optional<std::string> address = SessionBusAddressFor(facts))
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address->c_str(), 1);
}

} // namespace dunvari
