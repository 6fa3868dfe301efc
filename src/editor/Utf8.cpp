/*
 * Checks and counts UTF-8 text, and measures UTF-16 text and encodes it as UTF-8. With SSE2 the
 * work goes in blocks of 8 or 16 elements and scalar loops finish the rest; without it the scalar
 * loops do everything. Encoding relies on an order of calls: measureUtf16 gives the size and finds
 * unpaired surrogates, then encodeUtf16 writes without checking either.
 */
#include "Utf8.h"

#include <algorithm>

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
        // A hit is 0xFF, or -1, so subtracting it adds 1 to its lane. After 255 rounds a lane can
        // hold 255 and one more hit would wrap it to 0, hence the fold into count. i ends at the
        // first byte not covered, where the caller's scalar loop goes on.
        for (int k = 0; k < 255 && i + 16 <= n; ++k, i += 16)
            acc = _mm_sub_epi8(acc, lane(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i))));
        const __m128i sums = _mm_sad_epu8(acc, zero);
        count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) + static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
    return count;
}

} // namespace
#endif

// ORs the bytes together, so a top bit set anywhere survives to the test. Empty input counts as
// ASCII.
bool isAscii(const char* p, std::size_t n)
{
    std::size_t i = 0;
    unsigned char any = 0;
#if defined(__SSE2__)
    __m128i acc = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16)
        acc = _mm_or_si128(acc, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
    if (_mm_movemask_epi8(acc))
        return false;
#endif
    for (; i < n; ++i)
        any |= static_cast<unsigned char>(p[i]);
    return any < 0x80;
}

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

// In valid UTF-8 each character has exactly one byte that is not a continuation, so the
// continuations are subtracted: C3 A9 is 2 bytes less 1, one character.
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
        // i is at a character boundary here, so a block without top bits can be skipped whole.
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
        // C0 and C1 could only start overlong forms, and F5 and above only values past 0x10FFFF;
        // they end in the false branch together with stray continuation bytes.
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
        // Some sequences have the right byte pattern but a forbidden value: E0 80 80 gives 0
        // (overlong), ED A0 80 gives 0xD800 (a surrogate) and F4 90 80 80 gives 0x110000 (too
        // large).
        if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += len;
    }
    return true;
}

namespace {

bool isSurrogate(char16_t u) { return (u & 0xF800) == 0xD800; }
bool isHigh(char16_t u) { return (u & 0xFC00) == 0xD800; }
bool isLow(char16_t u) { return (u & 0xFC00) == 0xDC00; }

// UTF-8 length of the character at p[i]; 0 for an unpaired surrogate. A pair counts at its
// high half and advances i by two.
int unitBytes(const char16_t* p, std::size_t n, std::size_t& i)
{
    const char16_t u = p[i++];
    if (u < 0x80)
        return 1;
    if (u < 0x800)
        return 2;
    if (!isSurrogate(u))
        return 3;
    if (isHigh(u) && i < n && isLow(p[i])) {
        ++i;
        return 4;
    }
    return 0;
}

#if defined(__SSE2__)
// Eight units, and whether they are all ASCII.
inline __m128i load8(const char16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline bool ascii16(__m128i a, __m128i b)
{
    // A unit is ASCII when its bits under 0xFF80 are clear; 0xFFFF means that both bytes of all
    // eight merged lanes compared equal to zero.
    return _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(_mm_or_si128(a, b), _mm_set1_epi16(static_cast<short>(0xFF80))), _mm_setzero_si128()))
        == 0xFFFF;
}
#endif

} // namespace

