// The "TIMING DEVICES" section: one row per timing device of the race with the cells the checker
// rejects marked, then the notes of the timing-device and finish-device checks.
#include "pdf/ClassRacesheetPDF.h"
#include "pdf/PDFDoc.h"
#include "pdf/PDFTable.h"
#include "pdf/PdfSections.h"

using namespace PdfSections;

namespace {

// The comparison ignores case but not blanks: "other" and "Other" match, " other" does not. An
// empty model counts as well, because a homologation number cannot be matched to a model in either
// case.
bool isOtherModel(const QString& model)
{
    return model.isEmpty() || model.toUpper() == QLatin1String("OTHER");
}

}

// One table is filled row by row and drawn only at the end. The finish checks run first, because
// the rows read their messages from checktimer and checkfinishdevice; the same messages are
// printed below the table as notes. The small lambdas share table and rowNum, so a row has to
// follow the order newRow, cells and marks, endRow.
void ClassRacesheetPDF::PDF_Timing_Devices(PDFDoc& pdf)
{
    try {
        const OrderedMap& report = *RacesheetData;
        auto value = [&](const QString& key) { return text(report, key); };
        const QString& sector = PdfSectorcode;
        const QString& discipline = PdfDisciplinecode;

        rowNum = 0;
        table = pdf.CreateTable(5, 5, double(pagewidth), 8);
        // The table is a parameter because the notes at the end are tables of their own and need
        // the same look.
        auto styleTable = [&](PDFTable& t) {
            t.SetFont(-1, -1, standardfont, styleRegular, true, 2);
            t.SetFontSize(-1, -1, 8);
            t.SetGridVerticalColor(0, 0, 0);
            t.SetGridHorizontalColor(0, 0, 0);
            t.SetBorderColor(-1, -1, 0, 0, 0);
            t.SetCellPadding(-1, -1, 1, 1, 1, 1);
        };
        styleTable(*table);
        table->SetColWidth(0, 115, false);
        // The four device columns share what the caption column leaves: a table width of 515 gives
        // (515 - 115) / 4 = 100 for each.
        for (int c = 1; c <= 4; ++c)
            table->SetColWidth(c, double(tablewidth - 115) / 4, false);

        rowNum = table->AddRow(0);
        table->SetCellText(int(rowNum), 0, 0, 0, QStringLiteral("TIMING DEVICES"));
        table->SetCellText(int(rowNum), 1, 1, 0, QStringLiteral("Brand/Company"));
        table->SetCellText(int(rowNum), 2, 1, 0, QStringLiteral("Model"));
        table->SetCellText(int(rowNum), 3, 1, 0, QStringLiteral("Serial No"));
        table->SetCellText(int(rowNum), 4, 1, 0, QStringLiteral("Homologation No"));
        SetFontBold(pdf, table.get(), rowNum, {0, 1, 2, 3, 4}, 8);
        SetLines(table.get(), rowNum, {0, 1, 2, 3, 4}, 0.5, 0);

        // The two finish checks; they also record the missing devices in the issues.
        {
            // The values are handed over by position, so the order of the keys has to match the
            // arguments v[0] to v[10] of the call below; a key inserted in the middle would shift
            // all that follow.
            QStringList v;
            for (const char* key : {"A_brand", "B_brand", "A_cel_brand", "B_cel_brand", "A2_cel_brand",
                                    "B2_cel_brand", "A_photo_brand", "B_photo_brand", "Videofinish_brand",
                                    "A_connect", "B_connect"})
                v << value(QLatin1String(key));
            // An empty result means that the check has no objection. Both checks have to run
            // before the first endRow, which looks up the recorded issues for its row.
            checktimer = checker().Timer_or_Other_Finish_Timing_used(sector, discipline, v[0], v[1], v[2], v[3], v[4],
                                                                     v[5], v[6], v[7], v[8], v[9], v[10]);
            checkfinishdevice = checker().Finishcells_or_Other_Finish_Devices_used(
                sector, PdfCategorycode, discipline, value(QStringLiteral("A_cel_brand")),
                value(QStringLiteral("B_cel_brand")), value(QStringLiteral("A_photo_brand")),
                value(QStringLiteral("B_photo_brand")), value(QStringLiteral("Videofinish_brand")));
        }

        // The reference and the lambdas built on it are valid only until table.reset() after
        // drawing; the notes further down therefore work on table directly.
        PDFTable& t = *table;
        auto newRow = [&](const QString& caption) {
            rowNum = t.AddRow(0);
            t.SetCellText(int(rowNum), 0, 0, 0, caption);
        };
        auto cell = [&](int column, const QString& s) { t.SetCellText(int(rowNum), column, 0, 0, s); };
        auto mark = [&](int column) { markIssue(t, rowNum, column); };
        auto markIf = [&](int column, bool condition) {
            if (condition)
                mark(column);
        };
        // The issue lookup uses the brand key and marks column 1 whether the device is used or
        // shown as a dash. The row is still the current one here, so this has to be called before
        // the next newRow.
        auto endRow = [&](const QString& issueKey, bool lines, qint64 mode) {
            markIf(1, hasIssue(issueKey));
            SetFontBold(pdf, table.get(), rowNum, {0}, 8);
            if (lines)
                SetLines(table.get(), rowNum, {0, 1, 2, 3, 4}, 0.5, mode);
        };
        // A device as keys: brand, model, serial, homologation.
        struct Device {
            QString brand, model, serial, homol;
        };
        // The prefix includes its trailing underscore: "A_start_" gives "A_start_brand",
        // "A_start_model" and so on. Only keys are kept, and the report is read again at each use.
        auto device = [](const QString& prefix) {
            return Device{prefix + QStringLiteral("brand"), prefix + QStringLiteral("model"),
                          prefix + QStringLiteral("serial"), prefix + QStringLiteral("homol")};
        };
        // The brand alone decides whether a device counts as used. Without it the row shows a
        // dash, and a model or serial number left in the report is not printed.
        auto used = [&](const Device& d) {
            return checker().DataCheck_TimingDevices_Device_Brand_used(nullptr, QString(), value(d.brand));
        };
        // For most pairs this is asked in the rows of both devices, so that both serial cells are
        // marked and not only the later one.
        auto twice = [&](const Device& a, const Device& b) {
            return checker().DataCheck_TimingDevice_Double_Serial(value(a.brand), value(a.model), value(a.serial),
                                                                 value(b.brand), value(b.model), value(b.serial));
        };
        auto other = [&](const QString& s) { return checker().DataCheck_TimingDevices_Device_Other(s); };
        // Brand cell of a used device.
        auto brandCell = [&](const Device& d) {
            cell(1, value(d.brand));
            markIf(1, other(value(d.brand)));
        };
        // Model cell: the usable model (marked for "Other"), else an empty cell marked when told.
        auto modelCell = [&](const Device& d, bool markUnusable) -> bool {
            const QString model = value(d.model);
            if (checker().DataCheck_TimingDevices_Device_Model(model)) {
                cell(2, model);
                markIf(2, other(model));
                // The result tells the caller that a model was written, so that further tests on
                // the model run only when there is one.
                return true;
            }
            cell(2, QString());
            markIf(2, markUnusable);
            return false;
        };
        auto serialCell = [&](const Device& d) {
            // The serial number is printed trimmed, but the check gets the text as it was entered.
            cell(3, value(d.serial).trimmed());
            markIf(3, !checker().DataCheck_TimingDevices_Device_Serial(value(d.serial)));
        };
        // Homologation cell: the accepted number (marked for an empty or "Other" model); else, when
        // a number is missing, an empty cell marked when told, or nothing when none is required.
        enum class Missing { Write, WriteWhenRequired };
        auto homologationCell = [&](const Device& d, Missing missing, bool markMissing) {
            const QString h = value(d.homol).trimmed();
            if (checker().DataCheck_TimingDevices_Device_Homologation(sector, h)) {
                cell(4, h);
                // An accepted number without a definite model cannot be matched to a device, so
                // the number is marked although it is valid in itself.
                markIf(4, isOtherModel(value(d.model)));
                return;
            }
            // Only WriteWhenRequired asks whether the sector needs homologation. With Write the
            // caller's markMissing alone decides about the mark.
            if (missing == Missing::WriteWhenRequired && !checker().Need_homologation(sector))
                return;
            cell(4, QString());
            markIf(4, markMissing);
        };

        const Device timerA = device(QStringLiteral("A_")), timerB = device(QStringLiteral("B_"));
        const Device startA = device(QStringLiteral("A_start_")), startB = device(QStringLiteral("B_start_"));

        // Timers at the finish.
        for (int system = 0; system < 2; ++system) {
            const Device& d = system == 0 ? timerA : timerB;
            const Device& start = system == 0 ? startA : startB;
            const QString connection = value(system == 0 ? QStringLiteral("A_connect") : QStringLiteral("B_connect"));
            // System A is required when run 1 needs timing; for System B the checker also weighs
            // how both systems are connected. As a lambda it is evaluated only on the paths that
            // need it.
            auto required = [&] {
                return system == 0 ? checker().Need_timing(sector, discipline, 1)
                                   : checker().Need_timerB(sector, discipline, value(QStringLiteral("A_connect")),
                                                           value(QStringLiteral("B_connect")));
            };
            newRow(system == 0 ? QStringLiteral("System A Timer (at finish)") : QStringLiteral("System B Timer (at finish)"));
            if (!used(d)) {
                cell(1, QStringLiteral("-"));
                // A missing timer is an issue only if it is required and the finish check has a
                // message, so a required timer with no message keeps a plain dash. Independently
                // of that, a recorded wireless connection without its timer is marked.
                markIf(1, (required() && !checktimer.isEmpty())
                              || checker().DataCheck_TimingDevices_Wireless_Connection_used(connection));
            } else {
                brandCell(d);
                const QString model = value(d.model);
                if (checker().DataCheck_TimingDevices_Device_Model(model)) {
                    cell(2, model);
                    markIf(2, other(model));
                    markIf(2, !checker().DataCheck_TimingDevices_Device_Model_Decoder_Photo(model));
                } else {
                    cell(2, QString());
                    // This is stricter than for a missing timer: once a brand is entered, either
                    // condition alone marks the unusable model, where the dash above needs both.
                    markIf(2, required() || !checktimer.isEmpty());
                }
                serialCell(d);
                markIf(3, twice(timerA, timerB));
                // The finish timer is also compared with the start timer of its own system, as one
                // device cannot stand at both places.
                markIf(3, twice(d, start));
                const QString h = value(d.homol).trimmed();
                if (checker().DataCheck_TimingDevices_Device_Homologation(sector, h)) {
                    cell(4, h);
                    markIf(4, isOtherModel(model));
                } else {
                    cell(4, QString());
                    // A missing number counts only if the sector asks for homologation and the
                    // timer itself is required; an additional timer may go without.
                    markIf(4, checker().Need_homologation(sector) && required());
                }
            }
            endRow(d.brand, true, 0);
        }

        // Timers at the start.
        for (int system = 0; system < 2; ++system) {
            const Device& d = system == 0 ? startA : startB;
            const Device& finish = system == 0 ? timerA : timerB;
            newRow(system == 0 ? QStringLiteral("Timer A Start (if used)") : QStringLiteral("Timer B Start (if used)"));
            if (!used(d)) {
                cell(1, QStringLiteral("-"));
                const QString connection = value(system == 0 ? QStringLiteral("A_connect") : QStringLiteral("B_connect"));
                // A connection without a start timer is a contradiction between two entries, so it
                // gets the note colour and not the issue colour.
                if (checker().DataCheck_TimingDevices_Wireless_Connection_used(connection)
                    && checker().Need_timing(sector, discipline, 1))
                    markNote(t, rowNum, 1);
            } else {
                brandCell(d);
                // A start timer is optional until a brand is entered. From then on an unusable
                // model is marked without asking whether timing is needed.
                if (modelCell(d, true))
                    markIf(2, !checker().DataCheck_TimingDevices_Device_Model_Decoder_Photo(value(d.model)));
                serialCell(d);
                markIf(3, twice(finish, d));
                markIf(3, twice(startA, startB));
                homologationCell(d, Missing::WriteWhenRequired, true);
            }
            endRow(d.brand, true, 0);
        }

        // Start devices.
        const ClassRacesheetCheck& c = checker();
        const bool twoCourses = c.Has_2Courses(sector, discipline);
        const bool hasStart = c.Has_startdevice(sector, discipline) || c.Has_startgun(sector, discipline);
        const Device start1 = device(QStringLiteral("Start_")), start2 = device(QStringLiteral("Start2_"));
        // Start devices have a condition of their own: a missing number is marked only if both the
        // sector and the kind of start device need one. Otherwise column 4 is left unwritten.
        auto startHomologation = [&](const Device& d) {
            const QString h = value(d.homol).trimmed();
            if (checker().DataCheck_TimingDevices_Device_Homologation(sector, h)) {
                cell(4, h);
                markIf(4, isOtherModel(value(d.model)));
            } else if (checker().Need_homologation(sector)
                       && checker().Need_homologation_startdevice(sector, discipline)) {
                cell(4, QString());
                mark(4);
            }
        };
        if (hasStart) {
            QString caption = QStringLiteral("Start Device");
            // The order decides the caption. Two courses with a start device each are named by
            // colour; two courses sharing one device fall through to the tests for a device B, and
            // without one keep "Start Device".
            if (twoCourses && !c.Has_single_startdevice(sector, discipline))
                caption = QStringLiteral("Start device blue course");
            else if (c.Has_startdeviceB(sector, discipline) && c.Has_different_startdevices_A_B(sector, discipline))
                caption = QStringLiteral("Start Device Qualification");
            else if (c.Has_startdeviceB(sector, discipline))
                caption = QStringLiteral("Start Device A");
            newRow(caption);
            if (!used(start1)) {
                cell(1, QStringLiteral("-"));
                markIf(1, c.Need_startdevice(sector, discipline));
            } else {
                brandCell(start1);
                if (modelCell(start1, true) && c.Has_heatstartgate(sector, discipline)) {
                    bool number = false;
                    // A category that is not a number counts as 0 and so marks nothing; only 10
                    // and 15 mark the model. The test needs a usable model and a discipline with a
                    // heat start gate.
                    qint64 category = report.at(QStringLiteral("Start_category")).toLongLong(&number);
                    if (!number)
                        category = 0;
                    markIf(2, category == 10 || category == 15);
                }
                serialCell(start1);
                startHomologation(start1);
            }
            endRow(start1.brand, true, 0);
        }
        // Two courses get a second row even when they share one start device. With a single course
        // the row needs a device B and no single-device rule: a discipline with a device B that is
        // also marked as single has no second row.
        const bool secondRow = (twoCourses && hasStart)
            || (c.Has_startdeviceB(sector, discipline) && !c.Has_single_startdevice(sector, discipline));
        if (secondRow) {
            // Two courses with one start device and no device B has no caption of its own.
            QString caption = QStringLiteral("Start Device 2");
            if (c.Has_different_startdevices_A_B(sector, discipline))
                caption = QStringLiteral("Start Device Finals");
            else if (twoCourses && !c.Has_single_startdevice(sector, discipline))
                caption = QStringLiteral("Start device red course");
            else if (c.Has_startdeviceB(sector, discipline))
                caption = QStringLiteral("Start Device B");
            newRow(caption);
            if (!used(start2)) {
                cell(1, QStringLiteral("-"));
                // A missing second device is an issue only where each course has its own; a
                // missing device B on a single course keeps a plain dash.
                markIf(1, twoCourses && !c.Has_single_startdevice(sector, discipline));
            } else {
                brandCell(start2);
                modelCell(start2, true);
                serialCell(start2);
                // The same serial number in both rows is accepted where the discipline allows one
                // device for both starts. The comparison is made in this row only, so the first
                // start device stays unmarked.
                markIf(3, twice(start1, start2) && !c.Has_same_startdevice(sector, discipline));
                startHomologation(start2);
            }
            endRow(start2.brand, true, 0);
        }

        // Start clock.
        if (c.Has_startclock(sector, discipline)) {
            const Device clock = device(QStringLiteral("Startclock_"));
            newRow(QStringLiteral("Start Clock / Beep"));
            // The start clock has no homologation cell and no comparison of serial numbers; column
            // 4 stays unwritten.
            if (used(clock)) {
                brandCell(clock);
                modelCell(clock, true);
                serialCell(clock);
            } else {
                cell(1, QStringLiteral("-"));
                markIf(1, c.Need_startclock(sector, discipline));
            }
            endRow(clock.brand, true, 0);
        }

        // Finish cells: the first course, then the second when the race has two.
        const bool photo = c.Has_photofinish(sector, discipline);
        // Mode 1 belongs to the last row of the table. Without photo finish that is Finish Cell B,
        // or B2 with two courses; with photo finish the cell rows all pass 0 and Photo Finish B
        // passes 1. A row added at the end has to take over this mode.
        const qint64 closingMode = photo ? 0 : 1;
        const Device cellA = device(QStringLiteral("A_cel_")), cellB = device(QStringLiteral("B_cel_"));
        const Device cellA2 = device(QStringLiteral("A2_cel_")), cellB2 = device(QStringLiteral("B2_cel_"));
        for (int system = 0; system < 2; ++system) {
            const Device& d = system == 0 ? cellA : cellB;
            newRow(system == 0 ? QStringLiteral("Finish Cell A") : QStringLiteral("Finish Cell B"));
            if (!used(d)) {
                cell(1, QStringLiteral("-"));
                // Cell A is marked only if run 1 needs timing and the finish device check has a
                // message, so another accepted finish device can stand in for it. Cell B follows
                // its own rule and ignores the message.
                markIf(1, system == 0 ? checker().Need_timing(sector, discipline, 1) && !checkfinishdevice.isEmpty()
                                      : checker().Need_finishcellsB(sector, PdfCategorycode, discipline));
            } else {
                brandCell(d);
                modelCell(d, checker().Need_timing(sector, discipline, 1));
                serialCell(d);
                markIf(3, twice(cellA, cellB));
                // Four cells form six pairs. Each row tests its cell against the other three: A
                // against B, A2 and B2, and B against A, A2 and B2. A serial number used twice is
                // thus marked in both rows, also across the courses.
                if (twoCourses) {
                    if (system == 0) {
                        markIf(3, twice(cellA, cellA2));
                        markIf(3, twice(cellA, cellB2));
                    } else {
                        markIf(3, twice(cellB, cellB2));
                        markIf(3, twice(cellB, cellA2));
                    }
                }
                homologationCell(d, Missing::Write, checker().Need_timing(sector, discipline, 1));
            }
            if (system == 0)
                endRow(d.brand, true, 0);
            else
                endRow(d.brand, true, twoCourses ? 0 : closingMode);
        }
        if (twoCourses) {
            for (int system = 0; system < 2; ++system) {
                const Device& d = system == 0 ? cellA2 : cellB2;
                newRow(system == 0 ? QStringLiteral("Finish Cell A2") : QStringLiteral("Finish Cell B2"));
                if (!used(d)) {
                    cell(1, QStringLiteral("-"));
                    // Cell B2 has to be needed twice over, by the second course and as a B cell;
                    // for A2 the need of the second course is enough.
                    markIf(1, checker().Need_finishcells_courseB(sector, discipline)
                                  && (system == 0 || checker().Need_finishcellsB(sector, PdfCategorycode, discipline)));
                } else {
                    brandCell(d);
                    // On the second course an unusable model or a missing homologation is marked
                    // without asking for the need for timing, unlike on the first course.
                    modelCell(d, true);
                    serialCell(d);
                    if (system == 0) {
                        markIf(3, twice(cellA, cellA2));
                        markIf(3, twice(cellA2, cellB2));
                        markIf(3, twice(cellB, cellA2));
                    } else {
                        markIf(3, twice(cellB, cellB2));
                        markIf(3, twice(cellA2, cellB2));
                        markIf(3, twice(cellA, cellB2));
                    }
                    homologationCell(d, Missing::Write, true);
                }
                endRow(d.brand, true, system == 0 ? 0 : closingMode);
            }
        }

        // Photo finish: the table ends with it.
        if (photo) {
            const Device photoA = device(QStringLiteral("A_photo_")), photoB = device(QStringLiteral("B_photo_"));
            for (int system = 0; system < 2; ++system) {
                const Device& d = system == 0 ? photoA : photoB;
                newRow(system == 0 ? QStringLiteral("Photo Finish A") : QStringLiteral("Photo Finish B"));
                if (used(d)) {
                    brandCell(d);
                    modelCell(d, true);
                    serialCell(d);
                    markIf(3, twice(photoA, photoB));
                    // A photo finish has no homologation number here, so the cell is greyed to
                    // show that nothing is expected.
                    cell(4, QString());
                    markGrey(t, rowNum, 4);
                } else {
                    cell(1, QStringLiteral("-"));
                    // A message of either check is enough to mark the missing photo finish,
                    // because such a device could settle the objection.
                    markIf(1, !checkfinishdevice.isEmpty() || !checktimer.isEmpty());
                }
                endRow(d.brand, true, system == 0 ? 0 : 1);
            }
        }

        t.DrawTable(double(tableleft), double(tabletop), 0);
        // The height has to be read before the table is released in the next step; it moves the
        // top for the notes and for the next section.
        tabletop = below(tabletop, t.GetTableHeight());
        table.reset();
        rowNum = 0;

        // Notes of the two checks, one under the other.
        for (const QString& message : {checktimer, checkfinishdevice}) {
            // A check without a message adds no table and no space, so with two empty messages
            // only the closing gap below follows.
            if (message.isEmpty())
                continue;
            // Each message gets a one-column table of its own. The top moves by its height after
            // drawing, so a long message pushes the second one down instead of overlapping it.
            table = pdf.CreateTable(1, 1, double(pagewidth), 8);
            styleTable(*table);
            table->SetColWidth(0, double(tablewidth), false);
            rowNum = table->AddRow(0);
            table->SetCellText(int(rowNum), 0, 0, 0, message);
            markNote(*table, rowNum, 0);
            SetFontBold(pdf, table.get(), rowNum, {0}, 8);
            SetLines(table.get(), rowNum, {0}, 0.5, 1);
            table->DrawTable(double(tableleft), double(tabletop), 0);
            tabletop = below(tabletop, table->GetTableHeight());
            table.reset();
            rowNum = 0;
        }
        // The gap to the next section is added with or without notes.
        tabletop += 5;
    } catch (const std::exception& e) {
        // The device table is drawn only after its last row, so an exception while the rows are
        // filled leaves it undrawn and the table top where it was.
        Errorhandler(e, QStringLiteral("ClassRacesheetPDF.PDF_Timing_Devices"));
    }
}
