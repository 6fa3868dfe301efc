/*
 * Joins a text document, its line table, a colouring worker and painting helpers into one editor
 * widget. Edits go into the document; its listener and the line table's messages turn them into
 * marked lines, new scroll limits and signals for the host. Storage and line table are made on
 * first use, so methods call TextStorage() or lines() before working on the document, while
 * handlers that must not create a table ask hasLines() first. Changed display settings are stored,
 * then passed as a set of steps to mRefresh. A load raises mLoadingDocument, which postpones
 * colouring and holds back the line count signal.
 */
#include "ZideruVodeVidaz.h"
#include "ZideruVodeVidazFollowers.h"

#include "BlockStructure.h"
#include "Brackets.h"
#include "CaretSteps.h"
#include "Words.h"
#include "PrintGraphics.h"

#include "EditFieldGlobals.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QStyleHints>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStaticText>
#include <QThread>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace editor {

namespace G = EditFieldGlobals;

// Holds plain pointers and owns nothing: the constructor adds the field and the destructor must
// remove it, or walks over the live fields would reach a destroyed one.
QSet<ZideruVodeVidaz*> ZideruVodeVidaz::gWeakCEFs;
ZideruVodeVidaz* ZideruVodeVidaz::gCurrentFocusedField = nullptr;

namespace {

constexpr qint64 kFoldingLineLimit = 15000;

} // namespace

// Members are made in the order the class declares them, not in the order written here. Each
// follower is declared before the part that receives a reference to it, and mDocument before
// mIndent; moving a declaration would hand out references to objects not yet made.
ZideruVodeVidaz::ZideruVodeVidaz(QWidget* parent)
    : QWidget(parent), mMouseView(std::make_unique<MouseFollower>(*this)), mMouse(*mMouseView),
      mCompletionView(std::make_unique<CompletionFollower>(*this)), mCompletion(*mCompletionView),
      mDragDropView(std::make_unique<DragDropFollower>(*this)), mDragDrop(*mDragDropView),
      mKeyView(std::make_unique<KeyFollower>(*this)), mKeys(*mKeyView),
      mPlaceholders([this](const TextLine& line) { ensureWords(line); }),
      mRefreshView(std::make_unique<RefreshFollower>(*this)), mRefresh(*mRefreshView),
      mPartnerView(std::make_unique<PartnerFollower>(*this)),
      mIndentEdits(std::make_unique<IndentFollower>(*this)), mIndent(mDocument, *mIndentEdits, mIndentEdits.get())
{
    gWeakCEFs.insert(this);
    mPaintView = std::make_unique<PaintFollower>(*this);
    mScrollView = std::make_unique<ScrollFollower>(*this);
    mDocument.setListener(&mFollower);
    mDocument.setTabWidth(mTabwidth);
    // The field is born with one repaint suspension already counted; ForceHonorRepaint() is one
    // way to bring the count back to 0.
    mRepaint.setSuspensions(1);
    // Qt no longer clears the background before a paint event, so painting has to cover the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    // Queued even when the signal comes from the field's own thread, so redrawNow runs from the
    // event loop and not inside the code that asked for the repaint.
    connect(this, &ZideruVodeVidaz::repaintPosted, this, &ZideruVodeVidaz::redrawNow, Qt::QueuedConnection);
    connect(this, &ZideruVodeVidaz::indentThreadEnded, this, [this] { mIndent.threadDone(); }, Qt::QueuedConnection);
}

ZideruVodeVidaz::~ZideruVodeVidaz()
{
    // The order matters: the indentation thread stops while the document is still whole, and the
    // highlighter, which was made on the line table, goes before dropLines() takes that table
    // away.
    mIndent.stopThread();
    releaseForClosing();
    mHighlighter.reset();
    mDocument.dropLines();
    gWeakCEFs.remove(this);
}

// ---- companions ----------------------------------------------------------------------------

