// The code editor control: gutter with line numbers, fold markers and bookmarks, coloured
// text, caret, selection, placeholders, invisible characters, right margin, external scroll
// bars and light and dark colours; hit testing from pixels to characters.
//
// Offsets and lengths count characters (code points); line numbers are 0-based and count
// lines hidden in folds; a row is a line's place among the lines shown. Operations never
// paint: they mark lines (InvalidateLine) and ask for a repaint (Redraw).
#pragma once

#include "CaretSelection.h"
#include "CharSelectionManager.h"
#include "Completion.h"
#include "FoldedRows.h"
#include "GapBuffer.h"
#include "HighlightDefinition.h"
#include "Indentation.h"
#include "KeyInput.h"
#include "KeyMap.h"
#include "LineHighlighter.h"
#include "LineManager.h"
#include "Message.h"
#include "RepaintMarks.h"
#include "TableBatchThread.h"
#include "TextDragDrop.h"
#include "ModifiedLineRangeManager.h"
#include "MouseInput.h"
#include "PlaceholderSteps.h"
#include "TextDocument.h"
#include "ViewColours.h"
#include "ViewFonts.h"
#include "ViewGeometry.h"
#include "ViewPainter.h"
#include "ViewRefresh.h"
#include "ZideruVodeVidazPrinter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QStringConverter>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <thread>
#include <variant>

class QDrag;
class QPainter;
class QKeyEvent;

namespace editor {

struct AutocompleteOptions;

class ZideruVodeVidaz : public QWidget, public MessageReceiver {
    Q_OBJECT

    // The parts that act on the field, each with its view of it; first, so that the public
    // members bound to their state below refer to made objects.
    // The mouse's view: hit testing, selection, scrolling and the host's signals.
    class MouseFollower;
    std::unique_ptr<MouseFollower> mMouseView;
    MouseInput mMouse;
    // Completion's view of the field: the caret, the text and its edits.
    class CompletionFollower;
    std::unique_ptr<CompletionFollower> mCompletionView;
    Completion mCompletion;
    // Drag and drop's view of the field.
    class DragDropFollower;
    std::unique_ptr<DragDropFollower> mDragDropView;
    TextDragDrop mDragDrop;
    // The keys' view: caret moves, scrolling, edits and the standard commands.
    class KeyFollower;
    std::unique_ptr<KeyFollower> mKeyView;
    KeyInput mKeys;
    // Placeholders as caret units; a line's placeholders come with its words.
    PlaceholderSteps mPlaceholders;

public:
    using ColorReturningProc = ViewColours::Provider;

    explicit ZideruVodeVidaz(QWidget* parent = nullptr);
    ~ZideruVodeVidaz() override;

    // Fields alive now (constructed and not yet destroyed).
    static qsizetype liveFields() { return gWeakCEFs.size(); }
    static ZideruVodeVidaz* CurrentFocusedField() { return gCurrentFocusedField; }

    // ---- text ----
    GapBuffer& TextStorage();
    LineManager& lines();
    bool hasStorage() const { return mDocument.hasStorage(); }
    bool hasLines() const { return mDocument.hasLines(); }
    TextDocument& document() { return mDocument; }
    QString Text();
    // Loads a new document: caret to 0, nothing selected, changed ranges cleared, folding
    // off above 15000 lines, colouring restarted, one repaint at the end.
    void setText(const QString& text);
    // The same for a host that holds UTF-8 bytes (invalid sequences become U+FFFD).
    void setTextUtf8(const QByteArray& utf8);
    QString Text(qint64 offset, qint64 length);
    qint64 TextLength() { return TextStorage().Length(); }
    bool loadingDocument() const { return mLoadingDocument; }
    bool enableLineFoldingSetting = false;
    ModifiedLineRangeManager& modifiedLines() { return mModifiedlines; }

