// Completing the word at the caret from the host's candidates.
#include "editor/SuggestionWindow.h"
#include "editor/ZideruVodeVidaz.h"

#include "editor/EditFieldGlobals.h"

#include <QKeyEvent>

namespace editor {

namespace {

bool inWord(char32_t c) { return c == U'.' || c == U'_' || QChar::isLetterOrNumber(c) || QChar::isMark(c); }

} // namespace

std::pair<qint64, qint64> ZideruVodeVidaz::CurrentWord()
{
    // A word never crosses a line delimiter, so the caret's line holds all of it.
    const TextLine line = lines().getLine(lines().getLineNumberForOffset(mCaretPos, 0));
    if (line.isNull())
        return {mCaretPos, 0};
    const QList<uint> chars = Text(line.Offset(), line.Length()).toUcs4();
    const qint64 at = mCaretPos - line.Offset();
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
    if (length == 0 || mCaretPos == offset)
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
    if (!option.isEmpty() && (mSelLength > 0 || mCurrentAutocompleteOptions)) {
        if (mSelLength > 0) {
            setSelText(option);
        } else {
            const QString component = mCurrentAutocompleteOptions->CurrentPathComponent;
            if (AutocompleteAppliesStandardCase) {
                const qint64 n = component.toUcs4().size();
                private_replace(mCaretPos - n, n, option, true, CurrentEventID, false, false);
            } else {
                const qint64 m = EditFieldGlobals::LongestCommonPrefixIndex(option, component);
                const QList<uint> rest = option.toUcs4().mid(m);
                setSelText(QString::fromUcs4(reinterpret_cast<const char32_t*>(rest.constData()), rest.size()));
            }
        }
    }
    AutocompleteCancelled(true);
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
    if (!fetchAutocompleteOptions())
        return;
    double x = 0, y = 0;
    XYAtCharPos(mCaretPos, mCaretline, x, y);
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
