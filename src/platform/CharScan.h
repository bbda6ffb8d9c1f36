#pragma once

#include <QtGlobal>

#include <bit>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define QUORLEN_CHARSCAN_SSE2 1
#endif

// The place of the first character ch in text[from, n), or n when there is none: eight characters
// at a time where the processor offers it. Inline, for the readers that look for a separator every
// few characters, where a call a field costs more than the search.
inline qsizetype findChar(const char16_t* text, qsizetype from, qsizetype n, char16_t ch)
{
    qsizetype i = from;
#ifdef QUORLEN_CHARSCAN_SSE2
    const __m128i wanted = _mm_set1_epi16(short(ch));
    for (; i + 8 <= n; i += 8) {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const unsigned found = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(eight, wanted)));
        if (found != 0)
            return i + qsizetype(std::countr_zero(found) / 2);
    }
#endif
    for (; i < n; ++i) {
        if (text[i] == ch)
            return i;
    }
    return n;
}
