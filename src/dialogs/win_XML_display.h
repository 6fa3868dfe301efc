#pragma once
// The XML display window ("View XML"): the report XML the writer has just built, read-only in
// the code view, with "&Save XML" and "Close". One instance at a time, shown modally by the
// writer's preview; closing it in any way ends preview mode and shows the main window.
#include <QDialog>
#include <memory>

class PushButton;
class QScrollBar;
class XmlView;
class XmlPreview;
namespace editor {
class HighlightDefinition;
}

class win_XML_display : public QDialog {
    Q_OBJECT
public:
    // The open window, else a new one (built, not yet shown).
    static win_XML_display* instance();
    // Whether a window is open (built and not yet closed).
    static bool exists();
    ~win_XML_display() override;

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

    // The window as the report XML module's preview.
    static XmlPreview& preview();

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void done(int result) override;
    // Escape and the close box act as "Close".
    void reject() override { btn_XML_cancel_Pressed(); }

private:
    win_XML_display();
    void Layout();
    void _CreateControls0();
    void can_xml_Opening();
    void can_xml_TextChanged();
    void Event_Opening();
    void Event_Closing();
    template <class T>
    T* control(const char* name) const;

    bool opened_ = false;
    bool closed_ = false;
};