    // ---- edits and undo ----
    // Every change of the text goes through these two. A read-only field beeps and keeps its
    // text. Line ends in text (and character 3) become the text's line delimiter.
    void private_replace(qint64 offset, qint64 length, const QString& text, bool markDirty, qint64 eventID, bool keepSelection,
                         bool skipBracketMatching);
    void private_remove(qint64 offset, qint64 length, bool moveCaret);
    void Replace(qint64 offset, qint64 length, const QString& text, bool markDirty)
    {
        private_replace(offset, length, text, markDirty, -1, false, false);
    }
    void Insert(qint64 offset, const QString& text) { private_replace(offset, 0, text, true, -1, false, false); }
    QString SelText();
    void setSelText(const QString& text);
    // Backspace (forward false) or Delete: the selection, else one character (a CR LF pair
    // counts as one).
    void DeleteChars(bool forward);
    UndoManager& UndoMgr();
    bool CanUndo() { return UndoMgr().CanUndo(); }
    bool CanRedo() { return UndoMgr().CanRedo(); }
    bool IsDirty() { return UndoMgr().IsDirty(); }
    void ResetUndoDirtyFlag() { UndoMgr().ResetDirtyFlag(); }
    void Undo();
    void Redo();
    qint64 CurrentEventID = 0;
    // The next Text assignment is one undoable replacement instead of a new history.
    bool disableReset = false;
    void SelectAll() { changeSelection(0, TextLength(), false); }
    void Copy();
    void Cut();
    void Paste();
    // Selects the next occurrence of what (literal) from start (negative: the selection's
    // end); with wrapAround once more from the top after an alert. Its start, or -1.
    qint64 Find(const QString& what, bool ignoreCase, bool wrapAround, bool repaint, qint64 start);
    // ---- line and word queries ----
    qint64 LineCount() { return lines().Count(); }

    // A line printer for the graphics: sets its font to TextFont and FontSize, plain style, and
    // binds it to this view's text, lines, text colour and display settings. Throws
    // std::invalid_argument without graphics.
    std::unique_ptr<editor::ZideruVodeVidazPrinter> ZideruVodeVidazPrinter(Graphics* g);
    // A font name and size as the view resolves them ("System" and "smallSystem": the system font).
    static QFont resolveFont(const QString& name, qint64 size);
    // The line with its delimiter; "" for no such line.
    QString GetLine(qint64 line);
    qint64 LineOffset(qint64 line);
    qint64 LineNumAtCharPos(qint64 pos)
    {
        LinesLock lock(lines());
        return lines().getLineNumberForOffset(pos, 0);
    }
    QString LineDelimiter() { return QString::fromLatin1(lines().lineEnding()); }
    // The blank-delimited word of text holding position p (its first line).
    static QString GetWord(qint64 p, const QString& text);
    // An address (three or more letters, "://", address characters) stands in text.
    static bool IsURL(const QString& text);

    // ---- brackets ----
    static bool IsBlockChar(const QString& text);
    // The partner of the bracket at offset, counting nested pairs, or -1; scans the text in place.
    qint64 NextBlockChar(const QString& bracket, qint64 offset, QString& partner);
    qint64 PreviousBlockChar(const QString& bracket, qint64 offset, QString& partner);
    // Marks the partner for the next paint and tells the host; a closing bracket without a
    // partner beeps.
    void HighlightClosingBlock(const QString& bracket, qint64 offset);
    void HighlightOpeningBlock(const QString& bracket, qint64 offset);
    qint64 HighlightMatchingBracketsMode = 0;
    double blockBeginPosX = -1, blockBeginPosY = -1;
    std::optional<CharSelection> MatchingBlockHighlight;
    static qint64 charCount(const QString& s) { return TextDocument::charCount(s); }
    // Ticks of 1/60 s since the system started.
    static qint64 ticks();

    // ---- syntax colouring ----
    std::shared_ptr<const HighlightDefinition> SyntaxDefinition() const { return mSyntaxDefinition; }
    void setSyntaxDefinition(std::shared_ptr<const HighlightDefinition> definition);
    // Restarts colouring of the whole text.
    void Highlight();
    void StopHighlighter();
    bool HighLighterTaskBusy() const { return mHighlightPending || (mHighlighter && !mHighlighter->idle()); }
    // The symbol that names line n's place: its own, the one above a block's opening line, or
    // that of the enclosing blocks; the offset counts from the text's start.
    std::optional<DocumentSymbol> SymbolAtLine(qint64 n);
    // Lines that carry symbols.
    qint64 SymbolCount() { return qint64(CurrentDocumentSymbols().size()); }
    // The line opening the innermost block open at line: above it when that is past line 0,
    // else line itself when it opens a block, else 0 or -1.
    qint64 OpeningBlockLineForLine(qint64 line);
    // Symbols of the lines coloured so far: line index → the line's symbols.
    std::map<qint64, std::shared_ptr<SymbolTable>> CurrentDocumentSymbols();

    // ---- caret and selection ----
    qint64 CaretPos() const { return mCaret.caret(); }
    qint64 CaretLine() const { return mCaret.caretLine(); }
    qint64 SelStart() const { return mCaret.start(); }
    qint64 SelLength() const { return mCaret.length(); }
    void setCaretPos(qint64 pos);
    void setSelection(qint64 start, qint64 length) { changeSelection(start, length, false); }
    bool CaretState() const { return mCaretState; }
    bool ThickInsertionPoint() const { return mThickInsertionPoint; }
    void setThickInsertionPoint(bool on) { mThickInsertionPoint = on; }
    void enableBlinker(bool on);
    bool blinkerRunning() const { return caretBlinker && caretBlinker->isActive(); }

