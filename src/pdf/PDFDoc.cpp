/*
 * Logs each report of the PDF layer, then asks the user whether the run goes on and hands the
 * answer back as 0 or -1. The base class's report calls Event_Error and throws PdfRunCancelled on
 * -1. IgnoreWarnings carries the user's choice from one warning to later ones.
 */
#include "pdf/PDFDoc.h"

#include "services/ClassLog.h"

#include <QDebug>

qint64 PDFDoc::Event_Error(qint64 errorCode, const QString& message, qint64 errorType)
{
    qDebug().noquote() << QString::number(errorCode) + QStringLiteral(": ") + message;
    const QString entry = QStringLiteral("PDFDoc: ") + QString::number(errorCode) + QStringLiteral(": ") + message;
    if (log_)
        log_->LogDispatcher(ClassLog::ERROR, QStringLiteral("PDFDoc.Error"), entry);
    else
        ClassLog().LogDispatcher(ClassLog::ERROR, QStringLiteral("PDFDoc.Error"), entry);

    // The entry is logged by now, so a warning muted below still shows in the log.
    const bool warning = (errorType & WarningBit) == WarningBit;
    PdfDialogs::Question q;
    if (warning) {
        if (IgnoreWarnings)
            return 0;
        q.message = QStringLiteral("A warning occurred while processing your PDF code.");
        q.action = QStringLiteral("Continue");
        q.alternate = QStringLiteral("Ignore warnings");
        q.cancel = QStringLiteral("Cancel");
    } else {
        q.message = QStringLiteral("An error occurred while processing your PDF code.");
        q.action = QStringLiteral("Continue");
        q.cancel = QStringLiteral("Cancel");
    }
    q.explanation = QStringLiteral("Error: ") + QString::number(errorCode) + QStringLiteral("; ") + message + QLatin1Char('\n');
    if (errorCode == 6)
        q.explanation += QStringLiteral("May the PDF file is still opened in the background.");
    // Only Cancel stops the run; a closed dialog, or no dialog host, falls to the default and goes
    // on.
    switch (PdfDialogs::ask(dialogs_, q)) {
    case PdfDialogs::Answer::Alternate:
        if (warning)
            IgnoreWarnings = true;
        return 0;
    case PdfDialogs::Answer::Cancel:
        return -1;
    default:
        return 0;
    }
}
