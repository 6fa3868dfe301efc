/*
 * Configures the code editor control as a read-only XML viewer, highlights the caret line and
 * prints the text. The constructor sets the presets and installs the two caret-line hooks; setUp
 * then attaches scroll bars and a highlight definition, which also decides on folding. Printing
 * runs from the dialog to a painter on the chosen printer, and from there to the page loop that
 * draws block after block. Colours that depend on the appearance are looked up at each paint, but
 * the highlight definition changes only when setUp runs again.
 */
#include "dialogs/XmlView.h"

#include "dialogs/DialogHost.h"
#include "services/ClassLog.h"
#include "services/ErrorHook.h"
#include "services/Paths.h"
#include "editor/PrintGraphics.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>

using editor::Color;

XmlView::XmlView(const QString& textFont, QWidget* parent)
    : ZideruVodeVidaz(parent)
{
    setObjectName(QStringLiteral("can_xml"));
    setBackColor(0xFFFFFF);
    setTextColor(0x000000);
    setCaretColor(0x000000);
    setTextSelectionColor(0x000000);
    setBorderColor(0x888888);
    setBracketHighlightColor(0xFFFF00);
    setDirtyLinesColor(0xFF9999);
    setGutterBackgroundColor(0xEEEEEE);
    setGutterSeparationLineColor(0x888888);
    setLineNumbersColor(0x888888);
    setTextFont(textFont);
    setFontSize(0);
    setTextHeight(0);
    setLineNumbersTextFont(QStringLiteral("System"));
    setLineNumbersFontSize(9);
    setReadOnly(true);
    setDisplayLineNumbers(true);
    setDisplayDirtyLines(true);
    setHighlightMatchingBrackets(true);
    setIndentVisually(true);
    setKeepEntireTextIndented(true);
    setThickInsertionPoint(true);
    setBorder(false);
    // Folding stays off until setUp has a definition that says whether code blocks are supported.
    setEnableLineFoldings(false);
    enableLineFoldingSetting = false;
    setEnableAutocomplete(false);
    setDisplayInvisibleCharacters(false);
    setDisplayRightMarginMarker(false);
    setTabWidth(4);
    setIndentPixels(16);
    setLeftMarginOffset(4);
    setRightMarginAtPixel(400);
    RightScrollMargin = 50;
    setFocusPolicy(Qt::StrongFocus);
    setIgnoreRepaint(false);

    // Two hooks together draw the caret line: this one colours the band, and PaintOver adds the
    // edge lines on top of the text.
    UseBackgroundColorForLine = [this](qint64 line, Color& colour) { return useBackgroundColorForLine(line, colour); };
    connect(this, &ZideruVodeVidaz::PaintOver, this, &XmlView::paintCaretEdges);
}

QString XmlView::selectedText()
{
    return SelLength() > 0 ? Text(SelStart(), SelLength()) : QString();
}

