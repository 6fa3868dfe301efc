// The "SYNCHRONIZATION" table: the synchronisation times of the timing system and of hand timing
// and the confirmation times read on the timers and start timers, with failed checks in the
// issue colour and contradicting values in the conflict colour.
#include "pdf/ClassRacesheetPDF.h"
#include "pdf/PDFDoc.h"
#include "pdf/PDFTable.h"
#include "pdf/PdfSections.h"

using namespace PdfSections;

// Three rows are built in order: captions, synchronisation time, confirmations. Members table and
// rowNum carry the state, so each step works on the row added last, and the confirmation checks
// reach back to colour the time row above. Marks add up: a cell may be marked by several tests,
// and no later test takes a mark away.
void ClassRacesheetPDF::PDF_Synchronisation(PDFDoc& pdf)
{
    try {
        const QString& s = PdfSectorcode;
        const QString& d = PdfDisciplinecode;
        // The test comes before startTable, so a discipline without this section leaves no empty
        // table behind.
        if (!checker().Has_page4(s, d))
            return;
        const OrderedMap& report = *RacesheetData;
        auto value = [&](const char* key) { return text(report, QLatin1String(key)); };
        auto issue = [this](const char* key) { return hasIssue(QLatin1String(key)); };
        // The row is read from rowNum at the moment of the call, so AddRow has to come before the
        // first cell of a row.
        auto cell = [&](int column, const QString& t, int hAlign) {
            table->SetCellText(int(rowNum), column, hAlign, 0, t);
        };
        // A row of -1 stands for the current row. An explicit index is passed to colour an earlier
        // one: with the confirmations in row 2, conflict(1, syncRow) paints column 1 of row 1.
        auto mark = [&](int column, qint64 row = -1) { markIssue(*table, row < 0 ? rowNum : row, column); };
        auto conflict = [&](int column, qint64 row = -1) { markNote(*table, row < 0 ? rowNum : row, column); };
        auto grey = [&](int column) { markGrey(*table, rowNum, column); };
        const ClassRacesheetCheck& c = checker();

        startTable(pdf, 5, timingColumns(tablewidth), true);

        // Head row.
        rowNum = table->AddRow(0);
        cell(0, QStringLiteral("SYNCHRONIZATION"), 0);
        cell(1, QStringLiteral("System A\n(at finish)"), 1);
        cell(2, QStringLiteral("System B\n(at finish)"), 1);
        const bool hand = c.Has_hand_timing(s, d);
        if (hand) {
            cell(3, QStringLiteral("Hand"), 1);
        } else {
            cell(3, QString(), 1);
            grey(3);
        }
        const struct StartTimer {
            int column;
            const char* caption;
            const char* brand;
            const char* connect;
            const char* confirmation;
        } startTimers[] = {{4, "Timer A Start", "A_start_brand", "A_connect", "Sync_check_ASTART_1"},
                           {5, "Timer B Start", "B_start_brand", "B_connect", "Sync_check_BSTART_1"}};
        for (const StartTimer& t : startTimers) {
            // A recorded connection is enough for a caption even without a brand, because the
            // confirmation row below colours this column when a connection has no start timer.
            if (c.DataCheck_TimingDevices_Device_Brand(value(t.brand))
                || c.DataCheck_TimingDevices_Wireless_Connection_used(value(t.connect))) {
                cell(t.column, QLatin1String(t.caption), 1);
            } else {
                cell(t.column, QString(), 1);
                grey(t.column);
            }
        }
        cell(6, QString(), 1);
        grey(6);
        SetFontBold(pdf, table.get(), rowNum, {0, 1, 2, 3, 4, 5, 6}, 8);
        SetLines(table.get(), rowNum, {0, 1, 2, 3, 4, 5}, 0.5, 0);
        table->SetBorderWidth(int(rowNum), 6, 0, 0.5, 0.5, 0.5);

        // Synchronisation time.
        rowNum = table->AddRow(0);
        const QString sync = value("Sync_1");
        const bool syncEmpty = sync.trimmed().isEmpty();
        cell(0, QStringLiteral("Syncronization time"), 0);
        cell(1, sync, 2);
        // An empty time is an issue when run 1 needs timing or when System A has a brand. The
        // format and zero tests get the untrimmed text, so blanks around the digits are judged
        // too.
        if ((syncEmpty && c.Need_timing(s, d, 1)) || (syncEmpty && c.DataCheck_TimingDevices_Device_Brand(value("A_brand")))
            || !formats().CheckTimeFormat_TOD_HHMMSSRegEx(sync) || formats().CheckZeroTime_HHMMSS(sync))
            mark(1);
        // An issue recorded under this key marks the cell even when the tests above have passed.
        if (issue("Sync_1"))
            mark(1);
        cell(2, QString(), 2);
        grey(2);
        const QString handSync = value("Handsync_1");
        if (hand) {
            cell(3, handSync, 0);
            // Optional hand timing that was left empty stays unmarked; once something is entered
            // it has to pass the same checks as a required time.
            if (c.Need_hand_timing(s, d, 1) || !handSync.isEmpty()) {
                // The data check returns a message, so a non-empty result means the time was
                // rejected.
                if (handSync.isEmpty()
                    || !c.DataCheck_Timing_TOD_Hand_HHMMSS(s, d, 1, handSync, QStringLiteral("Synchronization time hand"))
                            .isEmpty()
                    || formats().CheckZeroTime_HHMMSS(handSync))
                    mark(3);
                // The two times are compared with each other, which does not tell which one is
                // wrong, so both cells are marked. A blank hand time is left out of the
                // comparison.
                if (!handSync.trimmed().isEmpty() && !c.Check_SyncTimes(sync, handSync)) {
                    mark(1);
                    mark(3);
                }
            }
        } else {
            cell(3, QString(), 0);
            grey(3);
        }
        if (issue("Handsync_1"))
            mark(3);
        for (int column : {4, 5, 6}) {
            cell(column, QString(), 2);
            grey(column);
        }
        SetFontBold(pdf, table.get(), rowNum, {0}, 8);
        SetLines(table.get(), rowNum, {0, 1, 2, 3, 4, 5}, 0.5, 0);
        table->SetBorderWidth(int(rowNum), 6, 0, 0, 0.5, 0);

        // Synchronisation confirmation.
        rowNum = table->AddRow(0);
        // rowNum already points to the confirmation row here. The index of the time row is its
        // predecessor, which holds only while no row is added between the two.
        const qint64 syncRow = rowNum - 1;
        const QString confirmA = value("Sync_check_A_1");
        const QString confirmB = value("Sync_check_B_1");
        cell(0, QStringLiteral("Syncronization confirmation"), 0);
        cell(1, confirmA, 2);
        cell(2, confirmB, 2);
        cell(3, QString(), 2);
        grey(3);
        // The entries refer to confirmA and confirmB instead of copying them, so both strings have
        // to live as long as the array.
        const struct Timer {
            int column;
            const QString& confirmation;
            const char* notUsed;
            const char* brand;
            const char* homologation;
        } timers[] = {{1, confirmA, "A_Timer_notused", "A_brand", "A_homol"},
                      {2, confirmB, "B_Timer_notused", "B_brand", "B_homol"}};
        for (const Timer& t : timers) {
            const bool empty = t.confirmation.trimmed().isEmpty();
            // The "not used" flag excuses an empty confirmation only against the need for timing.
            // If a brand is recorded for the timer, the second test still marks the empty cell.
            if ((empty && !report.at(QLatin1String(t.notUsed)).toBool() && c.Need_timing(s, d, 1))
                || (empty && c.DataCheck_TimingDevices_Device_Brand(value(t.brand)))
                || !formats().CheckTimeFormat_TOD_HHMMSSZZZ_zzzRegEx(t.confirmation)
                || formats().CheckZeroTime_HHMMSSZZZ(t.confirmation))
                mark(t.column);
        }
        for (const Timer& t : timers)
            if (!c.Check_Timer_Precision_with_Homologation(t.confirmation, value(t.homologation)))
                mark(t.column);
        // The check returns a distance, not a yes or no. A distance of exactly 0.001 is accepted;
        // anything above it colours both confirmations, as either may be the wrong one.
        if (c.Check_SyncConfirmTimes(confirmA, confirmB) > 0.001) {
            conflict(1);
            conflict(2);
        }
        for (const Timer& t : timers) {
            if (!c.Check_SyncTimes(t.confirmation, sync)) {
                conflict(t.column);
                conflict(1, syncRow);
            }
        }
        if (issue("Sync_check_A_1"))
            mark(1);
        if (issue("Sync_check_B_1"))
            mark(2);
        // Start timers are compared with System A only, for the B start timer as well.
        for (const StartTimer& t : startTimers) {
            const QString confirmation = value(t.confirmation);
            if (!c.DataCheck_TimingDevices_Device_Brand_used(nullptr, QString(), value(t.brand))) {
                cell(t.column, QString(), 2);
                if (c.DataCheck_TimingDevices_Wireless_Connection_used(value(t.connect)))
                    conflict(t.column); // a wireless connection needs a start timer
            } else {
                const double distance = c.Check_SyncConfirmTimes(confirmA, confirmation);
                // A missing but needed confirmation is an issue, and the else keeps it from being
                // reported as a distance conflict too.
                if (confirmation.trimmed().isEmpty() && c.Need_timing(s, d, 1)) {
                    mark(t.column);
                } else if (distance > 0.001) {
                    conflict(1);
                    conflict(t.column);
                }
                cell(t.column, confirmation.trimmed(), 2);
                if (!c.Check_SyncTimes(confirmation, sync)) {
                    conflict(t.column);
                    conflict(1, syncRow);
                }
            }
            if (issue(t.confirmation))
                mark(t.column);
        }
        cell(6, QString(), 2);
        grey(6);
        SetFontBold(pdf, table.get(), rowNum, {0}, 8);
        SetLines(table.get(), rowNum, {0, 1, 2, 3, 4, 5}, 0.5, 1);
        table->SetBorderWidth(int(rowNum), 6, 0, 0.5, 0.5, 0.5);

        placeTable(5);
    } catch (const std::exception& e) {
        // An exception skips placeTable, so a partly filled table is not placed by this method.
        Errorhandler(e, QStringLiteral("ClassRacesheetPDF.PDF_Synchronisation"));
    }
}
