// The PDF writer's messages and questions reach the user in the running program.
#include "ProgramApplication.h"

#include "app/App.h"
#include "mainwindow/win_mainwindow.h"
#include "report/ClassRacesheetCheck.h"
#include "services/AppResources.h"
#include "services/AppState.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// The cast gives null for a window of another kind, so the poll can offer every visible window
// here. Only the main text is matched, and only its start, so a caller can pick a box whose text
// goes on with a path, as "Input file" does.
bool isBoxSaying(QWidget* window, const QString& start)
{
    auto* box = qobject_cast<QMessageBox*>(window);
    return box && box->text().startsWith(start);
}

QStringList captions(QMessageBox* box)
{
    QStringList out;
    for (QAbstractButton* b : box->buttons())
        out << b->text();
    // The order of a message box's buttons follows the platform's layout; sorted, the list
    // compares as "Cancel, Continue" everywhere.
    out.sort();
    return out;
}
}

// A template that can't be had: the library's error question, then the writer's own message.
TEST(PdfMessages, AMissingTemplateIsAskedAboutAndThenToldToTheUser)
{
    if (!ProgramApplication::runHere())
        return;
    // noResources stays empty: as the resource folder it makes the look-up of the template fail,
    // while dir takes the output.
    QTemporaryDir dir, noResources;
    ASSERT_TRUE(dir.isValid() && noResources.isValid());
    const QString target = dir.filePath("report.pdf");
    // Filled by the answers below and checked after the event loop has ended; one that is still
    // empty then means its window never came.
    QString question, explanation, message;
    QStringList buttons;
    const bool started = ProgramApplication::runProgram([&](class App&, win_mainwindow& w) {
        // Set only now, when the main window is initialised, so the start itself still ran with
        // the usual resources.
        qputenv("RACESHEET_RESOURCES", QFile::encodeName(noResources.path()));
        AppResources::resetCaches();
        appState().RacesheetCheck->Define_Racesheet(); // the report model as the check leaves it
        // All three answers are armed before SavePDF, because it doesn't return while a modal
        // dialog is open and the polls run from that dialog's event loop. Their conditions exclude
        // each other, so none can take another's window. The time-out of each, 20000 ms by
        // default, counts from here and not from the window before.
        ProgramApplication::answerNextWindow(
            [](QWidget* window) { return qobject_cast<QFileDialog*>(window) != nullptr; },
            [&](QWidget* window) { ProgramApplication::saveAs(window, target); });
        ProgramApplication::answerNextWindow(
            [](QWidget* window) { return isBoxSaying(window, "An error occurred"); },
            [&](QWidget* window) {
                // isBoxSaying has already checked the type, so the static cast holds.
                auto* box = static_cast<QMessageBox*>(window);
                question = box->text();
                explanation = box->informativeText();
                buttons = captions(box);
                // Continue, not Cancel: the writer's own message, expected next, comes after this
                // choice.
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == "Continue")
                        b->click();
            });
        ProgramApplication::answerNextWindow(
            [](QWidget* window) { return isBoxSaying(window, "Input file"); },
            [&](QWidget* window) {
                auto* box = static_cast<QMessageBox*>(window);
                message = box->text();
                box->buttons().value(0)->click();
            });
        w.SavePDF(); // as the outputs menu calls it once the check has passed
        qunsetenv("RACESHEET_RESOURCES");
        AppResources::resetCaches();
    });
    ASSERT_TRUE(started) << "the main window's initialisation did not finish";
    EXPECT_EQ(question.toStdString(), "An error occurred while processing your PDF code.");
    EXPECT_TRUE(explanation.startsWith("Error: ")) << explanation.toStdString();
    EXPECT_EQ(buttons.join(", ").toStdString(), "Cancel, Continue");
    // The missing resource file, with its folder.
    EXPECT_EQ(message.toStdString(),
              ("Input file \"" + QDir::toNativeSeparators(noResources.filePath("zev_template_p.pdf")) + "\" not found!")
                  .toStdString());
    // The user chose a target and pressed Continue, yet no file may be left there.
    EXPECT_FALSE(QFile::exists(target));
}
