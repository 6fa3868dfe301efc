/*
 * Checks which stretch of text a double click selects, using a scripted text in place of a real
 * buffer. A case sets the placeholder and the bracket partner, calls unitAt and compares the start
 * and length it returns, and also the partner searches made on the way, so a needless search or
 * one in the wrong direction fails too.
 */
#include "editor/MouseInput.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace editor;

namespace {

// A text with one placeholder holding the offsets in (held, held + 3) and brackets whose
// partner is given; every partner search is written down.
struct ScriptedText : UnitText {
    explicit ScriptedText(QString t) : s(std::move(t)) {}
    QString s;
    // With this default the placeholder covers -9 and -8, outside any text; with held at 1 it
    // covers 2 and 3.
    qint64 held = -10;
    qint64 partner = -1;
    QStringList searches;

    qint64 length() override { return s.size(); }
    QString charAt(qint64 offset) override { return s.mid(offset, 1); }
    bool placeholderHolds(qint64 offset) override { return offset > held && offset < held + 3; }
    bool isBracket(const QString& c) override { return c.size() == 1 && QStringLiteral("()[]{}").contains(c); }
    qint64 partnerOf(const QString& c, qint64 offset, bool back) override
    {
        searches << QStringLiteral("%1 %2 %3").arg(c).arg(offset).arg(back ? "back" : "forward");
        return partner;
    }
};

} // namespace

TEST(MouseInput, TheDoubleClickUnitIsThePlaceholderTheBracketContentsOrTheRunAround)
{
    // A unit is a start and a length. In "f(ab)" the brackets at 1 and 4 enclose {2, 2} from
    // either side. In "(a) x" offset 3 is a blank, so the bracket at 2 is used, and its partner at
    // 0 gives {1, 1}.
    struct Case {
        const char* what;
        const char* text;
        qint64 pos, held, partner;
        std::pair<qint64, qint64> unit;
        QStringList searches;
    } cases[] = {
        {"a placeholder after the caret: an empty range inside it", "ab<#x#>", 2, 1, -1, {3, 0}, {}},
        {"past the end: clamped, an empty range there", "ab cd", 99, -10, -1, {5, 0}, {}},
        {"before the text: clamped to the first run", "ab cd", -4, -10, -1, {0, 2}, {}},
        {"an opening bracket searches forward", "f(ab)", 1, -10, 4, {2, 2}, {"( 1 forward"}},
        {"a closing bracket searches back", "f(ab)", 4, -10, 1, {2, 2}, {") 4 back"}},
        {"a bracket without a partner is an other character", "f(,ab", 1, -10, -1, {1, 2}, {"( 1 forward"}},
        {"a blank after the caret gives way to the bracket before", "(a) x", 3, -10, 0, {1, 1}, {") 2 back"}},
    };
    for (const Case& c : cases) {
        ScriptedText text(QString::fromUtf8(c.text));
        text.held = c.held;
        text.partner = c.partner;
        EXPECT_EQ(MouseInput::unitAt(text, c.pos), c.unit) << c.what;
        EXPECT_EQ(text.searches, c.searches) << c.what;
    }
}
