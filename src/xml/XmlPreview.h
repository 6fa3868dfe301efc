#pragma once
// The XML display window as the report XML module uses it. The window layer implements it;
// tests answer it with a scripted window.
#include <QString>

class XmlPreview {
public:
    virtual ~XmlPreview() = default;
    // Shows the text read-only and modally; returns when the window has closed. The window's
    // save button calls XMLOperation::Save_XML(form, 0) while it is open.
    virtual void showModal(const QString& text) = 0;
    // The text the window shows.
    virtual QString text() const = 0;
    // Closes the window (after a save from it) and shows the main window again.
    virtual void close() = 0;
};
