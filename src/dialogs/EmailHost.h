#pragma once
// What the e-mail windows need of the program besides the main window's place (DialogHost):
// the two codex fields and the wizard button of the main window, and the network. The
// application implements it; tests give their own.
#include <QString>
#include <functional>

class QObject;

class EmailHost {
public:
    virtual ~EmailHost() = default;

    // The main window's txt_racecodex and txt_NATracecodex, as they stand.
    virtual QString raceCodex() const = 0;
    virtual QString nationalRaceCodex() const = 0;
    // Caption of the main window's btn_wizard_continue_ok.
    virtual void setContinueCaption(const QString& caption) = 0;
    // The report file saved last: its codex (the subject's end) and its path; "" before a save.
    virtual QString savefilename() const = 0;
    virtual QString emailattachement() const = 0;

    // Whether the computer has a network connection (a running interface besides loopback).
    virtual bool networkConnected() = 0;
    // Looks the host name up without holding the caller: done gets its first address as text,
    // or "" when the name does not resolve, later on the user-interface thread. Nothing arrives
    // once context is gone.
    virtual void lookUpHost(const QString& host, QObject* context, std::function<void(const QString&)> done) = 0;
};