    // ---- colours (light value given; the dark one derived) ----
    Color BackColor() { return getCurrentModeColor(QStringLiteral("ZideruVodeVidaz.BackColor.Get")); }
    void setBackColor(Color c);
    Color BorderColor() { return getCurrentModeColor(QStringLiteral("ZideruVodeVidaz.BorderColor.Get")); }
    void setBorderColor(Color c);
    Color BracketHighlightColor() { return getCurrentModeColor(QStringLiteral("ZideruVodeVidaz.BracketHighlightColor.Get")); }
    void setBracketHighlightColor(Color c);
    Color CaretColor() { return getCurrentModeColor(QStringLiteral("ZideruVodeVidaz.CaretColor.Get")); }
    void setCaretColor(Color c);
    Color DirtyLinesColor() { return getCurrentModeColor(QStringLiteral("ZideruVodeVidaz.DirtyLinesColor.Get")); }
    void setDirtyLinesColor(Color c);
    Color GutterBackgroundColor() { return getCurrentModeColor(QStringLiteral("ZideruVodeVidaz.GutterBackgroundColor.Get")); }
    void setGutterBackgroundColor(Color c);
    Color GutterSeparationLineColor() { return getCurrentModeColor(QStringLiteral("ZideruVodeVidaz.GutterSeparationLineColor.Get")); }
    void setGutterSeparationLineColor(Color c);
    Color LineNumbersColor() { return getCurrentModeColor(QStringLiteral("ZideruVodeVidaz.LineNumbersColor.Get")); }
    void setLineNumbersColor(Color c);
    Color TextColor() { return getCurrentModeColor(QStringLiteral("ZideruVodeVidaz.TextColor.Get")); }
    void setTextColor(Color c);
    Color TextSelectionColor() { return getCurrentModeColor(QStringLiteral("ZideruVodeVidaz.TextSelectionColor.Get")); }
    void setTextSelectionColor(Color c);
    Color getCurrentModeColor(const QString& key);
    void setColorProvider(ColorReturningProc provider, const QString& key);

    // ---- repaint ----
    bool IgnoreRepaint() const { return mRepaint.suspended(); }
    void setIgnoreRepaint(bool on);
    qint64 ignoreRepaintCount() const { return mRepaint.suspensionCount(); }
    void ForceHonorRepaint() { mRepaint.setSuspensions(0); }
    // May be called on any thread.
    void Redraw(bool force);
    void RedrawCaret();
    void InvalidateLine(qint64 lineNumber);
    void InvalidateAllLines() { InvalidateLine(-1); }
    bool redrawEverything() const { return mRepaint.everything; }
    // The lines the last paint visited: first line and count, hidden lines included.
    DataRange VisibleLineRange() const { return mGeometry.visibleLines(); }

    // ---- display options ----
    bool DisplayLineNumbers() const { return mDisplayLineNumbers; }
    void setDisplayLineNumbers(bool on);
    bool DisplayInvisibleCharacters() const { return mDisplayInvisibleCharacters; }
    void setDisplayInvisibleCharacters(bool on);
    bool DisplayDirtyLines() const { return mDisplaydirtylines; }
    void setDisplayDirtyLines(bool on);
    bool DisplayRightMarginMarker() const { return mDisplayrightmarginmarker; }
    void setDisplayRightMarginMarker(bool on);
    bool Border() const { return mDrawFrame; }
    void setBorder(bool on);
    bool ReadOnly() const { return mReadOnly; }
    void setReadOnly(bool on);
    bool EnableLineFoldings() const { return mEnablelinefoldings; }
    void setEnableLineFoldings(bool on);
    bool IndentVisually() const { return mIndent.visually; }
    void setIndentVisually(bool on);
    bool KeepEntireTextIndented() const { return mIndent.keepEntireText; }
    void setKeepEntireTextIndented(bool on);
    qint64 IndentPixels() const { return mIndent.pixels; }
    void setIndentPixels(qint64 px)
    {
        mIndent.stopThread();
        mIndent.pixels = px;
    }
    bool EnableAutocomplete() const { return mCompletion.enabled; }
    void setEnableAutocomplete(bool on) { mCompletion.enabled = on; }
    bool& AutocompleteAppliesStandardCase = mCompletion.appliesStandardCase;
    // The host's candidates for a word (a dotted path); none or no options: no completion.
    std::function<std::shared_ptr<AutocompleteOptions>(const QString& prefix)>& AutocompleteOptionsForPrefix = mCompletion.optionsForPrefix;
    // The word of word characters and "." around the caret: offset and length.
    std::pair<qint64, qint64> CurrentWord() { return mCompletion.currentWord(); }
    bool fetchAutocompleteOptions() { return mCompletion.fetchOptions(); }
    std::shared_ptr<AutocompleteOptions> CurrentAutocompleteOptions() const { return mCompletion.options(); }
    void AutocompleteOptionSelected(const QString& option) { mCompletion.optionSelected(option); }
    void AutocompleteCancelled(bool focusBack) { mCompletion.cancelled(focusBack); }
    // Opens the list of the options for the word before the caret.
    void AutocompleteManual() { mCompletion.manual(); }
    // Adds (indent) or removes one leading tab on lines first..last, as one undo step.
    void IndentLines(qint64 first, qint64 last, bool indent);
    // count tabs, at most 256.
    static QString indentStr(qint64 count);
    // May move the proposed screen place of the list; true keeps what it left.
    std::function<bool(qint64& x, qint64& y)>& ShouldDisplaySuggestionWindowAtPos = mCompletion.shouldDisplayAt;
    QObject* suggestionWindow() const { return mCompletion.window(); }
    bool HighlightMatchingBrackets() const { return mHighlightMatchingBrackets; }
    void setHighlightMatchingBrackets(bool on) { mHighlightMatchingBrackets = on; }

