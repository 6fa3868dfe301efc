#pragma once
// A main window, desktop and error handler for the auxiliary windows, as plain data, and
// recorded message boxes.
#include "dialogs/DialogHost.h"
#include "services/UserDialogs.h"
#include "support/TestErrors.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QUrl>
#include <stdexcept>

struct FakeDialogHost : DialogHost {
    QRect frame{100, 50, 900, 700};
    QHash<QString, QRect> controls{
        {QStringLiteral("txt_date"), {440, 108, 80, 22}},
        {QStringLiteral("btn_synchelp"), {192, 158, 22, 22}},
        {QStringLiteral("btn_timerstarthelp"), {158, 172, 22, 22}},
        {QStringLiteral("btn_photofinishhelp"), {158, 396, 22, 22}},
    };
    QString dateText = QStringLiteral("1.1.2020");
    int codexFocus = 0;
    int mainShown = 0;
    qint64 loadingValue = 0;
    QList<QUrl> opened;
    bool opens = true; // false: the desktop has no program for any link
    QStringList calls; // the order of the calls that change the main window

    QRect mainWindowFrame() const override { return frame; }
    QRect mainWindowControl(const QString& name) const override
    {
        if (!controls.contains(name))
            throw std::out_of_range("no control " + name.toStdString());
        return controls.value(name);
    }
    void setDateText(const QString& text) override
    {
        dateText = text;
        calls << QStringLiteral("date");
    }
    void focusRaceCodex() override
    {
        ++codexFocus;
        calls << QStringLiteral("focus");
    }
    void showMainWindow() override
    {
        ++mainShown;
        calls << QStringLiteral("show");
    }
    qint64 loading() const override { return loadingValue; }
    void setLoading(qint64 value) override { loadingValue = value; }
    bool openUrl(const QUrl& url) override
    {
        opened << url;
        return opens;
    }
    TestErrors errors; // the windows' error handler
    void report(const std::exception& e, const QString& location) override { errors.report(e, location); }
};

// Message boxes that record their texts and file dialogs that answer as if cancelled.
struct RecordedUserDialogs : UserDialogs::Handler {
    QStringList shown;
    void message(const QString& text) override { shown << text; }
    QString saveFile(const QString&, const QString&, const QString&, const QString&) override { return {}; }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
};
