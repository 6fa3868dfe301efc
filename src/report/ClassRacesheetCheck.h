#pragma once
// The report checker: the fixed rule set per sector, discipline and category, and the names of the
// session's report and its issues twin. One instance, created by the application at start-up over
// its report session and handed to the check and PDF code; the application hands it the reference
// look-ups it asks the database for.
//
// Tables: written only by the constructor, then read-only. The user-interface thread and the
// reference-list download workers read them without locks; they are complete before any worker starts.
//
// Report model and issues (Racesheet, CheckIssues): the session's maps, owned by the user-interface thread.
// They are built, filled, cleaned and read there only (whole-report check, PDF writer); no worker
// thread may touch them. Workers that need report values get a copy made on the UI thread.
//
// The rule predicates and field validators are further methods of this class, each group in a
// .cpp file of its own.
#include "report/ReferenceLookups.h"
#include "report/RuleTable.h"
#include "services/OrderedMap.h"

#include <QDateTime>
#include <exception>
#include <functional>
#include <memory>

class ClassFormats;
class ClassLog;
class ErrorReporter;
class FormView;
class ReportSession;

class ClassRacesheetCheck {
public:
    // Builds every table, makes the service objects and the session's default report; keeps the
    // look-ups (none: the predicates that need the database report a failure). The session outlives
    // the checker. errors is the program's error handler (missing: errors go to the log file and
    // out as warnings). Catches nothing.
    explicit ClassRacesheetCheck(ReportSession& session, std::unique_ptr<ReferenceLookups> lookups = nullptr,
                                 ErrorReporter* errors = nullptr);
    // The same over a session of the checker's own (tools and tests that share no report).
    explicit ClassRacesheetCheck(std::unique_ptr<ReferenceLookups> lookups = nullptr,
                                 ErrorReporter* errors = nullptr);
    ~ClassRacesheetCheck();
    ClassRacesheetCheck(const ClassRacesheetCheck&) = delete;
    ClassRacesheetCheck& operator=(const ClassRacesheetCheck&) = delete;

    // Rebuilds Racesheet with the 239 report keys at their defaults, then CheckIssues from it.
    // Catches nothing; on failure the previous dictionaries stay in place.
    void Define_Racesheet();
    // CheckIssues := a copy of Racesheet.
    void Define_CheckIssues();

