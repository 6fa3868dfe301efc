#include "ZideruVodeVidaz.h"

#include "Brackets.h"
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

namespace editor {

namespace G = EditFieldGlobals;

QSet<ZideruVodeVidaz*> ZideruVodeVidaz::gWeakCEFs;
ZideruVodeVidaz* ZideruVodeVidaz::gCurrentFocusedField = nullptr;

namespace {

constexpr qint64 kFoldingLineLimit = 15000;

QColor qc(Color c) { return G::toQColor(c); }

// Undoes a suspension and the loading flag when a load fails half-way.
template <typename F>
struct OnExit {
    F f;
    bool armed = true;
    ~OnExit()
    {
        if (armed)
            f();
    }
};

} // namespace

ZideruVodeVidaz::ZideruVodeVidaz(QWidget* parent) : QWidget(parent)
{
    gWeakCEFs.insert(this);
    mDocument.setListener(&mFollower);
    mDocument.setTabWidth(mTabwidth);
    mIgnoreRepaintCount = 1;
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
}

ZideruVodeVidaz::~ZideruVodeVidaz()
{
    stopIndentationThread();
    if (!mWindowIsClosing) {
        MessageCenter::unregisterReceiver(this);
        StopHighlighter();
        caretBlinker.reset();
        if (gCurrentFocusedField == this)
            gCurrentFocusedField = nullptr;
        mWindowIsClosing = true;
    }
    mHighlighter.reset();
    mDocument.dropLines();
    gWeakCEFs.remove(this);
}

// ---- companions ----------------------------------------------------------------------------

GapBuffer& ZideruVodeVidaz::TextStorage()
{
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

void ZideruVodeVidaz::loadText(const std::function<void(GapBuffer&)>& fill)
{
    StopHighlighter();
    LineManager& table = lines();
    LinesLock lock(table);
    mLoadingDocument = true;
    setIgnoreRepaint(true);
    auto restore = [this] {
        setIgnoreRepaint(false);
        mLoadingDocument = false;
    };
    OnExit<decltype(restore)> onFailure{restore};
    mCaretline = 0;
    changeSelection(0, 0, false);
    mVerticalMoveCaret = -1;
    mModifiedlines.Clear();
    TextStorage();
    mDocument.load(fill, disableReset, CurrentEventID);
    disableReset = false;
    if (table.Count() > kFoldingLineLimit) {
        if (mEnablelinefoldings)
            enableLineFoldingSetting = true;
        setEnableLineFoldings(false);
    } else if (enableLineFoldingSetting) {
        setEnableLineFoldings(true);
    }
    rowsChanged();
    mlineNumOffset = 0;
    mLongestDirty = true;
    emit TextChanged();
    Highlight();
    InvalidateAllLines();
    onFailure.armed = false;
    restore();
    Redraw(false);
}

// ---- edits and undo ------------------------------------------------------------------------

qint64 ZideruVodeVidaz::ticks()
{
    // Since the system started, like the platform's tick count: never 0 in practice.
    QElapsedTimer t;
    t.start();
    return t.msecsSinceReference() * 60 / 1000 + 1;
}

UndoManager& ZideruVodeVidaz::UndoMgr() { return mDocument.undo(); }

void ZideruVodeVidaz::private_replace(qint64 offset, qint64 length, const QString& text, bool markDirty, qint64 eventID,
                                      bool keepSelection, bool skipBracketMatching)
{
    lines();
    mDocument.replace(offset, length, text, markDirty, eventID < 0 ? CurrentEventID : eventID, keepSelection, skipBracketMatching);
}

void ZideruVodeVidaz::private_remove(qint64 offset, qint64 length, bool moveCaret)
{
    lines();
    mDocument.remove(offset, length, CurrentEventID, moveCaret);
}

void ZideruVodeVidaz::restoreLineAttributes(qint64 offset, qint64 length, const QList<std::shared_ptr<TextLineAttributes>>& attrs)
{
    lines();
    mDocument.restoreLineAttributes(offset, length, attrs);
}

QString ZideruVodeVidaz::SelText() { return mSelLength > 0 ? Text(mSelStart, mSelLength) : QString(); }

void ZideruVodeVidaz::setSelText(const QString& text)
{
    CurrentEventID = newUndoEventID();
    private_replace(mSelStart, mSelLength, text, true, -1, false, false);
}

void ZideruVodeVidaz::DeleteChars(bool forward)
{
    selectPlaceholderToDelete(forward);
    if (mSelLength > 0) {
        private_replace(mSelStart, mSelLength, QString(), true, -1, false, false);
        return;
    }
    if (forward && mCaretPos >= TextLength())
        return;
    if (mKeepEntireTextIndented && !mIndentVisually && deleteIndentation(forward))
        return;
    const qint64 p = mCaretPos;
    if (forward) {
        const qint64 to = deleteWord ? nextNonAlpha(p) : stepRight(p);
        if (to > p)
            private_remove(p, to - p, false);
    } else {
        const qint64 from = deleteWord ? previousNonAlpha(p) : stepLeft(p);
        if (from < p)
            private_remove(from, p - from, true);
    }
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

void ZideruVodeVidaz::markPartner(qint64 p)
{
    if (HighlightMatchingBracketsMode == 0) {
        XYAtCharPos(p, blockBeginPosX, blockBeginPosY);
        return;
    }
    const qint64 line = lines().getLineNumberForOffset(p, 0);
    MatchingBlockHighlight.emplace(p, 1, line, line, BracketHighlightColor());
    InvalidateLine(line);
}

void ZideruVodeVidaz::HighlightClosingBlock(const QString& bracket, qint64 offset)
{
    QString partner;
    const qint64 p = NextBlockChar(bracket, offset, partner);
    if (p < 0)
        return;
    markPartner(p);
    emit BlockCharsMatched(bracket, offset, partner, p);
}

void ZideruVodeVidaz::HighlightOpeningBlock(const QString& bracket, qint64 offset)
{
    QString partner;
    const qint64 p = PreviousBlockChar(bracket, offset, partner);
    if (p < 0) {
        QApplication::beep();
        return;
    }
    markPartner(p);
    emit BlockCharsMatched(partner, p, bracket, offset);
}

void ZideruVodeVidaz::matchBracketAt(qint64 offset)
{
    const QString c = Text(offset, 1);
    if (!IsBlockChar(c))
        return;
    if (Brackets::isClosing(c))
        HighlightOpeningBlock(c, offset);
    else
        HighlightClosingBlock(c, offset);
}

QString ZideruVodeVidaz::GetLine(qint64 line)
{
    const TextLine l = lines().getLine(line);
    return l.isNull() ? QString() : Text(l.Offset(), l.Length());
}

qint64 ZideruVodeVidaz::LineOffset(qint64 line)
{
    const TextLine l = lines().getLine(line);
    return l.isNull() ? 0 : l.Offset();
}

QString ZideruVodeVidaz::GetWord(qint64 p, const QString& text)
{
    const QString s = text + QLatin1Char(' ');
    if (p < 0 || p > text.size())
        return {};
    const qsizetype e = s.indexOf(QLatin1Char(' '), p);
    const QString h = s.left(e);
    QString word = h.mid(h.lastIndexOf(QLatin1Char(' ')) + 1);
    word.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return word.section(QLatin1Char('\n'), 0, 0);
}

bool ZideruVodeVidaz::IsURL(const QString& text)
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
    return pattern.isValid() && pattern.match(text).hasMatch();
}

qint64 ZideruVodeVidaz::Find(const QString& what, bool ignoreCase, bool wrapAround, bool repaint, qint64 start)
{
    if (what.isEmpty())
        return -1;
    const qint64 total = TextLength();
    if (start < 0)
        start = mSelStart + mSelLength;
    start = std::min(start, total);
    const qint64 needle = charCount(what);
    const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // In pieces, each overlapping the next by the needle's length, so the text is never copied whole.
    constexpr qint64 kPiece = 1 << 20;
    for (qint64 at = start; at < total; at += kPiece) {
        const QString piece = Text(at, std::min(kPiece + needle - 1, total - at));
        const qsizetype hit = piece.indexOf(what, 0, cs);
        if (hit < 0)
            continue;
        const qint64 found = at + charCount(piece.left(hit));
        const qint64 line = lines().getLineNumberForOffset(found, 0);
        if (mEnablelinefoldings && !lines().getLine(line).isNull() && !lines().getLine(line).visible()) {
            // Open the folds that hide the line.
            for (qint64 i = line; i >= 0; --i) {
                if (lines().getLine(i).folded()) {
                    ToggleLineFold(i);
                    if (lines().getLine(line).visible())
                        break;
                }
            }
        }
        changeSelection(found, charCount(piece.mid(hit, what.size())), false);
        if (repaint)
            Redraw(false);
        return mSelStart;
    }
    if (!wrapAround)
        return -1;
    QApplication::beep();
    return Find(what, ignoreCase, false, repaint, 0);
}

void ZideruVodeVidaz::Copy()
{
    // Character 1 stands for a NUL in the field.
    if (mSelLength > 0)
        QGuiApplication::clipboard()->setText(SelText().replace(QChar(1), QChar(0)));
}

void ZideruVodeVidaz::Cut()
{
    if (mSelLength == 0 || mReadOnly)
        return;
    Copy();
    setSelText(QString());
}

void ZideruVodeVidaz::Paste()
{
    QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty())
        return;
    if (mIndentVisually)
        text = LTrimLines(text);
    setSelText(text.replace(QChar(0), QChar(1)));
    InvalidateAllLines();
    Redraw(false);
}

// ---- colouring -------------------------------------------------------------------------------

void ZideruVodeVidaz::setSyntaxDefinition(std::shared_ptr<const HighlightDefinition> definition)
{
    StopHighlighter();
    stopIndentationThread();
    mHighlighter.reset();
    mSyntaxDefinition = std::move(definition);
    if (mDocument.hasLines()) {
        LinesLock lock(*mDocument.linesIfMade());
        mDocument.linesIfMade()->dropAllWords();
    }
    if (mSyntaxDefinition)
        Highlight();
    else
        emit HighlightingComplete();
    mLongestDirty = true;
    InvalidateAllLines();
    Redraw(false);
}

void ZideruVodeVidaz::Highlight()
{
    if (!mSyntaxDefinition)
        return;
    LineManager& table = lines();
    if (!mHighlighter) {
        mHighlighter = std::make_unique<LineHighlighter>(table, mSyntaxDefinition);
        connect(mHighlighter.get(), &LineHighlighter::linesHighlighted, this, &ZideruVodeVidaz::onLinesHighlighted);
        connect(mHighlighter.get(), &LineHighlighter::HighlightingComplete, this, &ZideruVodeVidaz::highlightingDone);
    }
    if (mLoadingDocument) {
        // A new text: the first paint comes first, colouring starts when the events run.
        if (!mHighlightPending) {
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
    const qint64 from = std::max(first, mVisibleLineRange.Offset());
    const qint64 to = std::min({last, mVisibleLineRange.EndOffset() - 1, mDocument.linesIfMade()->Count() - 1});
    for (qint64 i = from; i <= to; ++i) {
        mDocument.linesIfMade()->getLine(i).InvalidateWords();
        InvalidateLine(i);
    }
    if (from <= to)
        Redraw(false);
}

std::map<qint64, std::shared_ptr<SymbolTable>> ZideruVodeVidaz::CurrentDocumentSymbols()
{
    std::map<qint64, std::shared_ptr<SymbolTable>> out;
    LineManager& table = lines();
    LinesLock lock(table);
    for (qint64 i = 0; i < table.Count(); ++i) {
        if (auto s = table.getLine(i).LineSymbols())
            out.emplace(i, std::move(s));
    }
    return out;
}

qint64 ZideruVodeVidaz::OpeningBlockLineForLine(qint64 line)
{
    LineManager& table = lines();
    LinesLock lock(table);
    const qint64 r = table.previousBlockStartLine(line, true);
    if (r > 0)
        return r;
    const TextLine l = table.getLine(line);
    return !l.isNull() && l.isBlockStart() ? line : r;
}

std::optional<DocumentSymbol> ZideruVodeVidaz::SymbolAtLine(qint64 n)
{
    LineManager& table = lines();
    LinesLock lock(table);
    auto firstOf = [&](qint64 i) -> std::optional<DocumentSymbol> {
        const TextLine l = table.getLine(i);
        if (l.isNull())
            return std::nullopt;
        const auto symbols = l.LineSymbols();
        if (!symbols || symbols->empty())
            return std::nullopt;
        DocumentSymbol copy = *symbols->begin();
        copy.Offset += l.Offset();
        return copy;
    };
    // A line past the end (the caret after a final line break) is in no block.
    while (n >= 0 && n < table.Count()) {
        if (auto s = firstOf(n))
            return s;
        if (table.getLine(n).isBlockStart()) {
            if (auto s = firstOf(n - 1))
                return s;
        }
        const qint64 b = OpeningBlockLineForLine(n);
        if (b < 0)
            return std::nullopt;
        if (auto s = firstOf(b))
            return s;
        if (auto s = firstOf(b - 1))
            return s;
        n = b - 1;
    }
    return std::nullopt;
}

void ZideruVodeVidaz::ensureWords(const TextLine& line)
{
    if (!line.words().empty() || line.Length() == 0)
        return;
    TextLine l = line;
    const qint64 index = l.index();
    if (mSyntaxDefinition) {
        HighlightContext* incoming = index > 0 ? mDocument.linesIfMade()->getLine(index - 1).Context() : nullptr;
        l.Highlight(mSyntaxDefinition.get(), TextStorage(), incoming, mSyntaxDefinition->DefaultColor());
    } else {
        l.ParseLine(TextStorage(), TextColor());
    }
}

// ---- messages --------------------------------------------------------------------------------

void ZideruVodeVidaz::receiveMessage(Message& message)
{
    if (currentSuggestionWindow && message.MessageType() == currentSuggestionWindow) {
        handleSuggestionMessage(message);
        return;
    }
    if (!mDocument.hasLines() || message.Sender() != mDocument.linesIfMade())
        return;
    switch (message.Info(1).toLongLong()) {
    case 1:
        rowsChanged();
        mlineNumOffset = 0;
        if (!mLoadingDocument)
            emit LineCountChanged(mDocument.linesIfMade()->Count());
        CalculateMaxVerticalSB();
        InvalidateAllLines();
        break;
    case 2: {
        const qint64 first = message.Info(2).toLongLong(), count = message.Info(3).toLongLong();
        if (count > 256) {
            InvalidateAllLines();
        } else {
            for (qint64 i = first; i < first + count; ++i)
                InvalidateLine(i);
        }
        break;
    }
    case 3: {
        // A longest line one character longer or shorter is not measured again.
        const TextLine longest = mDocument.linesIfMade()->getLine(message.Info(2).toLongLong());
        if (!longest.isNull() && std::abs(double(longest.Length() - lastLongestLineLength)) >= 2)
            mLongestDirty = true;
        break;
    }
    default:
        break;
    }
}

// ---- colours ---------------------------------------------------------------------------------

Color ZideruVodeVidaz::getCurrentModeColor(const QString& key) { return mColours.get(key); }

void ZideruVodeVidaz::setBrightModeColor(Color c, const QString& key) { mColours.setLight(c, key); }

void ZideruVodeVidaz::setColorProvider(ColorReturningProc provider, const QString& key) { mColours.setProvider(std::move(provider), key); }

#define RS_COLOUR_SETTER(Name, Body)                                                   \
    void ZideruVodeVidaz::set##Name(Color c)                                           \
    {                                                                                  \
        setBrightModeColor(c, QStringLiteral("ZideruVodeVidaz." #Name ".Set"));        \
        Body;                                                                          \
    }

RS_COLOUR_SETTER(BackColor, InvalidateAllLines(); Redraw(false))
RS_COLOUR_SETTER(BorderColor, Redraw(false))
RS_COLOUR_SETTER(CaretColor, Redraw(false))
RS_COLOUR_SETTER(DirtyLinesColor, InvalidateAllLines(); Redraw(false))
RS_COLOUR_SETTER(GutterBackgroundColor, InvalidateAllLines(); Redraw(false))
RS_COLOUR_SETTER(GutterSeparationLineColor, InvalidateAllLines(); Redraw(false))
RS_COLOUR_SETTER(LineNumbersColor, InvalidateAllLines(); Redraw(false))
RS_COLOUR_SETTER(TextColor, InvalidateAllLines(); Redraw(false))
#undef RS_COLOUR_SETTER

void ZideruVodeVidaz::setBracketHighlightColor(Color c)
{
    setBrightModeColor(c == 0 ? Color(0xFFFF00) : c, QStringLiteral("ZideruVodeVidaz.BracketHighlightColor.Set"));
}

void ZideruVodeVidaz::setTextSelectionColor(Color c)
{
    setBrightModeColor(c == 0 ? G::systemHighlightColor() : c, QStringLiteral("ZideruVodeVidaz.TextSelectionColor.Set"));
}

// ---- repaint ---------------------------------------------------------------------------------

void ZideruVodeVidaz::setIgnoreRepaint(bool on)
{
    if (on) {
        ++mIgnoreRepaintCount;
        return;
    }
    qint64 n = mIgnoreRepaintCount.load();
    while (n > 0 && !mIgnoreRepaintCount.compare_exchange_weak(n, n - 1)) {
    }
}

void ZideruVodeVidaz::Redraw(bool force)
{
    if (IgnoreRepaint() && !force)
        return;
    setIgnoreRepaint(false);
    mRedrawEverything = true;
    redrawThreadSafe();
}

void ZideruVodeVidaz::redrawThreadSafe()
{
    if (QThread::currentThread() == thread()) {
        update();
        return;
    }
    // From another thread: one hand-over to this thread until it has run.
    if (!mRedrawPosted.exchange(true))
        QMetaObject::invokeMethod(this, [this] { redrawNow(); }, Qt::QueuedConnection);
}

void ZideruVodeVidaz::redrawNow()
{
    mRedrawPosted = false;
    update();
}

void ZideruVodeVidaz::RedrawCaret()
{
    if (IgnoreRepaint() || mWindowIsClosing)
        return;
    qint64 top = mscrollPosition;
    if (mEnablelinefoldings)
        top = lineOfRow(top);
    if (mCaretline < top || top + mVisibleLineRange.Length() < mCaretline)
        return;
    mRedrawCaret = true;
    redrawThreadSafe();
}

void ZideruVodeVidaz::InvalidateLine(qint64 lineNumber)
{
    std::lock_guard<std::mutex> lock(mMarks);
    if (lineNumber < 0)
        fullRefresh = true;
    invalidLines.insert(lineNumber);
}

void ZideruVodeVidaz::enableBlinker(bool on)
{
    if (!caretBlinker)
        return;
    if (on && !mReadOnly) {
        caretBlinker->start();
        mCaretState = true;
    } else {
        caretBlinker->stop();
        mCaretState = false;
    }
}

// ---- options ---------------------------------------------------------------------------------

#define RS_FLAG_SETTER(Name, member, Extra)                                            \
    void ZideruVodeVidaz::set##Name(bool on)                                           \
    {                                                                                  \
        member = on;                                                                   \
        Extra;                                                                         \
        InvalidateAllLines();                                                          \
        Redraw(false);                                                                 \
    }

RS_FLAG_SETTER(DisplayLineNumbers, mDisplayLineNumbers, mlineNumOffset = 0; updateDesiredColumn(-1))
RS_FLAG_SETTER(DisplayInvisibleCharacters, mDisplayInvisibleCharacters, mLongestDirty = true; updateDesiredColumn(-1))
RS_FLAG_SETTER(DisplayDirtyLines, mDisplaydirtylines, (void)0)
RS_FLAG_SETTER(DisplayRightMarginMarker, mDisplayrightmarginmarker, (void)0)
RS_FLAG_SETTER(Border, mDrawFrame, (void)0)

void ZideruVodeVidaz::setEnableLineFoldings(bool on)
{
    // No line stays hidden once folding is off (a table just loaded has no folds).
    if (mEnablelinefoldings && !on && mDocument.hasLines() && !mLoadingDocument) {
        LinesLock lock(*mDocument.linesIfMade());
        mDocument.linesIfMade()->unfoldAll();
    }
    mEnablelinefoldings = on;
    mlineNumOffset = 0;
    updateDesiredColumn(-1);
    rowsChanged();
    InvalidateAllLines();
    Redraw(false);
}
#undef RS_FLAG_SETTER

void ZideruVodeVidaz::setReadOnly(bool on)
{
    mReadOnly = on;
    if (on)
        enableBlinker(false);
}

void ZideruVodeVidaz::setTextFont(const QString& name)
{
    if (name == mTextFont)
        return;
    mTextFont = name;
    mTextHeight = 0;
    mLongestDirty = true;
    InvalidateAllLines();
    CalculateMaxHorizontalSB();
    CalculateMaxVerticalSB();
    Redraw(false);
}

void ZideruVodeVidaz::setFontSize(qint64 size)
{
    if (size == mFontSize)
        return;
    mFontSize = size;
    mTextHeight = 0;
    mLongestDirty = true;
    CalculateMaxHorizontalSB();
    CalculateMaxVerticalSB();
    InvalidateAllLines();
    Redraw(false);
}

void ZideruVodeVidaz::setLineNumbersTextFont(const QString& name)
{
    mLinenumberstextfont = name;
    mlineNumOffset = 0;
    InvalidateAllLines();
    Redraw(false);
}

void ZideruVodeVidaz::setLineNumbersFontSize(qint64 size)
{
    mLinenumbersFontSize = size;
    mlineNumOffset = 0;
    InvalidateAllLines();
    Redraw(false);
}

void ZideruVodeVidaz::setTabWidth(qint64 width)
{
    width = std::max<qint64>(width, 1);
    mTabwidth = width;
    if (mDocument.hasLines()) {
        LinesLock lock(*mDocument.linesIfMade());
        mDocument.linesIfMade()->setTabWidth(width);
    }
    updateDesiredColumn(-1);
    mLongestDirty = true;
    InvalidateAllLines();
    Redraw(false);
}

void ZideruVodeVidaz::setLeftMarginOffset(qint64 px)
{
    mLeftMarginOffset = px;
    InvalidateAllLines();
    Redraw(false);
}

void ZideruVodeVidaz::setRightMarginAtPixel(qint64 px)
{
    mRightmargin = px;
    Redraw(false);
}

// ---- printing --------------------------------------------------------------------------------

std::unique_ptr<editor::ZideruVodeVidazPrinter> ZideruVodeVidaz::ZideruVodeVidazPrinter(Graphics* g)
{
    if (!g)
        throw std::invalid_argument("ZideruVodeVidazPrinter: no graphics");
    g->TextFont = mTextFont;
    g->TextSize = double(mFontSize);
    g->Bold = false;
    g->Italic = false;
    g->Underline = false;
    return std::make_unique<editor::ZideruVodeVidazPrinter>(g, TextStorage(), lines(), TextColor(), mDisplayInvisibleCharacters,
                                                            mIndentVisually, [this](const TextLine& line) { ensureWords(line); });
}

// ---- fonts and metrics -----------------------------------------------------------------------

QFont ZideruVodeVidaz::resolveFont(const QString& name, qint64 size)
{
    QFont f;
    if (name.isEmpty() || name.compare(QLatin1String("System"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("smallSystem"), Qt::CaseInsensitive) == 0)
        f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    else
        f = QFont(name);
    f.setPointSizeF(size > 0 ? double(size) : 12.0);
    // Sums of measured pieces then equal the drawn width; plain text needs no shaping, which
    // measuring and drawing would otherwise run for every piece.
    f.setKerning(false);
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

const ZideruVodeVidaz::FontStyle& ZideruVodeVidaz::fontStyle(bool bold, bool italic, bool underline) const
{
    if (mFontsFor != std::make_pair(mTextFont, mFontSize)) {
        for (auto& s : mFontStyles)
            s.reset();
        mFontsFor = {mTextFont, mFontSize};
    }
    auto& slot = mFontStyles[(bold ? 1 : 0) | (italic ? 2 : 0) | (underline ? 4 : 0)];
    if (!slot) {
        QFont f = resolveFont(mTextFont, mFontSize);
        f.setBold(bold);
        f.setItalic(italic);
        f.setUnderline(underline);
        slot.emplace(FontStyle{f, QFontMetricsF(f)});
    }
    return *slot;
}

QFont ZideruVodeVidaz::textFont(bool bold, bool italic, bool underline) const { return fontStyle(bold, italic, underline).font; }

QFont ZideruVodeVidaz::lineNumbersFont() const
{
    if (mNumbersFontFor != std::make_pair(mLinenumberstextfont, mLinenumbersFontSize)) {
        mNumbersFont = resolveFont(mLinenumberstextfont, mLinenumbersFontSize);
        mNumbersFontFor = {mLinenumberstextfont, mLinenumbersFontSize};
    }
    return mNumbersFont;
}

double ZideruVodeVidaz::measureText(const QString& s, bool bold, bool italic, bool underline)
{
    if (s.isEmpty())
        return 0;
    return fontStyle(bold, italic, underline).metrics.horizontalAdvance(s);
}

double ZideruVodeVidaz::TextHeight()
{
    if (mTextHeight == 0)
        mTextHeight = qint64(fontStyle(false, false, false).metrics.height());
    return double(mTextHeight + 1);
}

qint64 ZideruVodeVidaz::FoldingOffset() { return mEnablelinefoldings ? BlockStartImage().width() + 2 : 0; }

qint64 ZideruVodeVidaz::LineNumOffset()
{
    if (!mDisplayLineNumbers)
        return 0;
    if (mlineNumOffset != 0)
        return mlineNumOffset;
    QFont f = lineNumbersFont();
    f.setBold(true);
    mlineNumOffset = qint64(QFontMetricsF(f).horizontalAdvance(QString::number(lines().Count())) + 10);
    if (mEnablelinefoldings)
        mlineNumOffset += BlockStartImage().width() + 2;
    return mlineNumOffset;
}

qint64 ZideruVodeVidaz::MaxVisibleLines()
{
    if (QThread::currentThread() != thread())
        return mMaxVisibleLines;
    mMaxVisibleLines = qint64(std::min(double(height()) / TextHeight(), double(lines().Count())));
    return mMaxVisibleLines;
}

// ---- rows ------------------------------------------------------------------------------------

qint64 ZideruVodeVidaz::rowOfLine(qint64 line)
{
    if (!mEnablelinefoldings)
        return line;
    invisibleLines();
    const auto it = std::upper_bound(mVisibleLines.begin(), mVisibleLines.end(), line);
    return std::max<qint64>(0, qint64(it - mVisibleLines.begin()) - 1);
}

qint64 ZideruVodeVidaz::lineOfRow(qint64 row)
{
    if (!mEnablelinefoldings)
        return row;
    invisibleLines();
    if (row < 0)
        return row;
    if (row >= qint64(mVisibleLines.size()))
        return lines().Count() + (row - qint64(mVisibleLines.size()));
    return mVisibleLines[std::size_t(row)];
}

qint64 ZideruVodeVidaz::invisibleLines()
{
    if (!mEnablelinefoldings)
        return 0;
    LineManager& table = lines();
    if (!mRowsValid) {
        LinesLock lock(table);
        mVisibleLines.clear();
        for (qint64 i = 0; i < table.Count(); ++i) {
            if (table.getLine(i).visible())
                mVisibleLines.push_back(i);
        }
        mRowsValid = true;
    }
    return table.Count() - qint64(mVisibleLines.size());
}

void ZideruVodeVidaz::AddBookmark(qint64 line)
{
    mBookmarkTable.insert(line);
    InvalidateLine(line);
    Redraw(false);
}

void ZideruVodeVidaz::ClearBookmark(qint64 line)
{
    if (!mBookmarkTable.erase(line))
        return;
    InvalidateLine(line);
    Redraw(false);
}

void ZideruVodeVidaz::ClearBookmarks()
{
    mBookmarkTable.clear();
    InvalidateAllLines();
    Redraw(false);
}

void ZideruVodeVidaz::ToggleLineFold(qint64 line)
{
    if (!mEnablelinefoldings)
        return;
    LineManager& table = lines();
    LinesLock lock(table);
    const qint64 start = table.toggleLineFolding(line);
    if (start < 0) {
        InvalidateLine(line);
        return;
    }
    rowsChanged();
    // A caret the fold has hidden goes to the block's first line.
    const TextLine caretLine = table.getLine(table.getLineNumberForOffset(mCaretPos, 0));
    if (!caretLine.isNull() && !caretLine.visible())
        changeSelection(table.getLine(start).Offset(), 0, false);
    InvalidateAllLines();
    Redraw(false);
}

void ZideruVodeVidaz::FoldAllLines()
{
    if (!mEnablelinefoldings)
        return;
    LinesLock lock(lines());
    lines().foldAll();
    rowsChanged();
    InvalidateAllLines();
    Redraw(false);
}

void ZideruVodeVidaz::UnfoldAllLines()
{
    if (!mEnablelinefoldings)
        return;
    LinesLock lock(lines());
    lines().unfoldAll();
    rowsChanged();
    Redraw(false);
}

// ---- measuring and coordinates ---------------------------------------------------------------

QString ZideruVodeVidaz::segmentText(const TextLine& line, const TextSegment& segment)
{
    switch (segment.Type) {
    case TextSegment::Space:
        return QStringLiteral(" ");
    case TextSegment::Tab:
        return line.TABCHAR();
    case TextSegment::Delimiter:
        return mDisplayInvisibleCharacters ? QStringLiteral(" ") : QString();
    case TextSegment::Placeholder: {
        const auto& p = static_cast<const TextPlaceholder&>(segment);
        return QStringLiteral("  ") + Text(line.Offset() + p.textRange.Offset(), p.textRange.Length()) + QStringLiteral("  ");
    }
    default:
        return Text(line.Offset() + segment.Offset(), segment.Length());
    }
}

float ZideruVodeVidaz::TextWidth(const TextLine& line, qint64 chars)
{
    if (chars == 0)
        return 0;
    if (chars < 0)
        chars = line.Length();
    ensureWords(line);
    const Segments words = line.words();
    if (words.empty())
        return float(measureText(Text(line.Offset(), line.Length()), false, false, false));
    float total = 0;
    for (const auto& segment : words) {
        qint64 n = segment->Length();
        QString s;
        if (segment->Type == TextSegment::Text && chars < segment->Offset() + segment->Length()) {
            n = chars - segment->Offset();
            s = Text(line.Offset() + segment->Offset(), n);
        }
        if (segment->lastFont != mTextFont || segment->lastSize != mFontSize)
            segment->Width = -1;
        if (segment->Width < 0 || n < segment->Length()) {
            if (s.isNull())
                s = segmentText(line, *segment);
            total = float(total + measureText(s, segment->Bold, segment->Italic, segment->Underline));
        } else {
            total = float(total + segment->Width);
        }
        segment->lastFont = mTextFont;
        segment->lastSize = mFontSize;
        if (segment->Offset() + segment->Length() >= chars)
            break;
    }
    return total;
}

qint64 ZideruVodeVidaz::offsetForXPos(const TextLine& line, qint64 x)
{
    LinesLock lock(lines());
    if (mIndentVisually)
        x -= line.VisualIndent(true);
    if (x < 0)
        x = 0;
    ensureWords(line);
    // Widths of segments painted in another font do not count for the search.
    const Segments words = line.words();
    for (const auto& s : words) {
        if (s->Width < 0 || s->lastFont != mTextFont || s->lastSize != mFontSize) {
            s->Width = measureText(segmentText(line, *s), s->Bold, s->Italic, s->Underline);
            s->lastFont = mTextFont;
            s->lastSize = mFontSize;
        }
    }
    const auto segment = line.LocalSegmentForXPos(x);
    qint64 i = segment ? segment->Offset() : 0;
    qint64 result = 0;
    if (const auto p = std::dynamic_pointer_cast<TextPlaceholder>(segment)) {
        const qint64 left = qint64(TextWidth(line, i));
        if (Dragging)
            result = double(x) >= double(left) + p->Width / 2 ? p->Offset() + p->Length() : p->Offset();
        else
            result = p->Offset() + p->Length() / 2;
    } else {
        result = line.Length();
        while (i <= line.Length()) {
            const qint64 right = qint64(TextWidth(line, i));
            if (x > right) {
                ++i;
                continue;
            }
            const QString c = line.CharToDisplayAt(TextStorage(), std::max<qint64>(i - 1, 0), mDisplayInvisibleCharacters);
            const double half = double(qint64(measureText(c, segment && segment->Bold, segment && segment->Italic, segment && segment->Underline))) / 2;
            result = double(right) - half > double(x) ? std::max<qint64>(i - 1, 0) : i;
            break;
        }
    }
    return line.Offset() + std::min(result, line.Length() - line.delimiterLength());
}

float ZideruVodeVidaz::XposForOffset(const TextLine& line, qint64 offset)
{
    const qint64 local = offset - line.Offset();
    const float w = local < 0 ? TextWidth(line, -1) : TextWidth(line, local);
    return w + float(mIndentVisually ? line.VisualIndent(true) : 0);
}

void ZideruVodeVidaz::XYAtCharPos(qint64 charPos, double& x, double& y)
{
    XYAtCharPos(charPos, lines().getLineNumberForOffset(charPos, 0), x, y);
}

void ZideruVodeVidaz::XYAtCharPos(qint64 charPos, qint64 lineNumber, double& x, double& y)
{
    LineManager& table = lines();
    LinesLock lock(table);
    const qint64 row = rowOfLine(lineNumber);
    const qint64 top = qint64(double(row - mscrollPosition) * TextHeight());
    const TextLine line = table.getLine(lineNumber);
    if (line.isNull())
        return;
    x = double(qint64(double(mLeftMarginOffset + LineNumOffset() - mScrollPositionX) + double(XposForOffset(line, charPos))));
    y = double(top) + TextHeight();
}

qint64 ZideruVodeVidaz::CharPosAtXY(qint64 x, qint64 y)
{
    LineManager& table = lines();
    LinesLock lock(table);
    if (table.Count() == 0)
        return 0;
    const qint64 row = mscrollPosition + qint64(std::floor(double(y) / TextHeight()));
    const qint64 line = std::clamp<qint64>(lineOfRow(std::max<qint64>(row, 0)), 0, table.Count() - 1);
    return offsetForXPos(table.getLine(line), x - LineNumOffset() - mLeftMarginOffset + mScrollPositionX);
}

// ---- scrolling -------------------------------------------------------------------------------

void ZideruVodeVidaz::setScrollPosition(qint64 row)
{
    changeScrollValues(mScrollPositionX, row);
    Redraw(false);
}

void ZideruVodeVidaz::setScrollPositionX(qint64 px)
{
    changeScrollValues(px, mscrollPosition);
    Redraw(false);
}

void ZideruVodeVidaz::measureLongestLine()
{
    if (!mLongestDirty || !mDocument.hasLines())
        return;
    LinesLock lock(*mDocument.linesIfMade());
    mLongestDirty = false;
    if (mDocument.linesIfMade()->Count() == 0) {
        mLastLongestLinePixels = 0;
        return;
    }
    const TextLine longest = mDocument.linesIfMade()->getLine(std::clamp<qint64>(mDocument.linesIfMade()->LongestLineIdx(), 0, mDocument.linesIfMade()->Count() - 1));
    const float px = XposForOffset(longest, -1);
    lastLongestLineLength = longest.Length();
    if (px != mLastLongestLinePixels) {
        mLastLongestLinePixels = px;
        emit MaxLineLengthChanged(px);
    }
}

void ZideruVodeVidaz::changeScrollValues(qint64 horizontal, qint64 vertical)
{
    if (caretBlinker && caretBlinker->isActive())
        caretBlinker->start();
    bool handled = false, needsRedraw = false;
    if (horizontal != mScrollPositionX) {
        measureLongestLine();
        const qint64 most = qint64(mLastLongestLinePixels) + LineNumOffset() + RightScrollMargin - width();
        const qint64 h = std::clamp<qint64>(horizontal, 0, std::max<qint64>(most, 0));
        if (h != mScrollPositionX) {
            InvalidateAllLines();
            mScrollPositionX = h;
            if (horizontalSB)
                horizontalSB->setValue(int(h));
            else
                needsRedraw = true;
            emit HorizontalScrollValueChanged();
            handled = true;
        }
    }
    if (vertical != mscrollPosition) {
        const qint64 most = lines().Count() - MaxVisibleLines() - invisibleLines();
        const qint64 v = std::clamp<qint64>(vertical, 0, std::max<qint64>(most, 0));
        if (v != mscrollPosition) {
            InvalidateAllLines();
            mscrollPosition = v;
            if (verticalSB)
                verticalSB->setValue(int(v));
            else
                needsRedraw = true;
            emit VerticalScrollValueChanged();
            handled = true;
        }
    }
    if (handled)
        emit ScrollValuesChanged();
    if (needsRedraw)
        Redraw(false);
}

void ZideruVodeVidaz::CalculateMaxHorizontalSB()
{
    if (!horizontalSB)
        return;
    measureLongestLine();
    const qint64 excess = std::max<qint64>(0, qint64(mLastLongestLinePixels) + LineNumOffset() + RightScrollMargin - width());
    horizontalSB->setEnabled(excess > 0);
    horizontalSB->setRange(0, int(excess));
    horizontalSB->setPageStep(excess > 0 ? width() : 0);
    horizontalSB->setSingleStep(8);
}

void ZideruVodeVidaz::CalculateMaxVerticalSB()
{
    if (!verticalSB)
        return;
    const qint64 most = lines().Count() - MaxVisibleLines() - invisibleLines();
    verticalSB->setRange(0, int(std::clamp<qint64>(most, 0, std::numeric_limits<int>::max())));
    verticalSB->setPageStep(int(std::max<qint64>(MaxVisibleLines() - 1, 1)));
}

void ZideruVodeVidaz::SetScrollbars(QScrollBar* horizontal, QScrollBar* vertical)
{
    if (horizontalSB)
        horizontalSB->disconnect(this);
    if (verticalSB)
        verticalSB->disconnect(this);
    horizontalSB = horizontal;
    verticalSB = vertical;
    if (horizontal)
        connect(horizontal, &QScrollBar::valueChanged, this, [this](int v) { setScrollPositionX(v); });
    if (vertical)
        connect(vertical, &QScrollBar::valueChanged, this, [this](int v) { setScrollPosition(v); });
    CalculateMaxHorizontalSB();
    CalculateMaxVerticalSB();
}

qint64 ZideruVodeVidaz::visibleAndHiddenLines() { return MaxVisibleLines() + invisibleLines(); }

void ZideruVodeVidaz::ViewToCharPos(qint64 charPos) { ViewToCharPos(lines().getLineNumberForOffset(charPos, 0), charPos); }

void ZideruVodeVidaz::ViewToCharPos(qint64 lineNumber, qint64 charPos)
{
    qint64 vertical = mscrollPosition;
    qint64 horizontal = mScrollPositionX;
    // In rows, so that lines hidden in folds do not count.
    const qint64 row = rowOfLine(lineNumber);
    if (row < mscrollPosition) {
        vertical = row;
    } else {
        const qint64 span = MaxVisibleLines() - 1;
        if (span > 0 && mscrollPosition < row - span)
            vertical = row - span;
    }
    double x = 0, y = 0;
    XYAtCharPos(charPos, lineNumber, x, y);
    if (x < double(LineNumOffset()) || x >= double(width()))
        horizontal = qint64(double(mScrollPositionX) + x - double(width() - RightScrollMargin));
    changeScrollValues(horizontal, vertical);
}

// ---- caret and selection ---------------------------------------------------------------------

void ZideruVodeVidaz::changeSelection(qint64 start, qint64 length, bool flag)
{
    if (start == mSelStart && length == mSelLength)
        return;
    if (length < 0) {
        start += length;
        length = -length;
    }
    const qint64 total = TextLength();
    start = std::clamp<qint64>(start, 0, total);
    length = std::clamp<qint64>(length, 0, total - start);
    const auto whole = keepPlaceholdersWhole(mSelStart, mSelLength, start, length);
    mVerticalMoveCaret = -1;
    mSelStart = start;
    mSelLength = length;
    selectionAnchor = start;
    if (length == 0 || mCaretPos < start || mCaretPos > start + length) {
        mCaretPos = start;
        mCaretline = std::max<qint64>(0, lines().getLineNumberForOffset(mCaretPos, 0));
    }
    enableBlinker(length == 0);
    InvalidateAllLines();
    tellSelection(whole, flag);
    selectionChangedForCompletion();
    Redraw(false);
}

// ---- keyboard and mouse ----------------------------------------------------------------------

qint64 ZideruVodeVidaz::stepLeft(qint64 pos)
{
    if (pos <= 0)
        return 0;
    if (pos >= 2 && Text(pos - 2, 2) == QLatin1String("\r\n"))
        return pos - 2;
    return pos - 1;
}

qint64 ZideruVodeVidaz::stepRight(qint64 pos)
{
    const qint64 n = TextLength();
    if (pos >= n)
        return n;
    if (Text(pos, 2) == QLatin1String("\r\n"))
        return pos + 2;
    return pos + 1;
}

void ZideruVodeVidaz::selectTo(qint64 anchor, qint64 caret)
{
    const qint64 n = TextLength();
    anchor = std::clamp<qint64>(anchor, 0, n);
    caret = std::clamp<qint64>(caret, 0, n);
    const auto whole = keepCaretOffPlaceholders(anchor, caret);
    selectionAnchor = anchor;
    const qint64 start = std::min(anchor, caret), length = std::abs(caret - anchor);
    const bool changed = start != mSelStart || length != mSelLength || caret != mCaretPos;
    mSelStart = start;
    mSelLength = length;
    mCaretPos = caret;
    mCaretline = std::max<qint64>(0, lines().getLineNumberForOffset(caret, 0));
    enableBlinker(length == 0);
    if (changed) {
        InvalidateAllLines();
        tellSelection(whole, false);
        selectionChangedForCompletion();
    }
    ViewToCharPos(mCaretline, mCaretPos);
    if (!mVerticalCaretMove)
        updateDesiredColumn(-1);
    Redraw(false);
}

void ZideruVodeVidaz::moveCaretVertically(qint64 rows, bool extend)
{
    LineManager& table = lines();
    if (table.Count() == 0)
        return;
    const qint64 anchor = extend ? (mSelLength ? selectionAnchor : mCaretPos) : mCaretPos;
    // A caret placed by other means since the last vertical move brings its own column.
    if (mCaretPos != mVerticalMoveCaret)
        updateDesiredColumn(-1);
    // Past the first row: the start of the text; past the last: the end of its text. Otherwise
    // the kept column, so that the caret comes back to it after shorter lines.
    const qint64 lastRow = table.Count() - 1 - invisibleLines();
    const qint64 row = rowOfLine(mCaretline) + rows;
    qint64 pos = 0;
    if (row > lastRow) {
        const TextLine last = table.getLine(std::clamp<qint64>(lineOfRow(lastRow), 0, table.Count() - 1));
        pos = last.Offset() + last.Length() - last.delimiterLength();
    } else if (row >= 0) {
        pos = offsetForXPos(table.getLine(std::clamp<qint64>(lineOfRow(row), 0, table.Count() - 1)), caretDesiredColumn());
    }
    mVerticalCaretMove = true;
    auto keep = [this] { mVerticalCaretMove = false; };
    OnExit<decltype(keep)> done{keep};
    selectTo(extend ? anchor : pos, pos);
    mVerticalMoveCaret = mCaretPos;
}

void ZideruVodeVidaz::startUndoEvent(bool typed)
{
    const qint64 now = ticks();
    if (typing != typed || CurrentEventID == 0 || CurrentEventID + 180 < now)
        CurrentEventID = newUndoEventID();
    typing = typed;
}

void ZideruVodeVidaz::keyPressEvent(QKeyEvent* event)
{
    if (KeyDown && KeyDown(keyString(*event))) {
        Redraw(false);
        return;
    }
    if (caretBlinker && caretBlinker->isActive())
        caretBlinker->start();
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool shift = mods & Qt::ShiftModifier, ctrl = mods & Qt::ControlModifier, alt = mods & Qt::AltModifier;
    const qint64 anchor = mSelLength ? selectionAnchor : mCaretPos;
    auto moveTo = [&](qint64 pos) { selectTo(shift ? anchor : pos, pos); };
    LineManager& table = lines();
    if (offerKeyToCompletion(event))
        return;
    const TextLine caretLine = table.getLine(mCaretline);
    switch (event->key()) {
    case Qt::Key_Left:
        CurrentEventID = 0;
        if (!shift && mSelLength)
            selectTo(mSelStart, mSelStart);
        else if (ctrl && !caretLine.isNull())
            moveTo(caretLine.Offset());
        else if (alt)
            moveTo(previousNonAlpha(mCaretPos));
        else {
            moveTo(stepLeft(mCaretPos));
            if (!shift)
                matchBracketAt(mCaretPos);
        }
        return;
    case Qt::Key_Right:
        CurrentEventID = 0;
        if (!shift && mSelLength)
            selectTo(mSelStart + mSelLength, mSelStart + mSelLength);
        else if (ctrl && !caretLine.isNull())
            moveTo(caretLine.Offset() + caretLine.Length() - caretLine.delimiterLength());
        else if (alt)
            moveTo(nextNonAlpha(mCaretPos));
        else {
            const qint64 from = mCaretPos;
            moveTo(stepRight(mCaretPos));
            if (!shift)
                matchBracketAt(from);
        }
        return;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        CurrentEventID = 0;
        const bool up = event->key() == Qt::Key_Up;
        if (ctrl)
            moveTo(up ? 0 : TextLength());
        else
            moveCaretVertically(alt ? (up ? -MaxVisibleLines() : MaxVisibleLines()) : (up ? -1 : 1), shift);
        return;
    }
    case Qt::Key_Home:
        changeScrollValues(mScrollPositionX, 0);
        return;
    case Qt::Key_End:
        changeScrollValues(mScrollPositionX, lines().Count());
        return;
    case Qt::Key_PageUp:
        changeScrollValues(mScrollPositionX, mscrollPosition - std::max<qint64>(1, MaxVisibleLines() - 1));
        return;
    case Qt::Key_PageDown:
        changeScrollValues(mScrollPositionX, mscrollPosition + std::max<qint64>(1, MaxVisibleLines() - 1));
        return;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        startUndoEvent(false);
        deleteWord = alt;
        DeleteChars(event->key() == Qt::Key_Delete);
        deleteWord = false;
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        startUndoEvent(true);
        private_replace(mSelStart, mSelLength, QString::fromLatin1(table.lineEnding()), true, -1, false, false);
        autoIndentCaretLine(true);
        return;
    default:
        break;
    }
    const std::pair<QKeySequence::StandardKey, void (ZideruVodeVidaz::*)()> commands[] = {
        {QKeySequence::SelectAll, &ZideruVodeVidaz::SelectAll}, {QKeySequence::Copy, &ZideruVodeVidaz::Copy},
        {QKeySequence::Cut, &ZideruVodeVidaz::Cut},             {QKeySequence::Paste, &ZideruVodeVidaz::Paste},
        {QKeySequence::Undo, &ZideruVodeVidaz::Undo},           {QKeySequence::Redo, &ZideruVodeVidaz::Redo},
    };
    for (const auto& [keys, command] : commands) {
        if (event->matches(keys)) {
            (this->*command)();
            return;
        }
    }
    const QString text = event->text();
    if (indentSelectionByTab(event))
        return;
    // Tab is left to the platform while indentation is drawn or kept.
    if (event->key() == Qt::Key_Tab && (mKeepEntireTextIndented || mIndentVisually)) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Control characters are not typed.
    if (!text.isEmpty() && !ctrl && (text[0].unicode() >= 0x20 || text[0] == QLatin1Char('\t')) && text[0].unicode() != 0x7F) {
        startUndoEvent(true);
        private_replace(mSelStart, mSelLength, text, true, -1, false, false);
        autoIndentCaretLine(false);
        return;
    }
    QWidget::keyPressEvent(event);
}

void ZideruVodeVidaz::SelectLine(qint64 line, bool redraw)
{
    if (line < 0 || line >= lines().Count()) {
        QApplication::beep();
        return;
    }
    if (!lines().getLine(line).visible())
        lines().revealLine(line);
    const TextLine l = lines().getLine(line);
    changeSelection(l.Offset(), l.Length() - l.delimiterLength(), false);
    if (redraw)
        Redraw(false);
}

void ZideruVodeVidaz::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    CurrentEventID = 0;
    Dragging = false;
    setFocus(Qt::MouseFocusReason);
    mDragTextOnDrag = false;
    const QPoint at = event->position().toPoint();
    if (MouseDown && MouseDown(at.x(), at.y()))
        return;
    lastMouseDown = at;
    multiClick = false;
    // A third quick click near the double click's place selects the line.
    const qint64 interval = std::max<qint64>(QGuiApplication::styleHints()->mouseDoubleClickInterval(), 0) * 60 / 1000;
    if (ticks() - lastDoubleClickTicks <= (interval > 0 ? interval : 20) && std::abs(at.x() - lastDoubleClickAt.x()) <= 4
        && std::abs(at.y() - lastDoubleClickAt.y()) <= 4) {
        lastDoubleClickTicks = -1000;
        multiClick = true;
        lineSelecting = true;
        SelectLine(mCaretline);
        return;
    }
    lineSelecting = false;
    if (at.x() < LineNumOffset()) {
        // The gutter: a fold marker folds, anything else selects the line.
        const qint64 row = mscrollPosition + qint64(std::floor(double(at.y()) / TextHeight()));
        const qint64 line = std::clamp<qint64>(lineOfRow(row), 0, std::max<qint64>(lines().Count() - 1, 0));
        emit GutterClicked(line, at.x(), at.y());
        selectedLine = line;
        const TextLine l = lines().getLine(line);
        if (mEnablelinefoldings && at.x() >= LineNumOffset() - FoldingOffset() && !l.isNull() && (l.isBlockStart() || l.isBlockEnd() || l.folded()))
            ToggleLineFold(line);
        else
            SelectLine(line);
        dragAnchor = l.isNull() ? mCaretPos : l.Offset();
        return;
    }
    const qint64 pos = CharPosAtXY(at.x(), at.y());
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (!shift && mSelLength > 0 && mSelStart <= pos && pos <= mSelStart + mSelLength) {
        // Inside the selection: a drag takes the text along, a click drops the selection.
        mDragTextOnDrag = true;
        return;
    }
    if (!shift)
        selectedLine = -1;
    dragAnchor = shift ? (mSelLength ? selectionAnchor : mCaretPos) : pos;
    selectTo(dragAnchor, pos);
}

void ZideruVodeVidaz::mouseMoveEvent(QMouseEvent* event)
{
    if (!event->buttons()) {
        // The word under the mouse; a hand over an address.
        const QPoint at = event->position().toPoint();
        const qint64 pos = CharPosAtXY(at.x(), at.y());
        const TextLine line = lines().getLine(lines().getLineNumberForOffset(pos, 0));
        const QString word = line.isNull() ? QString() : GetWord(pos - line.Offset(), Text(line.Offset(), line.Length()));
        emit WordUnderMouse(word);
        emit MouseMove(at.x(), at.y());
        setCursor(at.x() >= LineNumOffset() && IsURL(word) ? Qt::PointingHandCursor : Qt::IBeamCursor);
        return;
    }
    if (!(event->buttons() & Qt::LeftButton) || lineSelecting) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    // Nothing happens within 3 pixels of the press.
    if (std::abs(lastMouseDown.x() - at.x()) < 4 && std::abs(lastMouseDown.y() - at.y()) < 4)
        return;
    Dragging = true;
    if (mDragTextOnDrag) {
        HandleTextDrag(at.x(), at.y());
        return;
    }
    // The selection follows the pointer as the view stood before this event's scrolling.
    setIgnoreRepaint(true);
    HandleDragOnGutter(at.x(), at.y());
    HandleVerticalMouseDrag(at.x(), at.y());
    HandleHorizontalMouseDrag(at.x(), at.y());
    setIgnoreRepaint(false);
    Redraw(false);
}

void ZideruVodeVidaz::mouseReleaseEvent(QMouseEvent* event)
{
    Dragging = false;
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && at.x() > LineNumOffset() && !multiClick)
        emit MouseUp(at.x(), at.y());
    if (event->button() == Qt::LeftButton && at.x() > LineNumOffset() && mDragTextOnDrag) {
        // A click inside the selection without a drag puts the caret at the release point.
        const bool dragged = mDragTextSelection.has_value();
        if (!dragged)
            changeSelection(CharPosAtXY(at.x(), at.y()), 0, false);
        endTextDrag();
    }
    QWidget::mouseReleaseEvent(event);
}

void ZideruVodeVidaz::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    lastDoubleClickTicks = ticks();
    lastDoubleClickAt = at;
    multiClick = true;
    handleDoubleClick(CharPosAtXY(at.x(), at.y()));
}

// ---- events ----------------------------------------------------------------------------------

void ZideruVodeVidaz::handleOpening()
{
    mOpened = true;
    setIgnoreRepaint(true);
    emit Opening();
    if (mTextFont.isEmpty())
        mTextFont = QStringLiteral("System");
    if (mFontSize == 0)
        mFontSize = 12;
    mTextHeight = 0;
    setCursor(Qt::IBeamCursor);
    setMouseTracking(true);
    setAcceptDrops(true);
    CalculateMaxVerticalSB();
    CalculateMaxHorizontalSB();
    TextStorage();
    enableBlinker(hasFocus && mSelLength == 0);
    setIgnoreRepaint(false);
    // A colour never set reads as a derived white in the light appearance: it is unset too.
    if (!mColours.hasLight(QStringLiteral("ZideruVodeVidaz.TextSelectionColor.Get")) || TextSelectionColor() == 0)
        setTextSelectionColor(0);
}

void ZideruVodeVidaz::handleClosing()
{
    if (mWindowIsClosing)
        return;
    MessageCenter::unregisterReceiver(this);
    StopHighlighter();
    caretBlinker.reset();
    if (gCurrentFocusedField == this)
        gCurrentFocusedField = nullptr;
    mWindowIsClosing = true;
    emit Close();
}

void ZideruVodeVidaz::showEvent(QShowEvent* event)
{
    if (!mOpened)
        handleOpening();
    QWidget::showEvent(event);
}

void ZideruVodeVidaz::closeEvent(QCloseEvent* event)
{
    handleClosing();
    QWidget::closeEvent(event);
}

void ZideruVodeVidaz::focusInEvent(QFocusEvent* event)
{
    hasFocus = true;
    emit GotFocus();
    enableBlinker(mSelLength == 0);
    Redraw(false);
    gCurrentFocusedField = this;
    QWidget::focusInEvent(event);
}

void ZideruVodeVidaz::focusOutEvent(QFocusEvent* event)
{
    CurrentEventID = 0;   // the next keyboard edit starts a new undo step
    hasFocus = false;
    emit LostFocus();
    enableBlinker(false);
    Redraw(false);
    QWidget::focusOutEvent(event);
}

void ZideruVodeVidaz::wheelEvent(QWheelEvent* event)
{
    const QPoint d = event->angleDelta();
    const qint64 rows = -d.y() / 40;   // three rows a notch
    const qint64 px = -d.x() / 15;     // eight pixels a notch
    changeScrollValues(mScrollPositionX + px, mscrollPosition + rows);
    event->accept();
}

void ZideruVodeVidaz::resizeEvent(QResizeEvent* event)
{
    CalculateMaxVerticalSB();
    CalculateMaxHorizontalSB();
    InvalidateAllLines();
    QWidget::resizeEvent(event);
}

void ZideruVodeVidaz::changeEvent(QEvent* event)
{
    // Windows are told PaletteChange, other widgets ApplicationPaletteChange.
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange)
        appearanceMayHaveChanged();
    // Colours are read for the appearance at each paint; a new palette only repaints.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) {
        InvalidateAllLines();
        Redraw(false);
    }
    QWidget::changeEvent(event);
}

void ZideruVodeVidaz::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    drawContents(p);
}

