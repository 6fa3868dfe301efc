// Completing the word at the caret from the host's candidates.
#include "editor/SuggestionWindow.h"
#include "editor/ZideruVodeVidaz.h"

#include "editor/EditFieldGlobals.h"

#include <QKeyEvent>
#include <QPainter>

namespace editor {

namespace {

bool inWord(char32_t c) { return c == U'.' || c == U'_' || QChar::isLetterOrNumber(c) || QChar::isMark(c); }

constexpr char16_t kEllipsis = u'\u2026';

QString fromUcs4(const QList<uint>& chars)
{
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()), chars.size());
}

} // namespace

std::pair<qint64, qint64> ZideruVodeVidaz::CurrentWord()
{
    // A word never crosses a line delimiter, so the caret's line holds all of it.
    const TextLine line = lines().getLine(lines().getLineNumberForOffset(mCaret.caret(), 0));
    if (line.isNull())
        return {mCaret.caret(), 0};
    const QList<uint> chars = Text(line.Offset(), line.Length()).toUcs4();
    const qint64 at = mCaret.caret() - line.Offset();
    qint64 start = at, end = at;
    while (start > 0 && inWord(chars.at(start - 1)))
        --start;
    while (end < chars.size() && inWord(chars.at(end)))
        ++end;
    return {line.Offset() + start, end - start};
}

bool ZideruVodeVidaz::fetchAutocompleteOptions()
{
    mCurrentAutocompleteOptions.reset();
    const auto [offset, length] = CurrentWord();
    if (length == 0 || mCaret.caret() == offset)
        return false;
    const QString prefix = Text(offset, length).trimmed();
    if (prefix.isEmpty() || prefix == QLatin1String("."))
        return false;
    if (AutocompleteOptionsForPrefix)
        mCurrentAutocompleteOptions = AutocompleteOptionsForPrefix(prefix);
    if (!mCurrentAutocompleteOptions)
        return false;
    if (mCurrentAutocompleteOptions->Options.isEmpty()) {
        mCurrentAutocompleteOptions.reset();
        return false;
    }
    mCurrentAutocompleteOptions->Prefix = prefix;
    mCurrentAutocompleteOptions->CurrentPathComponent = prefix.section(u'.', -1);
    return true;
}

void ZideruVodeVidaz::AutocompleteOptionSelected(const QString& option)
{
    // Without a query there is no typed component to complete: nothing is inserted.
    if (!option.isEmpty() && (mCaret.length() > 0 || mCurrentAutocompleteOptions)) {
        if (mCaret.length() > 0) {
            setSelText(option);
        } else {
            const QString component = mCurrentAutocompleteOptions->CurrentPathComponent;
            if (AutocompleteAppliesStandardCase) {
                const qint64 n = component.toUcs4().size();
                private_replace(mCaret.caret() - n, n, option, true, CurrentEventID, false, false);
            } else {
                const qint64 m = EditFieldGlobals::LongestCommonPrefixIndex(option, component);
                setSelText(fromUcs4(option.toUcs4().mid(m)));
            }
        }
    }
    AutocompleteCancelled(false);
    // A completed closing keyword is indented like a typed one.
    autoIndentCaretLine(false);
    setFocus(Qt::OtherFocusReason);
    Redraw(false);
}

void ZideruVodeVidaz::AutocompleteCancelled(bool focusBack)
{
    if (focusBack)
        setFocus(Qt::OtherFocusReason);
    if (currentSuggestionWindow)
        MessageCenter::unregisterForMessage(this, currentSuggestionWindow);
    currentSuggestionWindow = nullptr;
}

void ZideruVodeVidaz::AutocompleteManual()
{
    if (CurrentWord().second == 0)
        return;
    // A definite trailing suggestion is taken as it stands.
    if (!trailingSuggestion.isEmpty() && trailingSuggestion != QString(QChar(kEllipsis))) {
        AutocompleteOptionSelected(OptionForTrailingSuggestion);
        return;
    }
    if (!fetchAutocompleteOptions())
        return;
    double x = 0, y = 0;
    XYAtCharPos(mCaret.caret(), mCaret.caretLine(), x, y);
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    qint64 left = qint64(x + origin.x()), top = qint64(y + origin.y());
    const qint64 proposedLeft = left, proposedTop = top;
    if (!ShouldDisplaySuggestionWindowAtPos || !ShouldDisplaySuggestionWindowAtPos(left, top)) {
        left = proposedLeft;
        top = proposedTop;
    }
    if (currentSuggestionWindow)
        MessageCenter::unregisterForMessage(this, currentSuggestionWindow);
    auto* window = new SuggestionWindow;
    currentSuggestionWindow = window;
    MessageCenter::registerForMessage(this, window);
    window->show(left, top);
}