    // Members in their declared order. Rule tables map a sector to its codes.
    const RuleTable disciplines_no_besttime_run2;
    const NameTable disciplines_AL;
    const RuleTable disciplines_besttime_optional;
    const RuleTable disciplines_besttime_optional_run2;
    const RuleTable disciplines_besttime_optional_run3;
    const NameTable disciplines_CC;
    const RuleTable disciplines_exclude_from_parameter_update;
    const NameTable disciplines_FS;
    const RuleTable disciplines_nettimes_optional;
    const RuleTable disciplines_nettimes_optional_run2;
    const RuleTable disciplines_nettimes_optional_run3;
    const NameTable disciplines_NK;
    const RuleTable disciplines_no_besttime;
    const RuleTable disciplines_no_besttime_run3;
    const RuleTable disciplines_no_handtiming;
    const RuleTable disciplines_no_handtiming_2;
    const RuleTable disciplines_no_handtiming_3;
    const RuleTable disciplines_no_page4;
    const RuleTable disciplines_no_racesheet;
    const RuleTable disciplines_no_timing_needed;
    const RuleTable disciplines_run1;
    const RuleTable disciplines_run3;
    const RuleTable disciplines_run4;
    const NameTable disciplines_SB;
    const RuleTable disciplines_timerB_optional;
    const NameTable disciplines_TM;
    const RuleTable disciplines_with_1_quali;
    const RuleTable disciplines_with_1_quali_1_final;
    const RuleTable disciplines_with_1_quali_2_finals;
    const RuleTable disciplines_with_2_courses;
    const RuleTable disciplines_with_2_quali;
    const RuleTable disciplines_with_2_quali_1_final;
    const RuleTable disciplines_with_2_quali_1_final_quali_2_optional;
    const RuleTable disciplines_with_delayed_startdoor;
    const RuleTable disciplines_with_finals;
    const RuleTable disciplines_with_finishcell_courseB;
    const RuleTable disciplines_with_handtiming;
    const RuleTable disciplines_with_heatstartgate;
    const RuleTable disciplines_with_optional_finals;
    const RuleTable disciplines_with_photofinish;
    const RuleTable disciplines_with_photofinishB_optional;
    const RuleTable disciplines_with_photofinishB_or_videofinish;
    const RuleTable disciplines_with_speed;
    const RuleTable disciplines_with_startclock;
    const RuleTable disciplines_with_startdevice;
    const RuleTable disciplines_with_startdeviceB;
    const RuleTable disciplines_with_startdevice_no_homologation;
    const RuleTable disciplines_with_startgun;
    const RuleTable disciplines_with_transponders;
    const RuleTable disciplines_with_videostart;
    const RuleTable discplines_with_10th_seconds;
    const RuleTable discplines_with_hours;
    const RuleTable categories_no_racesheet;
    const RuleTable categories_exclude_from_parameter_update;
    const RuleTable categories_no_valid_check;
    const QStringList sector_with_startdoor;
    const QStringList FS_categories_SX_with_racesheet;
    const QStringList not_homologated_device_categories;
    const QStringList SB_categories_SBX_with_racesheet;
    const QStringList sector_no_error;
    const QStringList sector_without_homologation;
    const QStringList sector_with_photofinish;
    const QStringList sector_with_start_photocell;
    const QStringList sector_with_TDnumber;
    const RuleTable disciplines_no_timing_needed_run2;
    const RuleTable disciplines_no_timing_needed_run3;
    const RuleTable disciplines_run2_optional;
    const RuleTable disciplines_with_finishcells;
    const RuleTable disciplines_with_different_startdevices_A_B;
    std::unique_ptr<ClassFormats> Formats;
    std::unique_ptr<ClassLog> Log;
    std::unique_ptr<ReferenceLookups> Databaseoperation; // the database service's look-ups
    const QStringList Genders;
    const NameTable sectors_racesheett;
    OrderedMap& Racesheet; // the session's report: report key -> value; UI thread only
    const RuleTable disciplines_handtiming_optional_3;
    const RuleTable disciplines_handtiming_optional;
    const RuleTable disciplines_handtiming_optional_2;
    const QStringList notvaliddevice_name_1;
    const QStringList notvaliddevice_name_X;
    const CategoryNameTable transponderchipcategory;
    const CategoryNameTable transponderdecodercategory;
    const CategoryNameTable heatstartgatecategory;
    const RuleTable disciplines_with_same_startdevice;
    const RuleTable disciplines_same_start_time_first_last;
    const RuleTable disciplines_with_single_startdevice;
    OrderedMap& CheckIssues; // the session's issues: report key -> issue text; default = no issue; UI thread only

    // ---- Rule predicates (RulePredicates.cpp, FinishChecks.cpp) ----
    // Answered from the rule tables, the race level of the chosen category and the device values
    // passed. A caught failure goes to Errorhandler with "ClassRacesheetCheck.<name>" and the
    // predicate gives its neutral answer. Run on the caller's thread; no lock of their own.

    // Hands a caught failure to the application's error handler (dropped when none is installed).
    void Errorhandler(const std::exception& e, const QString& location) const;

    // Run structure.
    bool Has_1run_only(const QString& sector, const QString& discipline) const;
    bool Has_1Quali(const QString& sector, const QString& discipline) const;
    bool Has_2Quali(const QString& sector, const QString& discipline) const;
    bool Has_Finals(const QString& sector, const QString& discipline) const;
    bool Has_Finals_optional(const QString& sector, const QString& discipline) const;
    bool Has_1Quali_1Final(const QString& sector, const QString& discipline) const;
    bool Has_2Quali_1Final(const QString& sector, const QString& discipline) const;
    bool Has_2Quali_1Final_Quali2_optional(const QString& sector, const QString& discipline) const;
    bool Has_1Quali_2Finals(const QString& sector, const QString& discipline) const;
    bool Has_3run(const QString& sector, const QString& discipline) const;
    bool Has_4run(const QString& sector, const QString& discipline) const;
    bool Has_2run(const QString& sector, const QString& discipline) const;
    bool Has_2run_optional(const QString& sector, const QString& category, const QString& discipline) const;
    // Catches nothing.
    bool Has_no_racesheet(const QString& sector, const QString& category) const;

