#include "startupwarmup.h"

// Windows serves fonts and locales from services that are already running: nothing to load.
struct StartupWarmUp::Work
{
};

StartupWarmUp::StartupWarmUp() = default;

StartupWarmUp::~StartupWarmUp() = default;

void StartupWarmUp::AfterLoading(std::function<void()>) {}

void StartupWarmUp::Finish() {}
