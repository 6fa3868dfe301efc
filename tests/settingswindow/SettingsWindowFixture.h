/*
 * Gives each test a real settings window whose surroundings are under the test's control. A test
 * stores values in a settings file in a temporary folder, opens the window on that file, works its
 * controls, and then looks at what the scripted host recorded, what the files hold and which
 * errors were reported. The log, the settings and the application state are shared by the whole
 * process, so they are set up before each test and taken down after it. Whatever the window should
 * find must be in place before it is opened.
 */
#pragma once
// A settings window over a scripted host, with its own settings file and log file.
#include "mainwindow/DarkAppearance.h"
#include "settingswindow/SettingsWindowHost.h"
#include "settingswindow/TabPanel.h"
#include "settingswindow/win_settings.h"
#include "support/TestLists.h"

#include "report/ClassRacesheetCheck.h"
#include "report/ReportSession.h"
#include "data/ClassDatabaseOperation.h"
#include "services/AppState.h"
#include "services/ClassFormats.h"
#include "services/ClassLog.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "support/TestErrors.h"
#include "widgets/Controls.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPalette>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// Stands in for the main window, the dialogs and the desktop. Calls are recorded and questions
// answered from fields the test sets beforehand, so nothing waits for a user. The lists grow over
// the whole test; one that opens several windows clears them itself.
struct ScriptedSettingsHost : SettingsWindowHost {
    QStringList messages;
    QStringList questions;
    bool answer = false; // the confirmation's answer: true = the action
    // An empty text plays a file dialog that was left without a choice.
    QString fileAnswer;
    QString fileFolder;
    QStringList opened;
    bool opens = true; // whether the desktop has a program for the file
    int page = 0;
    QString caption, title;
    QList<qint64> navigation;
    int disciplineCalls = 0;
    QRect frame;
    bool busy = false;       // the busy window is shown
    qint64 mainLoading = 0;  // the main window's busy step

    void message(QWidget*, const QString& text) override { messages << text; }
    // Joins the text and both button captions with "|", so that one comparison covers the wording
    // of all three, as in "Delete log?|Delete|Cancel".
    bool confirm(QWidget*, const QString& text, const QString& action, const QString& cancel) override
    {
        questions << text + "|" + action + "|" + cancel;
        return answer;
    }
    QString openFile(const QString&, const QString& folder, const QString&) override
    {
        fileFolder = folder;
        return fileAnswer;
    }
    bool openExternally(const QString& path) override
    {
        opened << path;
        return opens;
    }
    QRect mainWindowFrame() const override { return frame; }
    int mainWindowPage() const override { return page; }
    void setContinueCaption(const QString& c) override { caption = c; }
    void setReportTitle(const QString& t) override { title = t; }
    void Set_NavigationButton(qint64 p) override { navigation << p; }
    void Set_DisciplineParameter() override
    {
        ++disciplineCalls;
        // Keeps the open state as it is at the time of the call, which lets a test check the
        // order: setMainWindowOpen(1), this call, then setMainWindowOpen(0) give {1} here and {1,
        // 0} in mainOpenHistory.
        disciplineOpen << mainOpen;
    }
    void setMainWindowOpen(qint64 open) override
    {
        mainOpen = open;
        mainOpenHistory << open;
    }
    void setMainWindowLoading(qint64 step) override { mainLoading = step; }
    void showBusy() override { busy = true; }
    void closeBusy() override
    {
        busy = false;
        // Closing also takes the step back to 0, so a test that wants to see the step must read it
        // while the busy window is up.
        mainLoading = 0;
    }
    void refillMainWindowLists(bool brands) override { refills << brands; }
    void setDeviceCategory(const QList<qint64>& codes) override { deviceCategory = codes; }
    void showAddTimingCompany(PopupMenu* brand) override
    {
        added << "company " + brand->objectName();
        // Copies the categories now, because the next setDeviceCategory() replaces them.
        addedCategories << deviceCategory;
    }
    void showAddTimingDevice(PopupMenu* model, PopupMenu*, const QString& companyId) override
    {
        added << "device " + model->objectName() + " " + companyId;
        addedCategories << deviceCategory;
    }
    // Records no categories, so after this call the entries of added and addedCategories no longer
    // match index by index.
    void showAddResultCompany(PopupMenu* software) override { added << "result " + software->objectName(); }
    QStringList added;
    // The categories set last, and those each add window found when it opened.
    QList<qint64> deviceCategory;
    QList<QList<qint64>> addedCategories;
    qint64 mainOpen = 0;
    QList<qint64> mainOpenHistory, disciplineOpen;
    QList<bool> refills;
};

