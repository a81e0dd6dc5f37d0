#pragma once

#include "foldersystem.h"
#include "namelist.h"

#include <string>

// Both read the folder at the absolute path given as bytes, leave out names that begin with ".",
// count links to folders as folders, and raise BrowseError when the folder cannot be read.

// The files whose names match the mask: patterns split at ";", each used unchanged, an empty one
// matching nothing; a name matching several patterns is listed once for each.
NameList ReadFiles(const std::string &folder, const std::string &mask);
NameList ReadSubfolders(const std::string &folder);

// One reading for both lists when they show the same folder: the files as ReadFiles gives them
// and, when asked for, the subfolders as ReadSubfolders does.
using dunvari::FolderListing;
FolderListing ReadListing(const std::string &folder, const std::string &mask, bool withSubfolders);
