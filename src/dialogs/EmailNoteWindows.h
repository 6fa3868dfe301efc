#pragma once
// The windows after a saved report, one of each kind at a time: the e-mail window, the question
// whether to send and the guideline, over the program's EmailHost, DialogHost and message boxes,
// its log and its settings store (either may be missing: nothing is logged, read or written then).
#include "dialogs/OneWindow.h"
#include "services/UserDialogs.h"

class ClassLog;
class ClassSettings;
class DialogHost;
class EmailHost;
class win_email;
class win_emailguideline;
class win_emailsend;

class EmailNoteWindows {
public:
    EmailNoteWindows(EmailHost& host, DialogHost& dialogs, UserDialogs::Handler& messages, ClassLog* log,
                     ClassSettings* settings)
        : host_(host), dialogs_(dialogs), messages_(messages), log_(log), settings_(settings)
    {
    }

    // The open window of the kind, else a new one: built and opened, not yet shown.
    win_email* email();
    win_emailsend* question();
    win_emailguideline* guideline();
    // The open window of the kind, or nullptr.
    win_email* findEmail() const;
    win_emailsend* findQuestion() const;
    win_emailguideline* findGuideline() const;

    // The window of the kind shown modally, without a parent window; returns when it has closed.
    void showEmail();
    void showQuestion();
    void showGuideline();

private:
    EmailHost& host_;
    DialogHost& dialogs_;
    UserDialogs::Handler& messages_;
    ClassLog* log_;
    ClassSettings* settings_;
    OneWindow<win_email> email_;
    OneWindow<win_emailsend> question_;
    OneWindow<win_emailguideline> guideline_;
};
