/*
 * Cuts the word around a position out of a text and tests whether a text contains an address. The
 * two functions share no state and can be called in any order.
 */
#include "Words.h"

#include <QRegularExpression>
#include <QStringList>

namespace editor::Words {

QString blankDelimitedWord(qint64 p, const QString& text)
{
    // The added blank gives the last word an end too, so the search below succeeds even for p
    // equal to the text's length. In "see foo bar" with p = 5, e is 7, h is "see foo" and the word
    // starts after the blank at 3: "foo". Tabs and line ends do not delimit.
    const QString s = text + QLatin1Char(' ');
    if (p < 0 || p > text.size())
        return {};
    const qsizetype e = s.indexOf(QLatin1Char(' '), p);
    const QString h = s.left(e);
    QString word = h.mid(h.lastIndexOf(QLatin1Char(' ')) + 1);
    word.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return word.section(QLatin1Char('\n'), 0, 0);
}

bool isURL(const QString& text)
{
    // Lines joined by LF: the engine ends a free-spacing comment at LF only, so with CR the
    // first comment would swallow the whole pattern and match everywhere.
    static const QRegularExpression pattern(QStringList{
        QStringLiteral("(?x) # FREE SPACING"),
        QStringLiteral("(?i-U) # Case-insensitive, greedy"),
        QString(),
        QStringLiteral("# Define the prefix"),
        QStringLiteral("(?(DEFINE)(?<prefix>[A-Z]{3,}://))"),
        QStringLiteral("# Define a valid URL character"),
        QStringLiteral("(?(DEFINE)(?<valid>[A-Z0-9\\-_~:/?\\#[\\]@!$&'()*+;=.,%]))"),
        QString(),
        QStringLiteral("# START"),
        QStringLiteral("\\b # Word boundary"),
        QStringLiteral("(?: # Non-capturing group"),
        QStringLiteral("(?<=\\<)(?&prefix)(?&valid)+(?=\\>) # Anything between angle-brackets"),
        QStringLiteral("| # OR"),
        QStringLiteral("(?<=\\[)(?&prefix)(?&valid)+(?=\\]) # Anything between square-brackets"),
        QStringLiteral("| # OR"),
        QStringLiteral("(?<=\\{)(?&prefix)(?&valid)+(?=\\}) # Anything between curly-brackets"),
        QStringLiteral("| # OR"),
        QStringLiteral("(?&prefix)(?&valid)+(?<![\\.,]) # Can't end on a dot or comma"),
        QStringLiteral(") # End non-capturing group"),
    }.join(QLatin1Char('\n')));
    // The match is not anchored, so an address anywhere in the text is enough. The DEFINE groups
    // match nothing themselves; the alternatives call them by name.
    return pattern.isValid() && pattern.match(text).hasMatch();
}

} // namespace editor::Words
