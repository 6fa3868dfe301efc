// A page to draw on while printing: the font, style and colour that the printers keep between
// calls, and the few drawing operations they need. Units are the page's own.
#pragma once

#include "TextSegment.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <optional>

class QPainter;
class QPagedPaintDevice;

namespace editor {

class Graphics {
public:
    virtual ~Graphics() = default;

    QString TextFont;
    double TextSize = 12;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    Color DrawingColor = 0;

    // The page's size.
    virtual double Width() const = 0;
    virtual double Height() const = 0;
    // Metrics of the current font and style.
    virtual double TextWidth(const QString& s) = 0;
    virtual double TextHeight() = 0;
    virtual double TextAscent() = 0;
    // y is the baseline; the text is neither wrapped nor condensed.
    virtual void DrawText(const QString& s, double x, double y) = 0;
    virtual void DrawLine(double x1, double y1, double x2, double y2) = 0;
    virtual void DrawRectangle(double x, double y, double w, double h) = 0;
    virtual void FillRectangle(double x, double y, double w, double h) = 0;
    virtual void FillRoundRectangle(double x, double y, double w, double h, double cw, double ch) = 0;
    virtual void DrawRoundRectangle(double x, double y, double w, double h, double cw, double ch) = 0;
    // Ends the page and starts the next; false when the device cannot.
    virtual bool NextPage() = 0;
};

// Graphics over a painter that is already active. Fonts are resolved as the code view resolves
// them, so widths measured here equal those measured for the screen when the device has the
// screen's resolution.
class PainterGraphics : public Graphics {
public:
    // pages: the painter's device when it can start new pages, else nullptr.
    PainterGraphics(QPainter& painter, QPagedPaintDevice* pages = nullptr);

    double Width() const override;
    double Height() const override;
    double TextWidth(const QString& s) override;
    double TextHeight() override;
    double TextAscent() override;
    void DrawText(const QString& s, double x, double y) override;
    void DrawLine(double x1, double y1, double x2, double y2) override;
    void DrawRectangle(double x, double y, double w, double h) override;
    void FillRectangle(double x, double y, double w, double h) override;
    void FillRoundRectangle(double x, double y, double w, double h, double cw, double ch) override;
    void DrawRoundRectangle(double x, double y, double w, double h, double cw, double ch) override;
    bool NextPage() override;

private:
    const QFontMetricsF& metrics();
    void usePen();

    QPainter& painter;
    QPagedPaintDevice* pages;
    struct Resolved {
        QString name;
        double size;
        bool bold, italic, underline;
        QFont font;
        QFontMetricsF metrics;
    };
    std::optional<Resolved> resolved;
};

} // namespace editor
