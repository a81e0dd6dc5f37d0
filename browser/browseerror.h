#pragma once

#include "foldersystem.h"

// A failure to enter or list a folder on Linux; what() is the toolkit's message for the error
// number, and code() the error number.
class BrowseError : public dunvari::FolderError
{
public:
    explicit BrowseError(int errorNumber);

    int errorNumber() const { return code(); }
};
