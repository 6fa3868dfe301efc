#pragma once
// The report's document: the PDF layer with the error event that logs each report of the
// library and asks the user whether to go on.
#include "pdf/PDFDocBase.h"

class PDFDoc : public PDFDocBase {
public:
    // Set by the answer "Ignore warnings"; holds for this document only.
    bool IgnoreWarnings = false;

    // 0: go on; -1: stop (the run is abandoned).
    qint64 Event_Error(qint64 errorCode, const QString& message, qint64 errorType) override;
};
