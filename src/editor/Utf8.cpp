#include "Utf8.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace editor::utf8 {

#if defined(__SSE2__)
namespace {

// Bytes of [p, p + n) for which lane(v) sets 0xFF, summed per lane and folded every 255 blocks.
template <typename Lane>
std::size_t countLanes(const char* p, std::size_t n, std::size_t& i, Lane lane)
{
    std::size_t count = 0;
    const __m128i zero = _mm_setzero_si128();
    while (i + 16 <= n) {
        __m128i acc = zero;
        for (int k = 0; k < 255 && i + 16 <= n; ++k, i += 16)
            acc = _mm_sub_epi8(acc, lane(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i))));
        const __m128i sums = _mm_sad_epu8(acc, zero);
        count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) + static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
    return count;
}

} // namespace
#endif

std::size_t countNonAscii(const char* p, std::size_t n)
{
    std::size_t count = 0, i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    count = countLanes(p, n, i, [&](__m128i v) { return _mm_cmplt_epi8(v, zero); });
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
    cont = countLanes(p, n, i, [&](__m128i v) { return _mm_cmplt_epi8(v, limit); });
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

bool measureUtf16(const char16_t* p, std::size_t n, std::size_t& utf8Bytes, std::size_t& nonAsciiUnits)
{
    std::size_t ge80 = 0, ge800 = 0, i = 0;
#if defined(__SSE2__)
    const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
    const __m128i c80 = _mm_set1_epi16(static_cast<short>(0x807F));
    const __m128i c800 = _mm_set1_epi16(static_cast<short>(0x87FF));
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xF800));
    const __m128i surrogate = _mm_set1_epi16(static_cast<short>(0xD800));
    const __m128i ones = _mm_set1_epi16(1);
    auto sum = [](__m128i v) {
        const __m128i s = _mm_add_epi32(v, _mm_srli_si128(v, 8));
        return static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_add_epi32(s, _mm_srli_si128(s, 4))));
    };
    while (i + 8 <= n) {
        __m128i a80 = _mm_setzero_si128(), a800 = _mm_setzero_si128(), sur = _mm_setzero_si128();
        for (int k = 0; k < 16000 && i + 8 <= n; ++k, i += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i x = _mm_xor_si128(v, flip);   // unsigned order as signed
            a80 = _mm_sub_epi16(a80, _mm_cmpgt_epi16(x, c80));
            a800 = _mm_sub_epi16(a800, _mm_cmpgt_epi16(x, c800));
            sur = _mm_or_si128(sur, _mm_cmpeq_epi16(_mm_and_si128(v, high), surrogate));
        }
        if (_mm_movemask_epi8(sur))
            return false;
        ge80 += sum(_mm_madd_epi16(a80, ones));
        ge800 += sum(_mm_madd_epi16(a800, ones));
    }
#endif
    for (; i < n; ++i) {
        const char16_t u = p[i];
        if ((u & 0xF800) == 0xD800)
            return false;
        ge80 += u >= 0x80;
        ge800 += u >= 0x800;
    }
    utf8Bytes = n + ge80 + ge800;
    nonAsciiUnits = ge80;
    return true;
}

} // namespace editor::utf8
