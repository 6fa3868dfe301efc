#pragma once
// The report XML module as the main window uses it: the writer with its view flag, and the
// loading state of the report loader.
#include "xml/XmlWriteResult.h"

#include <QtGlobal>

class FormView;
class XmlLoadTarget;

class ReportXmlModule {
public:
    virtual ~ReportXmlModule() = default;
    // True makes the next Write_XML show the XML in the viewer instead of saving it.
    virtual void setView(bool view) = 0;
    virtual bool view() const = 0;
    // Builds the report XML from the form (mode 0 complete, 1 draft) and saves or shows it.
    virtual XMLOperation::XmlWriteResult Write_XML(FormView& form, qint64 mode) = 0;
    // 1 while a report chosen in the open dialog is loaded, 2 from the mail inbox, else 0.
    virtual qint64 loadxml() const = 0;
    virtual void setLoadxml(qint64 value) = 0;
    // True once the loader has chosen the run selector's row from the file, until loading ends;
    // the timing page then keeps the selector as the file set it.
    virtual bool runset() const = 0;
    virtual void setRunset(bool value) = 0;
    // The window that answers the loader (not owned; nullptr: none): the window hands over its
    // own while it lives.
    virtual void setLoadTarget(XmlLoadTarget* target) = 0;
    virtual XmlLoadTarget* loadTarget() const = 0;
    // Loads the report text with `target` answering the loader for this load only; loadxml and
    // runset end at 0.
    virtual void loadReport(const QString& text, XmlLoadTarget& target) = 0;
};

// A window without the writer (tools): the flags and the target are kept, nothing is written,
// saved or loaded.
class UnavailableReportXmlModule : public ReportXmlModule {
public:
    void setView(bool view) override { view_ = view; }
    bool view() const override { return view_; }
    XMLOperation::XmlWriteResult Write_XML(FormView&, qint64) override
    {
        return {XMLOperation::XmlWriteResult::Failed, {}, {}, QStringLiteral("no report writer")};
    }
    qint64 loadxml() const override { return loadxml_; }
    void setLoadxml(qint64 value) override { loadxml_ = value; }
    bool runset() const override { return runset_; }
    void setRunset(bool value) override { runset_ = value; }
    void setLoadTarget(XmlLoadTarget* target) override { target_ = target; }
    XmlLoadTarget* loadTarget() const override { return target_; }
    void loadReport(const QString&, XmlLoadTarget&) override {}

private:
    XmlLoadTarget* target_ = nullptr;
    bool view_ = false;
    qint64 loadxml_ = 0;
    bool runset_ = false;
};