    // ---- geometry and fonts ----
    QString TextFont() const { return mTextFont; }
    void setTextFont(const QString& name);
    qint64 FontSize() const { return mFontSize; }
    void setFontSize(qint64 size);
    QString LineNumbersTextFont() const { return mLinenumberstextfont; }
    void setLineNumbersTextFont(const QString& name);
    qint64 LineNumbersFontSize() const { return mLinenumbersFontSize; }
    void setLineNumbersFontSize(qint64 size);
    qint64 TabWidth() const { return mTabwidth; }
    void setTabWidth(qint64 width);
    double TextHeight();
    void setTextHeight(double h) { mGeometry.setTextHeight(qint64(h)); }
    qint64 LineNumOffset();
    void resetLineNumOffset() { mGeometry.setGutterWidth(0); }
    qint64 GutterWidth() { return LineNumOffset(); }
    qint64 FoldingOffset();
    qint64 LeftMarginOffset() const { return mGeometry.leftMargin(); }
    void setLeftMarginOffset(qint64 px);
    void setRightMarginAtPixel(qint64 px);
    qint64 RightScrollMargin = 150;
    qint64 MaxVisibleLines();

    // ---- scrolling ----
    qint64 ScrollPosition() const { return mGeometry.topRow(); }
    void setScrollPosition(qint64 row);
    qint64 ScrollPositionX() const { return mGeometry.scrollX(); }
    void setScrollPositionX(qint64 px);
    // The host's scroll bars, which the field then drives (either may be null).
    void SetScrollbars(QScrollBar* horizontal, QScrollBar* vertical);
    void changeScrollValues(qint64 horizontal, qint64 vertical);
    void CalculateMaxHorizontalSB();
    void CalculateMaxVerticalSB();
    void ViewToCharPos(qint64 charPos);
    void ViewToCharPos(qint64 lineNumber, qint64 charPos);
    qint64 visibleAndHiddenLines();

    // ---- coordinates ----
    // The caret position nearest to line x (pixels from the line's text edge) on line.
    qint64 offsetForXPos(const TextLine& line, qint64 x);
    float XposForOffset(const TextLine& line, qint64 offset);
    // Field x of charPos and the bottom of its row; both left as passed for no line.
    void XYAtCharPos(qint64 charPos, double& x, double& y);
    void XYAtCharPos(qint64 charPos, qint64 lineNumber, double& x, double& y);
    // The caret position under a point of the field.
    qint64 CharPosAtXY(qint64 x, qint64 y);
    // Width of the first chars characters of line (negative: the whole line).
    float TextWidth(const TextLine& line, qint64 chars);
    // Rows: lines not hidden in folds. A hidden line has the row of the visible line above.
    qint64 rowOfLine(qint64 line);
    qint64 lineOfRow(qint64 row);
    qint64 invisibleLines();
    // The widest line's width, measured when the longest line changes.
    float lastLongestLinePixels() const { return mGeometry.longestPixels(); }
    bool& Dragging = mMouse.dragging;

