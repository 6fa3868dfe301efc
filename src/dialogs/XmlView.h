#pragma once
// The read-only code view of the two XML viewer windows (control can_xml): its presets, the
// Edit-menu routes, the set-up when it opens (scroll bars, the XML highlight definition of the
// appearance, folding) and the caret-line band.
#include "editor/ZideruVodeVidaz.h"

#include <QString>
#include <functional>
#include <memory>

class ClassLog;

class QPrinter;
class QScrollBar;
namespace editor {
class Graphics;
}

class XmlView : public editor::ZideruVodeVidaz {
    Q_OBJECT
public:
    // textFont: "smallSystem" in the display window, "System" in the review window.
    XmlView(const QString& textFont, QWidget* parent = nullptr);

    // Edit-menu routes (EditCut, EditCopy, EditPaste, EditClear, EditSelectall); no Undo. The view
    // is read-only: Cut copies and beeps, Paste and Clear beep.
    Q_INVOKABLE void cut();
    Q_INVOKABLE void copy();
    Q_INVOKABLE void paste();
    Q_INVOKABLE void del();
    Q_INVOKABLE void selectAll();
    QString selectedText();

    // Edits recorded since the text was last set; a whole-text load records none.
    bool IsDirty() const { return false; }

    // The view's opening: the host's scroll bars, then the definition of the appearance (dark:
    // XML_Highlight_Dark.xml, light: XML_Highlight_Light.xml) loaded into `definition` (made
    // when null) and handed to the view with folding as the definition allows. A definition that
    // does not load gives one ERROR entry under `source` in `log` (none: not logged) and leaves
    // the view plain. Errors are
    // reported under `source`. False when the view got no definition.
    static bool setUp(XmlView& view, QScrollBar* horizontal, QScrollBar* vertical,
                      std::shared_ptr<editor::HighlightDefinition>& definition, const QString& source,
                      ClassLog* log);
    // One of the host window's two scroll bars: range 0 to 0, line step 1, page step 20, live,
    // no tab stop.
    static QScrollBar* hostScrollBar(QWidget* window, const char* name, Qt::Orientation o, const QRect& r);
    // The host window's layout runs again whenever the view changes the ranges of its bars: the
    // view sets them while it draws, after the layout of a resize or a new text. Queued, so the
    // view is never resized inside its own painting.
    static void followRanges(QWidget* window, QScrollBar* horizontal, QScrollBar* vertical,
                             const std::function<void()>& layout);
    // The text of a resource definition file; "" when it cannot be read.
    static QString definitionText(bool dark);

    // The printout of both viewers, on a printer the print dialog gave: pass one fills pages
    // framed by the set-up's rectangle, pass two starts a new page with a heading and prints the
    // lines again in a centred 400 by 400 block per page. Wrapped, numbered when the view shows
    // line numbers. A block that prints nothing ends its pass.
    void printPages(editor::Graphics& g, qint64 left, qint64 top, qint64 width, qint64 height);
    // printPages on the printer; the set-up's rectangle is the printable area.
    void printPages(QPrinter& printer);
    // The printer for a printout: the screen's resolution, so printed text measures as on screen.
    static void preparePrinter(QPrinter& printer);
    // The viewers' print: the platform's print dialog, then printPages; nothing when cancelled.
    void printWithDialog();

    // Caret-line colours of the appearance: band and edge lines.
    static editor::Color caretBandColour(bool dark) { return dark ? 0x434343 : 0xFFFEE4; }
    static editor::Color caretEdgeColour(bool dark) { return dark ? 0xFFFFFF : 0xCCCCCC; }

protected:
    // Tab belongs to the view.
    bool focusNextPrevChild(bool) override { return false; }

private:
    bool useBackgroundColorForLine(qint64 line, editor::Color& colour);
    void paintCaretEdges(QPainter* g, qint64 gutter);
};
