// Page 4: whether all results came from System A, the missed-times list, the comments of the
// four runs and the certification.
#include "check/PageChecks.h"

#include "report/ClassRacesheetCheck.h"
#include "report/FormView.h"

namespace {

// The run a missed-times row belongs to: the Run cell's tag (the run number); a row without one
// keeps the cell's text.
QString runOfRow(const FormView& form, const QString& list, int row)
{
    bool ok = false;
    const qint64 run = form.cellTag(list, row, 1).toLongLong(&ok);
    if (ok && run >= 1 && run <= 4)
        return QString::number(run);
    return form.cellText(list, row, 1);
}

} // namespace

namespace PageChecks {

bool Check_Data_Timing2(CheckContext& ctx)
{
    bool issue = false;
    try {
        FormView& form = ctx.form;
        OrderedMap& report = ctx.checker().Racesheet;
        const bool yes = form.checked(QStringLiteral("rd_resultA_yes"));
        const bool no = form.checked(QStringLiteral("rd_resultA_no"));
        const QString list = QStringLiteral("lst_missed");
        if (!yes && !no) {
            ctx.record(QStringLiteral("rd_resultA_yes"), QStringLiteral("All Results from system A"));
            issue = true;
        }
        if (no && form.listRowCount(list) == 0) {
            ctx.record(QStringLiteral("txt_missedBIB"), QStringLiteral("Reason for the BIB's where you did not use system A"));
            issue = true;
        }
        for (qint64 run = 1; run <= 4; ++run)
            if (ctx.checker().Check_Run_used(CheckContext::sector(), ctx.competition(), run))
                report.insert(QStringLiteral("All_from_a_%1").arg(run), QStringLiteral("yes"));

        // Each column's cells joined by commas after the key's value, joined once per column
        // (growing the stored text row by row copied it every time).
        static const char* const columns[] = {"Bib_not_from_A", "Run_not_from_A", "Reason_missed", "Reason_other",
                                              "Time_from"};
        const int rows = form.listRowCount(list);
        if (rows > 0) {
            QStringList cells[5];
            for (QStringList& c : cells)
                c.reserve(rows);
            for (int row = 0; row < rows; ++row) {
                report.insert(QStringLiteral("All_from_a_") + runOfRow(form, list, row), QStringLiteral("no"));
                for (int column = 0; column < 5; ++column)
                    cells[column] << form.cellText(list, row, column);
            }
            for (int column = 0; column < 5; ++column) {
                const QString key = QLatin1String(columns[column]);
                report.insert(key, report.at(key).toString() + cells[column].join(QLatin1Char(',')));
            }
        }

        for (int run = 1; run <= 4; ++run)
            report.insert(QStringLiteral("Comment_%1").arg(run), form.text(QStringLiteral("txt_comment%1").arg(run)).trimmed());

        const bool certified = form.checked(QStringLiteral("rd_verifyZEVrules_yes"));
        const bool refused = form.checked(QStringLiteral("rd_verifyZEVrules_no"));
        if (certified)
            report.insert(QStringLiteral("CertifyZEV"), QStringLiteral("yes"));
        else if (refused)
            report.insert(QStringLiteral("CertifyZEV"), QStringLiteral("no"));
        if (!certified && !refused) {
            ctx.record(QStringLiteral("rd_verifyZEVrules_yes"),
                       QStringLiteral("Certify that the timing and calculations of this event adhered to the ZEV rules"));
            issue = true;
        }
        return issue;
    } catch (const std::exception& e) {
        ctx.internalError(e, QStringLiteral("win_mainwindow.Check_Data_Timing2"), 4);
        return true;
    }
}

} // namespace PageChecks
