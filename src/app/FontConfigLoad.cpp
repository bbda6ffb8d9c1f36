#include "FontConfigLoad.h"

#if QUORLEN_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

FontConfigLoad::FontConfigLoad()
{
#if QUORLEN_HAVE_FONTCONFIG
    m_thread = std::thread([this] { m_loaded = FcInit() == FcTrue; });
#endif
}

FontConfigLoad::~FontConfigLoad()
{
    wait();
}

void FontConfigLoad::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}