    // Applicability of devices, support systems and time formats.
    bool Has_2Courses(const QString& sector, const QString& discipline) const;
    bool Has_delayed_startdoor(const QString& sector, const QString& discipline) const;
    bool Has_finishcells(const QString& sector, const QString& discipline) const;
    bool Has_finishcells_courseB(const QString& sector, const QString& discipline) const;
    bool Has_hand_timing(const QString& sector, const QString& discipline) const;
    bool Has_heatstartgate(const QString& sector, const QString& discipline) const;
    bool Has_photofinish(const QString& sector, const QString& discipline) const;
    bool Has_speed(const QString& sector, const QString& discipline) const;
    bool Has_startclock(const QString& sector, const QString& discipline) const;
    bool Has_startdevice(const QString& sector, const QString& discipline) const;
    bool Has_startdeviceB(const QString& sector, const QString& discipline) const;
    bool Has_startgun(const QString& sector, const QString& discipline) const;
    bool Has_times_10th_seconds(const QString& sector, const QString& discipline) const;
    bool Has_times_hours(const QString& sector, const QString& discipline) const;
    bool Has_transponder(const QString& sector, const QString& discipline) const;
    bool Has_videostart(const QString& sector, const QString& discipline) const;
    bool Has_page4(const QString& sector, const QString& discipline) const;
    bool Has_timerB_optional(const QString& sector, const QString& discipline) const; // True on a failure
    bool Has_photofinishB_optional(const QString& sector, const QString& discipline) const;
    bool Has_photofinishB_or_videofinish(const QString& sector, const QString& discipline) const;

    // Start-device rows (RulePredicates_Devices.cpp).
    bool Has_startcells(const QString& sector) const;
    bool Has_startdoor(const QString& sector) const;

    // Per run (1 to 4; run 4 reads the tables of run 1).
    bool Has_no_besttime(const QString& sector, const QString& discipline, qint64 run) const;
    bool Has_besttime_optional(const QString& sector, const QString& discipline, qint64 run) const;
    bool Has_nettimes_optional(const QString& sector, const QString& discipline, qint64 run) const;
    bool Has_no_hand_timing(const QString& sector, const QString& discipline, qint64 run) const;
    bool Need_timing(const QString& sector, const QString& discipline, qint64 run) const;
    bool Need_hand_timing(const QString& sector, const QString& discipline, qint64 run) const;

    // Decimals of a time of day against its timer's resolution; True also when not applicable.
    bool Check_Timer_Precision(const QString& time, const QString& precision) const;
    bool Check_Timer_Precision_with_Homologation(const QString& time, const QString& homologation) const;

    // Start-side requirements.
    bool Need_startdevice(const QString& sector, const QString& discipline) const;
    bool Need_startdeviceB(const QString& sector, const QString& discipline) const;
    bool Need_startclock(const QString& sector, const QString& discipline) const;
    bool Need_heatstartgate(const QString& sector, const QString& discipline) const;
    bool Need_videostart(const QString& sector, const QString& discipline) const;
    bool Need_timerB(const QString& sector, const QString& discipline, const QString& connectionA,
                     const QString& connectionB) const; // True on a failure
    bool Need_homologation(const QString& sector) const;
    bool Need_homologation_startdevice(const QString& sector, const QString& discipline) const;

    // Finish-side requirements.
    bool Need_finishcells(const QString& sector, const QString& discipline) const;
    bool Need_finishcellsB(const QString& sector, const QString& category, const QString& discipline) const;
    bool Need_finishcells_courseB(const QString& sector, const QString& discipline) const;
    bool Need_photofinish(const QString& sector, const QString& discipline) const;
    bool Need_2photofinish(const QString& sector, const QString& discipline) const;
    bool Need_photofinish_or_videofinish(const QString& sector, const QString& discipline) const;
    bool Need_2photofinish_or_videofinish(const QString& sector, const QString& discipline) const;
    bool Need_videofinish(const QString& sector, const QString& discipline) const;

