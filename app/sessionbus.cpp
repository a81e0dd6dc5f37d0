/*
 * Chooses the session bus address from the given facts alone; the environment is read and set by
 * the caller.
 */
#include "sessionbus.h"

namespace dunvari {

namespace {

// D-Bus address values escape every byte outside this set as %XX.
std::string EscapedAddressValue(const std::string &value)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string escaped;
    for (const char c : value) {
        // Unsigned, so that the shift gives an index from 0 to 15: a space, 0x20, becomes %20.
        const auto byte = static_cast<unsigned char>(c);
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
            c == '-' || c == '_' || c == '/' || c == '.' || c == '\\' || c == '*') {
            escaped += c;
        } else {
            escaped += '%';
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0xF];
        }
    }
    return escaped;
}

} // namespace

std::optional<std::string> SessionBusAddressFor(const SessionBusFacts &facts)
{
    // An address that is set but empty counts as none, and the choice goes on to the runtime bus.
    if (facts.address && !facts.address->empty())
        return std::nullopt;
    if (facts.runtimeBus)
        return "unix:path=" + EscapedAddressValue(*facts.runtimeBus);
    return std::string("disabled:");
}

} // namespace dunvari
