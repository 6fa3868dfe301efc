// The pop-up list of completion options. It talks to the editor only through messages whose
// type and sender are the window: item 1 the kind, item 2 the argument, item 3 the reply.
#pragma once

#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <memory>

class QListWidget;

namespace editor {

struct AutocompleteOptions {
    QStringList Options;
    QString LongestCommonPrefix;
    QString Prefix;
    QString CurrentPathComponent;
};

class SuggestionWindow : public QWidget {
    Q_OBJECT
public:
    enum SuggestionMessageKind : qint64 {
        SuggestionCancelled = 1,
        SuggestionOptionsRequested = 2,
        SuggestionKeyForwarded = 3,
        SuggestionOptionSubmitted = 4,
    };
    static constexpr int kRowHeight = 16;

    SuggestionWindow();

    // Asks for the options; without any the window stays hidden.
    void show(qint64 x, qint64 y);
    QListWidget* optionList() const { return list; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::shared_ptr<AutocompleteOptions> requestOptions();
    void loadSuggestions(const QStringList& options);
    void cancel(bool focusBack);
    void submit(const QString& option);

    QListWidget* list;
    QTimer closer;
    bool optionSubmitted = false;
};

} // namespace editor

Q_DECLARE_METATYPE(std::shared_ptr<editor::AutocompleteOptions>)