GapBuffer& ZideruVodeVidaz::TextStorage()
{
    // The first use of the text also makes the blink timer. It is not started here, so
    // blinkerRunning() stays false until blinking is switched on. One phase lasts 500 ms, a full
    // blink one second.
    if (!caretBlinker) {
        caretBlinker = std::make_unique<QTimer>();
        caretBlinker->setInterval(500);
        // The tick flips the blink phase; painting only reads it.
        QObject::connect(caretBlinker.get(), &QTimer::timeout, this, [this] {
            mCaretState = !mCaretState;
            RedrawCaret();
        });
    }
    return mDocument.storage();
}

LineManager& ZideruVodeVidaz::lines()
{
    // The first call makes the table and registers the field for its messages; later calls skip
    // the block, so the registration happens once per table. Without it receiveMessage would hear
    // nothing of line count or longest line changes.
    if (!mDocument.hasLines()) {
        TextStorage();
        MessageCenter::registerForMessage(this, &mDocument.lines());
    }
    return mDocument.lines();
}

QString ZideruVodeVidaz::Text()
{
    TextStorage();
    return mDocument.text();
}

QString ZideruVodeVidaz::Text(qint64 offset, qint64 length)
{
    if (offset < 0 || length <= 0)
        return {};
    TextStorage();
    return mDocument.text(offset, length);
}

void ZideruVodeVidaz::setText(const QString& text)
{
    loadText([&](GapBuffer& s) { s.setText(text); });
}

void ZideruVodeVidaz::setTextUtf8(const QByteArray& utf8)
{
    loadText([&](GapBuffer& s) { s.setTextUtf8(utf8); });
}

// Both ways of loading meet here and differ just in how fill puts the text into the buffer. The
// RefreshFollower methods below are the field's side of a load.
void ZideruVodeVidaz::loadText(const std::function<void(GapBuffer&)>& fill)
{
    mRefresh.load(fill, kFoldingLineLimit);
}

void ZideruVodeVidaz::RefreshFollower::holdLoading(bool hold)
{
    // Repainting is held for the whole load: on first, off last.
    if (hold)
        field.mLoadingDocument = true;
    // The flag encloses this call on both sides, so whatever it sets off, also when the hold ends,
    // still sees mLoadingDocument true.
    field.setIgnoreRepaint(hold);
    if (!hold)
        field.mLoadingDocument = false;
}

void ZideruVodeVidaz::RefreshFollower::clearCaret()
{
    // Caret, selection and changed ranges are positions in the former text and mean nothing in the
    // new one, so they go back to the start or are emptied.
    field.mCaret.reset();
    field.changeSelection(0, 0, false);
    field.mModifiedlines.Clear();
    field.TextStorage();
}

void ZideruVodeVidaz::RefreshFollower::fill(const std::function<void(GapBuffer&)>& fill)
{
    field.mDocument.load(fill, field.disableReset, field.CurrentEventID);
    // The flag counts for one load: left set, the next assignment would also become an undoable
    // replacement instead of starting a new history.
    field.disableReset = false;
}

void ZideruVodeVidaz::RefreshFollower::textReplaced()
{
    emit field.TextChanged();
    field.Highlight();
}

// ---- edits and undo ------------------------------------------------------------------------

qint64 ZideruVodeVidaz::ticks()
{
    // Since the system started, like the platform's tick count: never 0 in practice.
    QElapsedTimer t;
    t.start();
    // Multiplying before dividing keeps the fraction of a second: 50 ms give 3000 / 1000 = 3, plus
    // 1 is 4, while dividing first would give 0. The added 1 keeps the result above 0 just after
    // the start.
    return t.msecsSinceReference() * 60 / 1000 + 1;
}

UndoManager& ZideruVodeVidaz::UndoMgr() { return mDocument.undo(); }

