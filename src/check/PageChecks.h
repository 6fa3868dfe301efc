#pragma once
// The steps of the whole-report check, one function per section of the form. Each copies its
// fields into the report model (the checker's Racesheet), records one message per control
// in the context's issues and answers whether it found an issue in its own form:
//   Boolean checks: true = issue;  integer checks: -1 = none, 0 or more = issue (the run checks
//   answer the inner page of page_Timingpart1 that holds their run).
// A page check that fails inside reports the failure and records an internal-error issue on its
// page (CheckContext::internalError) and then answers "issue".
#include "check/CheckContext.h"

#include <QtGlobal>

namespace PageChecks {

// Page 0: event data and officials.
bool Check_Data_Raceheader(CheckContext& ctx);
// Page 0: the event data against the federation's calendar entry of the codex; records and
// takes the page itself. Catches nothing.
void Check_CompetitionData(CheckContext& ctx);
// Page 0, inside the category-mismatch case of the calendar check: freestyle and snowboard
// reports of qualification and finals under the qualification's codex. Catches nothing.
void Check_FinalsCodex_Calendar(CheckContext& ctx, const OrderedMap& competitionData);

// Page 1: the timing devices (TimingDevicesCheck.cpp). Page 2: the support devices and the
// result software (SupportDevicesCheck.cpp).
bool Check_Data_TimingDevices(CheckContext& ctx);
bool Check_Data_TimingSupportDevices(CheckContext& ctx);

// Page 3.
qint64 Check_Data_Synchronisation(CheckContext& ctx);
// The four runs (RunChecks.cpp): -1, or the inner page of page_Timingpart1 holding the run.
qint64 Check_Data_Timing1_run1(CheckContext& ctx);
qint64 Check_Data_Timing1_run2(CheckContext& ctx);
qint64 Check_Data_Timing1_run3(CheckContext& ctx);
qint64 Check_Data_Timing1_run4(CheckContext& ctx);
// After the run checks: Moguls without qualification or final run, cross and parallel reports
// under the qualification's category. Takes page 3 itself; catches nothing.
void Check_FinalsCodex_Runs(CheckContext& ctx);

// Page 4: results from System A, missed times, comments, certification.
bool Check_Data_Timing2(CheckContext& ctx);

} // namespace PageChecks