// ---- painting --------------------------------------------------------------------------------

QImage ZideruVodeVidaz::marker(int kind)
{
    // 0 block start, 1 block end, 2 folded block, 3 bookmark
    QImage img(9, 9, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x80, 0x80, 0x80));
    QPainterPath path;
    switch (kind) {
    case 0:
        path.addPolygon(QPolygonF({{1, 2}, {8, 2}, {4.5, 7.5}}));
        break;
    case 1:
        path.addPolygon(QPolygonF({{1, 7}, {8, 7}, {4.5, 1.5}}));
        break;
    case 2:
        path.addPolygon(QPolygonF({{2, 1}, {2, 8}, {7.5, 4.5}}));
        break;
    default:
        p.setBrush(QColor(0x30, 0x70, 0xD0));
        path.addPolygon(QPolygonF({{1, 0}, {8, 0}, {8, 9}, {4.5, 6}, {1, 9}}));
        break;
    }
    p.drawPath(path);
    return img;
}

const QImage& ZideruVodeVidaz::markerPicture(int kind)
{
    static const QImage pictures[] = {marker(0), marker(1), marker(2), marker(3)};
    return pictures[kind];
}

void ZideruVodeVidaz::drawContents(QPainter& g)
{
    LineManager& table = lines();
    LinesLock lock(table);
    if (height() <= 0 || width() <= 0)
        return;
    indentBeforePaint();
    mRedrawEverything = true;
    measureLongestLine();
    CalculateMaxHorizontalSB();
    CalculateMaxVerticalSB();
    InvalidateAllLines();

    const qint64 W = LineNumOffset();
    const qint64 F = FoldingOffset();
    const double H = TextHeight();
    const double surfaceH = height(), surfaceW = width();
    if (mDisplayLineNumbers) {
        g.fillRect(QRectF(double(W - F), 0, double(F), surfaceH), qc(G::LighterColor(GutterBackgroundColor(), 10, true)));
        g.fillRect(QRectF(0, 0, double(W - F), surfaceH), qc(GutterBackgroundColor()));
        g.setPen(qc(GutterSeparationLineColor()));
        g.drawLine(QPointF(double(W) - 0.5, 0), QPointF(double(W) - 0.5, surfaceH));
        lastDrawnTopLine = mscrollPosition;
    }

    std::optional<CharSelection> selection;
    if (mSelLength > 0) {
        selection.emplace(mSelStart, mSelLength, table.getLineNumberForOffset(mSelStart, 0),
                          table.getLineNumberForOffset(mSelStart + mSelLength, 0), TextSelectionColor());
    }

    mPaintColours = {TextColor(), G::DarkerColor(G::systemHighlightColor(), 50, true), G::IsDarkMode()};
    const QFontMetricsF& fm = fontStyle(false, false, false).metrics;
    const double hf = double(qint64(fm.height()));
    const double x0 = double(W + mLeftMarginOffset - mScrollPositionX);
    g.setFont(textFont());

    // The rows on screen, and no more: hidden lines are skipped through the row table.
    const qint64 count = table.Count();
    const qint64 first = mEnablelinefoldings ? lineOfRow(mscrollPosition) : mscrollPosition;
    qint64 lastVisited = first - 1;
    double yTop = 0;
    std::set<qint64> marks;
    bool full = false;
    const bool below = isSignalConnected(QMetaMethod::fromSignal(&ZideruVodeVidaz::PaintBelowLine));
    const bool above = isSignalConnected(QMetaMethod::fromSignal(&ZideruVodeVidaz::PaintAboveLine));
    {
        std::lock_guard<std::mutex> m(mMarks);
        marks.swap(invalidLines);
        full = fullRefresh;
        fullRefresh = false;
    }
    for (qint64 row = mscrollPosition; yTop <= surfaceH; ++row) {
        const qint64 i = lineOfRow(row);
        if (i < 0 || i >= count)
            break;
        lastVisited = i;
        const TextLine line = table.getLine(i);
        const bool touched = [&](const std::optional<CharSelection>& s) { return s && s->StartLine <= i && i <= s->EndLine; }(selection)
            || (previouslyDrawnSelection && previouslyDrawnSelection->StartLine <= i && i <= previouslyDrawnSelection->EndLine);
        if (marks.count(i) || full || touched) {
            Color back = BackColor();
            if (UseBackgroundColorForLine) {
                Color c = back;
                if (UseBackgroundColorForLine(i, c))
                    back = c;
            }
            g.fillRect(QRectF(double(W), yTop, surfaceW - double(W), H), qc(back));
            ensureWords(line);
            // Coloured ranges, later ones over earlier ones: the host's, word backgrounds, the
            // selection, the bracket mark.
            if (mHighlightedranges) {
                for (const auto& r : mHighlightedranges->SelectionsForLine(i))
                    fillRange(g, *r, i, line, x0, yTop, double(W));
            }
            std::vector<CharSelection> ranges;
            line.AppendHighlightedWords(ranges, i);
            if (selection)
                ranges.push_back(*selection);
            if (MatchingBlockHighlight)
                ranges.push_back(*MatchingBlockHighlight);
            for (const CharSelection& r : ranges)
                fillRange(g, r, i, line, x0, yTop, double(W));
            const qint64 rowY = qint64(yTop), rowW = qint64(surfaceW - double(W) - 1), rowH = qint64(H);
            if (below) {
                g.save();
                emit PaintBelowLine(i, &g, W, rowY, rowW, rowH);
                g.restore();
            }
            paintLine(g, i, line, x0, yTop, yTop + fm.ascent());
            if (above) {
                g.save();
                emit PaintAboveLine(i, &g, W, rowY, rowW, rowH);
                g.restore();
            }
            if (mDisplayLineNumbers)
                paintGutterCell(g, i, line, yTop, yTop + hf, W, F);
        }
        yTop += H;
    }
    mVisibleLineRange = DataRange(first, std::max<qint64>(0, lastVisited - first + 1));
    if (yTop < surfaceH)
        g.fillRect(QRectF(double(W), yTop, surfaceW - double(W), surfaceH - yTop), qc(BackColor()));
    previouslyDrawnSelection = selection;

    if (mDrawFrame) {
        g.setPen(qc(BorderColor()));
        g.setBrush(Qt::NoBrush);
        g.drawRect(QRectF(0.5, 0.5, surfaceW - 1, surfaceH - 1));
    }
    if (mDisplayrightmarginmarker && RightMarginAtPixel() >= 1) {
        const double x = x0 + double(mRightmargin);
        if (x >= double(W)) {
            QPen pen(qc(GutterSeparationLineColor()));
            pen.setStyle(Qt::DotLine);
            g.setPen(pen);
            g.drawLine(QPointF(x + 0.5, 0), QPointF(x + 0.5, surfaceH));
        }
    }
    if (MatchingBlockHighlight) {
        InvalidateLine(MatchingBlockHighlight->StartLine);
        MatchingBlockHighlight.reset();
    }
    if (blockBeginPosX >= 0) {
        PaintHighlightedBlock(g);
        blockBeginPosX = blockBeginPosY = -1;
    }
    paintTrailingSuggestion(g);
    PaintCaret(mCaretPos, g, W);
    emit PaintOver(&g, W);
    mRedrawEverything = false;
    mRedrawCaret = false;
    paintDropCaret(g, W);
}