void XmlView::copy()
{
    // With no selection the text is empty and the clipboard keeps its content.
    const QString text = selectedText();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

// Nothing is removed from the text: the selection is copied, and the beep tells the user that the
// cut itself was refused.
void XmlView::cut()
{
    copy();
    if (ReadOnly())
        QApplication::beep();
}

void XmlView::paste()
{
    // An empty clipboard, or one without text, stays silent, as there would be nothing to paste.
    if (ReadOnly() && !QApplication::clipboard()->text().isEmpty())
        QApplication::beep();
}

void XmlView::del()
{
    if (ReadOnly())
        QApplication::beep();
}

void XmlView::selectAll()
{
    setSelection(0, TextLength());
    Redraw(false);
}

QScrollBar* XmlView::hostScrollBar(QWidget* window, const char* name, Qt::Orientation o, const QRect& r)
{
    auto* b = new QScrollBar(o, window);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(r);
    b->setRange(0, 0);
    b->setValue(0);
    b->setSingleStep(1);
    b->setPageStep(20);
    b->setTracking(true);
    b->setFocusPolicy(Qt::ClickFocus);
    return b;
}

void XmlView::followRanges(QWidget* window, QScrollBar* horizontal, QScrollBar* vertical,
                           const std::function<void()>& layout)
{
    // Passing window as the context object ends the connection when the window is destroyed, so a
    // queued layout call cannot reach a deleted window.
    for (QScrollBar* bar : {horizontal, vertical})
        QObject::connect(bar, &QScrollBar::rangeChanged, window, layout, Qt::QueuedConnection);
}

QString XmlView::definitionText(bool dark)
{
    QFile f(Paths::resource(dark ? QStringLiteral("XML_Highlight_Dark.xml") : QStringLiteral("XML_Highlight_Light.xml")));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// The definition is shared with the caller and reloaded in place on each call. A view that already
// holds this same object therefore returns early, without being given it again. Exceptions derived
// from std::exception are reported and turned into false, so a caller has to check the result
// rather than catch.
bool XmlView::setUp(XmlView& view, QScrollBar* horizontal, QScrollBar* vertical,
                    std::shared_ptr<editor::HighlightDefinition>& definition, const QString& source, ClassLog* log)
{
    try {
        view.SetScrollbars(horizontal, vertical);
        if (!definition)
            definition = std::make_shared<editor::HighlightDefinition>();
        if (!definition->LoadFromXml(definitionText(DialogSupport::isDarkAppearance()))) {
            if (log)
                log->LogDispatcher(ClassLog::ERROR, source, QStringLiteral("Syntax highlight definition could not be loaded."));
            return false;
        }
        if (view.SyntaxDefinition() == definition)
            return true;
        view.setSyntaxDefinition(definition);
        view.setEnableLineFoldings(definition->SupportsCodeBlocks());
        return true;
    } catch (const std::exception& e) {
        reportError(log, e, source);
        return false;
    }
}

bool XmlView::useBackgroundColorForLine(qint64 line, Color& colour)
{
    // Only the caret line's colour is written; for other lines the caller's value stays as it was,
    // although true is returned for both.
    if (line == CaretLine())
        colour = caretBandColour(DialogSupport::isDarkAppearance());
    return true;
}

void XmlView::paintCaretEdges(QPainter* g, qint64 gutter)
{
    // Over the text: the control has no hook below a line's text; the edges lie outside the glyphs.
    const qint64 row = rowOfLine(CaretLine()) - ScrollPosition();
    const double h = TextHeight();
    // Skips a caret row scrolled off above the view or lying below its bottom edge, and a text
    // height that is not yet positive.
    if (!g || row < 0 || h <= 0 || double(row) * h > height())
        return;
    // For caret row 12, scroll position 10 and a text height of 16, row is 2 and y is 32, so the
    // edges are drawn at 32.5 and 47.5. The half pixel centres each line on a pixel row.
    const double x = double(gutter), y = double(row) * h, w = double(width() - gutter - 1);
    const Color c = caretEdgeColour(DialogSupport::isDarkAppearance());
    g->save();
    // QColor built from a QRgb ignores the alpha byte, so a plain RRGGBB value gives an opaque
    // pen.
    g->setPen(QColor(QRgb(c)));
    g->drawLine(QPointF(x, y + h - 1 + 0.5), QPointF(x + w, y + h - 1 + 0.5));
    g->drawLine(QPointF(x, y + 0.5), QPointF(x + w, y + 0.5));
    g->restore();
}

// ---- printing ----

void XmlView::printPages(editor::Graphics& g, qint64 left, qint64 top, qint64 width, qint64 height)
{
    std::unique_ptr<editor::ZideruVodeVidazPrinter> printer = ZideruVodeVidazPrinter(&g);
    const qint64 last = LineCount() - 1;

    // One pass over every line, a block per page; a block that draws nothing ends the pass.
    auto pass = [&](qint64 l, qint64 t, qint64 w, qint64 h) {
        editor::DataRange range(0, last);
        g.DrawingColor = 0xCCCCCC;
        g.DrawRectangle(double(l), double(t), double(w), double(h));
        qint64 printed = printer->DrawBlock(l, t, w, h, &range, true, DisplayLineNumbers());
        while (printed < last && printed >= range.Offset()) {
            range.setOffset(printed + 1);
            range.setLength(last - range.Offset());
            g.NextPage();
            g.DrawingColor = 0xCCCCCC;
            g.DrawRectangle(double(l), double(t), double(w), double(h));
            printed = printer->DrawBlock(l, t, w, h, &range, true, DisplayLineNumbers());
        }
    };
    pass(left, top, width, height);

    g.NextPage();
    g.DrawText(QStringLiteral("Now, with different block settings...."), 10, g.TextHeight());
    // Half the page less half the block centres it: a page 595 wide gives 297.5 - 200 = 97.5, cut
    // to 97. A page narrower than 400 gives a negative left edge.
    pass(qint64(double(width) / 2 - 200), qint64(double(height) / 2 - 200), 400, 400);
}

void XmlView::printPages(QPrinter& printer)
{
    QPainter painter(&printer);
    // QPainter does not throw when it fails to start on the printer, so the state is tested here.
    // The exception passes through printWithDialog to its caller.
    if (!painter.isActive())
        throw std::runtime_error("the printer could not be opened");
    editor::PainterGraphics g(painter, &printer);
    printPages(g, 0, 0, qint64(g.Width()), qint64(g.Height()));
}

void XmlView::preparePrinter(QPrinter& printer)
{
    // Has to run before a QPainter starts on the printer, since a later change of resolution may
    // have no effect. Without a primary screen the printer keeps its own resolution.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        printer.setResolution(qRound(screen->logicalDotsPerInch()));
}

void XmlView::printWithDialog()
{
    QPrinter printer;
    preparePrinter(printer);
    // The dialog works on this same printer object, so the user's choices carry over to
    // printPages.
    QPrintDialog dialog(&printer);
    if (dialog.exec() != QDialog::Accepted)
        return;
    printPages(printer);
}
