#pragma once
// The viewer the report XML writer shows its XML in when the view flag is set (win_XML_display);
// the application gives the writer the real window.
#include <QString>

class ReportPreview {
public:
    virtual ~ReportPreview() = default;
    virtual void showXml(const QString& xml) = 0;
};

// Until the viewer is part of the program: nothing is shown.
class UnavailableReportPreview : public ReportPreview {
public:
    void showXml(const QString&) override {}
};