    // ---- bookmarks, folds (for the gutter) ----
    std::set<qint64>& BookmarkTable() { return mBookmarkTable; }
    // Bookmarks stay on their line numbers whatever edits do.
    void AddBookmark(qint64 line);
    void ClearBookmark(qint64 line);
    void ClearBookmarks();
    bool LineHasBookmark(qint64 line) const { return mBookmarkTable.count(line) > 0; }
    QList<qint64> BookmarkList() const { return QList<qint64>(mBookmarkTable.begin(), mBookmarkTable.end()); }
    // Folds or unfolds the block that line starts or ends (with folding on).
    void ToggleLineFold(qint64 line);
    void FoldAllLines();
    void UnfoldAllLines();
    // Folds or unfolds the block around the caret's line.
    void FoldBlockAtCaretPos();
    // Selects the next placeholder after the caret, wrapping to the top of the text.
    void SelectNextPlaceholder();

    // ---- pictures ----
    static QImage BlockStartImage() { return ViewPainter::markerPicture(0); }
    static QImage BlockEndImage() { return ViewPainter::markerPicture(1); }
    static QImage BlockFoldedImage() { return ViewPainter::markerPicture(2); }
    static QImage BookmarkImage() { return ViewPainter::markerPicture(3); }

    // ---- host hooks with a result (raised only when set) ----
    std::function<bool(qint64 line, Color& colour)> UseBackgroundColorForLine;
    std::function<QImage(qint64 line)> UseBookmarkIconForLine;

    void receiveMessage(Message& message) override;
    // The line count changed: rows, gutter, the host's signal, the vertical bar, a full repaint.
    void followLineCount();
    // Paints the whole view onto painter (the paint event calls it).
    void drawContents(QPainter& painter);

signals:
    void Opening();
    void Close();
    void GotFocus();
    void LostFocus();
    void TextChanged();
    void HighlightingComplete();
    void LineCountChanged(qint64 count);
    void MaxLineLengthChanged(float pixels);
    void ScrollValuesChanged();
    void HorizontalScrollValueChanged();
    void VerticalScrollValueChanged();
    void SelChanged(qint64 line, qint64 column, qint64 length);
    void GutterClicked(qint64 line, qint64 x, qint64 y);
    void WordUnderMouse(const QString& word);
    void TextInserted(qint64 offset, const QString& text);
    void BlockCharsMatched(const QString& opening, qint64 openingOffset, const QString& closing, qint64 closingOffset);
    void TextRemoved(qint64 offset, const QString& text);
    void PaintOver(QPainter* painter, qint64 lineNumOffset);
    // label: the placeholder's shown text; line counts from 0; offset from the line start.
    void PlaceholderSelected(const QString& label, qint64 line, qint64 offset, qint64 length, bool flag);

    // ---- view: host ranges, kept caret column, paint hooks, appearance, edit state ----
public:
    // Every live field re-derives the colours it derived for the appearance before, marks all
    // its lines and repaints. Called when the application's palette changes.
    static void AppearanceChanged();
    // Host ranges painted behind the text; made on first use.
    CharSelectionManager& HighlightedRanges();
    void setHighlightedRanges(std::shared_ptr<CharSelectionManager> manager) { mHighlightedranges = std::move(manager); }
    // Adds a range (cut to the text; none at or past the end, for an empty or negative length
    // or a negative offset) and marks the lines of the range as stored. Requests no repaint.
    void HighlightCharacterRange(qint64 offset, qint64 length, Color rangeColor, bool rounded);
    void ClearHighlightedCharacterRanges();
    bool ClearHighlightedRangesOnTextChange = true;
    // The offset whose column vertical caret moves keep (negative: the caret's).
    void updateDesiredColumn(qint64 charPos);
    qint64 desiredColumnPosition() const { return mCaret.keptColumnOffset(); }
    // That column in text pixels, independent of the gutter, the margin and horizontal scroll.
    qint64 caretDesiredColumn();
    // The field's top-left corner on the screen.
    void getFieldXY(double& x, double& y) const;
    void setBookmarkTable(const std::set<qint64>& table) { mBookmarkTable = table; }
    // Assigning any value drops the measured gutter width.
    void setLineNumOffset(qint64) { mGeometry.setGutterWidth(0); }
    // While nothing is assigned: the width in points of the locale's paper (A4 or Letter).
    qint64 RightMarginAtPixel();
    static QImage RightMarginLineImage();
    void setSelStart(qint64 start);
    void setSelLength(qint64 length);
    void setUndoMgr(std::unique_ptr<UndoManager> manager) { mDocument.setUndoManager(std::move(manager)); }
signals:
    // Around the painting of a line's text: line, painter, and the text area's row (x, y, w, h).
    void PaintBelowLine(qint64 line, QPainter* painter, qint64 x, qint64 y, qint64 w, qint64 h);
    void PaintAboveLine(qint64 line, QPainter* painter, qint64 x, qint64 y, qint64 w, qint64 h);
    // From other threads, queued to this one: a repaint is due; the indentation thread has ended.
    // They carry nothing, so what the other thread did is ordered by the locks it took.
    void repaintPosted(QPrivateSignal);
    void indentThreadEnded(QPrivateSignal);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Composed text (dead keys, input methods) is typed when committed; preedit is not.
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; }