    // Finish checks: "" or a message; they write issue messages into CheckIssues.
    bool Other_Finish_Device_used(const QString& sector, const QString& discipline, const QString& photoA,
                                  const QString& photoB, const QString& video) const;
    bool Other_2Finish_Device_used(const QString& sector, const QString& discipline, const QString& photoA,
                                   const QString& photoB, const QString& video) const;
    QString Finishcells_or_Other_Finish_Devices_used(const QString& sector, const QString& category,
                                                     const QString& discipline, const QString& cellsA,
                                                     const QString& cellsB, const QString& photoA,
                                                     const QString& photoB, const QString& video) const;
    QString Timer_or_Other_Finish_Timing_used(const QString& sector, const QString& discipline, const QString& A_brand,
                                              const QString& B_brand, const QString& A_cel_brand,
                                              const QString& B_cel_brand, const QString& A2_cel_brand,
                                              const QString& B2_cel_brand, const QString& A_photo_brand,
                                              const QString& B_photo_brand, const QString& Videofinish_brand,
                                              const QString& A_connect, const QString& B_connect) const;

    // ---- Field validators, look-ups and descriptions ----
    // RacesheetCheck_Header.cpp  race header, officials, race date and season
    // RacesheetCheck_Devices.cpp device entries, connections, software versions
    // RacesheetCheck_Times.cpp   times of day, bibs, net times, speeds, time differences, clean-up
    // RacesheetCheck_Optional.cpp optional devices and timing fields, expected runs
    // RacesheetCheck_Codes.cpp   discipline and category codes, event/gender/category descriptions
    // Values are trimmed before they are judged and a value holding "Select" means nothing chosen;
    // text tests ignore letter case. Boolean validators answer True for an acceptable value, text
    // validators "" or the message to show. A caught failure goes to Errorhandler with
    // "ClassRacesheetCheck.<name>" and the method gives its neutral answer; the methods marked
    // "lets failures through" catch nothing.

    // Local time read by the date and season checks: the system clock unless replaced.
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

    // Race header and officials: True when acceptable; False after a failure.
    bool DataCheck_Raceheader_Sector(const QString& sector) const;
    bool DataCheck_Raceheader_Season(const QString& sector, const QString& season) const;
    bool DataCheck_Raceheader_Location(const QString& location) const;
    bool DataCheck_Nation(const QString& nation) const;
    bool DataCheck_Raceheader_RaceCodex(const QString& codex) const;
    bool DataCheck_Raceheader_Category(const QString& sector, const QString& category) const;
    bool DataCheck_Raceheader_Event(const QString& event) const;
    bool DataCheck_Raceheader_Gender(const QString& gender) const;
    bool DataCheck_Raceheader_TDNumber(const QString& sector, const QString& number) const;
    bool DataCheck_Raceheader_FirstLastName(const QString& name) const;
    bool DataCheck_Raceheader_TimekeeperEmail(const QString& email) const;
    bool DataCheck_Raceheader_ChiefOfTimingEmail(const QString& email) const;
    bool DataCheck_Raceheader_EventName(const QString& name) const;
    bool DataCheck_Raceheader_NATRaceCodex(const QString& codex) const;
    bool DataCheck_Raceheader_TimekeeperTelephone(const QString& phone) const;
    bool DataCheck_Raceheader_Type(const QString& type) const;
    bool DataCheck_Raceheader_TimekeeperCompany(const QString& company) const;

    // Race date (day first with points, year first with hyphens); an impossible date is logged.
    bool DataCheck_Raceheader_RaceDate(const QString& date) const;
    // Today's season for the sector (turns on 1 July, on 1 May in "GS"); 0 after a failure.
    qint64 Get_Currentseason(const QString& sector) const;
    // 0 within the window (or "Skipdatetest" is "1"), 1 too far back, 2 in the future; 0 after a failure.
    qint64 Check_RaceDate(const OrderedMap& options, const QString& racedate) const;

