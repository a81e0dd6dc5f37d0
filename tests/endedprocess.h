#pragma once

// Children that have ended, whose process ids the tests of stale temporary files write into names.

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// A child that ends at once: reaped, its id names no process any more; not reaped, a zombie that
// stays until waitpid collects it. -1 when none could be made.
inline pid_t EndedChild(bool reaped)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0)
        ::_exit(0);
    if (reaped)
        return ::waitpid(child, nullptr, 0) == child ? child : -1;
    siginfo_t exited{};
    return ::waitid(P_PID, static_cast<id_t>(child), &exited, WEXITED | WNOWAIT) == 0 ? child : -1;
}
