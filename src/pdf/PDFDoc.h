#pragma once
// The report's document: the PDF layer with the error event that logs each report of the
// library and asks the user whether to go on.
#include "pdf/PDFDocBase.h"
#include "pdf/PdfDialogs.h"

class ClassLog;

class PDFDoc : public PDFDocBase {
public:
    // log: where the library's reports go (nullptr: a log of the document's own); dialogs: asks
    // the user (nullptr: nobody is asked and the answer is Closed). Neither is owned.
    PDFDoc(ClassLog* log, PdfDialogs::Host* dialogs) : log_(log), dialogs_(dialogs) {}

    // Set by the answer "Ignore warnings"; holds for this document only.
    bool IgnoreWarnings = false;

    // 0: go on; -1: stop (the run is abandoned).
    qint64 Event_Error(qint64 errorCode, const QString& message, qint64 errorType) override;

private:
    ClassLog* log_;
    PdfDialogs::Host* dialogs_;
};
