/*
 * Gives each e-mail window test a temporary folder with its own settings file, log and report, and
 * points the process-wide state (AppState, ClassSettings, ClassLog) at them. EmailNoteWindows
 * creates the windows over a host whose answers are plain members, so a test steers a window by
 * assigning to them before it acts. Message texts and the exceptions handed to the main window's
 * error hook land in two lists that tests compare with what they expect. As the state outlives a
 * test, TearDown has to undo what SetUp put in place, windows first.
 */
#pragma once
// The e-mail windows over a settings file, a log and a main window of plain data in a private
// folder; message boxes are recorded, and the network answers as the test says.
#include "FakeDialogHost.h"
#include "support/PrintQString.h"
#include "dialogs/EmailHost.h"
#include "dialogs/EmailNoteWindows.h"
#include "dialogs/win_email.h"
#include "dialogs/win_emailguideline.h"
#include "dialogs/win_emailsend.h"
#include "dialogs/win_processing_macOS.h"
#include "mail/SmtpClient.h"
#include "services/AppState.h"
#include "services/ClassLog.h"
#include "services/ClassSettings.h"
#include "services/Config.h"
#include "services/ErrorHook.h"
#include "services/UserDialogs.h"
#include "report/ReportSession.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>
#include <gtest/gtest.h>


struct FakeEmailHost : EmailHost {
    QString codex = QStringLiteral("1234"), national;
    QStringList captions;
    bool network = true;
    enum class LookUp { Answer, Fail, Hold } lookUp = LookUp::Answer;
    QStringList lookedUp;
    std::function<void()> held; // the answer of a held look-up

    QString raceCodex() const override { return codex; }
    QString nationalRaceCodex() const override { return national; }
    void setContinueCaption(const QString& caption) override { captions << caption; }
    QString savefilename() const override { return appState().session->xml.savefilename; }
    QString emailattachement() const override { return appState().session->xml.emailattachement; }
    bool networkConnected() override { return network; }
    void lookUpHost(const QString& host, QObject* context, std::function<void(const QString&)> done) override
    {
        lookedUp << host;
        const QString address = lookUp == LookUp::Fail ? QString() : QStringLiteral("127.0.0.1");
        // The closure can outlive the window that asked, above all when it is held, so it checks
        // this pointer before it calls done.
        QPointer<QObject> alive(context);
        auto answer = [alive, done, address] {
            if (alive)
                done(address);
        };
        // In neither branch does done run inside lookUpHost: the caller returns first, and the
        // answer comes from a later turn of the event loop or from the test.
        if (lookUp == LookUp::Hold)
            held = answer;
        else
            QTimer::singleShot(0, context, answer);
    }
};

struct RecordedMessages : UserDialogs::Handler {
    QStringList shown;
    // Runs while the message is being reported, so a test can look at the window at just that
    // moment.
    std::function<void(const QString&)> onMessage;
    void message(const QString& text) override
    {
        shown << text;
        if (onMessage)
            onMessage(text);
    }
    QString saveTo;
    QString saveFile(const QString&, const QString&, const QString&, const QString&) override { return saveTo; }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
};

class EmailFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ClassLog::resetShared();
        ClassSettings::ClearItems();
        // The path has to be set before store() saves at the end of SetUp, so that the values land
        // in the private folder.
        ClassSettings::setSettingsfile(path(QStringLiteral("racesheet.xml")));
        qputenv("RACESHEET_CIPHER_KEY", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
        log = std::make_unique<ClassLog>(QString(), path(QStringLiteral("racesheet.log")), nullptr, LogClock{}, &main.errors);
        ClassLog::setLogDebug(1);
        appState().Log = log.get();
        settings = std::make_unique<ClassSettings>(appState().Log, &messages, ProgramVersion{appState().versionName, appState().versionNumber});
        appState().Settings = settings.get();
        // Built last of the three because it is handed the raw pointers of the log and the
        // settings; the optional makes this late construction possible.
        windows.emplace(host, main, messages, log.get(), settings.get());
        // Captures this, so TearDown clears it before the fixture goes.
        main.errors.handler = [this](const std::exception& e, const QString& where) {
            errors << where + QStringLiteral(": ") + QString::fromUtf8(e.what());
        };
        // Window positions expected in the tests are worked out from this frame, 900 by 670 at
        // (100, 100).
        main.frame = QRect(100, 100, 900, 670);
        appState().session->xml.savefilename = QStringLiteral("1234");
        appState().session->xml.emailattachement = path(QStringLiteral("2627ALRS1234RS.xml"));
        QFile report(appState().session->xml.emailattachement);
        ASSERT_TRUE(report.open(QIODevice::WriteOnly));
        report.write("<?xml version=\"1.0\"?>\n<Zevresults/>\n");
        report.close();
        store({{"emailadress", "official@club.example"},
               {"emailsmtpserver", "smtp.club.example"},
               {"emailsmtpport", "587"},
               {"emailuser", "official"},
               {"emailpassword", "secret pw"},
               {"emailautentification", qint64(1)},
               {"emailconnectionsecurity", qint64(2)},
               {"emailconnectiontype", qint64(0)},
               {"emailcc", "td@club.example"},
               {"sector", "AL"},
               {"logdebug", qint64(1)}});
    }
    void TearDown() override
    {
        // Open windows go before the settings and the log they were given. Deleting a null pointer
        // does nothing, so windows that were not opened need no check.
        for (QWidget* w : {static_cast<QWidget*>(windows->findEmail()), static_cast<QWidget*>(windows->findQuestion()),
                           static_cast<QWidget*>(windows->findGuideline())})
            delete w;
        main.errors.handler = nullptr;
        appState().Settings = nullptr;
        appState().Log = nullptr;
        appState().session->xml.emailattachement.clear();
        // The settings object was constructed with the log's pointer and is therefore released
        // first.
        settings.reset();
        ClassSettings::setSettingsfile(QString());
        ClassSettings::ClearItems();
        log.reset();
        ClassLog::resetShared();
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // Values into the dictionary and the settings file (the windows read the file again).
    void store(const std::initializer_list<std::pair<const char*, QVariant>>& values)
    {
        for (const auto& [key, value] : values)
            ClassSettings::SetItem(QLatin1String(key), value);
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_TRUE(settings->SavePrefs(3));
    }

    // The e-mail window as the main window opens it, shown (not modally).
    win_email* openEmail()
    {
        win_email* w = windows->email();
        w->show();
        return w;
    }

    // The log's entries (after the time stamp) from the given source.
    QStringList logLines(const QString& source) const
    {
        QFile f(path(QStringLiteral("racesheet.log")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList out;
        const QString marker = QStringLiteral(" | ") + source + QStringLiteral(" || ");
        for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
            const qsizetype at = line.indexOf(marker);
            if (at >= 0) {
                // Searches backwards from the source for the entry's type in brackets, so brackets
                // in the message text do not matter. An entry of type [DEBUG] with the text "start
                // sending email" comes out as "[DEBUG] start sending email".
                const qsizetype type = line.lastIndexOf(QLatin1Char('['), at);
                out << line.mid(type, line.indexOf(QLatin1Char(']'), type) - type + 1) + QLatin1Char(' ')
                        + line.mid(at + marker.size());
            }
        }
        return out;
    }

    // Runs events until the condition holds (or the time is up).
    static bool waitFor(const std::function<bool()>& condition, int ms = 5000)
    {
        return QTest::qWaitFor(condition, ms);
    }

    // Members are destroyed in reverse order: the folder outlasts the others, and windows goes
    // before the host, main window and messages it refers to.
    QTemporaryDir dir;
    std::unique_ptr<ClassLog> log;
    std::unique_ptr<ClassSettings> settings;
    RecordedMessages messages;
    QStringList errors;
    FakeDialogHost main;
    FakeEmailHost host;
    std::optional<EmailNoteWindows> windows; // over the log and settings of SetUp
};
