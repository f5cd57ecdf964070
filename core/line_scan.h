#pragma once

#include <QtGlobal>

#include <bit>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// The scans that reading a file and ranking its lines spend their time in, for text held one byte a
// character (char) and in UTF-16 (char16_t): each takes many units at a time, then one at a time for the
// rest, and gives what a plain loop over the units gives.
namespace mv::scan {

// The first LF or CR of the units from `from` on, or their count when there is none. Sixteen bytes at
// a time where the baseline instruction set allows it (SSE2 is part of every x86-64).
template <typename Unit>
qsizetype findLineEnd(const Unit* units, qsizetype size, qsizetype from)
{
#ifdef __SSE2__
    constexpr qsizetype PerStep = 16 / sizeof(Unit);
    const auto lineEnds = [](__m128i sixteen) {
        if constexpr (sizeof(Unit) == 1)
            return _mm_or_si128(_mm_cmpeq_epi8(sixteen, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(sixteen, _mm_set1_epi8('\r')));
        else
            return _mm_or_si128(_mm_cmpeq_epi16(sixteen, _mm_set1_epi16('\n')), _mm_cmpeq_epi16(sixteen, _mm_set1_epi16('\r')));
    };
    for (; from + PerStep <= size; from += PerStep) {
        const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + from));
        const int found = _mm_movemask_epi8(lineEnds(sixteen));
        if (found != 0)
            return from + std::countr_zero(unsigned(found)) / qsizetype(sizeof(Unit));
    }
#endif
    for (; from < size; ++from) {
        if (units[from] == '\n' || units[from] == '\r')
            break;
    }
    return from;
}

// How many units two texts share at their start, word by word first: the common start of two records
// is often long.
template <typename Unit>
qsizetype equalStart(const Unit* left, const Unit* right, qsizetype common)
{
    constexpr qsizetype chunk = sizeof(std::uint64_t) / sizeof(Unit);
    qsizetype same = 0;
    while (same + chunk <= common && std::memcmp(left + same, right + same, sizeof(std::uint64_t)) == 0)
        same += chunk;
    while (same < common && left[same] == right[same])
        ++same;
    return same;
}

} // namespace mv::scan