    // Device entries. Device_Brand_used: True when the row is in use (form null: no control);
    // Wireless_Connection_used: True for a wireless kind; Device_Other and Double_Serial: True
    // when there is something to report.
    bool DataCheck_TimingDevices_Device_Model(const QString& model) const;
    bool DataCheck_TimingDevices_Device_Serial(const QString& serial) const;
    bool DataCheck_TimingDevices_Device_Homologation(const QString& sector, const QString& homologation) const;
    bool DataCheck_TimingDevices_StartDevice_Homologation(const QString& sector, const QString& discipline,
                                                          const QString& homologation) const;
    bool DataCheck_TimingDevices_Device_NotUsed_Reason(const QString& reason) const;
    bool DataCheck_TimingDevices_Device_Brand_used(const FormView* form, const QString& popup,
                                                   const QString& brand) const;
    bool DataCheck_TimingDevices_Wireless_Connection_used(const QString& connection) const;
    bool DataCheck_TimingDevices_Connection(const QString& connection) const;
    bool DataCheck_TimingDevices_Device_Frequency(const QString& frequency) const;
    bool DataCheck_TimingDevices_Device_Resolution(const QString& resolution) const;
    bool DataCheck_TimingDevices_Device_Other(const QString& value) const;
    // Lets failures through.
    bool DataCheck_TimingDevice_Double_Serial(const QString& brand1, const QString& model1, const QString& serial1,
                                              const QString& brand2, const QString& model2,
                                              const QString& serial2) const;
    bool DataCheck_TimingDevices_Device_Brand(const QString& brand) const;
    // False when the model names a transponder, decoder or photo-finish system.
    bool DataCheck_TimingDevices_Device_Model_Decoder_Photo(const QString& model) const;
    // Lets failures through (these three).
    bool DataCheck_TimingDevices_Device_Category(const QString& group, const QString& category) const;
    QString DataCheck_TimingDevices_StartDevice_Category(const QString& sector, const QString& discipline,
                                                         const QString& first, const QString& second,
                                                         const QString& category) const;
    QString Check_Homologation_TimingDevice(const QString& brand, const QString& model, const QString& third,
                                            const QString& fourth, const QString& fifth,
                                            const QString& sixth) const;
    // Judged by the first character; True after a failure.
    bool DataCheck_MinimumSoftwareVersion(const QString& version) const;
    bool DataCheck_WarningSoftwareVersion(const QString& version) const;

    // Times of day. Check_Run_used: False after a failure; the text validators answer
    // "error in TOD check" after one. The two hand validators let failures through.
    bool Check_Run_used(const QString& sector, const QString& discipline, qint64 run) const;
    QString DataCheck_Timing_TOD_HHMMSSZZZ(const QString& sector, const QString& discipline, qint64 run,
                                           const QString& time, const QString& homologation, const QString& system,
                                           const QString& position, const QString& athlete,
                                           const QString& label) const;
    bool DataCheck_Timing_TOD_Hand_HHMMSSZZ(const QString& sector, const QString& discipline, qint64 run,
                                           const QString& time) const;
    QString DataCheck_Timing_TOD_HHMMSS(const QString& sector, const QString& discipline, qint64 run,
                                        const QString& time, const QString& label) const;
    QString DataCheck_Timing_TOD_Hand_HHMMSS(const QString& sector, const QString& discipline, qint64 run,
                                             const QString& time, const QString& label) const;

    // What the synchronisation checks found over one pass of their caller, who owns it and starts
    // it at 0/0. synctimecheck: 1 after a Check_SyncTimes that found time1 earlier, else 0.
    // syncconfirmtimecheck: 2 after such a finding; 1 after a Check_SyncConfirmTimes more than
    // 0.001 s apart; 0 after either check with a blank time, and from 1 (a 2 stays) after a
    // Check_SyncConfirmTimes within 0.001 s.
    struct SyncStatus {
        qint64 synctimecheck = 0;
        qint64 syncconfirmtimecheck = 0;
    };