    void changeSelection(qint64 start, qint64 length, bool flag);
    // The selection between anchor and caret, the caret at caret.
    void selectTo(qint64 anchor, qint64 caret);
    void moveCaretVertically(qint64 rows, bool extend);
    // A placeholder as one caret unit: the one holding offset strictly inside (or null); a
    // new start or end carried out of one; a caret move into one.
    // (The two return the placeholder they selected whole.)
    std::shared_ptr<TextPlaceholder> placeholderHolding(qint64 offset);
    std::shared_ptr<TextPlaceholder> keepPlaceholdersWhole(qint64 oldStart, qint64 oldLength, qint64& start, qint64& length);
    std::shared_ptr<TextPlaceholder> keepCaretOffPlaceholders(qint64& anchor, qint64& caret);
    // Backspace or Delete next to a placeholder selects it whole first.
    void selectPlaceholderToDelete(bool forward);
    // Word steps: at least one character, then over word characters.
    qint64 previousNonAlpha(qint64 p);
    qint64 nextNonAlpha(qint64 p);
    bool deleteWord = false;
    // The line without its delimiter, opening the folds that hide it; beeps for no such line.
    void SelectLine(qint64 line, bool redraw = false);
    void HandleTextChanged();
    // A new undo event for typing (typed true) or deleting, by the 180-tick rule.
    void startUndoEvent(bool typed);
    void setBrightModeColor(Color c, const QString& key);
    // The font of the text in a style; measuring and painting use the same one.
    QFont textFont(bool bold = false, bool italic = false, bool underline = false) const;
    QFont lineNumbersFont() const;
    // Width of s in the text font and style; every measurement of the field goes through it.
    virtual double measureText(const QString& s, bool bold, bool italic, bool underline);
    // What measuring a line asks of this view, in its text font.
    ViewGeometry::LineMeasures lineMeasures();
    void PaintCaret(qint64 charPos, QPainter& g, qint64 leftLimit);
    void PaintHighlightedBlock(QPainter& g);
    // The bracket passed by a caret move, for matching.
    void matchBracketAt(qint64 offset);

private:
    void handleOpening();
    void handleClosing();
    // Leaves the message centre, the highlighter, the caret blink and the focus; once.
    void releaseForClosing();
    void redrawThreadSafe();
    void redrawNow();
    void loadText(const std::function<void(GapBuffer&)>& fill);
    // Segments for a line about to be painted or measured, coloured from the line above.
    void ensureWords(const TextLine& line);
    QString segmentText(const TextLine& line, const TextSegment& segment);
    // The painter's view: settings, rows and hooks, read at each paint.
    class PaintFollower;
    std::unique_ptr<PaintFollower> mPaintView;
    // Scrolling's view: the limits, the host's bars and signals.
    class ScrollFollower;
    std::unique_ptr<ScrollFollower> mScrollView;
    // What a changed setting redoes in the view.
    class RefreshFollower;
    std::unique_ptr<RefreshFollower> mRefreshView;
    ViewRefresh mRefresh;
    // Bracket matching's view: the text, the mark or circle, the beep and the signal.
    class PartnerFollower;
    std::unique_ptr<PartnerFollower> mPartnerView;
    // Before a paint: the indentation, the scroll limits and every line to paint.
    void followTextBeforePaint();
    // The matching bracket's mark ends with this paint; the block's ring is drawn once.
    void paintBracketMark(QPainter& g);
    ViewPainter mPainter{{[this](const QString& s, bool bold, bool italic, bool underline) { return measureText(s, bold, italic, underline); },
                          [this](const TextLine& line, const TextSegment& segment) { return segmentText(line, segment); },
                          [this](const TextLine& line, qint64 offset) { return double(XposForOffset(line, offset)); }}};
    void onLinesHighlighted(qint64 first, qint64 last);
    void measureLongestLine();
    // The scroll limits for this view's size and text.
    qint64 horizontalRange();
    qint64 lastTopRow();
    void rowsChanged() { mRows.invalidate(); }
    using FontStyle = ViewFonts::Style;
    // The text font in a style, with its metrics; made once per font name and size.
    const FontStyle& fontStyle(bool bold, bool italic, bool underline) const;
    mutable ViewFonts mFonts;

