#pragma once
// Message boxes and file dialogs as core code asks for them. The application installs the
// real dialogs at start-up; tests install their own. Without a handler a message is dropped
// and a file dialog answers as if the user had cancelled.
#include <QString>

namespace UserDialogs {

class Handler {
public:
    virtual ~Handler() = default;
    virtual void message(const QString& text) = 0;
    // Modal save dialog; returns the chosen native path or "" when cancelled.
    virtual QString saveFile(const QString& title, const QString& folder, const QString& suggestedName,
                             const QString& filter) = 0;
    // Modal open dialog; returns the chosen native path or "" when cancelled.
    virtual QString openFile(const QString& title, const QString& folder, const QString& filter) = 0;
};

// Not owned; pass nullptr to remove.
void install(Handler* handler);
void message(const QString& text);
QString saveFile(const QString& title, const QString& folder, const QString& suggestedName, const QString& filter);
QString openFile(const QString& title, const QString& folder, const QString& filter);

}
