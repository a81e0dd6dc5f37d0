#include "fontwarmup.h"

#include <fontconfig/fontconfig.h>

// Parsing fontconfig's files and mapping its caches is most of the toolkit's first use of a font.
// fontconfig starts up safely from any thread, and the toolkit's own call then finds it done.
FontWarmUp::FontWarmUp()
{
    if (std::thread::hardware_concurrency() > 1)
        m_thread = std::thread([] { FcInit(); });
}

FontWarmUp::~FontWarmUp()
{
    Wait();
}

void FontWarmUp::Wait()
{
    if (m_thread.joinable())
        m_thread.join();
}