    static QSet<ZideruVodeVidaz*> gWeakCEFs;
    static ZideruVodeVidaz* gCurrentFocusedField;

    // Follows the document's changes: selection, colouring, repaint and the host's signals.
    class DocumentFollower final : public DocumentListener {
    public:
        explicit DocumentFollower(ZideruVodeVidaz& f) : field(f) {}
        bool mayEdit() override;
        qint64 caret() override;
        void setCaret(qint64 pos) override;
        void textRemoving(qint64 offset, const QString& removed) override;
        void textChanged(const TextChange& change) override;
        void textChangeDone(const TextChange& change) override;

    private:
        ZideruVodeVidaz& field;
    };
    TextDocument mDocument;
    DocumentFollower mFollower{*this};
    std::unique_ptr<QTimer> caretBlinker;
    std::unique_ptr<LineHighlighter> mHighlighter;
    std::shared_ptr<const HighlightDefinition> mSyntaxDefinition;
    ModifiedLineRangeManager mModifiedlines;

    ViewColours mColours;

    // Repaint marks; the worker's thread may set them too.
    RepaintMarks mRepaint;
    bool mWindowIsClosing = false;
    bool mOpened = false;
    std::optional<CharSelection> previouslyDrawnSelection;
    qint64 lastDrawnTopLine = 0;

    bool mLoadingDocument = false;
    bool mHighlightPending = false;   // colouring of a new text starts at the next turn
    CaretSelection mCaret;
    bool mCaretState = false;
    bool mThickInsertionPoint = true;
    bool hasFocus = false;

    bool mDisplayLineNumbers = false;
    bool mDisplayInvisibleCharacters = false;
    bool mDisplaydirtylines = false;
    bool mDisplayrightmarginmarker = false;
    bool mDrawFrame = false;
    bool mReadOnly = false;
    bool mEnablelinefoldings = false;
    bool mHighlightMatchingBrackets = true;

    QString mTextFont;
    qint64 mFontSize = 0;
    QString mLinenumberstextfont = QStringLiteral("System");
    qint64 mLinenumbersFontSize = 9;
    qint64 mTabwidth = 4;
    qint64 mRightmargin = 0;
    ViewGeometry mGeometry;
    QPointer<QScrollBar> horizontalSB, verticalSB;

    FoldedRows mRows;   // with folding on
    std::set<qint64> mBookmarkTable;

    // ---- automatic indentation, completion trigger and trailing suggestion ----
public:
    // The key handling and a completion choice indent the caret's line (real indentation only).
    bool AutoIndentNewLines = true;
    // Indents one line by the block rules: true when its state, indent or text changed (or
    // there is no such line). state in: the incoming indentation state (none: the line's own);
    // out: the line's outgoing state.
    bool private_indentline(qint64 line, bool replaceWhitespace, std::optional<QString>& state);
    void ReindentText() { ReindentText(0, lines().Count() - 1); }
    void ReindentText(qint64 firstLine, qint64 lastLine);
    // With KeepEntireTextIndented: indents the queued lines and those after them while they
    // change, then empties the queue.
    void updateIndentation();
    // A pass stopped after the lines on screen and goes on between events or on its thread.
    bool indentationPending();
    // Offered every key but deletions, arrows and the scrolling keys (text, has options):
    // true starts a completion and the key is not typed.
    std::function<bool(const QString& key, bool hasOptions)>& ShouldTriggerAutocomplete = mCompletion.shouldTrigger;
    // The rest of the likely completion, painted in grey after a caret at a line's end.
    void AutocompleteEOL() { mCompletion.atLineEnd(); }
    QString& trailingSuggestion = mCompletion.trailingSuggestion;
    QString& OptionForTrailingSuggestion = mCompletion.optionForTrailingSuggestion;
    double& AutocompleteSuggestionInsertionX = mCompletion.suggestionInsertionX;

protected:
    // The paint's part: the queue up to the last line on screen (a bounded stretch of lines);
    // the rest goes on in short slices between events.
    void indentBeforePaint();
    void indentSelection(bool indent);
    // After a Return (afterReturn) or a key on a line that now ends a block.
    void autoIndentCaretLine(bool afterReturn);

    // The colouring is complete: told to the host once the indentation is complete too.
    void highlightingDone();

private:
    void releaseHighlightingComplete();
    bool mHighlightCompleteHeld = false;
    class IndentFollower;
    std::unique_ptr<IndentFollower> mIndentEdits;
    Indentation mIndent;

