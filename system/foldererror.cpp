/*
 * Turns system error codes into exceptions: FolderErrorText words one numbering and
 * ErrnoFolderError the other, and both kinds carry the raw code.
 */
#include "foldererror.h"

#include <cerrno>

namespace dunvari {

std::string FolderErrorText(int code)
{
    switch (code) {
    case 2:
        return "File not found";
    case 5:
        return "File access denied";
    default:
        return "I/O error " + std::to_string(code);
    }
}

FolderError::FolderError(int code) : std::runtime_error(FolderErrorText(code)), m_code(code) {}

FolderError::FolderError(int code, const std::string &text) : std::runtime_error(text), m_code(code)
{}

FolderError ErrnoFolderError(int errorNumber)
{
    // Each case passes its text explicitly, since the one-argument constructor would read Linux's
    // EIO, 5, as "File access denied".
    switch (errorNumber) {
    case ENOENT:
    case ENOTDIR:
        return FolderError(errorNumber, "File not found");
    case EACCES:
    case EPERM:
        return FolderError(errorNumber, "File access denied");
    default:
        return FolderError(errorNumber, "I/O error " + std::to_string(errorNumber));
    }
}

} // namespace dunvari
