/*
 * Enters the process's working folder or asks for its path, turning a refused system call into a
 * BrowseError that carries errno.
 */
#include "directorycalls.h"

#include "browseerror.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

int StatFollowingLinks(int folder, const char *name, struct stat *result)
{
    return ::fstatat(folder, name, result, 0);
}

} // namespace

DirectoryCalls &Calls()
{
    static DirectoryCalls calls{&::chdir, &::opendir, &StatFollowingLinks};
    return calls;
}

void ChangeDirectory(const std::string &path)
{
    if (Calls().changeDirectory(path.c_str()) != 0)
        throw BrowseError(errno);
}

std::string CurrentDirectory()
{
    std::vector<char> buffer(4096);
    // A path too long for the buffer fails with ERANGE, so the buffer doubles, from 4096 to 8192
    // bytes, until it fits.
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            throw BrowseError(errno);
        buffer.resize(buffer.size() * 2);
    }
    return std::string(buffer.data());
}
