// The editor control as its parts see it (the control's own sources only).
#pragma once

#include "ZideruVodeVidaz.h"

#include "Brackets.h"
#include "EditFieldGlobals.h"

#include <QApplication>

namespace editor {

// Connects the editor control to its parts: mouse, completion, drag and drop, keys, indentation,
// painting, refreshing, bracket matching and scrolling. Each class implements the view interface
// that one part knows, and passes its calls on to the control's private members, which it reaches
// as a nested class. The adapters keep nothing but a reference to the control, so the caret, line
// table, geometry and undo id they work on are shared: what one part changes, the others see at
// their next call. The reference does not own the control, which must outlive its adapters.
class ZideruVodeVidaz::MouseFollower final : public MouseView, public UnitText {
public:
    explicit MouseFollower(ZideruVodeVidaz& f) : field(f) {}
    LineManager& lines() override { return field.lines(); }
    const CaretSelection& caret() const override { return field.mCaret; }
    void placeCaret(qint64 pos) override
    {
        // The line table is passed to the caret below, so it stays locked until the method
        // returns.
        LinesLock lock(field.lines());
        field.mCaret.placeCaret(pos, field.lines());
    }
    // Goes straight to the caret object; unlike select and selectTo it does not run through the
    // control's own selection methods.
    void setAnchor(qint64 anchor) override { field.mCaret.setAnchor(anchor); }
    QString text(qint64 offset, qint64 length) override { return field.Text(offset, length); }
    qint64 ticks() override { return ZideruVodeVidaz::ticks(); }
    qint64 doubleClickInterval() override;
    qint64 gutterWidth() override { return field.LineNumOffset(); }
    // Already contained in gutterWidth() when line numbers are shown, because LineNumOffset() adds
    // FoldingOffset() itself; adding the two would count the column twice. With line numbers
    // hidden, gutterWidth() is 0 while this can still be positive.
    qint64 foldColumnWidth() override { return field.FoldingOffset(); }
    bool foldingOn() override { return field.mEnablelinefoldings; }
    qint64 width() override { return field.width(); }
    qint64 height() override { return field.height(); }
    double rowHeight() override { return field.TextHeight(); }
    qint64 lineAtY(qint64 y) override;
    qint64 charPosAt(QPoint at) override { return field.CharPosAtXY(at.x(), at.y()); }
    void pressBegins() override;
    // MouseDown is a callback the host may leave unset. It is tested first, since calling an empty
    // one would fail, and without it the press counts as not taken.
    bool hostTakesPress(QPoint at) override { return field.MouseDown && field.MouseDown(at.x(), at.y()); }
    void gutterClicked(qint64 line, QPoint at) override { emit field.GutterClicked(line, at.x(), at.y()); }
    void toggleFold(qint64 line) override { field.ToggleLineFold(line); }
    void selectLine(qint64 line) override { field.SelectLine(line); }
    // Takes a start and a length, whereas selectTo takes an anchor and a caret position and so can
    // express a selection made backwards.
    void select(qint64 start, qint64 length) override { field.changeSelection(start, length, false); }
    void selectTo(qint64 anchor, qint64 caret) override { field.selectTo(anchor, caret); }
    void selectUnitAt(qint64 pos) override { field.handleDoubleClick(pos); }
    void scrollBy(qint64 pixels, qint64 rows) override;
    void holdRepaint(bool hold) override { field.setIgnoreRepaint(hold); }
    void redraw() override { field.Redraw(false); }
    void pointerOver(QPoint at, const QString& word, bool address) override;
    void released(QPoint at) override { emit field.MouseUp(at.x(), at.y()); }
    bool textOnDrag() override { return field.mDragDrop.textOnDrag; }
    void setTextOnDrag(bool on) override { field.mDragDrop.textOnDrag = on; }
    void dragText(QPoint at) override { field.HandleTextDrag(at.x(), at.y()); }
    // The drag and drop part keeps the dragged range as an optional; having a value is what marks
    // a drag of text in progress.
    bool textDragged() override { return field.mDragDrop.draggedRange().has_value(); }
    void endTextDrag() override { field.mDragDrop.end(); }
    qint64 length() override { return field.TextLength(); }
    QString charAt(qint64 offset) override { return field.Text(offset, 1); }
    // Only whether a placeholder is found at the offset matters here; the pointer itself is not
    // passed on.
    bool placeholderHolds(qint64 offset) override { return field.placeholderHolding(offset) != nullptr; }
    bool isBracket(const QString& c) override { return IsBlockChar(c); }
    qint64 partnerOf(const QString& c, qint64 offset, bool back) override;

private:
    ZideruVodeVidaz& field;
};

// The completion part's access to the text, the caret and the focus. Its edits go through the
// control's own methods, not straight into the document, so the control stays in charge of them.
class ZideruVodeVidaz::CompletionFollower final : public CompletionView {
public:
    explicit CompletionFollower(ZideruVodeVidaz& f) : field(f) {}
    LineManager& lines() override { return field.lines(); }
    const CaretSelection& caret() const override { return field.mCaret; }
    QString text(qint64 offset, qint64 length) override { return field.Text(offset, length); }
    qint64 textLength() override { return field.TextLength(); }
    QPointF caretPoint() override;
    // The widget's top left corner in screen coordinates, which turns a point inside the widget
    // into a screen position by addition.
    QPoint screenOrigin() override { return field.mapToGlobal(QPoint(0, 0)); }
    void replaceSelection(const QString& text) override { field.setSelText(text); }
    void replaceBeforeCaret(qint64 n, const QString& text) override;
    void choiceMade() override;
    void takeFocus() override { field.setFocus(Qt::OtherFocusReason); }
    void typeKey(const QString& text) override;
    void invalidateLine(qint64 line) override { field.InvalidateLine(line); }
    void redraw() override { field.Redraw(false); }

private:
    ZideruVodeVidaz& field;
};

// Gives drag and drop the separate steps of moving text: open an undo step, remove, insert,
// select, repaint. The order is up to the caller; note that an offset behind a removed range
// shifts by the removed length. Removing 5 characters at 10 turns a target of 30 into 25.
class ZideruVodeVidaz::DragDropFollower final : public DragDropView {
public:
    explicit DragDropFollower(ZideruVodeVidaz& f) : field(f) {}
    // The control itself, not this adapter, which is no QObject.
    QObject* object() override { return &field; }
    const CaretSelection& caret() const override { return field.mCaret; }
    QString selectedText() override { return field.SelText(); }
    bool readOnly() override { return field.mReadOnly; }
    qint64 charPosAt(QPoint at) override { return field.CharPosAtXY(at.x(), at.y()); }
    QPointF pointAt(qint64 pos) override;
    double rowHeight() override { return field.TextHeight(); }
    qint64 width() override { return field.width(); }
    QFont textFont() override { return field.textFont(); }
    QColor textColour() override { return EditFieldGlobals::toQColor(field.TextColor()); }
    QColor caretColour() override { return EditFieldGlobals::toQColor(field.CaretColor()); }
    void runDrag(QDrag* drag) override { field.execTextDrag(drag); }
    // The flag belongs to the mouse part. Drag and drop has no access to it, so it is cleared from
    // here when the drag is over.
    void dragEnded() override { field.mMouse.dragging = false; }
    void select(qint64 start, qint64 length) override { field.changeSelection(start, length, false); }
    void takeFocus() override { field.setFocus(Qt::OtherFocusReason); }
    // Sets the caret flag only; it asks for no repaint, so the change shows at the next one.
    void showCaret() override { field.mCaretState = true; }
    // Takes a new id even when a step is already open, which separates what follows from earlier
    // edits. IndentLines, by contrast, continues a step that is open.
    void beginUndoStep() override { field.CurrentEventID = field.newUndoEventID(); }
    void remove(qint64 offset, qint64 length) override { field.private_remove(offset, length, false); }
    void insert(qint64 offset, const QString& text) override { field.Insert(offset, text); }
    void holdRepaint(bool hold) override { field.setIgnoreRepaint(hold); }
    void invalidateAll() override { field.InvalidateAllLines(); }
    void redraw() override { field.Redraw(false); }

private:
    ZideruVodeVidaz& field;
};

// The key part's access to the control. The host, the completion part and the tab lock are offered
// as separate questions, each answered by a bool, so the key part decides in which order they are
// asked.
class ZideruVodeVidaz::KeyFollower final : public KeyView {
public:
    explicit KeyFollower(ZideruVodeVidaz& f) : field(f) {}
    TextDocument& document() override { return field.mDocument; }
    LineManager& lines() override { return field.lines(); }
    qint64 textLength() override { return field.TextLength(); }
    const CaretSelection& caret() const override { return field.mCaret; }
    // The Qt event is translated into the host's key form only if a KeyDown callback is set;
    // otherwise the key is not taken.
    bool hostTakesKey(const QKeyEvent& event) override { return field.KeyDown && field.KeyDown(KeyInput::hostKey(event)); }
    void keyReached() override;
    bool completionTakes(const QKeyEvent& event) override { return field.mCompletion.offerKey(event); }
    // Either mode is enough: in both the indentation part determines the indent of lines, whether
    // it is kept in the text or only drawn.
    bool tabLocked() override { return field.mIndent.keepEntireText || field.mIndent.visually; }
    qint64 pageRows() override { return field.MaxVisibleLines(); }
    qint64 scrollX() override { return field.mGeometry.scrollX(); }
    qint64 topRow() override { return field.mGeometry.topRow(); }
    // Horizontal position in pixels first, then the vertical one in rows, not pixels.
    void scrollTo(qint64 x, qint64 row) override { field.changeScrollValues(x, row); }
    void selectTo(qint64 anchor, qint64 caret) override { field.selectTo(anchor, caret); }
    void moveCaretVertically(qint64 rows, bool extend) override { field.moveCaretVertically(rows, extend); }
    qint64 previousNonAlpha(qint64 pos) override { return field.previousNonAlpha(pos); }
    qint64 nextNonAlpha(qint64 pos) override { return field.nextNonAlpha(pos); }
    void matchBracketAt(qint64 pos) override { field.matchBracketAt(pos); }
    // An id below 1 means that no undo step is open. The indentation code tests for this and draws
    // a new id, so edits after this call do not join the typing before it.
    void endTyping() override { field.CurrentEventID = 0; }
    void startUndoEvent(bool typed) override { field.startUndoEvent(typed); }
    void deleteChars(bool forward, bool word) override;
    void typeText(const QString& text, bool newLine) override;
    void indentSelection(bool indent) override { field.indentSelection(indent); }
    void runStandard(KeyCommand command) override;
    void redraw() override { field.Redraw(false); }

private:
    ZideruVodeVidaz& field;
};

// Serves two interfaces of the indentation part: one for changing text and lines, one for pacing
// the queued work in slices or on a thread.
class ZideruVodeVidaz::IndentFollower final : public IndentEdits, public IndentPace {
public:
    explicit IndentFollower(ZideruVodeVidaz& f) : field(f) {}
    void replaceText(qint64 offset, qint64 length, const QString& text) override;
    void lineChanged(qint64 line) override { field.InvalidateLine(line); }
    qint64 lastLineOnScreen() override;
    // A HighlightingComplete signal held back while lines were still queued can go out now.
    void queueDone() override { field.releaseHighlightingComplete(); }
    void sliceLater() override;
    void threadFinished() override;
    void redraw() override { field.Redraw(false); }

private:
    ZideruVodeVidaz& field;
};

// What the painter reads from the control. Values are fetched at each call and not copied
// beforehand, so a changed colour, font or scroll position counts from the next paint on. Some
// getters do work: rowHeight() and gutterWidth() measure when their stored figure has been
// dropped.
class ZideruVodeVidaz::PaintFollower final : public PaintView {
public:
    explicit PaintFollower(ZideruVodeVidaz& f) : field(f) {}
    ViewFonts& fonts() override { return field.mFonts; }
    QString fontName() override { return field.mTextFont; }
    qint64 fontSize() override { return field.mFontSize; }
    QString numbersFontName() override { return field.mLinenumberstextfont; }
    qint64 numbersFontSize() override { return field.mLinenumbersFontSize; }
    Color textColour() override { return field.TextColor(); }
    Color backColour() override { return field.BackColor(); }
    Color gutterBackgroundColour() override { return field.GutterBackgroundColor(); }
    Color gutterSeparationColour() override { return field.GutterSeparationLineColor(); }
    Color lineNumbersColour() override { return field.LineNumbersColor(); }
    Color dirtyLinesColour() override { return field.DirtyLinesColor(); }
    Color selectionColour() override { return field.TextSelectionColor(); }
    Color borderColour() override { return field.BorderColor(); }
    // A data member of the control, not a call of QWidget::hasFocus().
    bool focused() override { return field.hasFocus; }
    bool gutterShown() override { return field.mDisplayLineNumbers; }
    bool invisibleCharacters() override { return field.mDisplayInvisibleCharacters; }
    bool indentVisually() override { return field.mIndent.visually; }
    bool lineFoldings() override { return field.mEnablelinefoldings; }
    bool dirtyLinesShown() override { return field.mDisplaydirtylines; }
    bool frameShown() override { return field.mDrawFrame; }
    // The margin column, or -1 for no marker. With the marker on and a margin of 80 whose pixel
    // position is at least 1 the result is 80.0; with the marker off, or a position below 1, it is
    // -1.
    double rightMargin() override { return field.mDisplayrightmarginmarker && field.RightMarginAtPixel() >= 1 ? double(field.mRightmargin) : -1; }
    double rowHeight() override { return field.TextHeight(); }
    qint64 width() override { return field.width(); }
    qint64 height() override { return field.height(); }
    qint64 gutterWidth() override { return field.LineNumOffset(); }
    qint64 foldingWidth() override { return field.FoldingOffset(); }
    qint64 topRow() override { return field.mGeometry.topRow(); }
    // The gutter width is asked for first because the text starts to the right of it; the geometry
    // then accounts for the scroll position.
    double textLeft() override { return double(field.mGeometry.textLeft(field.LineNumOffset())); }
    qint64 lineOfRow(qint64 row) override { return field.lineOfRow(row); }
    LineManager& lines() override { return field.lines(); }
    DataRange selection() override { return DataRange(field.mCaret.start(), field.mCaret.length()); }
    qint64 caretLine() override { return field.mCaret.caretLine(); }
    std::set<qint64> takeMarkedLines(bool& all) override { return field.mRepaint.takeLines(all); }
    // Returned by reference, so the painter can replace the control's record of the selection it
    // drew last. bracketMark() below hands out a copy instead.
    std::optional<CharSelection>& lastSelection() override { return field.previouslyDrawnSelection; }
    std::optional<CharSelection> bracketMark() override { return field.MatchingBlockHighlight; }
    // The control keeps ownership; the pointer is null when no ranges are set and must not be
    // deleted by the painter.
    const CharSelectionManager* hostRanges() override { return field.mHighlightedranges.get(); }
    // The host may write a colour into c. Without a callback the result is false and c stays as it
    // was passed in.
    bool hostBackground(qint64 line, Color& c) override { return field.UseBackgroundColorForLine && field.UseBackgroundColorForLine(line, c); }
    // Splits the line into its words before it is drawn, as TextWidth and offsetForXPos do before
    // they measure.
    void prepareLine(const TextLine& line) override { field.ensureWords(line); }
    bool hostPaints(bool above) override;
    void hostPaint(bool above, qint64 line, QPainter& g, qint64 x, qint64 y, qint64 w, qint64 h) override;
    // The host's icon or the built-in one; null for none.
    QImage bookmark(qint64 line) override;

private:
    ZideruVodeVidaz& field;
};

// Carries out the single steps of a refresh. The drop methods only mark a stored figure as
// outdated; it is measured again when next asked for, so dropping several in a row costs one
// measurement each at most.
class ZideruVodeVidaz::RefreshFollower final : public ViewRefresh::View {
public:
    explicit RefreshFollower(ZideruVodeVidaz& f) : field(f) {}
    // 0 stands for not measured: LineNumOffset() then works the width out again from the line
    // count and font.
    void dropGutterWidth() override { field.mGeometry.setGutterWidth(0); }
    void dropLongestLine() override { field.mGeometry.markLongestStale(); }
    // As with the gutter, 0 makes TextHeight() ask the font again. Needed after a font change, or
    // rows would keep their old height.
    void dropRowHeight() override { field.mGeometry.setTextHeight(0); }
    void forgetDesiredColumn() override { field.updateDesiredColumn(-1); }
    void rowsChanged() override { field.rowsChanged(); }
    void horizontalRange() override { field.CalculateMaxHorizontalSB(); }
    void verticalRange() override { field.CalculateMaxVerticalSB(); }
    void invalidateAll() override { field.InvalidateAllLines(); }
    void redraw() override { field.Redraw(false); }
    void holdRepaint(bool hold) override { field.setIgnoreRepaint(hold); }
    void announceOpening() override;
    void fillInFont(const QString& name, qint64 size) override;
    void prepareWidget() override;
    void startCaret() override;
    void fillInSelectionColour() override;
    void stopColouring() override { field.StopHighlighter(); }
    // The lock lasts as long as the returned object, so the caller decides how many steps it spans
    // and must let go of it for the lines to be released.
    std::unique_ptr<LinesLock> lockLines() override { return std::make_unique<LinesLock>(field.lines()); }
    void holdLoading(bool hold) override;
    void clearCaret() override;
    void fill(const std::function<void(GapBuffer&)>& fill) override;
    qint64 lineCount() override { return field.lines().Count(); }
    bool foldingOn() override { return field.mEnablelinefoldings; }
    // The remembered setting is separate from the state in force, foldingOn(). Folding can thus be
    // switched off for a time and put back to what was remembered.
    bool foldingRemembered() override { return field.enableLineFoldingSetting; }
    void rememberFolding(bool on) override { field.enableLineFoldingSetting = on; }
    // Goes through the control's setter and not to the flag, unlike rememberFolding, which only
    // stores a value.
    void setFolding(bool on) override { field.setEnableLineFoldings(on); }
    void textReplaced() override;

private:
    ZideruVodeVidaz& field;
};

// Lets the bracket search read the text and report a match in one of two ways, a circle or a mark,
// chosen by circlesPartner().
class ZideruVodeVidaz::PartnerFollower final : public Brackets::PartnerView {
public:
    explicit PartnerFollower(ZideruVodeVidaz& f) : field(f) {}
    QString charAt(qint64 offset) override { return field.Text(offset, 1); }
    // Returns the offset and fills in the partner found through the reference.
    qint64 next(const QString& bracket, qint64 offset, QString& partner) override { return field.NextBlockChar(bracket, offset, partner); }
    qint64 previous(const QString& bracket, qint64 offset, QString& partner) override
    {
        return field.PreviousBlockChar(bracket, offset, partner);
    }
    bool circlesPartner() override { return field.HighlightMatchingBracketsMode == 0; }
    // Only stores the point, for a later paint to use. It is the left edge of the character at the
    // bottom of its row, and it keeps its old value if the offset has no line.
    void circle(qint64 offset) override { field.XYAtCharPos(offset, field.blockBeginPosX, field.blockBeginPosY); }
    void mark(qint64 offset) override;
    void beep() override { QApplication::beep(); }
    void matched(const QString& opening, qint64 openingAt, const QString& closing, qint64 closingAt) override
    {
        emit field.BlockCharsMatched(opening, openingAt, closing, closingAt);
    }

private:
    ZideruVodeVidaz& field;
};

// Supplies the scroll limits and is told of each new position. The limits are worked out when
// asked for, as folding, resizing or editing may have changed them since the last scroll.
class ZideruVodeVidaz::ScrollFollower final : public ViewGeometry::ScrollView {
public:
    explicit ScrollFollower(ZideruVodeVidaz& f) : field(f) {}
    qint64 horizontalRange() override { return field.horizontalRange(); }
    qint64 lastTopRow() override { return field.lastTopRow(); }
    bool scrolled(bool horizontal, qint64 value) override;

private:
    ZideruVodeVidaz& field;
};

} // namespace editor
