// Saving the report text: save dialog, file with byte-order mark, and what the e-mail needs.
#include "xml/XMLOperation.h"

#include "report/FormView.h"
#include "report/ReportSession.h"
#include "services/ClassLog.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "services/FileTypes.h"
#include "services/SafeFile.h"
#include "services/UserDialogs.h"
#include "xml/XmlPreview.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace XMLOperation {

namespace {

// A part of the suggested file name: only letters, digits, "_" and "-" stay.
QString namePart(const QString& s)
{
    // Works on a copy and swaps units one for one, so the length stays the same: "12/34" becomes
    // "12_34". Accented letters also become "_", because the ranges are plain ASCII.
    QString out = s;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        const bool keep = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_'
            || u == '-';
        if (!keep)
            c = QLatin1Char('_');
    }
    return out;
}

// The folder of the last successful save, as Save_XML stored it, provided it still exists;
// otherwise the user's documents folder.
QString startFolder()
{
    const QString remembered = ClassSettings::ItemText(QStringLiteral("xmlsavepath"));
    if (!remembered.isEmpty() && QFileInfo(QDir::fromNativeSeparators(remembered)).isDir())
        return remembered;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// Replaces the file in one step: a failed write leaves the old file as it was. On failure
// `reason` gets the system's words for it.
void writeFile(const QString& path, const QString& text, QString& reason)
{
    SafeFile f(path);
    if (!f.open()) {
        // Filled before the throw, because the exception leaves no return value and Save_XML adds
        // these words to the user's message.
        reason = f.errorString();
        throw RuntimeException(QStringLiteral("cannot create ") + path + QStringLiteral(": ") + reason, 0,
                               "IOException");
    }
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    // The target is replaced by commit(), so it must come after a complete write; a failure of
    // either ends in the same exception.
    if (!f.write(bytes) || !f.commit()) {
        reason = f.errorString();
        throw RuntimeException(QStringLiteral("cannot write ") + path + QStringLiteral(": ") + reason, 0,
                               "IOException");
    }
}

} // namespace

// Suggests a name, asks for the file, writes the text and then records the result in the session
// state. Mode 1 changes the suggested name, title and log text to the draft wording; any other
// value gives the final ones. Exceptions derived from std::exception do not leave the method but
// become a Failed result.
XmlWriteResult Module::Save_XML(const FormView& form, qint64 mode)
{
    const QString source = QStringLiteral("XMLOperation.Save_XML");
    ReportXmlState& s = state();
    // Cleared before anything can fail, so a cancelled or failed save does not keep the 1 of an
    // earlier one.
    s.xmlsaved = 0;
    QString path;
    QString reason; // the system's, when the file failed
    try {
        const FileType* type = FileTypes::Xml();
        const QString filter = type ? type->filter() : QStringLiteral("XML File (*.xml)");

        QString codex = form.text(QStringLiteral("txt_racecodex")).trimmed();
        const QString national = form.text(QStringLiteral("txt_NATracecodex")).trimmed();
        if (codex.isEmpty() && !national.isEmpty())
            codex = national;
        // The trimmed code, before namePart() replaces characters in it. It is set ahead of the
        // dialog, so it changes even when the user cancels.
        s.savefilename = codex;

        if (!ClassSettings::HasItem(QStringLiteral("sector")))
            throw RuntimeException(QStringLiteral("the settings hold no sector"), 0, "KeyNotFoundException");
        const bool draft = mode == 1;
        // Season "2627", sector "AL" and codex "12/34" give "2627AL12_34RS.xml", or
        // "2627AL12_34RS_draft.xml" for a draft.
        const QString name = namePart(form.text(QStringLiteral("txt_season")))
            + namePart(ClassSettings::ItemText(QStringLiteral("sector"))) + namePart(codex)
            + (draft ? QStringLiteral("RS_draft.xml") : QStringLiteral("RS.xml"));
        const QString title =
            draft ? QStringLiteral("Save Racesheet  XML file (draft)") : QStringLiteral("Save Racesheet XML file");

        UserDialogs::Handler* dialogs = sources_.dialogs;
        // Without a dialog handler the choice stays empty and the save counts as cancelled.
        const QString chosen = dialogs ? dialogs->saveFile(title, startFolder(), name, filter) : QString();
        if (chosen.isEmpty()) {
            log(ClassLog::DEBUG, source, QStringLiteral("Save XML file canceled"));
            s.xmlsaved = 0;
            return XmlWriteResult{XmlWriteResult::Cancelled, s.xml_content, {}, {}};
        }
        const QFileInfo file(QDir::fromNativeSeparators(chosen));
        path = QDir::toNativeSeparators(file.absoluteFilePath());

        XmlPreview* window = s.view ? &preview_ : nullptr;
        // While the display window is open its text is what gets saved; otherwise it is the text
        // held in the state.
        const QString text = window ? window->text() : s.xml_content;
        writeFile(file.absoluteFilePath(), text, reason);
        // Reached only after a successful write: a failed one throws past this, so the window
        // stays open with its text.
        if (window) {
            window->close();
            s.view = false;
        }

        log(ClassLog::DEBUG, source, (draft ? QStringLiteral("XML (draft) saved to: ") : QStringLiteral("XML saved to: ")) + path);
        ClassSettings::SetItem(QStringLiteral("xmlsavepath"), QDir::toNativeSeparators(file.absolutePath()));
        if (ClassSettings* settings = sources_.settings)
            settings->SavePrefs(3);
        s.emailattachement = path;
        s.xmlsaved = 1;
        return XmlWriteResult{XmlWriteResult::Saved, text, path, {}};
    } catch (const std::exception& e) {
        reportError(e, source);
        // An empty path means the failure came before a file was chosen, so the message has no
        // file to name.
        if (path.isEmpty())
            message(QStringLiteral("Could not save the XML file."));
        else
            message(QStringLiteral("Could not save the XML file ") + path
                    + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason));
        return XmlWriteResult{XmlWriteResult::Failed, {}, path, QString::fromUtf8(e.what())};
    }
}

}