void ZideruVodeVidaz::paintLine(QPainter& g, qint64, const TextLine& line, double x0, double yTop, double yBase)
{
    const Segments words = line.words();
    const bool highlighted = line.highlighted();
    const Color defaultColor = mPaintColours.text;
    const Color invisible = mPaintColours.invisible;
    const bool dark = mPaintColours.dark;
    int style = -1;
    const double surfaceW = width();
    double x = x0 + double(mIndentVisually ? line.VisualIndent(true) : 0);
    const double H = TextHeight();
    for (const auto& s : words) {
        const bool bold = s->Bold, italic = s->Italic, underline = s->Underline;
        if (s->Width < 0 || s->lastFont != mTextFont || s->lastSize != mFontSize) {
            s->Width = measureText(segmentText(line, *s), bold, italic, underline);
            s->lastFont = mTextFont;
            s->lastSize = mFontSize;
        }
        const double w = s->Width;
        const bool shows = s->Type == TextSegment::Text || s->Type == TextSegment::Placeholder || mDisplayInvisibleCharacters;
        if (shows && x + w >= 0 && x < surfaceW) {
            const int wanted = (bold ? 1 : 0) | (italic ? 2 : 0) | (underline ? 4 : 0);
            if (wanted != style) {
                g.setFont(textFont(bold, italic, underline));
                style = wanted;
            }
            Color colour = !highlighted ? defaultColor : dark ? G::AdjustColorForDarkMode(s->TextColor) : s->TextColor;
            QString text;
            switch (s->Type) {
            case TextSegment::Space:
                colour = invisible;
                text = QStringLiteral("\u00b7");
                break;
            case TextSegment::Tab:
                colour = invisible;
                text = QStringLiteral("\u279d");
                break;
            case TextSegment::Delimiter:
                colour = invisible;
                text = QStringLiteral("\u00b6");
                break;
            case TextSegment::Placeholder: {
                const auto& p = static_cast<const TextPlaceholder&>(*s);
                const qint64 abs = line.Offset() + p.Offset();
                const bool inside = mSelLength > 0 && mSelStart <= abs && abs + p.Length() <= mSelStart + mSelLength;
                const qint64 a = inside ? 50 : 0;
                if (inside)
                    colour = G::InvertColor(colour);
                g.setPen(qc(G::DarkerColor(G::DarkerColor(p.placeholderBackgroundColor, 30, true), a, true)));
                g.setBrush(qc(G::DarkerColor(p.placeholderBackgroundColor, a, true)));
                g.drawRoundedRect(QRectF(x + 1, yTop + 1, w - 2, H - 3), 4, 4);
                g.setBrush(Qt::NoBrush);
                text = segmentText(line, *s);
                break;
            }
            default:
                text = segmentText(line, *s).replace(QChar(1), QChar(0x2400));
                break;
            }
            g.setPen(qc(colour));
            drawRun(g, *s, QPointF(x, yBase - fontStyle(bold, italic, underline).metrics.ascent()), text);
        }
        x += w;
        if (x >= surfaceW)
            break;
    }
    if (line.folded()) {
        // The folded block's tail after the text.
        const double tx = x + 6;
        g.setPen(qc(G::DarkerColor(GutterBackgroundColor(), 40, true)));
        g.setBrush(qc(GutterBackgroundColor()));
        g.drawRoundedRect(QRectF(tx, yTop + 2, 22, H - 5), 3, 3);
        g.setBrush(Qt::NoBrush);
        g.setFont(textFont());
        g.drawText(QRectF(tx, yTop + 1, 22, H - 3), Qt::AlignCenter, QStringLiteral("\u2026"));
    }
}