// Starts from one byte per unit and adds the surplus: 1 from 0x80 on, 2 from 0x800 on, and 2 for a
// surrogate pair, whose two units become 4 bytes. An ASCII unit, a three-byte unit and a pair make
// 4 units + 4 extra = 8 bytes. bytes is set only when no surrogate is unpaired.
Utf16Size measureUtf16(const char16_t* p, std::size_t n)
{
    Utf16Size r;
    std::size_t extra = 0, i = 0;   // bytes beyond one per unit
    // The character at i, one at a time; false at an unpaired surrogate.
    auto one = [&] {
        const int b = unitBytes(p, n, i);
        extra += static_cast<std::size_t>(b == 4 ? 2 : b - 1);
        r.pairs += b == 4;
        r.unpaired = !b;
        return b != 0;
    };
#if defined(__SSE2__)
    // SSE2 compares 16-bit lanes as signed only, so the top bit is flipped on both sides; the two
    // limits are 0x7F and 0x7FF after that flip.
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
        __m128i acc = _mm_setzero_si128();   // per lane: 1 for >= 0x80, 2 for >= 0x800
        // A lane grows by at most 2 a round, so 16000 rounds reach 32000, still below the signed
        // limit of 32767 that the widening after the loop depends on.
        for (int k = 0; k < 16000 && i + 8 <= n; ++k) {
            const __m128i v = load8(p + i);
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, high), surrogate))) {
                // Surrogates: this block one unit at a time (a pair may reach into the next).
                for (const std::size_t end = i + 8; i < end;)
                    if (!one())
                        return r;
                continue;
            }
            const __m128i x = _mm_xor_si128(v, flip);   // unsigned order as signed
            acc = _mm_sub_epi16(acc, _mm_add_epi16(_mm_cmpgt_epi16(x, c80), _mm_cmpgt_epi16(x, c800)));
            i += 8;
        }
        extra += sum(_mm_madd_epi16(acc, ones));
    }
#endif
    while (i < n)
        if (!one())
            return r;
    r.bytes = n + extra;
    return r;
}

// Copies the leading ASCII units and returns their number; a result below n is the index of the
// first unit that is not ASCII.
std::size_t asciiFromUtf16(const char16_t* p, std::size_t n, char* out)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        const __m128i a = load8(p + i), b = load8(p + i + 8);
        if (!ascii16(a, b))
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(a, b));
    }
#endif
    for (; i < n && p[i] < 0x80; ++i)
        out[i] = static_cast<char>(p[i]);
    return i;
}

std::size_t encodeUtf16(const char16_t* p, std::size_t n, char* out)
{
    auto* o = reinterpret_cast<unsigned char*>(out);
    std::size_t i = 0;
    while (i < n) {
#if defined(__SSE2__)
        if (i + 16 <= n) {
            const __m128i a = load8(p + i), b = load8(p + i + 8);
            if (ascii16(a, b)) {
                // Sixteen bytes are stored only when the block yields exactly sixteen, so the
                // store stays within the measured size.
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(a, b));
                i += 16;
                o += 16;
                continue;
            }
        }
#endif
        // One at a time up to the first character that is not ASCII, and that one.
        const std::size_t end = std::min(n, i + 16);
        while (i < end && p[i] < 0x80)
            *o++ = static_cast<unsigned char>(p[i++]);
        if (i < end) {
            const char32_t u = p[i];
            if (u < 0x800) {
                *o++ = static_cast<unsigned char>(0xC0 | (u >> 6));
                *o++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
                ++i;
            } else if (!isSurrogate(static_cast<char16_t>(u))) {
                *o++ = static_cast<unsigned char>(0xE0 | (u >> 12));
                *o++ = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
                *o++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
                ++i;
            } else {
                // Any surrogate reaching this point is taken as the high half of a pair, which is
                // why the input must have been measured as fully paired. D83D DE00 gives 0x10000 +
                // 0xF400 + 0x200 = 0x1F600, written as F0 9F 98 80.
                const char32_t c = 0x10000 + ((u - 0xD800) << 10) + (p[i + 1] - 0xDC00);
                *o++ = static_cast<unsigned char>(0xF0 | (c >> 18));
                *o++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
                *o++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
                *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
                i += 2;
            }
        }
    }
    return static_cast<std::size_t>(o - reinterpret_cast<unsigned char*>(out));
}

} // namespace editor::utf8
