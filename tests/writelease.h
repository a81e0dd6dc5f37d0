#pragma once

// Whether the tests of a settings file held open by another program can run here.

#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

// Whether this process gets write leases on its own files in folder. Without them (a file system
// such as NFS) a file held open elsewhere cannot be told, so the settings file is never appended
// to, and the tests of a file held open cannot run.
inline bool WriteLeasesWork(const std::filesystem::path &folder)
{
    const std::filesystem::path probe = folder / ".lease-probe";
    const int fd = ::open(probe.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool granted = ::fcntl(fd, F_SETLEASE, F_WRLCK) == 0;
    if (granted)
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
    ::close(fd);
    ::unlink(probe.c_str());
    return granted;
}
