// The "TIMING SUPPORT DEVICES" section: a column of blocks for the support devices of the race,
// the result software, the connections to the start and the reasons a system was not used.
#include "pdf/ClassRacesheetPDF.h"
#include "pdf/PDFDoc.h"
#include "pdf/PDFTable.h"
#include "pdf/PdfSections.h"

#include <optional>

using namespace PdfSections;

namespace {

// The text shown for a stored category: the text of the dictionary's code, or the stored text
// when it is already one of the dictionary's texts; nothing for any other value.
std::optional<QString> categoryText(const CategoryNameTable& table, const QString& stored)
{
    // The flag is needed because toLongLong returns 0 for text that is no number, and without it
    // such text would be looked up as code 0. A number that is not a code goes on to the
    // comparison with the texts.
    bool number = false;
    const qint64 code = stored.toLongLong(&number);
    if (number && table.contains(code))
        return table.at(code);
    // The comparison ignores case but returns the dictionary's own spelling, so the report shows
    // one form however the value was stored.
    for (const auto& e : table.entries())
        if (sameText(e.second, stored))
            return e.second;
    return std::nullopt;
}

}

// Builds the section from top to bottom as a series of small tables. For each block setUp starts a
// table, the cells are filled and shaded, and draw places it before the next one starts, all
// through the shared table and rowNum members. The checker decides from sector and discipline
// which device and start blocks appear; the software block does not depend on them. An exception
// skips the remaining blocks, while those already placed stay.
void ClassRacesheetPDF::PDF_Timing_Support_Devices(PDFDoc& pdf)
{
    try {
        const OrderedMap& report = *RacesheetData;
        // Returns the stored text untrimmed, so the validators see exactly what the report holds;
        // where blanks matter for display, the caller trims. A missing key throws and ends the
        // section at that block.
        auto value = [&](const char* key) { return text(report, QLatin1String(key)); };
        const QString& sector = PdfSectorcode;
        const QString& discipline = PdfDisciplinecode;
        // Width left beside the caption column of 115. With a tablewidth of 515 it is 400, and the
        // column lists below divide that amount, so the blocks keep the same total width.
        const double q = double(tablewidth - 115);

        auto setUp = [&](int rows, const QList<double>& widths, bool lineColours) {
            startTable(pdf, rows, widths, lineColours);
        };
        auto draw = [&](double space) { placeTable(space); };
        auto cell = [&](int column, const QString& s, int hAlign = 0) {
            table->SetCellText(int(rowNum), column, hAlign, 0, s);
        };
        auto mark = [&](int column) { markIssue(*table, rowNum, column); };
        const QList<double> fiveColumns{115, q / 4, q / 4, q / 4, q / 4};
        // The specification column is split into two halves for the video devices. With 400 to
        // share, the columns are 100, 100, 50, 50 and 100, so their outer edges line up with the
        // five-column blocks above and below.
        const QList<double> sixColumns{115, q / 4, q / 4, q / 8, q / 8, q / 4};

        // The four tests are repeated below to choose the single blocks. Combined here, they keep
        // the heading and the closing gap off the page when no device block would follow.
        const bool applies = checker().Has_transponder(sector, discipline)
            || checker().Has_heatstartgate(sector, discipline) || checker().Has_videostart(sector, discipline)
            || checker().Has_photofinish(sector, discipline);
        if (applies) {
            setUp(1, fiveColumns, true);
            rowNum = table->AddRow(0.0);
            cell(0, QStringLiteral("TIMING SUPPORT DEVICES"));
            cell(1, QStringLiteral("Brand/Company"), 1);
            cell(2, QStringLiteral("Model"), 1);
            cell(3, QStringLiteral("Specifications"), 1);
            cell(4, QString(), 1);
            markGrey(*table, rowNum, 4);
            SetFontBold(pdf, table.get(), rowNum, {0, 1, 2, 3, 4}, 8.0);
            SetLines(table.get(), rowNum, {0, 1, 2, 3, 4}, 0.5, 1);
            draw(0);

            // One block per support device.
            enum class Kind { Chips, Decoder, HeatStartGates, VideoStart, VideoFinish };
            // The keys in specifications follow the column order. Video kinds need two, resolution
            // then frequency, because both are read by index; the other kinds have one, the
            // category.
            struct Row {
                Kind kind;
                const char* caption;
                const char* brand;
                const char* model;
                QList<const char*> specifications;
            };
            // Each device gets a table of its own because the number of columns depends on the
            // kind. They are placed without a gap and so look like one table under the heading.
            auto deviceRow = [&](const Row& r) {
                const bool video = r.kind == Kind::VideoStart || r.kind == Kind::VideoFinish;
                setUp(1, video ? sixColumns : fiveColumns, true);
                rowNum = table->AddRow(0.0);
                cell(0, QLatin1String(r.caption));
                // Index of the closing grey column: 5 when the specification is split for video,
                // otherwise 4.
                const int last = video ? 5 : 4;
                const QString brand = value(r.brand);
                // The brand decides whether the device counts as used. Only then are the model and
                // the specifications judged, so an unused device is not shaded for details it
                // cannot have.
                if (checker().DataCheck_TimingDevices_Device_Brand_used(nullptr, QString(), brand)) {
                    cell(1, brand);
                    if (checker().DataCheck_TimingDevices_Device_Other(brand))
                        mark(1);
                    const QString model = value(r.model);
                    // A rejected model is replaced by an empty shaded cell, whereas one recognised
                    // as "other" stays readable and is shaded as well. The brand above gets the
                    // same treatment for "other".
                    if (checker().DataCheck_TimingDevices_Device_Model(model)) {
                        cell(2, model);
                        if (checker().DataCheck_TimingDevices_Device_Other(model))
                            mark(2);
                    } else {
                        cell(2, QString());
                        mark(2);
                    }
                    // Resolution and frequency are judged separately, so one can be shown while
                    // the other is left empty and shaded.
                    if (video) {
                        const QString resolution = value(r.specifications[0]);
                        const QString frequency = value(r.specifications[1]);
                        if (checker().DataCheck_TimingDevices_Device_Resolution(resolution)) {
                            cell(3, resolution);
                        } else {
                            cell(3, QString());
                            mark(3);
                        }
                        if (checker().DataCheck_TimingDevices_Device_Frequency(frequency)) {
                            cell(4, frequency);
                        } else {
                            cell(4, QString());
                            mark(4);
                        }
                    } else {
                        const QString category = value(r.specifications[0]);
                        const ClassRacesheetCheck& c = checker();
                        // Each kind has its own dictionary, so the same code can stand for
                        // different texts; the kind must pick the table before the code is looked
                        // up.
                        const CategoryNameTable& names = r.kind == Kind::Chips ? c.transponderchipcategory
                            : r.kind == Kind::Decoder                          ? c.transponderdecodercategory
                                                                               : c.heatstartgatecategory;
                        if (category.isEmpty()) {
                            cell(3, QString());
                            mark(3);
                        } else if (const auto shown = categoryText(names, category)) {
                            cell(3, *shown);
                        }
                    }
                } else {
                    // For an unused device the dash stands in for the brand, and shading depends
                    // on whether the race needs it. Missing heat start gates get the note colour
                    // across columns 1 to 3, missing video devices the issue colour on the dash
                    // alone. Transponder blocks get no shading at this point.
                    cell(1, QStringLiteral("-"));
                    for (int col = 2; col < last; ++col)
                        cell(col, QString());
                    if (r.kind == Kind::HeatStartGates) {
                        if (checker().Need_heatstartgate(sector, discipline))
                            for (int col = 1; col <= 3; ++col)
                                markNote(*table, rowNum, col);
                    } else if (r.kind == Kind::VideoStart) {
                        if (checker().Need_videostart(sector, discipline))
                            mark(1);
                    } else if (r.kind == Kind::VideoFinish) {
                        // Missing video finish is marked only when a finish device or a timer is
                        // recorded and the race needs video finish, either by itself or as the
                        // alternative to photo finish.
                        if ((!checkfinishdevice.isEmpty() || !checktimer.isEmpty())
                            && (checker().Need_photofinish_or_videofinish(sector, discipline)
                                || checker().Need_videofinish(sector, discipline)))
                            mark(1);
                    }
                }
                cell(last, QString());
                markGrey(*table, rowNum, last);
                // The keys are listed in column order, so the key at index i belongs to column i +
                // 1. For video finish, "Videofinish_frequency" has index 3 and marks column 4.
                // This runs for used and unused devices alike, so a recorded issue shades its cell
                // even where the checks above accepted the value.
                QList<const char*> keys{r.brand, r.model};
                keys += r.specifications;
                for (int i = 0; i < keys.size(); ++i)
                    if (hasIssue(QLatin1String(keys[i])))
                        mark(1 + i);
                SetFontBold(pdf, table.get(), rowNum, {0}, 8.0);
                QList<qint64> columns;
                for (int col = 0; col <= last; ++col)
                    columns << col;
                SetLines(table.get(), rowNum, columns, 0.5, 1);
                draw(0);
            };
            if (checker().Has_transponder(sector, discipline)) {
                deviceRow({Kind::Chips, "Transponder chips", "Transponder_brand", "Transponder_model",
                           {"Transponder_category"}});
                deviceRow({Kind::Decoder, "Transponder decoder", "Transponder_decoder_brand",
                           "Transponder_decoder_model", {"Transponder_decoder_category"}});
            }
            if (checker().Has_heatstartgate(sector, discipline))
                deviceRow({Kind::HeatStartGates, "Heat start gates", "Heatstartgates_brand", "Heatstartgates_model",
                           {"Heatstartgates_category"}});
            if (checker().Has_videostart(sector, discipline))
                deviceRow({Kind::VideoStart, "Video start", "Videostart_brand", "Videostart_model",
                           {"Videostart_resolution", "Videostart_frequency"}});
            if (checker().Has_photofinish(sector, discipline))
                deviceRow({Kind::VideoFinish, "Video finish", "Videofinish_brand", "Videofinish_model",
                           {"Videofinish_resolution", "Videofinish_frequency"}});
            // The device blocks were placed without space between them, so the gap of 5 to the
            // next block is added once here: a tabletop of 212 becomes 217. Being inside the
            // condition, it is not added when the devices are left out.
            tabletop = below(tabletop, 0, 5.0);
        }

        // Result software.
        const QList<double> fourColumns{115, q / 3, q / 3, q / 3};
        // Two rows, the captions above and the values below. The three columns beside the caption
        // share the remaining width equally.
        setUp(2, fourColumns, true);
        rowNum = table->AddRow(0.0);
        cell(0, QStringLiteral("Result software"));
        cell(1, QStringLiteral("Software company"), 1);
        cell(2, QStringLiteral("Software name/version"), 1);
        cell(3, QString());
        markGrey(*table, rowNum, 3);
        SetFontBold(pdf, table.get(), rowNum, {0, 1, 2, 3}, 8.0);
        // The caption cell gets just its left and top lines here, and its left and bottom lines in
        // the second row. With no line between them the two cells look like one tall cell.
        table->SetBorderWidth(int(rowNum), 0, 0.5, 0.5, 0, 0);
        SetLines(table.get(), rowNum, {1, 2, 3}, 0.5, 0);
        rowNum = table->AddRow(0.0);
        cell(0, QString());
        const QString company = value("Soft_brand");
        // Unlike an unused device, missing software is shaded whatever the sector and discipline.
        if (checker().DataCheck_TimingDevices_Device_Brand_used(nullptr, QString(), company)) {
            cell(1, company);
            if (checker().DataCheck_TimingDevices_Device_Other(company))
                mark(1);
        } else {
            cell(1, QStringLiteral(" "));
            mark(1);
        }
        const QString version = value("Soft_version");
        if (checker().DataCheck_TimingDevices_Device_Model(version)) {
            // The check sees the version as stored; blanks around it are removed for display only.
            cell(2, version.trimmed());
            if (checker().DataCheck_TimingDevices_Device_Other(version))
                mark(2);
        } else {
            cell(2, QStringLiteral(" "));
            mark(2);
        }
        cell(3, QString());
        markGrey(*table, rowNum, 3);
        // Recorded issues are applied after the value checks, so a company or version that passed
        // them is still shaded if the report's processing noted a problem with it.
        if (hasIssue(QStringLiteral("Soft_brand")))
            mark(1);
        if (hasIssue(QStringLiteral("Soft_version")))
            mark(2);
        SetFontBold(pdf, table.get(), rowNum, {0}, 8.0);
        table->SetBorderWidth(int(rowNum), 0, 0.5, 0, 0, 0.5);
        SetLines(table.get(), rowNum, {1, 2, 3}, 0.5, 1);
        draw(5.0);

        // Connections to the start.
        const bool hasStart = checker().Has_startdevice(sector, discipline) || checker().Has_startgun(sector, discipline);
        // Either a start device or a start gun is enough for this block; without both, it is left
        // out together with its gap.
        if (hasStart) {
            setUp(2, fourColumns, true);
            rowNum = table->AddRow(0.0);
            cell(0, QStringLiteral("Connection to start"));
            cell(1, QStringLiteral("System A"), 1);
            cell(2, QStringLiteral("System B"), 1);
            cell(3, QStringLiteral("Voice connection"), 1);
            SetFontBold(pdf, table.get(), rowNum, {0, 1, 2, 3}, 8.0);
            table->SetBorderWidth(int(rowNum), 0, 0.5, 0.5, 0, 0);
            SetLines(table.get(), rowNum, {1, 2, 3}, 0.5, 0);
            rowNum = table->AddRow(0.0);
            cell(0, QString());
            // Fills the cell of one system. The caller decides whether the value counts as empty,
            // while the stored text itself goes to the checks.
            auto connection = [&](int column, const QString& stored, bool empty, const char* startBrand) {
                // A start timer of the same system replaces the connection to the start, so when
                // its brand is filled in, neither the wireless note nor the missing-connection
                // shading below applies.
                const bool startTimer
                    = checker().DataCheck_TimingDevices_Device_Brand_used(nullptr, QString(), value(startBrand));
                if (!empty) {
                    cell(column, stored);
                    // A wireless connection stays visible and gets the note colour, not the issue
                    // colour, and only if the race needs timing and the system has no start timer.
                    if (checker().DataCheck_TimingDevices_Wireless_Connection_used(stored) && !startTimer
                        && checker().Need_timing(sector, discipline, 1))
                        markNote(*table, rowNum, column);
                } else {
                    cell(column, QStringLiteral("-"));
                    // The dash alone is not a fault: it is shaded when the connection check
                    // rejects the stored value and no start timer makes up for it.
                    if (!checker().DataCheck_TimingDevices_Connection(stored) && !startTimer)
                        mark(column);
                }
            };
            const QString a = value("A_connect");
            const QString b = value("B_connect");
            connection(1, a, a.isEmpty(), "A_start_brand");
            connection(2, b, b.trimmed().isEmpty(), "B_start_brand");
            const QString voice = value("V_connect");
            // The voice connection does not depend on a start timer, so an empty value is shaded
            // in every race that shows this block.
            if (!voice.isEmpty()) {
                cell(3, voice);
            } else {
                cell(3, QStringLiteral(" "));
                mark(3);
            }
            if (hasIssue(QStringLiteral("A_connect")))
                mark(1);
            if (hasIssue(QStringLiteral("B_connect")))
                mark(2);
            table->SetBorderWidth(int(rowNum), 0, 0.5, 0, 0, 0.5);
            SetLines(table.get(), rowNum, {1, 2, 3}, 0.5, 1);
            draw(5.0);
        }

        // Reasons a system was not used.
        const bool aNotUsed = report.at(QStringLiteral("A_Timer_notused")).toBool();
        // One unused system is enough to show the block. If both were used, neither the table nor
        // its gap appears.
        if (aNotUsed || report.at(QStringLiteral("B_Timer_notused")).toBool()) {
            const bool bNotUsed = report.at(QStringLiteral("B_Timer_notused")).toBool();
            // There is no caption column here: the two systems share the full width in equal
            // halves, for instance 257.5 each for a tablewidth of 515.
            setUp(2, {double(tablewidth) / 2.0, double(tablewidth) / 2.0}, false);
            rowNum = table->AddRow(0.0);
            cell(0, QStringLiteral("Reasons why system A was not used"));
            cell(1, QStringLiteral("Reasons why system B was not used"));
            SetFontBold(pdf, table.get(), rowNum, {0, 1}, 8.0);
            SetLines(table.get(), rowNum, {0, 1}, 0.5, 0);
            rowNum = table->AddRow(0.0);
            // Both reasons are written even if just one system was unused, so a text stored for
            // the other one is visible too. The flags, not the texts, decide which cell gets the
            // note colour.
            cell(0, value("A_notused").trimmed());
            cell(1, value("B_notused").trimmed());
            if (aNotUsed)
                markNote(*table, rowNum, 0);
            if (bNotUsed)
                markNote(*table, rowNum, 1);
            // Comes after the note colour, so that a cell with a recorded issue is set to the
            // issue colour last.
            if (hasIssue(QStringLiteral("A_notused")))
                mark(0);
            if (hasIssue(QStringLiteral("B_notused")))
                mark(1);
            SetLines(table.get(), rowNum, {0, 1}, 0.5, 1);
            draw(5.0);
        }
    } catch (const std::exception& e) {
        Errorhandler(e, QStringLiteral("ClassRacesheetPDF.PDF_Timing_Support_Devices"));
    }
}
