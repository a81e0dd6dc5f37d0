#pragma once

// Reading the font configuration early, beside the start-up.
#include <thread>

// Reads the system's font configuration on a second processor while the toolkit connects to the
// display, so that the first text measured does not wait for it. Joins when destroyed.
class FontWarmUp
{
public:
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp &) = delete;
    FontWarmUp &operator=(const FontWarmUp &) = delete;

    // Returns once the configuration is read, or at once on a single processor.
    void Wait();

private:
    std::thread m_thread;
};