    // Synchronisation times. Check_SyncTimes: whether time1 is not earlier than time2 (True when
    // either is blank; False after a failure). Check_SyncConfirmTimes: the absolute distance in
    // seconds (0 when either is blank or after a failure). Both bring status up to date; the forms
    // without it are for callers that only want the answer.
    bool Check_SyncTimes(const QString& time1, const QString& time2, SyncStatus& status) const;
    double Check_SyncConfirmTimes(const QString& time1, const QString& time2, SyncStatus& status) const;
    bool Check_SyncTimes(const QString& time1, const QString& time2) const;
    double Check_SyncConfirmTimes(const QString& time1, const QString& time2) const;

    // Differences between System A and B: "" or the warning; "" after a failure.
    QString Check_TOD_Diffs_Start(const QString& timeA, const QString& timeB, const QString& where,
                                  const QString& athlete, const QString& label) const;
    QString Check_TOD_Diffs_Finish(const QString& todA, const QString& todB, const QString& place,
                                   const QString& runLabel, const QString& athlete) const;
    QString Check_TOD_Drift(const QString& firstTOD_A, const QString& firstTOD_B, const QString& lastTOD_A,
                            const QString& lastTOD_B, const QString& runLabel) const;

    // Bibs, net and best times, speeds: "" or the message. Both let failures through.
    QString DataCheck_Timing_BIB(const QString& sector, const QString& discipline, qint64 run, const QString& bib,
                                 const QString& time, const QString& label, bool best) const;
    QString DataCheck_Timing_NetTime(const QString& sector, const QString& discipline, qint64 run,
                                     const QString& value, bool best, const QString& label) const;

    // Leaves the report model as it is: True when it exists, False after a failure.
    bool Cleanup_RacesheetValues() const;

    // Optional devices and timing fields. Has_timerB_optional, Has_photofinishB_optional and
    // Has_photofinishB_or_videofinish are with the rule predicates above.
    bool Has_hand_timing_optional(const QString& sector, const QString& discipline, qint64 run) const;
    // Lets failures through.
    bool Has_Timing_optional(const QString& value, const QString& sector, const QString& discipline) const;
    bool Has_same_startdevice(const QString& sector, const QString& discipline) const;
    bool Has_same_start_time_first_last(const QString& sector, const QString& discipline) const;
    bool Has_single_startdevice(const QString& sector, const QString& discipline) const;
    bool Has_different_startdevices_A_B(const QString& sector, const QString& discipline) const;
    bool DataCheck_Timing_Same_Start_Time_First_Last(const QString& sector, const QString& discipline, qint64 run,
                                                     const QString& first, const QString& last) const;
    // Run numbers a report of the race holds, in the rule's order; the list so far after a failure.
    QList<qint64> Get_ExpectedRuns(const QString& sector, const QString& category, const QString& discipline) const;

    // Codes of the federation's calendar and their descriptions; "" after a failure.
    QString Get_Disciplinecode(const QString& sector, const OrderedMap& competitionData,
                               const QString& selectedDisciplinecode) const;
    QString Get_Categorycode(const QString& sector, const OrderedMap& competitionData) const;
    QString CategoryConversion(const OrderedMap& competitionData) const;
    QString Get_Eventdescription(const QString& sector, const OrderedMap& competitionData,
                                 const QString& discipline) const;
    QString Get_GenderDescription(const QString& gender) const; // no failure path
    QString Get_CategoreDescription(const OrderedMap& competitionData) const;

private:
    ClassRacesheetCheck(std::unique_ptr<ReportSession>&& owned, std::unique_ptr<ReferenceLookups> lookups,
                        ErrorReporter* errors);
    ClassRacesheetCheck(std::unique_ptr<ReportSession>&& owned, ReportSession& session,
                        std::unique_ptr<ReferenceLookups> lookups, ErrorReporter* errors);
    std::unique_ptr<ReportSession> ownSession_; // set when the checker made its session itself
    ErrorReporter* errors_;                     // the program's error handler (may be missing)

    // The race level of the chosen category (-1 when unknown); throws without a database object.
    qint64 raceLevel() const;
    // The service objects; each throws when the object is missing.
    ClassFormats& formats() const;
    ClassLog& log() const;
    void requireDatabase() const;
};