void ZideruVodeVidaz::AutocompleteEOL()
{
    fetchAutocompleteOptions();
    const std::shared_ptr<AutocompleteOptions> options = mCurrentAutocompleteOptions;
    if (!options)
        return;
    const QString& component = options->CurrentPathComponent;
    if (options->Options.size() >= 2) {
        OptionForTrailingSuggestion = options->LongestCommonPrefix;
        const QList<uint> lcp = options->LongestCommonPrefix.toUcs4();
        const qsizetype k = lcp.size() - component.toUcs4().size();
        trailingSuggestion = (k > 0 ? fromUcs4(lcp.mid(lcp.size() - k)) : QString()) + QChar(kEllipsis);
    } else if (options->Options.size() == 1) {
        const QString option = options->Options.first();
        if (TextLength() == charCount(option) && Text().compare(option, Qt::CaseInsensitive) == 0)
            return;
        OptionForTrailingSuggestion = option;
        trailingSuggestion = fromUcs4(option.toUcs4().mid(EditFieldGlobals::LongestCommonPrefixIndex(option, component)));
    } else {
        return;
    }
    double x = 0, y = 0;
    XYAtCharPos(mCaret.caret(), mCaret.caretLine(), x, y);
    AutocompleteSuggestionInsertionX = x;
}

void ZideruVodeVidaz::selectionChangedForCompletion()
{
    if (!mEnableAutocomplete || mCaret.length() > 0)
        return;
    trailingSuggestion.clear();
    const TextLine line = lines().getLine(mCaret.caretLine());
    if (!line.isNull() && mCaret.caret() == line.Offset() + line.Length() - line.delimiterLength())
        AutocompleteEOL();
    InvalidateLine(mCaret.caretLine());
}

void ZideruVodeVidaz::paintTrailingSuggestion(QPainter& g)
{
    if (mCaret.length() > 0 || trailingSuggestion.isEmpty())
        return;
    const TextLine line = lines().getLine(mCaret.caretLine());
    if (line.isNull() || !line.visible())
        return;
    double x = 0, y = 0;
    XYAtCharPos(mCaret.caret(), mCaret.caretLine(), x, y);
    Color c = EditFieldGlobals::AdjustColorForDarkMode(0xAAAAAA);
    if (EditFieldGlobals::IsDarkMode()) {
        QColor q = EditFieldGlobals::toQColor(c);
        q.setRgb(std::min(q.red() + 75, 255), std::min(q.green() + 75, 255), std::min(q.blue() + 75, 255));
        c = EditFieldGlobals::fromQColor(q);
    }
    g.setFont(textFont());
    g.setPen(EditFieldGlobals::toQColor(c));
    g.drawText(QPointF(AutocompleteSuggestionInsertionX, y - (TextHeight() - fontStyle(false, false, false).metrics.ascent())),
               trailingSuggestion);
}

bool ZideruVodeVidaz::offerKeyToCompletion(const QKeyEvent* event)
{
    if (!mEnableAutocomplete || !ShouldTriggerAutocomplete)
        return false;
    QString key = event->text();
    switch (event->key()) {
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
        if (event->matches(command))
            return false;
    }
    const bool hasOptions = fetchAutocompleteOptions();
    if (!ShouldTriggerAutocomplete(key, hasOptions))
        return false;
    AutocompleteManual();
    Redraw(false);
    return true;
}

void ZideruVodeVidaz::handleSuggestionMessage(Message& message)
{
    if (message.Sender() != currentSuggestionWindow)
        return;
    switch (message.Info(1).toLongLong()) {
    case SuggestionWindow::SuggestionCancelled:
        AutocompleteCancelled(message.Info(2).toBool());
        break;
    case SuggestionWindow::SuggestionOptionsRequested:
        message.AddInfo(3, QVariant::fromValue(mCurrentAutocompleteOptions));
        break;
    case SuggestionWindow::SuggestionKeyForwarded: {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, message.Info(2).toString());
        keyPressEvent(&key);
        fetchAutocompleteOptions();
        break;
    }
    case SuggestionWindow::SuggestionOptionSubmitted:
        AutocompleteOptionSelected(message.Info(2).toString());
        break;
    default:
        break;
    }
}

} // namespace editor
