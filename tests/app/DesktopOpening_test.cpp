// The menu items that open a document or an address in the running program, on a desktop that
// opens nothing (no program for the kind installed): the user is told what could not be opened.
#include "ProgramApplication.h"

#include "app/App.h"
#include "app/MenuBar_Racesheet.h"
#include "services/Config.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QMessageBox>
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
        for (const char* item : items) {
            const qsizetype before = told.size();
            ProgramApplication::answerNextWindow(
                [](QWidget* window) { return qobject_cast<QMessageBox*>(window) != nullptr; },
                [&](QWidget* window) {
                    auto* box = static_cast<QMessageBox*>(window);
                    told << box->text();
                    box->buttons().value(0)->click();
                },
                5000);
            app.MenuBar()->item(QLatin1String(item))->trigger(); // returns once the message is answered
            if (told.size() == before)
                told << QString(); // nothing was said
        }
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