void ZideruVodeVidaz::private_replace(qint64 offset, qint64 length, const QString& text, bool markDirty, qint64 eventID,
                                      bool keepSelection, bool skipBracketMatching)
{
    // A refused edit makes no text: the read-only check comes before the line table.
    if (!mFollower.mayEdit())
        return;
    // Makes the table and its message registration before the text changes, so that the field
    // hears of the lines this edit adds or takes away.
    lines();
    // A negative eventID means the current undo event. Callers pass -1 to join the edit to
    // CurrentEventID, so that id must be set before the call when a new undo step is wanted.
    mDocument.replace(offset, length, text, markDirty, eventID < 0 ? CurrentEventID : eventID, keepSelection, skipBracketMatching);
}

void ZideruVodeVidaz::private_remove(qint64 offset, qint64 length, bool moveCaret)
{
    lines();
    mDocument.remove(offset, length, CurrentEventID, moveCaret);
}

QString ZideruVodeVidaz::SelText() { return mCaret.length() > 0 ? Text(mCaret.start(), mCaret.length()) : QString(); }

void ZideruVodeVidaz::setSelText(const QString& text)
{
    // A new id makes this replacement an undo step of its own instead of part of the typing before
    // it; the -1 below then picks it up.
    CurrentEventID = newUndoEventID();
    private_replace(mCaret.start(), mCaret.length(), text, true, -1, false, false);
}

void ZideruVodeVidaz::DeleteChars(bool forward)
{
    // Comes first because it may create a selection: a placeholder next to the caret is selected
    // here and then removed whole by the branch below.
    selectPlaceholderToDelete(forward);
    if (mCaret.length() > 0) {
        // Unlike setSelText, this keeps CurrentEventID, so the deletion belongs to the undo event
        // already under way.
        private_replace(mCaret.start(), mCaret.length(), QString(), true, -1, false, false);
        return;
    }
    if (forward && mCaret.caret() >= TextLength())
        return;
    if (mIndent.keepEntireText && !mIndent.visually && deleteIndentation(forward))
        return;
    // The range runs from from up to, but not including, to. With deleteWord off and a CR LF pair
    // at offsets 2 and 3, Backspace at caret 4 gives 2 and 4, so the pair goes together. An empty
    // range removes nothing.
    const auto [from, to] = CaretSteps::deletion(mDocument, mCaret.caret(), forward, deleteWord);
    // Backspace passes true for moveCaret since the removed text lies before the caret; with
    // Delete the caret already stands where it belongs.
    if (to > from)
        private_remove(from, to - from, !forward);
}

void ZideruVodeVidaz::Undo() { undoOrRedo(true); }

void ZideruVodeVidaz::Redo() { undoOrRedo(false); }

bool ZideruVodeVidaz::IsBlockChar(const QString& text) { return Brackets::isBlockChar(text); }

qint64 ZideruVodeVidaz::NextBlockChar(const QString& bracket, qint64 offset, QString& partner)
{
    return Brackets::next(TextStorage(), bracket, offset, partner);
}

qint64 ZideruVodeVidaz::PreviousBlockChar(const QString& bracket, qint64 offset, QString& partner)
{
    return Brackets::previous(TextStorage(), bracket, offset, partner);
}

void ZideruVodeVidaz::HighlightClosingBlock(const QString& bracket, qint64 offset) { Brackets::showClosing(*mPartnerView, bracket, offset); }

void ZideruVodeVidaz::HighlightOpeningBlock(const QString& bracket, qint64 offset) { Brackets::showOpening(*mPartnerView, bracket, offset); }

void ZideruVodeVidaz::matchBracketAt(qint64 offset) { Brackets::showPartnerAt(*mPartnerView, offset); }

void ZideruVodeVidaz::PartnerFollower::mark(qint64 offset)
{
    const qint64 line = field.LineNumAtCharPos(offset);
    // The mark replaces any earlier one and covers a single character, hence the same first and
    // last line. It takes the highlight colour of this moment. The line is marked for the next
    // paint, but no repaint is requested here.
    field.MatchingBlockHighlight.emplace(offset, 1, line, line, field.BracketHighlightColor());
    field.InvalidateLine(line);
}

