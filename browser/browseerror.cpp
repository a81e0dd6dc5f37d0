/*
 * Turns a system error number into a short message and hands both to the base class; numbers
 * without a wording keep their digits.
 */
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
    : dunvari::FolderError(errorNumber, MessageFor(errorNumber))
{}
