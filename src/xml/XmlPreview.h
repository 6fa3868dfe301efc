#pragma once
// The XML display window as the report XML module uses it. The window layer implements it;
// tests answer it with a scripted window.
#include <QString>

namespace XMLOperation {
class Module;
}

class XmlPreview {
public:
    virtual ~XmlPreview() = default;
    // Shows the text read-only and modally; returns when the window has closed. The window's
    // save button calls module.Save_XML(form, 0) while it is open, and closing it ends the
    // module's view.
    virtual void showModal(XMLOperation::Module& module, const QString& text) = 0;
    // The text the window shows.
    virtual QString text() const = 0;
    // Closes the window (after a save from it) and shows the main window again.
    virtual void close() = 0;
};

// No display window (tools, tests of the saving): nothing is shown, the text is empty.
class NoXmlPreview : public XmlPreview {
public:
    void showModal(XMLOperation::Module&, const QString&) override {}
    QString text() const override { return QString(); }
    void close() override {}
};