    // ---- undo at the field, saving, clipboard text, drag and drop of text ----
public:
    void AppendText(const QString& text) { Insert(TextLength(), text); }
    bool IsUndoing() { return UndoMgr().IsUndoing(); }
    qint64 CurrentUndoEventID() const { return CurrentEventID; }
    // No more actions are recorded; undo and redo are off for good.
    void DisableUndoHandling() { UndoMgr().setEnabled(false); }
    // Forgets the history and the changed-line marks.
    void ResetUndo();
    // Removes every changed-line mark and repaints.
    void ClearDirtyLines();
    // Writes the whole text to path, in encoding (none: as stored, UTF-8), without a byte
    // order mark, then marks the text unchanged. False for no path. A failed write throws
    // std::runtime_error and leaves the file as it was.
    bool Save(const QString& path, const QString& fileType, std::optional<QStringConverter::Encoding> encoding);
    bool Save(const QString& path, std::optional<QStringConverter::Encoding> encoding)
    {
        return Save(path, QStringLiteral("Text"), encoding);
    }
    // The characters of text in reverse order (a surrogate pair stays one character).
    static QString Reverse(const QString& text);
    // The selected text's first 200 characters (then " ", and "..." when there were more)
    // drawn in the text font, wrapped to at most the field's width.
    QImage SelectedTextDragImage() { return mDragDrop.selectionImage(); }
    // The field a text drag started from, while one is under way.
    static ZideruVodeVidaz* DragSource() { return qobject_cast<ZideruVodeVidaz*>(TextDragDrop::source()); }
    const std::optional<DataRange>& DragTextSelection() const { return mDragDrop.draggedRange(); }
    // The drop position under the pointer while a drag passes over the field.
    qint64 DragTextPos() const { return mDragDrop.dropPos(); }
    bool DragTextOnDrag() const { return mDragDrop.textOnDrag; }
    // Host hooks: true takes the key (as the key table's string: arrows 28 to 31, Return 13,
    // Backspace 8, Delete 127, ...) or the press away from the field.
    std::function<bool(const QString& key)> KeyDown;
    std::function<bool(qint64 x, qint64 y)> MouseDown;

signals:
    void MouseUp(qint64 x, qint64 y);
    void MouseMove(qint64 x, qint64 y);
    void MouseExit();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override { mDragDrop.enter(*event); }
    void dragMoveEvent(QDragMoveEvent* event) override { mDragDrop.move(*event); }
    void dragLeaveEvent(QDragLeaveEvent* event) override { mDragDrop.leave(*event); }
    void dropEvent(QDropEvent* event) override { mDragDrop.drop(*event); }
    void leaveEvent(QEvent* event) override;
    // Runs the platform's drag of the item until it ends.
    virtual void execTextDrag(QDrag* drag);
    // A drag with the button held, past the dead zone: the selected text goes out as a drag
    // item, or the selection follows the pointer (whole lines from a gutter press) and the
    // view scrolls while the pointer is beyond the text area.
    void HandleTextDrag(qint64, qint64) { mDragDrop.dragSelection(); }
    void HandleDragOnGutter(qint64 x, qint64 y) { mMouse.dragOnGutter(x, y); }
    void HandleVerticalMouseDrag(qint64 x, qint64 y) { mMouse.dragVertically(x, y); }
    void HandleHorizontalMouseDrag(qint64 x, qint64 y) { mMouse.dragHorizontally(x, y); }
    // The unit at a double click before position p: a placeholder, the text between a
    // bracket and its partner, a run of blanks, of word characters or of other characters.
    void handleDoubleClick(qint64 p);
    // SelChanged (and PlaceholderSelected for a placeholder selected whole), except while an
    // undo or redo runs.
    void tellSelection(const std::shared_ptr<TextPlaceholder>& whole, bool flag);
    // A selection moved: every line repaints, the host and completion hear of it.
    void followSelection(const std::shared_ptr<TextPlaceholder>& whole, bool flag);
    qint64& lastDragTicks = mMouse.lastDragTicks;

private:
    void undoOrRedo(bool back);
    // The tick count for a new undo step, above every id this field gave before: two steps
    // begun within one tick stay apart.
    qint64 newUndoEventID();
    UndoEventClock mUndoEvents;
    // With the text kept indented and the caret in a line's indentation: Backspace joins the
    // line to the one above without it, Delete beeps before white space. True when handled.
    bool deleteIndentation(bool forward);
    // Every line of text without its leading white space, joined with line feeds.
    static QString LTrimLines(const QString& text);

    // ---- view: host ranges, kept caret column, colours derived by reading ----
    std::shared_ptr<CharSelectionManager> mHighlightedranges;
    // The first field told of a new application palette walks all fields, once per palette.
    static void appearanceMayHaveChanged();
};

} // namespace editor
