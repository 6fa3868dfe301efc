// File > "Save RS XML draft" in the running program: the menu item writes the form as a draft
// through the save dialog.
#include "ProgramApplication.h"

#include "app/App.h"
#include "app/MenuBar_Racesheet.h"
#include "mainwindow/win_mainwindow.h"
#include "report/FormView.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(SaveDraftCommand, TheMenuItemSavesTheFormAsADraftWhereTheUserChooses)
{
    if (!ProgramApplication::runHere())
        return;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath("draft.xml");
    QString title, suggested, folder;
    const bool started = ProgramApplication::runProgram([&](class App& app, win_mainwindow& w) {
        // Season and race code go into the suggested name: 2025, the default sector AL and 1234
        // give "2025AL1234RS_draft.xml".
        w.form().setText("txt_season", "2025");
        w.form().setText("txt_racecodex", "1234");
        w.form().setText("txt_location", "Adelboden");
        QAction* item = app.MenuBar()->item("mnu_saveXML");
        // A failure here leaves only the script; runProgram still ends the event loop and returns
        // true.
        ASSERT_TRUE(item->isEnabled()); // a sector is chosen (the default one)
        // Armed before the trigger, which blocks until the dialog closes.
        ProgramApplication::answerNextWindow(
            [](QWidget* window) { return qobject_cast<QFileDialog*>(window) != nullptr; },
            [&](QWidget* window) {
                auto* dialog = static_cast<QFileDialog*>(window);
                // Title, suggestion and folder are read first, since saveAs overwrites the file
                // name and closes the dialog.
                title = dialog->windowTitle();
                // selectedFiles gives full paths; only the name is compared here, the folder
                // separately.
                suggested = QFileInfo(dialog->selectedFiles().value(0)).fileName();
                folder = dialog->directory().absolutePath();
                ProgramApplication::saveAs(dialog, target);
            });
        item->trigger(); // returns when the dialog has been answered
    });
    ASSERT_TRUE(started) << "the main window's initialisation did not finish";
    EXPECT_EQ(title.toStdString(), "Save Racesheet  XML file (draft)");
    EXPECT_EQ(suggested.toStdString(), "2025AL1234RS_draft.xml");
    // Both sides pass through absolutePath, so they are compared in the same form.
    EXPECT_EQ(folder.toStdString(),
              QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).absolutePath().toStdString());
    QFile saved(target);
    // Stops here when there is no file, as the checks on its content would only repeat that
    // failure.
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << "no draft was written";
    const QByteArray bytes = saved.readAll();
    // The file must open with the UTF-8 byte order mark, directly followed by the XML declaration.
    // It is read as raw bytes because decoding could drop the mark.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<?xml")) << bytes.left(60).toStdString();
    // This element marks the file as a draft; the place name below shows that the form's content
    // was written too.
    EXPECT_TRUE(bytes.contains("<Draft>1</Draft>"));
    EXPECT_TRUE(bytes.contains("Adelboden"));
}