QString ZideruVodeVidaz::GetLine(qint64 line)
{
    lines();
    return mDocument.lineText(line);
}

qint64 ZideruVodeVidaz::LineOffset(qint64 line)
{
    lines();
    return mDocument.lineOffset(line);
}

QString ZideruVodeVidaz::GetWord(qint64 p, const QString& text) { return Words::blankDelimitedWord(p, text); }

bool ZideruVodeVidaz::IsURL(const QString& text) { return Words::isURL(text); }

qint64 ZideruVodeVidaz::Find(const QString& what, bool ignoreCase, bool wrapAround, bool repaint, qint64 start)
{
    if (what.isEmpty())
        return -1;
    lines();
    bool wrapped = false;
    // A negative start searches from the selection's end, so repeated calls walk through the
    // matches: after a hit at 10 with length 3 the next search begins at 13.
    const auto [found, length] = mDocument.find(what, ignoreCase, start < 0 ? mCaret.start() + mCaret.length() : start, wrapAround, &wrapped);
    if (wrapped)
        QApplication::beep();
    if (found < 0)
        return -1;
    // A match may lie in a folded block; the folds hiding its line are opened before it is
    // selected, or the selection would be out of sight.
    if (mEnablelinefoldings)
        FoldedRows::reveal(lines(), LineNumAtCharPos(found), [this](qint64 fold) { ToggleLineFold(fold); });
    changeSelection(found, length, false);
    if (repaint)
        Redraw(false);
    // Read back from the caret rather than returned from found, so the caller gets the start of
    // the selection as it was really made.
    return mCaret.start();
}

void ZideruVodeVidaz::Copy()
{
    // Character 1 stands for a NUL in the field.
    if (mCaret.length() > 0)
        QGuiApplication::clipboard()->setText(SelText().replace(QChar(1), QChar(0)));
}

void ZideruVodeVidaz::Cut()
{
    // The read-only test comes before Copy(), so a refused cut leaves the clipboard as it was.
    if (mCaret.length() == 0 || mReadOnly)
        return;
    Copy();
    setSelText(QString());
}

void ZideruVodeVidaz::Paste()
{
    QString text = QGuiApplication::clipboard()->text();
    // Without this return an empty clipboard, or one holding no text, would delete the selection,
    // because setSelText replaces it with whatever it is given.
    if (text.isEmpty())
        return;
    if (mIndent.visually)
        text = LTrimLines(text);
    // The reverse of the exchange in Copy(): a NUL from the clipboard is stored as character 1.
    setSelText(text.replace(QChar(0), QChar(1)));
    mRefresh(ViewRefresh::AllLines);
}

// ---- colouring -------------------------------------------------------------------------------

void ZideruVodeVidaz::setSyntaxDefinition(std::shared_ptr<const HighlightDefinition> definition)
{
    // Colouring and the indentation thread stop before the definition is exchanged. The
    // highlighter is bound to the definition it was made with, so it is dropped and Highlight()
    // makes a new one; the words coloured under the old definition go too.
    StopHighlighter();
    mIndent.stopThread();
    mHighlighter.reset();
    mSyntaxDefinition = std::move(definition);
    mIndent.definition = mSyntaxDefinition;
    mDocument.dropWords();
    // Without a definition no colouring will run, so completion is announced at once; a host
    // waiting for the signal would otherwise wait forever.
    if (mSyntaxDefinition)
        Highlight();
    else
        emit HighlightingComplete();
    mRefresh(ViewRefresh::LongestLine | ViewRefresh::AllLines);
}

