// What the view redoes after a setting or the text changes, and folding across loads.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace editor {

class GapBuffer;
class LinesLock;

class ViewRefresh {
public:
    enum Step : unsigned {
        GutterWidth = 1u << 0,
        LongestLine = 1u << 1,
        RowHeight = 1u << 2,
        DesiredColumn = 1u << 3,
        Rows = 1u << 4,
        HorizontalRange = 1u << 5,
        VerticalRange = 1u << 6,
        AllLines = 1u << 7,
    };

    class View {
    public:
        virtual ~View() = default;
        virtual void dropGutterWidth() = 0;
        virtual void dropLongestLine() = 0;
        virtual void dropRowHeight() = 0;
        virtual void forgetDesiredColumn() = 0;
        virtual void rowsChanged() = 0;
        virtual void horizontalRange() = 0;
        virtual void verticalRange() = 0;
        virtual void invalidateAll() = 0;
        virtual void redraw() = 0;
        // The first showing.
        virtual void holdRepaint(bool hold) = 0;
        virtual void announceOpening() = 0;
        virtual void fillInFont(const QString& name, qint64 size) = 0;
        virtual void prepareWidget() = 0;
        virtual void startCaret() = 0;
        virtual void fillInSelectionColour() = 0;
        // A new text.
        virtual void stopColouring() = 0;
        virtual std::unique_ptr<LinesLock> lockLines() = 0;
        // Marks the load and holds repainting; false ends both.
        virtual void holdLoading(bool hold) = 0;
        virtual void clearCaret() = 0;
        virtual void fill(const std::function<void(GapBuffer&)>& fill) = 0;
        virtual qint64 lineCount() = 0;
        virtual bool foldingOn() = 0;
        virtual bool foldingRemembered() = 0;
        virtual void rememberFolding(bool on) = 0;
        virtual void setFolding(bool on) = 0;
        virtual void textReplaced() = 0;
    };

    explicit ViewRefresh(View& view) : mView(view) {}

    // The steps in a fixed order (measures first, then rows, ranges and lines), then one redraw.
    void operator()(unsigned steps);
    // The first showing: settings left unset get their defaults, measures and ranges are
    // worked out with repainting held, the caret starts.
    void open();
    // A new text under the table's lock: caret and marks cleared, folding set for its length,
    // measures dropped, one redraw once the hold ends (also ended when the fill throws).
    void load(const std::function<void(GapBuffer&)>& fill, qint64 foldingLimit);

    // A text too long to fold turns folding off and remembers it was on; a shorter one turns
    // it back on. set is empty when the setting stays as it is.
    struct Folding {
        std::optional<bool> set;
        bool remembered = false;
    };
    static Folding foldingAfterLoad(bool on, bool remembered, qint64 lineCount, qint64 limit);

private:
    View& mView;
};

} // namespace editor
