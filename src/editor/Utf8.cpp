#include "Utf8.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace editor::utf8 {

std::size_t countNonAscii(const char* p, std::size_t n)
{
    std::size_t count = 0, i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        count += __builtin_popcount(static_cast<unsigned>(_mm_movemask_epi8(v)));
    }
#endif
    for (; i < n; ++i)
        count += static_cast<unsigned char>(p[i]) >= 0x80;
    return count;
}

std::size_t countChars(const char* p, std::size_t n)
{
    std::size_t cont = 0, i = 0;
#if defined(__SSE2__)
    const __m128i limit = _mm_set1_epi8(-64);   // 0x80..0xBF are the signed bytes below -64
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        cont += __builtin_popcount(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(v, limit))));
    }
#endif
    for (; i < n; ++i)
        cont += isContinuation(static_cast<unsigned char>(p[i]));
    return n - cont;
}

bool isValid(const char* p, std::size_t n)
{
    const auto* s = reinterpret_cast<const unsigned char*>(p);
    std::size_t i = 0;
    while (i < n) {
#if defined(__SSE2__)
        if (i + 16 <= n && _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i))) == 0) {
            i += 16;
            continue;
        }
#endif
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::uint32_t cp;
        int len;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > n)
            return false;
        for (int k = 1; k < len; ++k) {
            if (!isContinuation(s[i + k]))
                return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += len;
    }
    return true;
}

} // namespace editor::utf8