// Builds a fresh log, settings store and host for each test. The window is given pointers to the
// first two, which is why it is the first thing to go in TearDown().
class SettingsWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Made once and left in place for the rest of the run; an object that is already there is
        // kept.
        if (!appState().Formats)
            appState().Formats = new ClassFormats(&testErrors());
    }
    void SetUp() override
    {
        ClassLog::resetShared();
        ClassSettings::ClearItems();
        // Must come before the ClassSettings object is made, since its constructor reads the file
        // named here.
        ClassSettings::setSettingsfile(dir.filePath("racesheet.xml"));
        qputenv("RACESHEET_CIPHER_KEY", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
        log = std::make_unique<ClassLog>(QString(), logPath(), nullptr, logClock, &testErrors());
        // Set at this point because the next line passes appState().Log on to the settings.
        appState().Log = log.get();
        settings = std::make_unique<ClassSettings>(appState().Log, nullptr, ProgramVersion{appState().versionName, appState().versionNumber});
        appState().Settings = settings.get();
        // The handler refers to this fixture object, which lives for one test only, so TearDown()
        // has to remove it.
        testErrors().handler = [this](const std::exception& e, const QString& where) {
            errors << where + ": " + QString::fromUtf8(e.what());
        };
    }
    void TearDown() override
    {
        w.reset();
        testErrors().handler = nullptr;
        // The shared pointers are cleared before their objects go. The log itself is destroyed
        // with the fixture's members, after the settings that were given its pointer.
        appState().Settings = nullptr;
        appState().Log = nullptr;
        settings.reset();
        ClassSettings::setSettingsfile(QString());
        ClassSettings::ClearItems();
        ClassLog::resetShared();
    }

    // Writes stored values into the settings file, then opens a window on it.
    void store(const QList<std::pair<QString, QVariant>>& values)
    {
        // Adds to the items already in memory, so the file also receives those. After ClearItems()
        // and Define_Settings(), store({}) writes just the defaults.
        for (const auto& [k, v] : values)
            ClassSettings::SetItem(k, v);
        ASSERT_TRUE(settings->SavePrefs(3)); // writes Items as they stand
    }
    void openWindow()
    {
        const AppState& s = appState();
        // The services are taken from the application state at this moment, so a test that needs a
        // database must set it beforehand. The session is dereferenced here and must exist.
        w = std::make_unique<win_settings>(
            host, SettingsWindowServices{s.Log, s.Settings, s.Databaseoperation, s.Formats, s.RacesheetCheck,
                                         testPickerState(), s.session->race, testErrors()});
    }
    QString logPath() const { return dir.filePath("racesheet.log"); }
    QByteArray logBytes() const
    {
        QFile f(logPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void press(QWidget* w, int key = Qt::Key_Return)
    {
        w->setFocus();
        QTest::keyClick(w, Qt::Key(key));
    }

    // Opens the window in the light and the dark appearance and grabs the pages (0-based); the
    // pictures go to the folder RACESHEET_SHOTS names, when it names one.
    void renderPages(const QList<int>& pages, const QString& prefix, const std::function<void()>& prepare = {})
    {
        // Fusion draws with the application's palette, so the palette set below decides the
        // colours.
        QApplication::setStyle(QStyleFactory::create("Fusion"));
        const QPalette light = QApplication::palette();
        const QString out = qEnvironmentVariable("RACESHEET_SHOTS");
        for (const bool dark : {false, true}) {
            QApplication::setPalette(dark ? DarkAppearance::palette() : QApplication::style()->standardPalette());
            openWindow();
            if (prepare)
                prepare();
            w->show();
            for (int page : pages) {
                w->tab_settings()->setSelectedPanelIndex(page);
                const QImage shot = w->grab().toImage();
                // The picture is measured in device pixels: at a ratio of 2 it is 1620 by 1140.
                EXPECT_EQ(shot.size(), QSize(810, 570) * shot.devicePixelRatio());
                // The pixel lies in the margin outside the tab panel, so it shows the window's
                // background; a lightness below 128 counts as dark.
                EXPECT_EQ(shot.pixelColor(5, 5).lightness() < 128, dark) << "page " << page;
                if (!out.isEmpty())
                    shot.save(QStringLiteral("%1/%2%3-%4.png").arg(out, prefix).arg(page + 1).arg(dark ? "dark" : "light"));
            }
            // The next round needs a window built under the other palette.
            w.reset();
        }
        QApplication::setPalette(light);
    }

    // Declared first and so destroyed last: the folder outlives the log and the settings, whose
    // files are in it.
    QTemporaryDir dir;
    LogClock logClock; // the clock of the log made in SetUp
    std::unique_ptr<ClassLog> log;
    std::unique_ptr<ClassSettings> settings;
    ScriptedSettingsHost host;
    std::unique_ptr<win_settings> w;
    QStringList errors;
};
