#pragma once
// Desktop notifications: one banner titled with the program's name (or the given title) through
// the session bus's notification service (org.freedesktop.Notifications). Without a session bus
// or a service the call returns at once and shows nothing; it never waits for an answer.
#include <QString>

class NotificationClass {
public:
    // programName: the sender of the banners and their title when none is given.
    explicit NotificationClass(const QString& programName) : programName_(programName) {}
    virtual ~NotificationClass() = default;
    // Empty title: the program's name. An empty subtitle or text is left out.
    virtual void CreateNotification(const QString& title, const QString& subtitle, const QString& informativeText);

    // Summary and body as the notification service receives them.
    QString summaryOf(const QString& title) const;
    static QString bodyOf(const QString& subtitle, const QString& informativeText);

private:
    QString programName_;
};
