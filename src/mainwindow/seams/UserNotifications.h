#pragma once
// The desktop's notifications: one banner per call, sent and forgotten.
#include "services/NotificationClass.h"

#include <QString>

class UserNotifications {
public:
    virtual ~UserNotifications() = default;
    // Empty title: the program's name; an empty subtitle or text is left out.
    virtual void CreateNotification(const QString& title, const QString& subtitle, const QString& text) = 0;
};

// A new notification object for every banner, through the desktop's notification service.
class DesktopNotifications : public UserNotifications {
public:
    explicit DesktopNotifications(const QString& programName = QString()) : programName_(programName) {}
    void CreateNotification(const QString& title, const QString& subtitle, const QString& text) override
    {
        NotificationClass(programName_).CreateNotification(title, subtitle, text);
    }

private:
    QString programName_;
};
