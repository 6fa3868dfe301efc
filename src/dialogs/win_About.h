#pragma once
// The About window: logo, program name, version and build, credits, the feedback link and the
// change log. One instance at a time (its owner keeps it in a OneWindow); shown modally by the
// About command, closed by its close button or a press on the window itself.
#include "services/ProgramVersion.h"

#include <QDialog>

class Canvas;
class DialogHost;
class Label;
class QTextBrowser;
namespace UserDialogs {
class Handler;
}

class win_About : public QDialog {
public:
    // Built and opened, not yet shown; deletes itself when closed. The feedback link opens through
    // host; messages tells the user when nothing opens it.
    win_About(DialogHost& host, UserDialogs::Handler& messages, ProgramVersion version);
    // Deleted on close: while it exists it is the open window.
    bool isClosed() const { return false; }

    Canvas* can_about() const;
    Label* lbl_feedback() const;
    Label* lbl_email() const;
    Label* lbl_aboutcopyright() const;
    Label* lbl_about2() const;
    Label* lbl_about1() const;
    Label* lbl_version() const;
    Label* lbl_sendemail() const;
    QTextBrowser* html_changelog() const;

    // "Version: 6.4.3 (Build 491)", with " Beta" for stage code 2.
    static QString VersionLine(const QString& versionNumber, qint64 build, qint64 stageCode);
    // mailto link to the address with the subject "Feedback Racesheet (Version v Build b)",
    // address and subject percent-encoded as URL components.
    static QString FeedbackLink(const QString& address, const QString& versionNumber, qint64 build);

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    void Layout();
    void _CreateControls0();
    void can_about_Opening();
    bool lbl_email_MouseDown();
    void lbl_email_Opening();
    void lbl_about1_Opening();
    void html_changelog_Opening();
    void Event_Opening();
    template <class T>
    T* control(const char* name) const;

    DialogHost& host_;
    UserDialogs::Handler& messages_;
    const ProgramVersion version_;
};
