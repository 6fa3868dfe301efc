#pragma once
// The four-run report of the end-to-end test and the PDF benchmark, on the check's form: every run
// and device filled, one conflict of the synchronisation confirmations, one bib the check
// rejects, two results taken from other systems and six lines of comments per run.
#include "../check/ReportForm.h"

namespace reportform {

inline void fourRunReport(MemoryForm& form)
{
    form.setSelectedIndex("cbo_runs", 3);
    reportform::timersAndStartUnits(form);
    form.setText("txt_syncconfirm1_A_start", "09:30:00.000");
    form.setText("txt_syncconfirm1_B_start", "09:30:00.000");
    // A conflict: Timer B confirmed 0.002 s away from Timer A.
    form.setText("txt_syncconfirm1_B", "09:30:00.002");
    // A finding of the check on run 3: a bib of five characters.
    form.setText("txt_finish_last3_BIB", "12345");
    // Two results of runs 2 and 3 taken from other systems, and the officials' comments.
    form.setChecked("rd_resultA_yes", false);
    form.setChecked("rd_resultA_no", true);
    form.addListRow("lst_missed", {"12", "run 2", "Photo cell", "", "Hand timing"});
    form.setCellTag("lst_missed", 0, 1, 2);
    form.addListRow("lst_missed", {"34", "run 3", "Other", "Timer B reset by the speaker", "System B"});
    form.setCellTag("lst_missed", 1, 1, 3);
    for (int run = 1; run <= 4; ++run) {
        QStringList lines;
        for (int i = 1; i <= 6; ++i)
            lines << QStringLiteral("Run %1, remark %2: course and timing as planned.").arg(run).arg(i);
        form.setText(QStringLiteral("txt_comment%1").arg(run), lines.join('\n'));
    }
}

}
