#pragma once
// Message boxes and file dialogs as core code asks for them. The application hands its dialogs
// to what it builds; tests hand their own. Code handed no dialogs drops a message and answers a
// file dialog as if the user had cancelled.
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

}