void ZideruVodeVidaz::drawRun(QPainter& g, const TextSegment& segment, const QPointF& topLeft, const QString& text)
{
    // Laid-out runs of the segments painted lately; an entry counts only for the same text.
    if (mRuns.size() > 8192)
        mRuns.clear();
    QStaticText& run = mRuns[&segment];
    if (run.text() != text) {
        run.setText(text);
        run.setTextFormat(Qt::PlainText);
        run.setPerformanceHint(QStaticText::AggressiveCaching);
    }
    g.drawStaticText(topLeft, run);
}

void ZideruVodeVidaz::paintGutterCell(QPainter& g, qint64 index, const TextLine& line, double yTop, double yBase, qint64 W, qint64 F)
{
    const double H = TextHeight();
    if (mEnablelinefoldings)
        g.fillRect(QRectF(double(W - F), yTop, double(F), H), qc(G::LighterColor(GutterBackgroundColor(), 10, true)));
    const bool caretLine = index == mCaretline;
    g.fillRect(QRectF(0, yTop, double(W - F) - 1, H), qc(caretLine ? G::DarkerColor(GutterBackgroundColor(), 20, true) : GutterBackgroundColor()));
    if (mDisplaydirtylines && line.isDirty())
        g.fillRect(QRectF(double(W - 4), yTop, 3, H), qc(DirtyLinesColor()));
    if (mBookmarkTable.count(index)) {
        QImage img = UseBookmarkIconForLine ? UseBookmarkIconForLine(index) : QImage();
        if (img.isNull())
            img = BookmarkImage();
        g.drawImage(QPointF(0, yTop + (H - img.height()) / 2), img);
    }
    const QImage icon = line.icon();
    if (!icon.isNull()) {
        g.drawImage(QPointF(double(W - F - 2 - icon.width()), yTop + (H - icon.height()) / 2), icon);
    } else {
        QFont f = lineNumbersFont();
        f.setBold(caretLine);
        g.setFont(f);
        const QFontMetricsF fm(f);
        const QString n = QString::number(index + 1);
        g.setPen(qc(LineNumbersColor()));
        g.drawText(QPointF(double(W) - 2 - fm.horizontalAdvance(n) - double(F), yBase - (H - fm.ascent()) / 2), n);
        g.setFont(textFont());
    }
    if (mEnablelinefoldings) {
        QImage img;
        if (line.folded())
            img = BlockFoldedImage();
        else if (line.isBlockStart())
            img = BlockStartImage();
        else if (line.isBlockEnd())
            img = BlockEndImage();
        if (!img.isNull())
            g.drawImage(QPointF(double(W - F), yTop + (H - img.height()) / 2 + 1), img);
    }
}

