/*
 * Checks the order in which a view is refreshed, opened and loaded, and the decision whether
 * folding stays on after a load. A recording view appends one character per call to a log, so a
 * whole sequence is compared as one string. The load test uses one view throughout: the folding
 * state left by one load is what the next one starts from, while the log is cleared in between.
 */
#include "editor/ViewRefresh.h"

#include <gtest/gtest.h>

#include <QString>

#include <stdexcept>
#include <string>

using editor::ViewRefresh;

namespace {

// Letter case matters: 's' fills in the selection colour, 'S' stops colouring. Brackets mark the
// start and end of a repaint hold, '<' and '>' those of a loading hold.
struct Recorder final : ViewRefresh::View {
    std::string log;
    void dropGutterWidth() override { log += 'g'; }
    void dropLongestLine() override { log += 'l'; }
    void dropRowHeight() override { log += 'h'; }
    void forgetDesiredColumn() override { log += 'c'; }
    void rowsChanged() override { log += 'r'; }
    void horizontalRange() override { log += 'x'; }
    void verticalRange() override { log += 'y'; }
    void invalidateAll() override { log += 'a'; }
    void redraw() override { log += 'd'; }
    void holdRepaint(bool hold) override { log += hold ? '[' : ']'; }
    void announceOpening() override { log += 'o'; }
    void fillInFont(const QString&, qint64) override { log += 'f'; }
    void prepareWidget() override { log += 'w'; }
    void startCaret() override { log += 'k'; }
    void fillInSelectionColour() override { log += 's'; }
    void stopColouring() override { log += 'S'; }
    // The log shows when the lock is taken but not when it is released, as no lock object is
    // returned.
    std::unique_ptr<editor::LinesLock> lockLines() override
    {
        log += 'L';
        return nullptr;
    }
    void holdLoading(bool hold) override { log += hold ? '<' : '>'; }
    void clearCaret() override { log += 'C'; }
    void fill(const std::function<void(editor::GapBuffer&)>&) override
    {
        log += 'F';
        // Thrown after logging, so a failed fill still leaves its 'F'.
        if (fillThrows)
            throw std::runtime_error("no text");
    }
    // The queries from here on log nothing, so asking them more or less often does not alter an
    // expected log.
    qint64 lineCount() override { return lines; }
    bool foldingOn() override { return folding; }
    bool foldingRemembered() override { return remembered; }
    void rememberFolding(bool on) override { remembered = on; }
    void setFolding(bool on) override
    {
        log += on ? '+' : '-';
        folding = on;
    }
    void textReplaced() override { log += 'T'; }

    bool fillThrows = false;
    qint64 lines = 1;
    bool folding = true;
    bool remembered = false;
};

} // namespace

TEST(ViewRefresh, StepsRunInOrderAndEndWithOneRedraw)
{
    using R = ViewRefresh;
    // The log follows a fixed order, not the order in which the flags are written, and a redraw
    // ends it even when no step is asked for. With all bits set each step still runs once.
    const struct {
        unsigned steps;
        const char* log;
    } cases[] = {
        {0, "d"},
        {R::AllLines, "ad"},
        // Measures are dropped before the ranges are worked out from them.
        {R::AllLines | R::VerticalRange | R::HorizontalRange | R::LongestLine | R::RowHeight, "lhxyad"},
        {R::AllLines | R::Rows | R::DesiredColumn | R::GutterWidth, "gcrad"},
        {~0u, "glhcrxyad"},
    };
    for (const auto& c : cases) {
        Recorder view;
        ViewRefresh refresh(view);
        refresh(c.steps);
        EXPECT_EQ(view.log, c.log) << c.steps;
    }
}

TEST(ViewRefresh, OpeningHoldsRepaintUntilMeasured)
{
    // The host hears of the opening while repainting is held; the font is filled in before
    // anything is measured, the selection colour once the hold is off.
    Recorder view;
    ViewRefresh(view).open();
    EXPECT_EQ(view.log, "[ofwhxydk]s");
}

TEST(ViewRefresh, LoadHoldsRepaintUnderTheLockAndReleasesOnFailure)
{
    Recorder view;
    ViewRefresh refresh(view);
    // The recorder ignores the function it is given, so an empty one will do. One line is within
    // the limit of 10, hence no '+' or '-' in the log.
    refresh.load({}, 10);
    // Text changed and colouring asked for while held; one redraw after the hold.
    EXPECT_EQ(view.log, "SL<CFrglTa>d");

    view.log.clear();
    // One line over the limit: folding goes off right after the fill, before the measures are
    // dropped, and is remembered.
    view.lines = 11;
    refresh.load({}, 10);
    EXPECT_EQ(view.log, "SL<CF-rglTa>d");
    EXPECT_TRUE(view.remembered);

    view.log.clear();
    view.fillThrows = true;
    EXPECT_THROW(refresh.load({}, 10), std::runtime_error);
    // The loading hold ends although the exception passes through; dropping measures, announcing
    // new text and redrawing do not happen.
    EXPECT_EQ(view.log, "SL<CF>");
}

TEST(ViewRefresh, FoldingAcrossLoads)
{
    const struct {
        bool on, remembered;
        qint64 lines;
        // An empty value means that folding is left as it is, as opposed to being set to false.
        std::optional<bool> set;
        bool rememberedAfter;
    } cases[] = {
        {true, false, 15001, false, true},    // too long: off, and remembered
        {false, false, 15001, false, false},  // off stays off, nothing to remember
        {false, true, 20000, false, true},    // still too long: still remembered
        {false, true, 15000, true, true},     // the limit itself may fold: back on
        {true, false, 10, std::nullopt, false},
        {false, false, 10, std::nullopt, false},
    };
    for (const auto& c : cases) {
        // Takes the state as arguments and returns the decision, so no view is needed here.
        const auto f = ViewRefresh::foldingAfterLoad(c.on, c.remembered, c.lines, 15000);
        EXPECT_EQ(f.set, c.set) << c.on << c.remembered << c.lines;
        EXPECT_EQ(f.remembered, c.rememberedAfter) << c.on << c.remembered << c.lines;
    }
}
