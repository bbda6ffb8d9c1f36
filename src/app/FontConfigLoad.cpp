/*
 * Hands FcInit to a background job at construction; wait() collects its result.
 */
#include "FontConfigLoad.h"

#if QUORLEN_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

FontConfigLoad::FontConfigLoad()
#if QUORLEN_HAVE_FONTCONFIG
    : m_load([] { return FcInit() == FcTrue; })
#endif
{}

void FontConfigLoad::wait()
{
    // The result is taken once; later calls leave m_loaded as it is.
    if (m_load.pending())
        m_loaded = m_load.take();
}