void ZideruVodeVidaz::PaintHighlightedBlock(QPainter& g)
{
    if (!mHighlightMatchingBrackets)
        return;
    QPen pen(qc(G::AdjustColorForDarkMode(0x4444FF)));
    pen.setWidthF(2);
    g.setPen(pen);
    g.setBrush(Qt::NoBrush);
    const QFontMetricsF& fm = fontStyle(false, false, false).metrics;
    const double w = fm.horizontalAdvance(QLatin1Char('(')), h = fm.height();
    g.drawEllipse(QRectF(blockBeginPosX - 2 - w / 2, blockBeginPosY - h - 1, h + 4, h + 4));
}

void ZideruVodeVidaz::PaintCaret(qint64 charPos, QPainter& g, qint64 leftLimit)
{
    if (!hasFocus || mSelLength > 0 || !mCaretState)
        return;
    double x = 0, y = 0;
    XYAtCharPos(charPos, mCaretline, x, y);
    if (double(leftLimit) > x || y < 0)
        return;
    QPen pen(qc(CaretColor()));
    pen.setWidthF(mThickInsertionPoint ? 2 : 1);
    g.setPen(pen);
    g.drawLine(QPointF(x - 1, y - 1), QPointF(x - 1, y - TextHeight() + 1));
}

} // namespace editor
