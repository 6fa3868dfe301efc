/*
 * Finds the partner of a bracket in UTF-8 text and has a view show it. next scans forwards from an
 * opening bracket, previous backwards from a closing one; both count nesting of the same kind
 * only, so in "([)]" the round pair still matches. showPartnerAt picks the direction from the
 * character and leaves search and display to the PartnerView.
 */
#include "Brackets.h"

#include <cstring>
#include <tuple>
#include <vector>

namespace editor::Brackets {

namespace {

// Parallel strings: the same index in both gives a pair.
constexpr char kOpening[] = "([{";
constexpr char kClosing[] = ")]}";

// The index of a one-character bracket in brackets ("([{" or ")]}"), or -1.
int bracketIndex(const QString& bracket, const char* brackets)
{
    // Zero is refused because strchr would find the terminator and give 3, non-ASCII because the
    // cast drops the high byte and would turn U+0128 into "(".
    if (bracket.size() != 1 || bracket[0].unicode() >= 128 || !bracket[0].unicode())
        return -1;
    const char* at = std::strchr(brackets, char(bracket[0].unicode()));
    return at ? int(at - brackets) : -1;
}

qint64 countByte(const char* from, const char* to, char c)
{
    qint64 n = 0;
    while (from < to) {
        const char* hit = static_cast<const char*>(std::memchr(from, c, std::size_t(to - from)));
        if (!hit)
            break;
        ++n;
        from = hit + 1;
    }
    return n;
}

} // namespace

bool isClosing(const QString& text) { return bracketIndex(text, kClosing) >= 0; }

bool isBlockChar(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < 128 && c.unicode() && (std::strchr(kOpening, char(c.unicode())) || std::strchr(kClosing, char(c.unicode()))))
            return true;
    }
    return false;
}

// Offsets count characters while the scan runs on bytes. In "(a(b)c)" from 0, the ")" at 4 has one
// "(" before it, so depth rises to 1 and falls back to 0; the ")" at 6 then meets depth 0 and is
// the partner. partner is filled even when the search fails, but stays empty if bracket is not an
// opening one.
qint64 next(const GapBuffer& storage, const QString& bracket, qint64 offset, QString& partner)
{
    partner.clear();
    const int k = bracketIndex(bracket, kOpening);
    if (k < 0)
        return -1;
    const char open = kOpening[k], close = kClosing[k];
    partner = QChar::fromLatin1(close);
    if (offset + 1 >= storage.Length())
        return -1;
    // Brackets are single bytes in UTF-8 and no other character holds their byte values;
    // memchr jumps from bracket to bracket.
    qint64 depth = 0, found = -1;
    storage.forSpans(storage.byteOffset(offset + 1), storage.byteLength(), [&](const char* data, qint64 count, qint64 bytePos) {
        const char* p = data;
        const char* const end = data + count;
        // depth and found live outside the callback because a pair may lie in different spans;
        // once found is set, later spans are skipped.
        while (found < 0 && p < end) {
            const char* c = static_cast<const char*>(std::memchr(p, close, std::size_t(end - p)));
            const char* const limit = c ? c : end;
            depth += countByte(p, limit, open);   // openings before it nest deeper
            if (!c)
                break;
            if (depth == 0)
                found = bytePos + (c - data);
            else
                --depth;
            p = c + 1;
        }
    });
    return found < 0 ? -1 : storage.charOffset(found);
}

// Mirrors next: in "(a(b)c)" from 6, the ")" at 4 uses up the "(" at 2, and 0 is returned.
qint64 previous(const GapBuffer& storage, const QString& bracket, qint64 offset, QString& partner)
{
    partner.clear();
    const int k = bracketIndex(bracket, kClosing);
    if (k < 0)
        return -1;
    const char close = kClosing[k], open = kOpening[k];
    partner = QChar::fromLatin1(open);
    if (offset <= 0)
        return -1;
    // The spans before the bracket, walked from the back.
    std::vector<std::tuple<const char*, qint64, qint64>> spans;
    // The pointers are used after forSpans returns, so the buffer must not change until the walk
    // ends.
    storage.forSpans(0, storage.byteOffset(std::min(offset, storage.Length())),
                     [&](const char* data, qint64 count, qint64 bytePos) { spans.emplace_back(data, count, bytePos); });
    qint64 depth = 0;
    for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
        const auto [data, count, bytePos] = *it;
        qint64 n = count;   // bytes still to look at: data[0, n)
        while (n > 0) {
            const char* o = static_cast<const char*>(memrchr(data, open, std::size_t(n)));
            const char* const from = o ? o + 1 : data;
            depth += countByte(from, data + n, close);   // closings after it nest deeper
            if (!o)
                break;
            if (depth == 0)
                return storage.charOffset(bytePos + (o - data));
            --depth;
            n = o - data;
        }
    }
    return -1;
}

namespace {

void showPartner(PartnerView& view, qint64 partner)
{
    if (view.circlesPartner())
        view.circle(partner);
    else
        view.mark(partner);
}

} // namespace

void showClosing(PartnerView& view, const QString& bracket, qint64 offset)
{
    QString partner;
    const qint64 p = view.next(bracket, offset, partner);
    if (p < 0)
        return;
    showPartner(view, p);
    view.matched(bracket, offset, partner, p);
}

// A missing partner beeps here, while showClosing stays silent. Both hand matched the opening
// bracket first.
void showOpening(PartnerView& view, const QString& bracket, qint64 offset)
{
    QString partner;
    const qint64 p = view.previous(bracket, offset, partner);
    if (p < 0)
        return view.beep();
    showPartner(view, p);
    view.matched(partner, p, bracket, offset);
}

void showPartnerAt(PartnerView& view, qint64 offset)
{
    const QString c = view.charAt(offset);
    if (!isBlockChar(c))
        return;
    if (isClosing(c))
        showOpening(view, c, offset);
    else
        showClosing(view, c, offset);
}

} // namespace editor::Brackets
