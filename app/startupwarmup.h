#pragma once

#include <functional>
#include <memory>

// Loads, on a thread of its own while the window system connects, what the desktop's libraries
// read once per process before a window's first text: on Linux fontconfig's configuration and
// Xlib's locale tables, which a start otherwise spends a fifth of its time reading. Where there
// is nothing to load no thread runs, and warm-ups given to AfterLoading are dropped: they only
// ever fill caches that the program fills itself on first use.
class StartupWarmUp
{
public:
    StartupWarmUp();
    ~StartupWarmUp();
    StartupWarmUp(const StartupWarmUp &) = delete;
    StartupWarmUp &operator=(const StartupWarmUp &) = delete;

    // Runs warmUp on the same thread once the libraries are loaded.
    void AfterLoading(std::function<void()> warmUp);
    // Waits for the thread; call it before anything a warm-up uses goes away.
    void Finish();

private:
    struct Work;
    std::unique_ptr<Work> m_work;
};
