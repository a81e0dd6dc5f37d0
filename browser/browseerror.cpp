#include "browseerror.h"

#include <cerrno>
#include <string>

namespace {

std::string MessageFor(int errorNumber)
{
    switch (errorNumber) {
    case ENOENT:
    case ENOTDIR:
        return "File not found";
    case EACCES:
    case EPERM:
        return "File access denied";
    default:
        return "I/O error " + std::to_string(errorNumber);
    }
}

} // namespace

BrowseError::BrowseError(int errorNumber)
    : std::runtime_error(MessageFor(errorNumber)), m_errorNumber(errorNumber)
{}
