/*
 * Checks bracket matching over a GapBuffer at two levels. The direct searches run from a table of
 * offsets, with the direction chosen by whether the bracket closes. Then showPartnerAt runs
 * against a view that forwards its searches to the same functions and writes its callbacks into
 * one string, so a single comparison covers which calls came, in what order and with which
 * offsets.
 */
#include "editor/Brackets.h"

#include <gtest/gtest.h>

#include <string>

namespace Brackets = editor::Brackets;
using editor::GapBuffer;

TEST(Brackets, PartnersCountNestedPairsInBothDirections)
{
    // Offsets in characters; "é" and "😀" are several bytes each.
    GapBuffer b;
    // 😀 counts as one offset although QString stores it as two units: it is 8, so its brackets are
    // 7 and 9 and the final x is 16.
    b.setText(QStringLiteral("a(é[b]{(😀)}) ) (x"));
    b.insert(5, QStringLiteral(""));   // the gap inside the text
    struct Case {
        const char* bracket;
        qint64 offset;
        // -1 means no partner. The ")" at 13 gets it because, going back, the pairs 7/9 and 1/11
        // use up both "(".
        qint64 partnerAt;
        const char* partner;
    } cases[] = {
        {"(", 1, 11, ")"},  {"[", 3, 5, "]"},  {"{", 6, 10, "}"}, {"(", 7, 9, ")"},
        {")", 11, 1, "("},  {")", 9, 7, "("},  {"}", 10, 6, "{"}, {")", 13, -1, "("},
        {"(", 15, -1, ")"}, {"x", 16, -1, ""}, {")", 0, -1, "("}, {"(", 16, -1, ")"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a partner left by an earlier search cannot satisfy the check.
        // The partner's text is expected even when the search returns -1.
        QString partner;
        const QString bracket = QString::fromUtf8(c.bracket);
        const qint64 at = Brackets::isClosing(bracket) ? Brackets::previous(b, bracket, c.offset, partner)
                                                       : Brackets::next(b, bracket, c.offset, partner);
        EXPECT_EQ(at, c.partnerAt) << c.bracket << " at " << c.offset;
        EXPECT_EQ(partner, QString::fromUtf8(c.partner)) << c.bracket << " at " << c.offset;
    }
    EXPECT_TRUE(Brackets::isBlockChar(QStringLiteral("ab}")));
    EXPECT_FALSE(Brackets::isBlockChar(QStringLiteral("<a>")));
    EXPECT_FALSE(Brackets::isClosing(QStringLiteral("))")));
}

namespace {

// A text in a buffer; the view's answers logged as one string.
struct PartnerLog final : Brackets::PartnerView {
    QString chars = QStringLiteral("a(b[]c)}(");
    GapBuffer text;
    bool circles = false;
    PartnerLog() { text.setText(chars); }
    std::string log;
    // mid counts UTF-16 units and the buffer counts characters; the offsets agree only while the
    // text has no surrogate pairs. Past the end it gives an empty string, as for offset 99.
    QString charAt(qint64 offset) override { return chars.mid(offset, 1); }
    qint64 next(const QString& bracket, qint64 offset, QString& partner) override { return Brackets::next(text, bracket, offset, partner); }
    qint64 previous(const QString& bracket, qint64 offset, QString& partner) override
    {
        return Brackets::previous(text, bracket, offset, partner);
    }
    bool circlesPartner() override { return circles; }
    void circle(qint64 offset) override { log += "circle " + std::to_string(offset) + ";"; }
    void mark(qint64 offset) override { log += "mark " + std::to_string(offset) + ";"; }
    void beep() override { log += "beep;"; }
    void matched(const QString& opening, qint64 openingAt, const QString& closing, qint64 closingAt) override
    {
        log += (opening + QString::number(openingAt) + closing + QString::number(closingAt)).toStdString() + ";";
    }
};

} // namespace

TEST(Brackets, PartnerShownMarkedOrCircledAndMissingOnesBeepOnlyBackwards)
{
    const struct {
        qint64 at;
        bool circles;
        const char* log;
    } cases[] = {
        {1, false, "mark 6;(1)6;"},     // opening: its closing partner, the pair in text order
        {6, true, "circle 1;(1)6;"},    // closing: its opening partner
        {3, false, "mark 4;[3]4;"},
        {8, false, ""},                 // an opening without partner: nothing
        {7, false, "beep;"},            // a closing without partner: a beep only
        {0, false, ""},                 // no bracket
        {99, false, ""},                // past the end
    };
    for (const auto& c : cases) {
        // A new view each time keeps the log to this case's calls, so an empty expected log proves
        // that nothing was reported.
        PartnerLog view;
        view.circles = c.circles;
        Brackets::showPartnerAt(view, c.at);
        EXPECT_EQ(view.log, c.log) << c.at;
    }
}