void ZideruVodeVidaz::Highlight()
{
    if (!mSyntaxDefinition)
        return;
    LineManager& table = lines();
    // Made on first use and kept for later restarts, so the two signals are connected once for
    // each highlighter.
    if (!mHighlighter) {
        mHighlighter = std::make_unique<LineHighlighter>(table, mSyntaxDefinition);
        connect(mHighlighter.get(), &LineHighlighter::linesHighlighted, this, &ZideruVodeVidaz::onLinesHighlighted);
        connect(mHighlighter.get(), &LineHighlighter::HighlightingComplete, this, &ZideruVodeVidaz::highlightingDone);
    }
    if (mLoadingDocument) {
        // A new text: the first paint comes first, colouring starts when the events run.
        if (!mHighlightPending) {
            // However often Highlight() is called during a load, one call is posted.
            // StopHighlighter() clears the flag, and the posted call then finds it false and does
            // nothing. Passing this as the context makes Qt drop the call if the field is
            // destroyed first.
            mHighlightPending = true;
            QMetaObject::invokeMethod(this, [this] {
                if (!mHighlightPending)
                    return;
                mHighlightPending = false;
                Highlight();
            }, Qt::QueuedConnection);
        }
        return;
    }
    mHighlightPending = false;
    LinesLock lock(table);
    mHighlighter->restart();
}

void ZideruVodeVidaz::StopHighlighter()
{
    mHighlightPending = false;
    if (mHighlighter)
        mHighlighter->stop();
}

void ZideruVodeVidaz::onLinesHighlighted(qint64 first, qint64 last)
{
    if (!mDocument.hasLines())
        return;
    LinesLock lock(*mDocument.linesIfMade());
    // Lines on screen were coloured from what their neighbours held then: colour them again.
    const qint64 from = std::max(first, mGeometry.visibleLines().Offset());
    const qint64 to = std::min({last, mGeometry.visibleLines().EndOffset() - 1, mDocument.linesIfMade()->Count() - 1});
    for (qint64 i = from; i <= to; ++i) {
        mDocument.linesIfMade()->getLine(i).InvalidateWords();
        InvalidateLine(i);
    }
    if (from <= to)
        Redraw(false);
}

std::map<qint64, std::shared_ptr<SymbolTable>> ZideruVodeVidaz::CurrentDocumentSymbols() { return BlockStructure::symbolsByLine(lines()); }

qint64 ZideruVodeVidaz::OpeningBlockLineForLine(qint64 line) { return BlockStructure::openingBlockLine(lines(), line); }

std::optional<DocumentSymbol> ZideruVodeVidaz::SymbolAtLine(qint64 n) { return BlockStructure::symbolAtLine(lines(), n); }

void ZideruVodeVidaz::ensureWords(const TextLine& line)
{
    // The text colour is read only where it is used (reading it derives an unset one).
    mDocument.ensureWords(line, mSyntaxDefinition.get(), mSyntaxDefinition ? Color(0) : TextColor());
}

// ---- messages --------------------------------------------------------------------------------

void ZideruVodeVidaz::receiveMessage(Message& message)
{
    // Messages count only from this field's own line table; the check must not create one, hence
    // linesIfMade().
    if (!mDocument.hasLines() || message.Sender() != mDocument.linesIfMade())
        return;
    // Info(1) is the kind of message: 1 is a changed line count, 2 a range of lines to repaint
    // with its bounds in Info(2) and Info(3), 3 a new longest line with its index in Info(2).
    // Other kinds are ignored.
    switch (message.Info(1).toLongLong()) {
    case 1:
        followLineCount();
        break;
    case 2:
        mRepaint.invalidateLines(message.Info(2).toLongLong(), message.Info(3).toLongLong());
        break;
    case 3:
        // The index may no longer name a line by the time the message is handled; a null line
        // leaves the longest width unchanged.
        if (const TextLine longest = mDocument.linesIfMade()->getLine(message.Info(2).toLongLong()); !longest.isNull())
            mGeometry.longestLineChanged(longest.Length());
        break;
    default:
        break;
    }
}

void ZideruVodeVidaz::followLineCount()
{
    // Dropped first, so that the scroll limit below is worked out from the new rows and not from
    // the old ones.
    rowsChanged();
    // A width of 0 has the gutter measured again, since the line numbers may need another digit,
    // as when 99 lines become 100.
    mGeometry.setGutterWidth(0);
    if (!mLoadingDocument)
        emit LineCountChanged(mDocument.linesIfMade()->Count());
    CalculateMaxVerticalSB();
    InvalidateAllLines();
}

