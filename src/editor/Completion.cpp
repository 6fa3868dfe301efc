/*
 * Offers completions for the word at the caret, as a grey suggestion or as a pop-up list. After a
 * selection change, selectionChanged asks the host for options through fetchOptions and prepares
 * the suggestion that paint draws. A key goes through offerKey, which may call manual to take the
 * suggestion or open the list; the list then talks back through receiveMessage, and a choice ends
 * in optionSelected. These paths share mOptions, the result of the last query, which is null when
 * there was nothing to offer.
 */
#include "Completion.h"

#include "EditFieldGlobals.h"
#include "SuggestionWindow.h"
#include "TextDocument.h"

#include <QKeyEvent>
#include <QPainter>

namespace editor {

namespace {

// The dot belongs to the word, so a dotted path is found as one piece; marks keep a letter and its
// combining accents together.
bool inWord(char32_t c) { return c == U'.' || c == U'_' || QChar::isLetterOrNumber(c) || QChar::isMark(c); }

constexpr char16_t kEllipsis = u'\u2026';

// Cutting lists of code points and converting back here never splits a surrogate pair.
QString fromUcs4(const QList<uint>& chars)
{
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()), chars.size());
}

} // namespace

Completion::~Completion() = default;

std::pair<qint64, qint64> Completion::currentWord()
{
    // A word never crosses a line delimiter, so the caret's line holds all of it.
    const qint64 caret = mView.caret().caret();
    LineManager& table = mView.lines();
    TextLine line;
    {
        // Covers both lookups, so that the line number still fits the table when the line is
        // fetched.
        LinesLock lock(table);
        line = table.getLine(table.getLineNumberForOffset(caret, 0));
    }
    if (line.isNull())
        return {caret, 0};
    const QList<uint> chars = mView.text(line.Offset(), line.Length()).toUcs4();
    // Walks both ways from the caret in code points. With a line at 100 holding "a.bc d" and the
    // caret at 103, start goes from 3 to 0 and end to 4, giving offset 100 and length 4.
    const qint64 at = caret - line.Offset();
    qint64 start = at, end = at;
    while (start > 0 && inWord(chars.at(start - 1)))
        --start;
    while (end < chars.size() && inWord(chars.at(end)))
        ++end;
    return {line.Offset() + start, end - start};
}

bool Completion::fetchOptions()
{
    // Dropped first, so that each failing return below leaves no options of an earlier word
    // behind.
    mOptions.reset();
    const auto [offset, length] = currentWord();
    // A caret at the start of a word has nothing typed before it to complete.
    if (length == 0 || mView.caret().caret() == offset)
        return false;
    const QString prefix = mView.text(offset, length).trimmed();
    if (prefix.isEmpty() || prefix == QLatin1String("."))
        return false;
    if (optionsForPrefix)
        mOptions = optionsForPrefix(prefix);
    if (!mOptions)
        return false;
    if (mOptions->Options.isEmpty()) {
        mOptions.reset();
        return false;
    }
    mOptions->Prefix = prefix;
    // The part after the last dot: "app.win" gives "win", and "app." gives an empty component.
    mOptions->CurrentPathComponent = prefix.section(u'.', -1);
    return true;
}

void Completion::optionSelected(const QString& option)
{
    const CaretSelection& caret = mView.caret();
    // Without a query there is no typed component to complete: nothing is inserted.
    if (!option.isEmpty() && (caret.length() > 0 || mOptions)) {
        if (caret.length() > 0) {
            mView.replaceSelection(option);
        } else {
            const QString component = mOptions->CurrentPathComponent;
            // Replacing the typed component gives the word the option's own case.
            if (appliesStandardCase) {
                mView.replaceBeforeCaret(component.toUcs4().size(), option);
            } else {
                // Only the option's characters from index m on are inserted, so the typed ones
                // keep their case: with m = 3, "Window" adds "dow".
                const qint64 m = EditFieldGlobals::LongestCommonPrefixIndex(option, component);
                mView.replaceSelection(fromUcs4(option.toUcs4().mid(m)));
            }
        }
    }
    // Runs for an empty option too. The focus is left alone here because choiceMade gives it back
    // to the view.
    cancelled(false);
    mView.choiceMade();
}

void Completion::cancelled(bool focusBack)
{
    if (focusBack)
        mView.takeFocus();
    closeWindow();
}

// Cuts the message link and forgets the window, after which receiveMessage ignores anything it
// still sends. The window is not deleted here.
void Completion::closeWindow()
{
    if (mWindow)
        MessageCenter::unregisterForMessage(this, mWindow);
    mWindow = nullptr;
}

void Completion::manual()
{
    if (currentWord().second == 0)
        return;
    // A definite trailing suggestion is taken as it stands.
    if (!trailingSuggestion.isEmpty() && trailingSuggestion != QString(QChar(kEllipsis))) {
        // With several options this is their longest common prefix: the word grows as far as they
        // agree, and no list opens in this call. A bare ellipsis adds nothing, so it falls through
        // to the list.
        optionSelected(optionForTrailingSuggestion);
        return;
    }
    if (!fetchOptions())
        return;
    const QPointF at = mView.caretPoint();
    const QPoint origin = mView.screenOrigin();
    qint64 left = qint64(at.x() + origin.x()), top = qint64(at.y() + origin.y());
    const qint64 proposedLeft = left, proposedTop = top;
    // The callback gets the coordinates by reference and may have changed them before refusing,
    // hence the saved copies.
    if (!shouldDisplayAt || !shouldDisplayAt(left, top)) {
        left = proposedLeft;
        top = proposedTop;
    }
    // Must come before mWindow is overwritten, since it unregisters by the old pointer.
    closeWindow();
    auto* window = new SuggestionWindow;
    mWindow = window;
    // Registered before show, so that a request sent while the list opens is already answered.
    MessageCenter::registerForMessage(this, window);
    window->show(left, top);
}

