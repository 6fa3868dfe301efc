// What the running program opens on the desktop (documents, addresses, the saved PDF, the About
// window's mail link), on a desktop that opens nothing (no program for the kind installed): the
// user is told what could not be opened.
#include "ProgramApplication.h"

#include "app/App.h"
#include "app/MenuBar_Racesheet.h"
#include "mainwindow/win_mainwindow.h"
#include "services/Config.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QMessageBox>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace {
struct RefusingDesktop : DesktopServices {
    QList<QUrl>* asked;
    explicit RefusingDesktop(QList<QUrl>* list) : asked(list) {}
    bool openUrl(const QUrl& url) override
    {
        *asked << url;
        return false;
    }
};

// The text of the message box that action brings up (answered with its button), or "" when it
// brings up none; action returns once the box is answered.
QString messageOf(const std::function<void()>& action)
{
    QString told;
    ProgramApplication::answerNextWindow(
        [](QWidget* window) { return qobject_cast<QMessageBox*>(window) != nullptr; },
        [&](QWidget* window) {
            auto* box = static_cast<QMessageBox*>(window);
            told = box->text();
            box->buttons().value(0)->click();
        },
        5000);
    action();
    return told;
}
}

TEST(DesktopOpening, EachMenuItemNamesTheFileOrAddressTheDesktopCouldNotOpen)
{
    if (!ProgramApplication::runHere())
        return;
    const char* const items[] = {"mnu_manual", "mnu_docu", "mnu_web", "mnu_bugreport"};
    QList<QUrl> asked;
    QStringList told;
    const bool started = ProgramApplication::runProgram([&](class App& app, win_mainwindow&) {
        app.setDesktopServices(std::make_unique<RefusingDesktop>(&asked));
        for (const char* item : items)
            told << messageOf([&] { app.MenuBar()->item(QLatin1String(item))->trigger(); });
    });
    ASSERT_TRUE(started) << "the main window's initialisation did not finish";
    ASSERT_EQ(asked.size(), 4);
    ASSERT_EQ(told.size(), 4);
    struct Case {
        const char* item;
        QString named; // what the message must name
    } cases[] = {
        {"mnu_manual", QDir::toNativeSeparators(asked[0].toLocalFile())},
        {"mnu_docu", QDir::toNativeSeparators(asked[1].toLocalFile())},
        {"mnu_web", Config::value(QStringLiteral("timing_documents_url"))},
        {"mnu_bugreport", Config::value(QStringLiteral("support_address"))},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].item);
        EXPECT_FALSE(cases[i].named.isEmpty());
        EXPECT_TRUE(told[i].contains(cases[i].named)) << told[i].toStdString();
    }
    EXPECT_TRUE(asked[0].toLocalFile().endsWith("/RacesheetUserManual.pdf"));
    EXPECT_TRUE(asked[1].toLocalFile().endsWith("/RacesheetXMLdescription.pdf"));
    EXPECT_EQ(asked[3].scheme(), QStringLiteral("mailto"));
}

// The PDF shown after saving and the feedback link of the About window: the file by its path,
// the mail by its address alone (not the link with its subject), as the menu items name them.
TEST(DesktopOpening, TheSavedPdfAndTheAboutWindowsMailLinkAreNamedWhenNothingOpensThem)
{
    if (!ProgramApplication::runHere())
        return;
    const QString pdf = QDir::home().filePath(QStringLiteral("Saved reports/2627ALRS1234RS.pdf"));
    QList<QUrl> asked;
    QString toldPdf, toldMail;
    const bool started = ProgramApplication::runProgram([&](class App& app, win_mainwindow& w) {
        app.setDesktopServices(std::make_unique<RefusingDesktop>(&asked));
        toldPdf = messageOf([&] { w.services().pdf->open(QDir::toNativeSeparators(pdf)); });
        toldMail = messageOf([&] {
            ProgramApplication::answerNextWindow(
                [](QWidget* window) { return window->objectName() == QLatin1String("win_About"); },
                [](QWidget* about) {
                    QTest::mouseClick(about->findChild<QWidget*>(QStringLiteral("lbl_email")), Qt::LeftButton);
                    about->close();
                },
                5000);
            app.MenuBar()->item(QStringLiteral("HelpAbout"))->trigger(); // returns once the window has closed
        });
    });
    ASSERT_TRUE(started) << "the main window's initialisation did not finish";
    const QString address = Config::value(QStringLiteral("support_address"));
    EXPECT_EQ(toldPdf.toStdString(),
              ("No program could open the file\n" + QDir::toNativeSeparators(pdf) + "\n\nPlease open it by hand.").toStdString());
    EXPECT_EQ(toldMail.toStdString(), ("No mail program could be started for a message to\n" + address
                                       + "\n\nPlease write to this address by hand.").toStdString());
    ASSERT_EQ(asked.size(), 2); // both through the program's desktop
    EXPECT_EQ(asked[0], QUrl::fromLocalFile(pdf));
    EXPECT_EQ(asked[1].scheme(), QStringLiteral("mailto"));
    EXPECT_TRUE(asked[1].query().startsWith(QStringLiteral("subject="))) << asked[1].toString().toStdString();
}
