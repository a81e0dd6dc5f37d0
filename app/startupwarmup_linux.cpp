#include "startupwarmup.h"

#include <X11/Xlib.h>
#include <condition_variable>
#include <fontconfig/fontconfig.h>
#include <mutex>
#include <system_error>
#include <thread>

struct StartupWarmUp::Work
{
    std::mutex mutex;
    std::condition_variable given;
    bool done = false;
    std::function<void()> warmUp;
    std::thread thread;
};

StartupWarmUp::StartupWarmUp() : m_work(std::make_unique<Work>())
{
    try {
        m_work->thread = std::thread([work = m_work.get()] {
            // Both keep what they read for the whole process and guard it for threads; Xlib
            // does since 1.8, which makes itself thread-safe as it loads.
            FcInit();
            XSupportsLocale();
            std::unique_lock lock(work->mutex);
            work->given.wait(lock, [work] { return work->done || work->warmUp; });
            const std::function<void()> warmUp = std::move(work->warmUp);
            lock.unlock();
            if (warmUp)
                warmUp();
        });
    } catch (const std::system_error &) {
        // No second thread: everything loads on first use, as it would anyway.
        m_work.reset();
    }
}

StartupWarmUp::~StartupWarmUp()
{
    Finish();
}

void StartupWarmUp::AfterLoading(std::function<void()> warmUp)
{
    if (!m_work)
        return;
    const std::lock_guard lock(m_work->mutex);
    if (!m_work->done)
        m_work->warmUp = std::move(warmUp);
    m_work->given.notify_one();
}

void StartupWarmUp::Finish()
{
    if (!m_work)
        return;
    {
        const std::lock_guard lock(m_work->mutex);
        m_work->done = true;
    }
    m_work->given.notify_one();
    if (m_work->thread.joinable())
        m_work->thread.join();
}
