#include "widgets/FieldMask.h"

namespace {

using Pos = FieldMaskValidator::Slot;

bool fits(const Pos& m, QChar c)
{
    if (m.literal)
        return c == m.c;
    if (m.c == u'#' || m.c == u'9')
        return c >= u'0' && c <= u'9';
    return c.isLetter(); // '?'
}

bool optional(const Pos& m)
{
    return !m.literal && m.c == u'9';
}

// Can text[ti..] be read against mask[mi..]? 'full' asks for the whole mask to be used up
// (optional digits may be left out); otherwise a beginning is enough.
bool match(const QList<Pos>& mask, qsizetype mi, const QString& text, qsizetype ti, bool full)
{
    if (ti == text.size()) {
        if (!full)
            return true;
        for (qsizetype i = mi; i < mask.size(); ++i)
            if (!optional(mask[i]))
                return false;
        return true;
    }
    if (mi == mask.size())
        return false;
    const Pos& m = mask[mi];
    if (fits(m, text[ti]) && match(mask, mi + 1, text, ti + 1, full))
        return true;
    return optional(m) && match(mask, mi + 1, text, ti, full);
}

} // namespace

FieldMaskValidator::FieldMaskValidator(const QString& mask, QObject* parent)
    : QValidator(parent), mask_(mask)
{
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar m = mask[i];
        if (m == u'\\' && i + 1 < mask.size())
            slots_.append({mask[++i], true});
        else
            slots_.append({m, m != u'#' && m != u'9' && m != u'?'});
    }
}

QValidator::State FieldMaskValidator::check(const QString& text) const
{
    if (match(slots_, 0, text, 0, true))
        return Acceptable;
    return match(slots_, 0, text, 0, false) ? Intermediate : Invalid;
}

QValidator::State FieldMaskValidator::validate(QString& input, int& pos) const
{
    State s = check(input);
    if (s != Invalid)
        return s;
    // A typed character where the mask wants a literal: put the literal in front of it.
    if (pos > 0 && pos <= input.size() && check(input.left(pos - 1)) != Invalid) {
        QString literals;
        for (const Slot& m : slots_)
            if (m.literal && !literals.contains(m.c))
                literals.append(m.c);
        for (QChar l : literals) {
            QString candidate = input.left(pos - 1) + l + input.mid(pos - 1);
            if (check(candidate) != Invalid) {
                input = candidate;
                ++pos;
                return check(input);
            }
        }
    }
    return Invalid;
}
