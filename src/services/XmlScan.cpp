/*
 * Walks raw XML bytes once, building nothing, to find the start tag whose '=' count, or the
 * running total over the text, passes a limit. The walk goes from '<' to '<': the character after
 * it decides how the construct is passed over, and only start tags are counted. The skipping
 * helpers return the offset just past what they skipped, or the size of the text when its end is
 * missing, so the loop moves forward and ends on cut-off input too.
 */
#include "services/XmlScan.h"

#include <cstring>

namespace XmlScan {

namespace {

// The offset just after `close`, searched from `from`; the end of the text when it is missing.
qsizetype after(QByteArrayView bytes, qsizetype from, QByteArrayView close)
{
    const qsizetype at = bytes.indexOf(close, from);
    return at < 0 ? bytes.size() : at + close.size();
}

bool startsWith(QByteArrayView bytes, qsizetype at, QByteArrayView what)
{
    // The length is tested first because sliced needs a range that lies within the view.
    return bytes.size() - at >= what.size() && bytes.sliced(at, what.size()) == what;
}

// The end of a markup declaration ("<!DOCTYPE ... [ ... ]>", "<!ELEMENT ...>"): the first '>'
// outside quotes and outside an internal subset. Declarations inside the subset end within it.
qsizetype afterDeclaration(QByteArrayView bytes, qsizetype i)
{
    const qsizetype n = bytes.size();
    int depth = 0;
    while (i < n) {
        const char c = bytes[i];
        if (c == '"' || c == '\'') {
            const qsizetype close = bytes.indexOf(c, i + 1);
            i = close < 0 ? n : close + 1;
        } else if (c == '[') {
            ++depth;
            ++i;
        } else if (c == ']') {
            // A stray ']' must not take depth below zero, or no later '>' would be met at depth 0.
            if (depth > 0)
                --depth;
            ++i;
        } else if (c == '>' && depth == 0) {
            // In "<!DOCTYPE a [<!ELEMENT b ANY>]>" the '>' after ANY is met at depth 1 and passed
            // over; the one after ']' ends the declaration.
            return i + 1;
        } else {
            ++i;
        }
    }
    return n;
}

} // namespace

qsizetype crowdedElement(QByteArrayView bytes, int limit, bool* inAll, qsizetype inAllLimit)
{
    if (inAll)
        *inAll = false;
    qsizetype total = 0;
    const qsizetype n = bytes.size();
    const char* data = bytes.data();
    qsizetype i = 0;
    while (i < n) {
        const void* lt = std::memchr(data + i, '<', size_t(n - i));
        if (!lt)
            return -1;
        const qsizetype start = static_cast<const char*>(lt) - data;
        i = start + 1;
        if (i >= n)
            return -1;
        const char c = data[i];
        if (c == '?') {
            i = after(bytes, i + 1, "?>");
        } else if (c == '!') {
            if (startsWith(bytes, i, "!--"))
                i = after(bytes, i + 3, "-->");
            else if (startsWith(bytes, i, "![CDATA["))
                i = after(bytes, i + 8, "]]>");
            else
                i = afterDeclaration(bytes, i + 1);
        } else if (c == '/') {
            i = after(bytes, i + 1, ">");
        } else {
            int count = 0;
            // A '<' also ends the tag, so an unclosed tag does not swallow the next one: i stays
            // on it and the outer loop finds it again.
            while (i < n && data[i] != '>' && data[i] != '<') {
                const char d = data[i];
                if (d == '"' || d == '\'') {
                    const void* close = std::memchr(data + i + 1, d, size_t(n - i - 1));
                    i = close ? static_cast<const char*>(close) - data + 1 : n;
                    continue;
                }
                if (d == '=') {
                    // With limit 2, <a x="1" y="=" z="3"> is reported at z: the quoted '=' was
                    // skipped with its value, so z brings the count to 3.
                    if (++count > limit)
                        return start;
                    // The total is kept only when inAll is given. The element's own limit is
                    // tested first, so when one '=' passes both, *inAll stays false.
                    if (inAll && ++total > inAllLimit) {
                        *inAll = true;
                        return start;
                    }
                }
                ++i;
            }
        }
    }
    return -1;
}

qsizetype lineAt(QByteArrayView bytes, qsizetype offset)
{
    return 1 + QByteArrayView(bytes.data(), qMin(offset, bytes.size())).count('\n');
}

}
