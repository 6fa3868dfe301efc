#pragma once
// The report checker: the fixed rule set per sector, discipline and category, the in-memory report
// and its issues twin. One instance, created by the application at start-up (appState().RacesheetCheck).
//
// Tables: written only by the constructor, then read-only. The user-interface thread and the
// reference-list download workers read them without locks; they are complete before any worker starts.
//
// Report model and issues (Racesheet, CheckIssues): class-wide, owned by the user-interface thread.
// They are built, filled, cleaned and read there only (whole-report check, PDF writer); no worker
// thread may touch them. Workers that need report values get a copy made on the UI thread.
//
// The rule predicates and field validators are further methods of this class, each group in a
// .cpp file of its own.
#include "report/RuleTable.h"
#include "services/OrderedMap.h"

#include <memory>

class ClassFormats;
class ClassLog;
class ClassDatabaseOperation;

class ClassRacesheetCheck {
public:
    // Builds every table, makes the service objects and the default report. Catches nothing.
    ClassRacesheetCheck();
    ~ClassRacesheetCheck();
    ClassRacesheetCheck(const ClassRacesheetCheck&) = delete;
    ClassRacesheetCheck& operator=(const ClassRacesheetCheck&) = delete;

    // Rebuilds Racesheet with the 239 report keys at their defaults, then CheckIssues from it.
    // Catches nothing; on failure the previous dictionaries stay in place.
    static void Define_Racesheet();
    // CheckIssues := a copy of Racesheet.
    static void Define_CheckIssues();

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
    static qint64 synctimecheck;        // set by the synchronisation-time check; UI thread
    static qint64 syncconfirmtimecheck; // set by the synchronisation-confirmation check; UI thread
    std::unique_ptr<ClassDatabaseOperation> Databaseoperation;
    const QStringList Genders;
    const NameTable sectors_racesheett;
    static OrderedMap Racesheet; // report key -> value; UI thread only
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
    static OrderedMap CheckIssues; // report key -> issue text; default value = no issue; UI thread only
};
