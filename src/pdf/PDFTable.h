#pragma once
// A table made by PDFDocBase::CreateTable: rows of cells with text or a picture, fonts, padding,
// borders and colours, laid out and drawn on the document's open page.
//
// Addressing: rows and columns count from 0; -1 addresses every row or column. A setting for
// every row (row -1) also holds for rows added later. A row or column outside the table throws
// std::out_of_range.
//
// Defaults of a cell: regular font size 10, no padding, no border lines, no background;
// lines are black unless a grid or border colour is set.
//
// Widths: columns given a width keep it; the others share what is left of the table width
// equally (nothing when the set widths use it all up).
// Heights: a row is as high as its tallest cell (padding + wrapped lines, or the picture) and at
// least its own height (AddRow/SetRowHeight; 0 means the table's default row height).
//
// Drawing: a row that would pass the document's BodyLimit continues on a new page from the
// document's page-break handler: a text row is split between its lines (the lines that fit
// stay, the rest goes on, so a row of one line moves whole); a row with a picture moves whole.
// GetTableHeight: before drawing, the height of the whole table; after drawing, the height of
// the part on the last page, measured from where that part starts (so the top of the part plus
// the height is where the next content goes).
#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class PDFDocBase;

class PDFTable {
public:
    struct Cell {
        QString text;
        int hAlign = 0; // 0 left, 1 centred, 2 right
        int vAlign = 0; // 0 top, 1 bottom, 2 centred
        bool bold = false;
        double fontSize = 10;
        double padding[4] = {0, 0, 0, 0}; // left, top, right, bottom
        double border[4] = {0, 0, 0, 0};  // left, top, right, bottom
        std::optional<QColor> borderColour;
        std::optional<QColor> background;
        QByteArray jpeg; // picture instead of text
        int imageHAlign = 0, imageVAlign = 0;
    };

    int AddRow(double height);
    void SetColWidth(int column, double width, bool extendTable);
    void SetRowHeight(int row, double height);
    void SetCellText(int row, int column, int hAlign, int vAlign, const QString& text);
    // JPEG data; width and height 0: the picture fills the cell's width, keeping its shape.
    void SetCellImageData(int row, int column, bool foreground, int hAlign, int vAlign, double width,
                          double height, const QByteArray& jpeg, int index);
    void SetFont(int row, int column, const QString& name, quint32 style, bool embed, int codePage);
    void SetFontSize(int row, int column, double size);
    void SetCellPadding(int row, int column, double left, double top, double right, double bottom);
    void SetBorderWidth(int row, int column, double left, double top, double right, double bottom);
    void SetBackColor(int row, int column, int red, int green, int blue);
    void SetBorderColor(int row, int column, int red, int green, int blue);
    void SetGridHorizontalColor(int red, int green, int blue);
    void SetGridVerticalColor(int red, int green, int blue);
    // Draws at (x, y) on the open page; maxHeight 0 (no limit) is the only value used.
    // Returns the y below the table on the page where it ended.
    double DrawTable(double x, double y, double maxHeight);
    double GetTableHeight();

    // Read-back (tests and layout).
    int rowCount() const { return int(rows_.size()); }
    int columnCount() const { return int(columns_.size()); }
    const Cell& cell(int row, int column) const;
    double columnWidth(int column) const;
    double rowHeight(int row);
    // Last page's top and the end of the table after DrawTable.
    double drawnTop() const { return drawnTop_; }
    double drawnBottom() const { return drawnBottom_; }

private:
    friend class PDFDocBase;
    PDFTable(PDFDocBase& doc, int allocRows, int columns, double width, double defRowHeight);

    struct Column {
        std::optional<double> width;
        Cell defaults;
    };
    struct Row {
        std::vector<Cell> cells;
        double height = 0; // 0: the default row height
    };
    struct Layout {
        std::vector<QStringList> lines; // per cell
        std::vector<double> imageHeights;
        double height = 0;
    };
    template <typename F> void forCells(int row, int column, F&& f);
    void checkRow(int row) const;
    void checkColumn(int column) const;
    std::vector<double> widths() const;
    Layout layout(int row, const std::vector<double>& widths);
    double lineHeight(const Cell& c) const;
    // Draws lines [first[i], first[i]+count[i]) of each cell i of a row part (pictures with the
    // top part only); the top and bottom lines as told.
    void drawPart(double x, double top, double height, int row, const Layout& lay,
                  const std::vector<double>& widths, const std::vector<int>& first,
                  const std::vector<int>& count, bool withTop, bool withBottom);

    PDFDocBase& doc_;
    double width_;
    double defRowHeight_;
    std::vector<Column> columns_;
    std::vector<Row> rows_;
    std::optional<QColor> gridH_, gridV_;
    bool drawn_ = false;
    double drawnTop_ = 0, drawnBottom_ = 0;
};