void Completion::atLineEnd()
{
    fetchOptions();
    // An own reference keeps component valid below even if a call to the view leads to a new
    // query.
    const std::shared_ptr<AutocompleteOptions> options = mOptions;
    if (!options)
        return;
    const QString& component = options->CurrentPathComponent;
    if (options->Options.size() >= 2) {
        optionForTrailingSuggestion = options->LongestCommonPrefix;
        const QList<uint> lcp = options->LongestCommonPrefix.toUcs4();
        // The number of characters the common prefix has beyond the typed component: "wind" after
        // "wi" gives 2 and the suggestion "nd" with an ellipsis. At 0 or less only the ellipsis
        // remains.
        const qsizetype k = lcp.size() - component.toUcs4().size();
        trailingSuggestion = (k > 0 ? fromUcs4(lcp.mid(lcp.size() - k)) : QString()) + QChar(kEllipsis);
    } else if (options->Options.size() == 1) {
        const QString option = options->Options.first();
        const qint64 length = mView.textLength();
        // When the option is already the entire text, apart from case, there is nothing left to
        // suggest.
        if (length == TextDocument::charCount(option) && mView.text(0, length).compare(option, Qt::CaseInsensitive) == 0)
            return;
        optionForTrailingSuggestion = option;
        trailingSuggestion = fromUcs4(option.toUcs4().mid(EditFieldGlobals::LongestCommonPrefixIndex(option, component)));
    } else {
        return;
    }
    suggestionInsertionX = mView.caretPoint().x();
}

void Completion::selectionChanged()
{
    const CaretSelection& caret = mView.caret();
    // With a range selected the old suggestion stays stored, but paint does not draw it.
    if (!enabled || caret.length() > 0)
        return;
    trailingSuggestion.clear();
    bool atEnd = false;
    {
        // Released before atLineEnd, so the host's callback does not run under this lock.
        LinesLock lock(mView.lines());
        const TextLine line = mView.lines().getLine(caret.caretLine());
        atEnd = !line.isNull() && caret.caret() == line.Offset() + line.Length() - line.delimiterLength();
    }
    if (atEnd)
        atLineEnd();
    // Repainted even without a suggestion, to wipe the one drawn before.
    mView.invalidateLine(caret.caretLine());
}

void Completion::paint(QPainter& g, const QFont& font, double rowHeight, double ascent)
{
    const CaretSelection& caret = mView.caret();
    if (caret.length() > 0 || trailingSuggestion.isEmpty())
        return;
    const TextLine line = mView.lines().getLine(caret.caretLine());
    if (line.isNull() || !line.visible())
        return;
    const double y = mView.caretPoint().y();
    Color c = EditFieldGlobals::AdjustColorForDarkMode(0xAAAAAA);
    if (EditFieldGlobals::IsDarkMode()) {
        QColor q = EditFieldGlobals::toQColor(c);
        // Lightens each channel by 75 and caps it, as setRgb takes no value above 255: 200 becomes
        // 255, not 275.
        q.setRgb(std::min(q.red() + 75, 255), std::min(q.green() + 75, 255), std::min(q.blue() + 75, 255));
        c = EditFieldGlobals::fromQColor(q);
    }
    g.setFont(font);
    g.setPen(EditFieldGlobals::toQColor(c));
    // y is the bottom of the row, while drawText wants the baseline: for a bottom of 100, a row
    // height of 20 and an ascent of 15 that is 95.
    g.drawText(QPointF(suggestionInsertionX, y - (rowHeight - ascent)), trailingSuggestion);
}

// Turns the key into the text shouldTrigger expects, with fixed characters for Tab, Return, Enter
// and Escape, and filters out keys that must reach the view unasked.
bool Completion::offerKey(const QKeyEvent& event)
{
    if (!enabled || !shouldTrigger)
        return false;
    QString key = event.text();
    switch (event.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return false;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        key = QStringLiteral("\t");
        break;
    case Qt::Key_Return:
        key = QStringLiteral("\r");
        break;
    case Qt::Key_Enter:
        key = QString(QChar(3));
        break;
    case Qt::Key_Escape:
        key = QString(QChar(27));
        break;
    default:
        break;
    }
    // A modifier key alone is no key of its own; the edit commands are menu keys.
    if (key.isEmpty())
        return false;
    for (const QKeySequence::StandardKey command : {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut,
                                                     QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Redo}) {
        if (event.matches(command))
            return false;
    }
    // Queried before the callback, which is told whether there are options.
    const bool hasOptions = fetchOptions();
    if (!shouldTrigger(key, hasOptions))
        return false;
    // The key counts as taken from here on, even if manual finds nothing to show.
    manual();
    mView.redraw();
    return true;
}

void Completion::receiveMessage(Message& message)
{
    // Type and sender must both be the current window, so a late message from a replaced list is
    // dropped.
    if (!mWindow || message.MessageType() != mWindow || message.Sender() != mWindow)
        return;
    switch (message.Info(1).toLongLong()) {
    case SuggestionWindow::SuggestionCancelled:
        cancelled(message.Info(2).toBool());
        break;
    case SuggestionWindow::SuggestionOptionsRequested:
        // The reply travels back in the same message, as value 3; it may be a null pointer.
        message.AddInfo(3, QVariant::fromValue(mOptions));
        break;
    case SuggestionWindow::SuggestionKeyForwarded:
        // Typed first, so that the query below sees the changed word.
        mView.typeKey(message.Info(2).toString());
        fetchOptions();
        break;
    case SuggestionWindow::SuggestionOptionSubmitted:
        optionSelected(message.Info(2).toString());
        break;
    default:
        break;
    }
}

} // namespace editor
