// Form data operations of the main window: emptying a page, moving the times of one run into
// another and saving the report PDF.
#include "mainwindow/win_mainwindow.h"

#include "mainwindow/MainWindowDialogs.h"
#include "report/ClassRacesheetCheck.h"
#include "report/FormView.h"
#include "report/PageClearing.h"
#include "services/ClassLog.h"
#include "services/ErrorReporter.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "services/FileTypes.h"
#include "services/SettingsKeys.h"
#include "widgets/Controls.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QStandardPaths>

namespace {

// The single-line field named `name` (letter case ignored), or nullptr.
QLineEdit* field(const QList<QLineEdit*>& fields, const QString& name)
{
    // The first match in list order wins if names differ only in case.
    for (QLineEdit* f : fields)
        if (f->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

// A part of the suggested file name: only letters, digits, "_" and "-" stay.
QString namePart(QString s)
{
    // Works on the by-value copy and replaces one for one, so the length stays the same: "AB/12 c"
    // becomes "AB_12_c". Accented letters also turn into "_", and an empty part stays empty.
    for (QChar& c : s) {
        const char16_t u = c.unicode();
        if (!((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u == '-'))
            c = QLatin1Char('_');
    }
    return s;
}

}

void win_mainwindow::ClearFormDataOnPage(qint64 page)
{
    // The change handlers see 99 while the page is emptied; 0 afterwards on every way out.
    struct Done {
        win_mainwindow& w;
        ~Done() { w.open = 0; }
    } done{*this};
    // The guard stands outside the try block, so open is still 99 while an error is reported.
    // Afterwards it is 0 whatever it was before the call; the earlier value is not restored.
    open = 99;
    try {
        PageClearing::ClearFormDataOnPage(form(), page, clearingClock(), context_.session.race, &context_.checker.Racesheet);
        if (page == 1)
            for (const char* name : {"can_timerA", "can_timerAstart", "can_timerB", "can_timerBstart", "can_startdevice1",
                                     "can_startdevice2", "can_finishcellsA1", "can_finishcellsB1", "can_finishcellsA2",
                                     "can_finishcellsB2"}) {
                // Property and backdrop are emptied together, so the stored picture name does not
                // outlast the picture. If the clearing above throws, this loop is not reached and
                // the pictures stay.
                auto* status = registry().get<Canvas>(QString::fromLatin1(name));
                status->setProperty("picture", QString());
                status->setBackdrop(QPixmap());
            }
    } catch (const std::exception& e) {
        context_.errors.report(e, QStringLiteral("win_mainwindow.ClearFormDataOnPage"));
    }
}

// Moves rather than copies: each source field is emptied once its text is in the target. The two
// runs must therefore differ, or a field would be set to its own text and then emptied. An empty
// source also empties its target. After an error, the pairs already handled stay moved.
void win_mainwindow::CopyTimes(const QString& fromRun, const QString& toRun)
{
    const QString source = QStringLiteral("win_mainwindow.CopyTimes");
    try {
        // The field list is taken once, so the pages must exist before it is built.
        ensurePagesBuilt();
        const QList<QLineEdit*> fields = findChildren<QLineEdit*>();
        const auto move = [&](const QString& from, const QString& to) {
            QLineEdit* s = field(fields, from);
            QLineEdit* t = field(fields, to);
            // Not every combination built below needs a field; a pair with either side missing is
            // skipped and its source keeps its text.
            if (!s || !t)
                return;
            log(ClassLog::DEBUG, source,
                QStringLiteral("copy from ") + s->objectName() + QStringLiteral(" to ") + t->objectName()
                    + QStringLiteral(": ") + s->text());
            // Through the form: a value longer than the target's limit arrives whole.
            form().setText(t->objectName(), s->text());
            s->setText(QString());
        };
        // Builds 3 x 2 x 5 = 30 name pairs. From run "1" to run "2" the first is
        // txt_startTOD_first1_A to txt_startTOD_first2_A.
        for (const char* part : {"startTOD", "finishTOD", "finish"})
            for (const char* position : {"first", "last"})
                for (const char* column : {"A", "B", "Hand", "net", "BIB"}) {
                    const QString name = QStringLiteral("txt_%1_%2%3_%4");
                    move(name.arg(QLatin1String(part), QLatin1String(position), fromRun, QLatin1String(column)),
                         name.arg(QLatin1String(part), QLatin1String(position), toRun, QLatin1String(column)));
                }
        move(QStringLiteral("txt_bestBIB") + fromRun, QStringLiteral("txt_bestBIB") + toRun);
        move(QStringLiteral("txt_besttime") + fromRun, QStringLiteral("txt_besttime") + toRun);
    } catch (const std::exception& e) {
        context_.errors.report(e, source);
    }
}

// Errors go to the caller (the outputs menu's handler).
void win_mainwindow::SavePDF()
{
    const OrderedMap* model = &context_.checker.Racesheet;
    if (!model)
        throw RuntimeException(QStringLiteral("the report checker does not exist"), 0, "NilObjectException");
    const OrderedMap& report = *model;
    QString codex = report.value(QStringLiteral("Racecodex")).toString().trimmed();
    const QString national = report.value(QStringLiteral("Nat_code")).toString().trimmed();
    // Nat_code stands in only when Racecodex is blank after trimming.
    if (codex.isEmpty() && !national.isEmpty())
        codex = national;

    // Loaded before the folder and the sector are read from the settings below.
    if (ClassSettings* settings = context_.settings)
        settings->LoadPrefs();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString remembered = ClassSettings::Get(SettingsKey::savepdfpath);
    // A remembered folder that has since been removed, or is no folder, gives way to the documents
    // folder.
    const QString folder =
        !remembered.isEmpty() && QFileInfo(QDir::fromNativeSeparators(remembered)).isDir() ? remembered : documents;
    const QString sector = ClassSettings::Get(SettingsKey::sector);
    // Season code "2024", sector "AL" and codex "0123" give "2024AL0123RS.pdf". Each part is
    // cleaned separately, and an empty one simply drops out.
    const QString name = namePart(report.value(QStringLiteral("Seasoncode")).toString()) + namePart(sector)
        + namePart(codex) + QStringLiteral("RS.pdf");
    const FileType* type = FileTypes::Pdf();
    const QString chosen = dialogs_->saveFile(QStringLiteral("Save PDF"), folder, name,
                                              type ? type->filter() : QStringLiteral("PDF (*.pdf)"));
    // Cancelling ends here, before the remembered folder is changed.
    if (chosen.isEmpty())
        return;

    const QString file = QDir::toNativeSeparators(QFileInfo(QDir::fromNativeSeparators(chosen)).absoluteFilePath());
    // When no PDF is produced, the folder is not remembered, the preferences are not saved and
    // nothing is opened.
    if (!services_.pdf->Process_PDF(sector, context_.session.race.category, context_.session.race.competition, file))
        return;
    // absolutePath drops the file name, so only the folder is kept and offered at the next save.
    // It is set before savePrefs runs.
    ClassSettings::Set(SettingsKey::savepdfpath,
                       QDir::toNativeSeparators(QFileInfo(QDir::fromNativeSeparators(chosen)).absolutePath()));
    savePrefs(3);
    if (ClassSettings::Get(SettingsKey::showpdf) == 1)
        services_.pdf->open(file);
}
