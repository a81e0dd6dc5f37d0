#pragma once

// The refusals of folder operations and their texts, for both systems' codes.
#include <stdexcept>
#include <string>

namespace dunvari {

// A refused folder operation; what() is the toolkit's text for the system's error code.
class FolderError : public std::runtime_error
{
public:
    // With the text of FolderErrorText, the codes of Windows.
    explicit FolderError(int code);
    // With the text that the system in use gives its code.
    FolderError(int code, const std::string &text);

    int code() const { return m_code; }

private:
    int m_code;
};

// "File not found" for 2, "File access denied" for 5, "I/O error <code>" for any other code.
std::string FolderErrorText(int code);

// The same texts for Linux's error numbers: a missing folder or a file where a folder should be
// is "File not found", a refusal "File access denied", anything else "I/O error <number>".
FolderError ErrnoFolderError(int errorNumber);

} // namespace dunvari
