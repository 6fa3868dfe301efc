#pragma once
// The XML display window ("View XML"): the report XML the writer has just built, read-only in
// the code view, with "&Save XML" and "Close". One instance at a time (XmlDisplayPreview keeps
// it), shown modally by the writer's preview; closing it in any way ends preview mode and shows
// the main window.
#include "dialogs/OneWindow.h"
#include "xml/XmlPreview.h"

#include <QDialog>
#include <memory>

class ClassLog;
class PushButton;
class QScrollBar;
class XmlView;
class XmlViewerHost;
namespace XMLOperation {
class Module;
}
namespace editor {
class HighlightDefinition;
}

class win_XML_display : public QDialog {
    Q_OBJECT
public:
    // Built, not yet shown; deletes itself once closed.
    // The save button saves through `xml`; the log (may be missing) takes the view's errors.
    win_XML_display(XmlViewerHost& host, XMLOperation::Module& xml, ClassLog* log);
    ~win_XML_display() override;
    // Closed in some way: no longer the open window.
    bool isClosed() const { return closed_; }

    PushButton* btn_XML_save() const;
    PushButton* btn_XML_cancel() const;
    QScrollBar* verticalSB() const;
    QScrollBar* horizontalSB() const;
    XmlView* can_xml() const;

    std::shared_ptr<editor::HighlightDefinition> SyntaxDefinition;

    void SetWindowModified(bool modified) { setWindowModified(modified); }

    void btn_XML_save_Pressed();
    void btn_XML_cancel_Pressed();
    void Event_Resized();
    // Prints the XML on a printer chosen in the print dialog; a cancelled dialog prints nothing.
    void print();

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void done(int result) override;
    // Escape and the close box act as "Close".
    void reject() override { btn_XML_cancel_Pressed(); }

private:
    void Layout();
    void _CreateControls0();
    void can_xml_Opening();
    void can_xml_TextChanged();
    void Event_Opening();
    void Event_Closing();
    template <class T>
    T* control(const char* name) const;

    XmlViewerHost& host_;
    XMLOperation::Module& xml_;
    ClassLog* log_;
    bool opened_ = false;
    bool closed_ = false;
};

// The window as the report XML module's preview: the one open window, run modally.
class XmlDisplayPreview : public XmlPreview {
public:
    // `log` is the owner's pointer, read each time a window is built.
    XmlDisplayPreview(XmlViewerHost& host, ClassLog* const& log) : host_(host), log_(log) {}
    void showModal(XMLOperation::Module& xml, const QString& text) override;
    // Throws a NilObjectException when no window is open.
    QString text() const override;
    void close() override;

    // The open window, else a new one over `xml` (built, not yet shown).
    win_XML_display* window(XMLOperation::Module& xml);
    // The open window, or nullptr.
    win_XML_display* find() const { return window_.find(); }

private:
    XmlViewerHost& host_;
    ClassLog* const& log_;
    OneWindow<win_XML_display> window_;
};
