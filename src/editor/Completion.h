// Completing the word at the caret from the host's candidates: the options for the word, the
// pop-up list of them (a SuggestionWindow, talked to through messages), a choice put into the
// text, and the trailing suggestion painted in grey after a caret at a line's end. The view it
// completes in answers through CompletionView.
#pragma once

#include "CaretSelection.h"
#include "LineManager.h"
#include "Message.h"

#include <QPoint>
#include <QPointF>
#include <QString>

#include <functional>
#include <memory>

class QFont;
class QKeyEvent;
class QPainter;

namespace editor {

struct AutocompleteOptions;

// What completion reads and changes in its view.
class CompletionView {
public:
    virtual ~CompletionView() = default;
    virtual LineManager& lines() = 0;
    virtual const CaretSelection& caret() const = 0;
    virtual QString text(qint64 offset, qint64 length) = 0;
    virtual qint64 textLength() = 0;
    // The caret's x and the bottom of its row in view pixels; the view's top-left on the screen.
    virtual QPointF caretPoint() = 0;
    virtual QPoint screenOrigin() = 0;
    // A choice goes in over the selection, or over the n characters before the caret (within
    // the typing's undo step).
    virtual void replaceSelection(const QString& text) = 0;
    virtual void replaceBeforeCaret(qint64 n, const QString& text) = 0;
    // After a choice: the caret's line indented as a typed one, the focus back, a repaint.
    virtual void choiceMade() = 0;
    virtual void takeFocus() = 0;
    // A key the list passed on, typed as if pressed in the view.
    virtual void typeKey(const QString& text) = 0;
    virtual void invalidateLine(qint64 line) = 0;
    virtual void redraw() = 0;
};

class Completion final : public MessageReceiver {
public:
    explicit Completion(CompletionView& view) : mView(view) {}
    ~Completion() override;

    bool enabled = false;
    bool appliesStandardCase = true;
    // The host's candidates for a word (a dotted path); none or no options: no completion.
    std::function<std::shared_ptr<AutocompleteOptions>(const QString& prefix)> optionsForPrefix;
    // Offered every key but deletions, arrows and the scrolling keys (text, has options):
    // true starts a completion and the key is not typed.
    std::function<bool(const QString& key, bool hasOptions)> shouldTrigger;
    // May move the proposed screen place of the list; true keeps what it left.
    std::function<bool(qint64& x, qint64& y)> shouldDisplayAt;
    // The rest of the likely completion, the option it stands for, and where it is painted.
    QString trailingSuggestion;
    QString optionForTrailingSuggestion;
    double suggestionInsertionX = 0;

    // The word of word characters and "." around the caret: offset and length.
    std::pair<qint64, qint64> currentWord();
    // Asks the host for the options of the word before the caret; true when there are some.
    bool fetchOptions();
    std::shared_ptr<AutocompleteOptions> options() const { return mOptions; }
    QObject* window() const { return mWindow; }
    void optionSelected(const QString& option);
    void cancelled(bool focusBack);
    // Opens the list of the options for the word before the caret.
    void manual();
    // The trailing suggestion for a caret at a line's end.
    void atLineEnd();
    // Every selection change: the trailing suggestion anew.
    void selectionChanged();
    // The key's part before it is typed: true when it started a completion (the key is taken).
    bool offerKey(const QKeyEvent& event);
    // The trailing suggestion after the caret, in font, on rows of rowHeight.
    void paint(QPainter& g, const QFont& font, double rowHeight, double ascent);

    void receiveMessage(Message& message) override;

private:
    void closeWindow();

    CompletionView& mView;
    std::shared_ptr<AutocompleteOptions> mOptions;
    QObject* mWindow = nullptr;
};

} // namespace editor
