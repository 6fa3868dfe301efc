// Build-time generator of the application's pictures and documents.
//   racesheet_resgen pictures <out dir> <name>...   draws <out dir>/<name>.png for each name
//   racesheet_resgen pdf <in.html> <out.pdf> <title> renders an HTML text to a PDF document
//   racesheet_resgen template <out.pdf>               draws the report's page template
#include <QFile>
#include <QHash>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextDocument>
#include <QtMath>
#include <cmath>
#include <cstdio>

namespace {

// Draws the application's pictures in code and makes its PDF documents, as one command-line run
// per job. main() picks the job from the first argument, and for pictures draw() maps each name to
// a drawing function. These functions paint on a Canvas, a transparent image with its painter
// already started, and end the painter before they return the image. Canvas declares the image
// before the painter, so the painter is destroyed first. An image that is null means an unknown
// name and makes the run fail with exit code 1.
struct Canvas {
    QImage img;
    QPainter p;
    explicit Canvas(int w, int h) : img(w, h, QImage::Format_ARGB32_Premultiplied)
    {
        img.fill(Qt::transparent);
        p.begin(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
    }
};

// The size is in pixels, not points, so text keeps its proportion to the drawing whatever
// resolution the device reports. Where the family is not installed, Qt substitutes another, and
// text widths may change.
QFont font(int pixelSize, bool bold = true)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// Font and pen stay changed on the painter afterwards, so a caller that goes on drawing has to set
// its own pen again.
void centredText(QPainter& p, const QRectF& r, const QString& text, int pixelSize, const QColor& c)
{
    p.setFont(font(pixelSize));
    p.setPen(c);
    p.drawText(r, Qt::AlignCenter, text);
}

// 16-point menu icons; the variant ending in "w" is drawn light for dark menus.
void menuIcon(QPainter& p, const QString& base, const QColor& ink, double width = 1.4)
{
    // Positions refer to a 16 by 16 picture; many lie on half values, so that a stroke is centred
    // on a pixel. A name without a branch below draws nothing and raises no error.
    QPen pen(ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (base == QLatin1String("Load_16")) { // open folder with an arrow
        p.drawRect(QRectF(1.5, 5.5, 13, 9));
        p.drawLine(QPointF(1.5, 5.5), QPointF(4, 3));
        p.drawLine(QPointF(4, 3), QPointF(7, 3));
        p.drawLine(QPointF(8, 12.5), QPointF(8, 7.5));
        p.drawLine(QPointF(5.5, 10), QPointF(8, 7.5));
        p.drawLine(QPointF(10.5, 10), QPointF(8, 7.5));
    } else if (base == QLatin1String("floppydiskicon_16")) {
        QPainterPath d;
        d.moveTo(1.5, 1.5);
        d.lineTo(12, 1.5);
        d.lineTo(14.5, 4);
        d.lineTo(14.5, 14.5);
        d.lineTo(1.5, 14.5);
        d.closeSubpath();
        p.drawPath(d);
        p.drawRect(QRectF(4.5, 1.5, 6, 4));
        p.drawRect(QRectF(4, 9, 8, 5.5));
    } else if (base == QLatin1String("export16") || base == QLatin1String("import16")) {
        p.drawLine(QPointF(9, 4), QPointF(9, 1.5));
        p.drawLine(QPointF(9, 1.5), QPointF(1.5, 1.5));
        p.drawLine(QPointF(1.5, 1.5), QPointF(1.5, 14.5));
        p.drawLine(QPointF(1.5, 14.5), QPointF(9, 14.5));
        p.drawLine(QPointF(9, 14.5), QPointF(9, 12));
        p.drawLine(QPointF(5, 8), QPointF(14.5, 8));
        // Both icons share the frame and the shaft from x 5 to 14.5; the head sits at the right
        // end for export and at the left end for import.
        if (base == QLatin1String("export16")) {
            p.drawLine(QPointF(11.5, 5), QPointF(14.5, 8));
            p.drawLine(QPointF(11.5, 11), QPointF(14.5, 8));
        } else {
            p.drawLine(QPointF(8, 5), QPointF(5, 8));
            p.drawLine(QPointF(8, 11), QPointF(5, 8));
        }
    } else if (base == QLatin1String("On_Off_16")) {
        p.drawArc(QRectF(2, 2.5, 12, 12), 120 * 16, -240 * 16);
        p.drawLine(QPointF(8, 1), QPointF(8, 8));
    } else if (base == QLatin1String("setup_16_new")) { // gear
        // Eight teeth, 45 degrees apart, are drawn around the centre as origin. The restore brings
        // back the normal coordinates that the two circles below use.
        p.save();
        p.translate(8, 8);
        for (int i = 0; i < 8; ++i) {
            p.drawLine(QPointF(0, -5), QPointF(0, -7.3));
            p.rotate(45);
        }
        p.restore();
        p.drawEllipse(QPointF(8, 8), 4.8, 4.8);
        p.drawEllipse(QPointF(8, 8), 1.8, 1.8);
    } else if (base == QLatin1String("update")) { // two turning arrows
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. This
        // arc runs from 30 to 180 degrees, and its start lies at 8 + 6 * cos 30 = 13.2 and 8 - 6 *
        // sin 30 = 5, which is where the arrow head is attached. The second arc is the same turned
        // by 180 degrees.
        p.drawArc(QRectF(2, 2, 12, 12), 30 * 16, 150 * 16);
        p.drawArc(QRectF(2, 2, 12, 12), 210 * 16, 150 * 16);
        p.drawLine(QPointF(13.2, 5), QPointF(13.5, 1.8));
        p.drawLine(QPointF(13.2, 5), QPointF(10, 4.5));
        p.drawLine(QPointF(2.8, 11), QPointF(2.5, 14.2));
        p.drawLine(QPointF(2.8, 11), QPointF(6, 11.5));
    } else if (base == QLatin1String("descrption_16")) { // page with text lines
        QPainterPath d;
        d.moveTo(3, 1.5);
        d.lineTo(10, 1.5);
        d.lineTo(13, 4.5);
        d.lineTo(13, 14.5);
        d.lineTo(3, 14.5);
        d.closeSubpath();
        p.drawPath(d);
        for (double y : {6.0, 8.5, 11.0})
            p.drawLine(QPointF(5.5, y), QPointF(10.5, y));
    } else if (base == QLatin1String("web_16")) { // globe
        p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
        p.drawEllipse(QPointF(8, 8), 2.8, 6.5);
        p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
        p.drawLine(QPointF(2.8, 4.5), QPointF(13.2, 4.5));
        p.drawLine(QPointF(2.8, 11.5), QPointF(13.2, 11.5));
    } else if (base == QLatin1String("debug_16")) { // beetle
        p.setBrush(ink);
        p.drawEllipse(QRectF(5, 5, 6, 9));
        p.drawEllipse(QRectF(6, 2, 4, 3.5));
        p.setBrush(Qt::NoBrush);
        for (double y : {7.0, 9.5, 12.0}) {
            p.drawLine(QPointF(5, y), QPointF(2, y - 1));
            p.drawLine(QPointF(11, y), QPointF(14, y - 1));
        }
    } else if (base == QLatin1String("about_16")) { // circled i
        p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
        p.drawLine(QPointF(8, 7), QPointF(8, 11.5));
        p.setBrush(ink);
        p.drawEllipse(QPointF(8, 4.6), 0.7, 0.7);
    }
}

QImage drawMenuIcon(const QString& name)
{
    // A new icon needs an entry here and a branch in menuIcon. With the entry alone the result is
    // an empty transparent picture, which is not null and so does not stop the build.
    static const QStringList bases = {
        QStringLiteral("Load_16"), QStringLiteral("floppydiskicon_16"), QStringLiteral("export16"),
        QStringLiteral("import16"), QStringLiteral("On_Off_16"), QStringLiteral("setup_16_new"),
        QStringLiteral("update"), QStringLiteral("descrption_16"), QStringLiteral("web_16"),
        QStringLiteral("debug_16"), QStringLiteral("about_16")};
    QString base = name;
    bool dark = false;
    // "Load_16w" is not in the list, but "Load_16" is, so the "w" is cut off and the light ink
    // chosen. The first test keeps a base name that itself ends in "w" from being shortened.
    if (!bases.contains(base) && base.endsWith(QLatin1Char('w')) && bases.contains(base.chopped(1))) {
        base.chop(1);
        dark = true;
    }
    if (!bases.contains(base))
        return QImage();
    Canvas c(16, 16);
    const QColor light(0xF0, 0xF0, 0xF0), ink(0x30, 0x30, 0x30);
    // The Quit icon has no dark variant and stays in dark menus: a light edge around its dark
    // stroke keeps it visible on either.
    if (base == QLatin1String("On_Off_16"))
        menuIcon(c.p, base, light, 3.4);
    // For the Quit icon this stroke of 1.4 lies on the one of 3.4, which leaves an edge of one
    // pixel on either side.
    menuIcon(c.p, base, dark ? light : ink);
    c.p.end();
    return c.img;
}

// Sector pictograms: a coloured tile with the sector code and a simple sign of the sport.
QImage drawSector(const QString& code)
{
    // The keys are the same nine codes as in the list in draw(), and a new sector has to go into
    // both. With a colour missing here the tile would come out dark grey.
    static const QHash<QString, QColor> colours = {
        {QStringLiteral("AL"), QColor(0x1F, 0x5F, 0xBF)}, {QStringLiteral("CC"), QColor(0x2E, 0x8B, 0x57)},
        {QStringLiteral("FS"), QColor(0xD2, 0x69, 0x1E)}, {QStringLiteral("GS"), QColor(0x6A, 0x5A, 0xCD)},
        {QStringLiteral("MA"), QColor(0x70, 0x80, 0x90)}, {QStringLiteral("NK"), QColor(0x8B, 0x45, 0x13)},
        {QStringLiteral("SB"), QColor(0xC7, 0x15, 0x85)}, {QStringLiteral("SS"), QColor(0x00, 0x80, 0x80)},
        {QStringLiteral("TM"), QColor(0xB2, 0x22, 0x22)}};
    Canvas c(64, 64);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(colours.value(code, Qt::darkGray));
    c.p.drawRoundedRect(QRectF(1, 1, 62, 62), 10, 10);
    // snow slope
    c.p.setBrush(QColor(255, 255, 255, 90));
    QPainterPath slope;
    slope.moveTo(4, 58);
    slope.lineTo(60, 30);
    slope.lineTo(60, 58);
    slope.closeSubpath();
    c.p.drawPath(slope);
    centredText(c.p, QRectF(0, 6, 64, 34), code, 26, Qt::white);
    c.p.end();
    return c.img;
}

// forPdf: the PDF writer takes it as JPEG data, so its corners are filled white; on screen they
// stay transparent.
QImage drawZevLogo(int w, int h, bool forPdf)
{
    Canvas c(w, h);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(0x00, 0x3C, 0x8F));
    // Sizes follow the height so that both formats look alike: at 120 high the red bar runs from
    // 93.6 to 105.6 and the letters are 60 pixels tall, centred in the part above the bar.
    c.p.drawRoundedRect(QRectF(0, 0, w, h), h * 0.15, h * 0.15);
    c.p.setBrush(QColor(0xE3, 0x06, 0x13));
    c.p.drawRect(QRectF(0, h * 0.78, w, h * 0.1));
    centredText(c.p, QRectF(0, 0, w, h * 0.78), QStringLiteral("ZEV"), int(h * 0.5), Qt::white);
    c.p.end();
    if (!forPdf)
        return c.img;
    // RGB32 has no transparency, so the logo is painted over a white ground and its rounded
    // corners turn white.
    QImage opaque(c.img.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter p(&opaque);
    p.drawImage(0, 0, c.img);
    return opaque;
}

// Program logo: a stopwatch with "RS", its face open. The _sw variant is the About window's: a
// mid grey that reads on light and dark windows, and nothing under the window's text (the
// picture's area from x 280 and y 106 to 270, where the About window places its labels).
QImage drawProgramLogo(int size, bool aboutVariant)
{
    Canvas c(size, size);
    // The logo is laid out on a grid of 100 units, and this factor turns them into pixels: 2.56
    // for the 256 picture.
    const double s = size / 100.0;
    const QColor body = aboutVariant ? QColor(0x80, 0x80, 0x80) : QColor(0x00, 0x5B, 0xAC);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(body);
    c.p.drawRoundedRect(QRectF(42 * s, 2 * s, 16 * s, 10 * s), 2 * s, 2 * s);
    // With the path's default odd-even filling, the inner circle cuts a hole into the outer one.
    // The hole stays open in the About variant and is painted white in the others.
    QPainterPath ring;
    ring.addEllipse(QPointF(50 * s, 56 * s), 42 * s, 42 * s);
    ring.addEllipse(QPointF(50 * s, 56 * s), 35 * s, 35 * s);
    c.p.drawPath(ring);
    if (!aboutVariant) {
        c.p.setBrush(Qt::white);
        c.p.drawEllipse(QPointF(50 * s, 56 * s), 35 * s, 35 * s);
    }
    c.p.setPen(QPen(body, 3 * s, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 12; ++i) {
        // The angle runs clockwise from twelve o'clock, so x takes the sine and y the negative
        // cosine, as y grows downwards. For i = 3 the mark lies straight to the right of the
        // centre.
        const double a = qDegreesToRadians(i * 30.0);
        c.p.drawLine(QPointF(50 * s + std::sin(a) * 28 * s, 56 * s - std::cos(a) * 28 * s),
                     QPointF(50 * s + std::sin(a) * 32 * s, 56 * s - std::cos(a) * 32 * s));
    }
    // The hand points at ten to the hour.
    const double hand = qDegreesToRadians(-60.0);
    c.p.drawLine(QPointF(50 * s, 56 * s), QPointF(50 * s + std::sin(hand) * 24 * s, 56 * s - std::cos(hand) * 24 * s));
    centredText(c.p, QRectF(0, 60 * s, 100 * s, 30 * s), QStringLiteral("RS"), int(22 * s), body);
    if (aboutVariant) {
        // Clear mode erases to transparent whatever the colour. The area is given in real pixels,
        // not in grid units, so it fits the 512 picture: x 280 to 512 and y 106 to 270. It has to
        // come last, or later strokes would show up in it again.
        c.p.setCompositionMode(QPainter::CompositionMode_Clear);
        c.p.fillRect(QRectF(280, 106, size - 280, 164), Qt::transparent);
    }
    c.p.end();
    return c.img;
}

QImage drawStatus(bool ok)
{
    Canvas c(20, 20);
    c.p.setPen(Qt::NoPen);
    if (ok) {
        c.p.setBrush(QColor(0x2E, 0xA0, 0x43));
        c.p.drawEllipse(QRectF(1, 1, 18, 18));
        c.p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        c.p.drawPolyline(QPolygonF({QPointF(5.5, 10.5), QPointF(8.5, 13.5), QPointF(14.5, 6.5)}));
    } else {
        c.p.setBrush(QColor(0xF2, 0xB1, 0x00));
        c.p.drawPolygon(QPolygonF({QPointF(10, 1.5), QPointF(19, 18), QPointF(1, 18)}));
        c.p.setPen(QPen(Qt::black, 2.2, Qt::SolidLine, Qt::RoundCap));
        c.p.drawLine(QPointF(10, 7), QPointF(10, 12));
        // The round cap turns this single point into a dot as wide as the pen.
        c.p.drawPoint(QPointF(10, 15.2));
    }
    c.p.end();
    return c.img;
}

QImage drawButtonFace(bool dark)
{
    Canvas c(120, 24);
    QLinearGradient g(0, 0, 0, 24);
    g.setColorAt(0, dark ? QColor(0x6C, 0x6C, 0x6C) : QColor(0xF1, 0xF1, 0xF1));
    g.setColorAt(1, dark ? QColor(0x4A, 0x4A, 0x4A) : QColor(0xD0, 0xD0, 0xD0));
    c.p.setBrush(g);
    c.p.setPen(QPen(dark ? QColor(0x3A, 0x3A, 0x3A) : QColor(0xAD, 0xAD, 0xAD), 1));
    // The inset of half a pixel puts the outline, one pixel wide, exactly on the outermost pixels
    // instead of spreading it over two.
    c.p.drawRoundedRect(QRectF(0.5, 0.5, 119, 23), 5, 5);
    c.p.end();
    return c.img;
}

QImage drawEditorMarker(const QString& name)
{
    const QColor ink(0x60, 0x60, 0x60);
    if (name == QLatin1String("blockFoldedTrailMarker")) {
        Canvas c(20, 12);
        c.p.setPen(QPen(ink, 1));
        c.p.setBrush(QColor(0xE8, 0xE8, 0xE8));
        c.p.drawRoundedRect(QRectF(0.5, 0.5, 19, 11), 3, 3);
        c.p.setBrush(ink);
        for (double x : {5.0, 10.0, 15.0})
            c.p.drawEllipse(QPointF(x, 6), 1.1, 1.1);
        c.p.end();
        return c.img;
    }
    Canvas c(12, 12);
    if (name == QLatin1String("bookmarksimg")) {
        c.p.setPen(Qt::NoPen);
        c.p.setBrush(QColor(0x1E, 0x6F, 0xD9));
        c.p.drawPolygon(QPolygonF({QPointF(2, 0.5), QPointF(10, 0.5), QPointF(10, 11.5), QPointF(6, 8),
                                   QPointF(2, 11.5)}));
    } else if (name == QLatin1String("blockEndMarker")) {
        c.p.setPen(QPen(ink, 1.2));
        c.p.drawLine(QPointF(6, 0), QPointF(6, 6));
        c.p.drawLine(QPointF(6, 6), QPointF(11, 6));
    } else {
        // Any other name starting with "block" ends here, so a misspelt one gives the box with a
        // minus sign instead of an error. The folded marker gets the upright stroke that makes it
        // a plus.
        c.p.setPen(QPen(ink, 1));
        c.p.setBrush(Qt::white);
        c.p.drawRect(QRectF(1.5, 1.5, 9, 9));
        c.p.drawLine(QPointF(3.5, 6), QPointF(8.5, 6));
        if (name == QLatin1String("blockFoldedMarker"))
            c.p.drawLine(QPointF(6, 3.5), QPointF(6, 8.5));
    }
    c.p.end();
    return c.img;
}

QImage draw(const QString& name)
{
    static const QStringList sectors = {QStringLiteral("AL"), QStringLiteral("CC"), QStringLiteral("FS"),
                                        QStringLiteral("GS"), QStringLiteral("MA"), QStringLiteral("NK"),
                                        QStringLiteral("SB"), QStringLiteral("SS"), QStringLiteral("TM")};
    if (sectors.contains(name))
        return drawSector(name);
    if (name == QLatin1String("ZEV_Logo"))
        return drawZevLogo(300, 120, true);
    if (name == QLatin1String("ZEV_42"))
        return drawZevLogo(42, 42, false);
    if (name == QLatin1String("Racesheet_Logo_48"))
        return drawProgramLogo(48, false);
    if (name == QLatin1String("Racesheet_Logo_256"))
        return drawProgramLogo(256, false);
    if (name == QLatin1String("Racesheet_Logo_512_sw"))
        return drawProgramLogo(512, true);
    if (name == QLatin1String("check_20"))
        return drawStatus(true);
    if (name == QLatin1String("attention_20"))
        return drawStatus(false);
    if (name == QLatin1String("macbuttonlight"))
        return drawButtonFace(false);
    if (name == QLatin1String("macbuttondark"))
        return drawButtonFace(true);
    // This prefix test follows the exact names, and the menu icons come last because drawMenuIcon
    // returns the null image for a name nobody knows.
    if (name.startsWith(QLatin1String("block")) || name == QLatin1String("bookmarksimg"))
        return drawEditorMarker(name);
    return drawMenuIcon(name);
}

int pictures(const QString& outDir, const QStringList& names)
{
    // The first failure ends the run, and pictures already written stay on disk. An empty list of
    // names counts as success.
    for (const QString& name : names) {
        const QImage img = draw(name);
        if (img.isNull()) {
            std::fprintf(stderr, "resgen: no drawing for picture %s\n", qPrintable(name));
            return 1;
        }
        const QString path = outDir + QLatin1Char('/') + name + QStringLiteral(".png");
        // save() does not create directories, so the output directory has to exist beforehand.
        if (!img.save(path, "PNG")) {
            std::fprintf(stderr, "resgen: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}

int pdf(const QString& in, const QString& out, const QString& title)
{
    QFile f(in);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "resgen: cannot read %s\n", qPrintable(in));
        return 1;
    }
    QTextDocument doc;
    doc.setDefaultFont(font(11, false));
    doc.setHtml(QString::fromUtf8(f.readAll()));
    QPdfWriter writer(out);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Racesheet"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter);
    writer.setResolution(300);
    doc.setPageSize(QSizeF(writer.width(), writer.height()));
    doc.documentLayout(); // lay out before painting page by page
    QPainter p(&writer);
    // The painter fails to start when the output file cannot be opened, which is how a bad path is
    // noticed.
    if (!p.isActive()) {
        std::fprintf(stderr, "resgen: cannot write %s\n", qPrintable(out));
        return 1;
    }
    // Scale the document (laid out in points at 72 dpi) to the writer's resolution.
    const double scale = writer.resolution() / 72.0;
    // Changing the page size lays the text out again, so the pages may be counted only after this.
    // A4 less margins of 18 mm is 174 by 261 mm, or about 493 by 740 units at 72 dpi, and the
    // painter enlarges these by 300 / 72, about 4.17.
    doc.setPageSize(QSizeF(writer.width() / scale, writer.height() / scale));
    const int pages = doc.pageCount();
    const QSizeF page = doc.pageSize();
    for (int i = 0; i < pages; ++i) {
        // The writer opens its first page by itself; a call before page 0 would leave a blank
        // sheet in front.
        if (i > 0)
            writer.newPage();
        p.save();
        p.scale(scale, scale);
        // The document is one tall strip, and page i is the part from i * height on. For the
        // second page the strip moves up by about 740 units, so that this part starts at the top
        // of the sheet. Without save and restore, the scaling and shifts would add up from page to
        // page.
        p.translate(0, -page.height() * i);
        doc.drawContents(&p, QRectF(0, page.height() * i, page.width(), page.height()));
        p.restore();
    }
    p.end();
    return 0;
}

// The federation's page template of the report PDF: an A4 page, empty but for the federation's
// band along the bottom edge (below the footer line at y 820) with a red rule above it.
int pageTemplate(const QString& out)
{
    QPdfWriter writer(out);
    writer.setTitle(QStringLiteral("ZEV Racesheet template"));
    writer.setCreator(QStringLiteral("Racesheet"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    // At 72 dpi a unit is one point, and with margins of zero the origin is the corner of the
    // sheet, so the fills reach its edges.
    writer.setResolution(72);
    QPainter p(&writer);
    if (!p.isActive()) {
        std::fprintf(stderr, "resgen: cannot write %s\n", qPrintable(out));
        return 1;
    }
    const double w = writer.width();
    const double h = writer.height();
    // A4 is 842 points high, so the band covers 832 to 842 and the rule 830 to 831.5, both below
    // the footer line.
    p.fillRect(QRectF(0, h - 10, w, 10), QColor(0x00, 0x3C, 0x8F));
    p.fillRect(QRectF(0, h - 12, w, 1.5), QColor(0xE3, 0x06, 0x13));
    p.end();
    return 0;
}

}

int main(int argc, char** argv)
{
    // The platform is chosen when the application object is built, so this has to be set first.
    // The offscreen platform needs no display, which a build machine may lack.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // args[0] is the program itself, so the names start at index 3.
    if (args.size() >= 3 && args[1] == QLatin1String("pictures"))
        return pictures(args[2], args.mid(3));
    if (args.size() == 5 && args[1] == QLatin1String("pdf"))
        return pdf(args[2], args[3], args[4]);
    if (args.size() == 3 && args[1] == QLatin1String("template"))
        return pageTemplate(args[2]);
    std::fprintf(stderr, "usage: racesheet_resgen pictures <dir> <name>... | pdf <in.html> <out.pdf> <title> | template <out.pdf>\n");
    // Wrong usage returns 2, which a build script can tell from the 1 of a failed job.
    return 2;
}
