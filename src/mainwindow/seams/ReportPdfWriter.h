#pragma once
// The report PDF writer as the main window's SavePDF uses it: a new writer for every save over
// the report model and the competition data, and the saved file opened in its default program.
#include <QString>

class ReportPdfWriter {
public:
    virtual ~ReportPdfWriter() = default;
    // Creates and keeps the writer of this save and writes the file; true when it was written
    // (the writer tells the user about its own failures).
    virtual bool Process_PDF(const QString& sector, const QString& category, const QString& discipline,
                             const QString& file) = 0;
    // Opens the file in the system's default program and brings that to the front.
    virtual void open(const QString& file) = 0;
};

// Without a PDF writer (tests, tools): nothing is written.
class UnavailableReportPdfWriter : public ReportPdfWriter {
public:
    bool Process_PDF(const QString&, const QString&, const QString&, const QString&) override { return false; }
    void open(const QString&) override {}
};
