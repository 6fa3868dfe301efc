#pragma once
// The XML viewers' outside world as the application provides it: the main window and its form,
// a Qt caution dialog and the application's window placement.
#include "dialogs/XmlViewerHost.h"

class DialogHost;
class OpenWindows;

class AppXmlViewerHost : public XmlViewerHost {
public:
    // The main window's place as the auxiliary windows see it.
    AppXmlViewerHost(DialogHost& dialogs, const OpenWindows& windows) : dialogs_(dialogs), windows_(windows) {}
    QRect mainWindowFrame() const override;
    FormView& form() override;
    qint64 openIssueCount() const override;
    void showEventDataPage() override;
    void showMainWindow() override;
    bool ask(const QString& message, const QString& action, const QString& cancel) override;
    void setWindowPosition(QWidget* window, qint64 top, qint64 left, qint64 height, qint64 width) override;

private:
    DialogHost& dialogs_;
    const OpenWindows& windows_;
};
