#include "widgets/FieldMask.h"

namespace {

bool isPlaceholder(QChar m)
{
    return m == u'#' || m == u'9' || m == u'?';
}

bool fits(QChar m, QChar c)
{
    if (m == u'#' || m == u'9')
        return c >= u'0' && c <= u'9';
    if (m == u'?')
        return c.isLetter();
    return c == m;
}

// Can text[ti..] be read against mask[mi..]? 'full' asks for the whole mask to be used up
// (optional digits may be left out); otherwise a beginning is enough.
bool match(const QString& mask, qsizetype mi, const QString& text, qsizetype ti, bool full)
{
    if (ti == text.size()) {
        if (!full)
            return true;
        for (qsizetype i = mi; i < mask.size(); ++i)
            if (mask[i] != u'9')
                return false;
        return true;
    }
    if (mi == mask.size())
        return false;
    const QChar m = mask[mi];
    if (fits(m, text[ti]) && match(mask, mi + 1, text, ti + 1, full))
        return true;
    return m == u'9' && match(mask, mi + 1, text, ti, full);
}

}

FieldMaskValidator::FieldMaskValidator(const QString& mask, QObject* parent)
    : QValidator(parent), mask_(mask)
{
}

QValidator::State FieldMaskValidator::check(const QString& text) const
{
    if (match(mask_, 0, text, 0, true))
        return Acceptable;
    return match(mask_, 0, text, 0, false) ? Intermediate : Invalid;
}

QValidator::State FieldMaskValidator::validate(QString& input, int& pos) const
{
    State s = check(input);
    if (s != Invalid)
        return s;
    // A typed character where the mask wants a separator: put the separator in front of it.
    if (pos > 0 && pos <= input.size() && check(input.left(pos - 1)) != Invalid) {
        QString literals;
        for (QChar m : mask_)
            if (!isPlaceholder(m) && !literals.contains(m))
                literals.append(m);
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
