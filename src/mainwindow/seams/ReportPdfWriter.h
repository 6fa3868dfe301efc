#pragma once
// The report PDF writer as the main window's SavePDF uses it: asks where to save, writes the
// report PDF from the form and opens it when the settings ask for it.
class FormView;

class ReportPdfWriter {
public:
    virtual ~ReportPdfWriter() = default;
    virtual void SavePDF(FormView& form) = 0;
};

// Until the PDF writer is part of the program: nothing is written.
class UnavailableReportPdfWriter : public ReportPdfWriter {
public:
    void SavePDF(FormView&) override {}
};