// ---- colours ---------------------------------------------------------------------------------

Color ZideruVodeVidaz::getCurrentModeColor(const QString& key) { return mColours.get(key); }

void ZideruVodeVidaz::setBrightModeColor(Color c, const QString& key) { mColours.setLight(c, key); }

void ZideruVodeVidaz::setColorProvider(ColorReturningProc provider, const QString& key) { mColours.setProvider(std::move(provider), key); }

// Name is pasted into both the method and the colour key: BackColor gives setBackColor and the key
// "ZideruVodeVidaz.BackColor.Set", while the getter asks with ".Get". Renaming a colour here
// therefore also changes its key. Steps says what to redo; the border and the caret pass 0 because
// no text line changes.
#define RS_COLOUR_SETTER(Name, Steps)                                                  \
    void ZideruVodeVidaz::set##Name(Color c)                                           \
    {                                                                                  \
        setBrightModeColor(c, QStringLiteral("ZideruVodeVidaz." #Name ".Set"));        \
        mRefresh(Steps);                                                               \
    }

RS_COLOUR_SETTER(BackColor, ViewRefresh::AllLines)
RS_COLOUR_SETTER(BorderColor, 0)
RS_COLOUR_SETTER(CaretColor, 0)
RS_COLOUR_SETTER(DirtyLinesColor, ViewRefresh::AllLines)
RS_COLOUR_SETTER(GutterBackgroundColor, ViewRefresh::AllLines)
RS_COLOUR_SETTER(GutterSeparationLineColor, ViewRefresh::AllLines)
RS_COLOUR_SETTER(LineNumbersColor, ViewRefresh::AllLines)
RS_COLOUR_SETTER(TextColor, ViewRefresh::AllLines)
#undef RS_COLOUR_SETTER

void ZideruVodeVidaz::setBracketHighlightColor(Color c)
{
    // 0 stands for the default, so it cannot be chosen as a colour of its own. A bracket mark made
    // earlier keeps the colour it was made with.
    setBrightModeColor(c == 0 ? Color(0xFFFF00) : c, QStringLiteral("ZideruVodeVidaz.BracketHighlightColor.Set"));
}

void ZideruVodeVidaz::setTextSelectionColor(Color c)
{
    // 0 is replaced by the system's highlight colour as it is at this call; the value found now is
    // what gets stored.
    setBrightModeColor(c == 0 ? G::systemHighlightColor() : c, QStringLiteral("ZideruVodeVidaz.TextSelectionColor.Set"));
}

// ---- options ---------------------------------------------------------------------------------

#define RS_FLAG_SETTER(Name, member, Steps)                                            \
    void ZideruVodeVidaz::set##Name(bool on)                                           \
    {                                                                                  \
        member = on;                                                                   \
        mRefresh(ViewRefresh::AllLines | (Steps));                                     \
    }

// Each of these setters marks all lines. The last argument adds what else depends on the setting:
// the gutter for line numbers, the longest line for invisible characters, nothing further for the
// other three.
RS_FLAG_SETTER(DisplayLineNumbers, mDisplayLineNumbers, ViewRefresh::GutterWidth | ViewRefresh::DesiredColumn)
RS_FLAG_SETTER(DisplayInvisibleCharacters, mDisplayInvisibleCharacters, ViewRefresh::LongestLine | ViewRefresh::DesiredColumn)
RS_FLAG_SETTER(DisplayDirtyLines, mDisplaydirtylines, 0)
RS_FLAG_SETTER(DisplayRightMarginMarker, mDisplayrightmarginmarker, 0)
RS_FLAG_SETTER(Border, mDrawFrame, 0)

void ZideruVodeVidaz::setEnableLineFoldings(bool on)
{
    // No line stays hidden once folding is off (a table just loaded has no folds).
    if (mEnablelinefoldings && !on && mDocument.hasLines() && !mLoadingDocument) {
        LinesLock lock(*mDocument.linesIfMade());
        mDocument.linesIfMade()->unfoldAll();
    }
    mEnablelinefoldings = on;
    // Hidden lines have no row of their own, so the rows must be counted again: 100 lines with 20
    // folded away are 80 rows, and 100 once unfolded.
    mRefresh(ViewRefresh::GutterWidth | ViewRefresh::DesiredColumn | ViewRefresh::Rows | ViewRefresh::AllLines);
}
#undef RS_FLAG_SETTER

void ZideruVodeVidaz::setReadOnly(bool on)
{
    mReadOnly = on;
    // Just switching read-only on touches the blinking; switching it off does not start it again
    // here.
    if (on)
        enableBlinker(false);
}

void ZideruVodeVidaz::setTextFont(const QString& name)
{
    // std::exchange stores the new name and returns the old one, so assigning the same font again
    // skips the costly measuring. A real change affects row height and text widths, and through
    // them both scroll ranges.
    if (std::exchange(mTextFont, name) != name)
        mRefresh(ViewRefresh::RowHeight | ViewRefresh::LongestLine | ViewRefresh::HorizontalRange | ViewRefresh::VerticalRange | ViewRefresh::AllLines);
}

void ZideruVodeVidaz::setFontSize(qint64 size)
{
    if (std::exchange(mFontSize, size) != size)
        mRefresh(ViewRefresh::RowHeight | ViewRefresh::LongestLine | ViewRefresh::HorizontalRange | ViewRefresh::VerticalRange | ViewRefresh::AllLines);
}

void ZideruVodeVidaz::setLineNumbersTextFont(const QString& name)
{
    mLinenumberstextfont = name;
    mRefresh(ViewRefresh::GutterWidth | ViewRefresh::AllLines);
}

void ZideruVodeVidaz::setLineNumbersFontSize(qint64 size)
{
    mLinenumbersFontSize = size;
    mRefresh(ViewRefresh::GutterWidth | ViewRefresh::AllLines);
}

void ZideruVodeVidaz::setTabWidth(qint64 width)
{
    // Widths below 1 become 1, so 0 or -4 both give 1. The document receives the corrected value,
    // which keeps its tab width equal to the field's.
    mTabwidth = std::max<qint64>(width, 1);
    mDocument.setTabWidth(mTabwidth);
    mRefresh(ViewRefresh::DesiredColumn | ViewRefresh::LongestLine | ViewRefresh::AllLines);
}

void ZideruVodeVidaz::setLeftMarginOffset(qint64 px)
{
    mGeometry.setLeftMargin(px);
    mRefresh(ViewRefresh::AllLines);
}

void ZideruVodeVidaz::setRightMarginAtPixel(qint64 px)
{
    mRightmargin = px;
    mRefresh(0);
}

// ---- printing --------------------------------------------------------------------------------

std::unique_ptr<editor::ZideruVodeVidazPrinter> ZideruVodeVidaz::ZideruVodeVidazPrinter(Graphics* g)
{
    if (!g)
        throw std::invalid_argument("ZideruVodeVidazPrinter: no graphics");
    // The font is set before the printer is made, so the printer finds it in place. Nothing
    // restores the former settings, and the caller's graphics keeps these.
    g->TextFont = mTextFont;
    g->TextSize = double(mFontSize);
    g->Bold = false;
    g->Italic = false;
    g->Underline = false;
    // The editor:: prefix is needed because this method has the same name as the class and hides
    // it. The printer is given a callback into this field to colour lines on demand, so it must
    // not be used after the field is gone.
    return std::make_unique<editor::ZideruVodeVidazPrinter>(g, TextStorage(), lines(), TextColor(), mDisplayInvisibleCharacters,
                                                            mIndent.visually, [this](const TextLine& line) { ensureWords(line); });
}

} // namespace editor
