#pragma once

#include <dirent.h>
#include <string>

// The system calls that enter and read folders. Tests swap them to simulate a refusal, which
// permissions alone cannot show when the tests run as root.
struct DirectoryCalls
{
    int (*changeDirectory)(const char *path); // 0, or -1 with errno set
    DIR *(*openDirectory)(const char *path);  // nullptr with errno set
    int (*stat)(int folder, const char *name, struct stat *result);
};

DirectoryCalls &Calls();

// Both raise BrowseError with errno when the system refuses.
void ChangeDirectory(const std::string &path);
std::string CurrentDirectory();
