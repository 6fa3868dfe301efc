// The checker object: construction of its tables, service objects and report.
#include "report/ClassRacesheetCheck.h"

#include "report/ReportSession.h"
#include "report/RuleData.h"
#include "services/ClassFormats.h"
#include "services/ClassLog.h"

// Works on a session that belongs to the caller. The nullptr becomes an empty owner, so
// ownSession_ starts empty and the checker does not take the session over. Only a reference
// travels on, from which the main constructor initialises Racesheet and CheckIssues. Nothing here
// prolongs the session's life; how long it exists is up to the caller. The lookups are different:
// their ownership passes to the checker, and the std::move is required because a unique_ptr cannot
// be copied.
ClassRacesheetCheck::ClassRacesheetCheck(ReportSession& session, std::unique_ptr<ReferenceLookups> lookups,
                                         ErrorReporter* errors)
    : ClassRacesheetCheck(nullptr, session, std::move(lookups), errors)
{
}

// Makes a fresh session for a checker that should stand alone. The unique_ptr argument selects the
// three-argument helper below, not the constructor that takes a session reference. The temporary
// pointer lives until the whole delegated construction has finished, so the rvalue references that
// the next two constructors receive stay valid. The session itself changes hands only once, when
// the main constructor initialises ownSession_, and from then on it belongs to the checker.
ClassRacesheetCheck::ClassRacesheetCheck(std::unique_ptr<ReferenceLookups> lookups, ErrorReporter* errors)
    : ClassRacesheetCheck(std::make_unique<ReportSession>(), std::move(lookups), errors)
{
}

// Helper for the constructor above: the new session is bound before it is moved into ownSession_.
ClassRacesheetCheck::ClassRacesheetCheck(std::unique_ptr<ReportSession>&& owned,
                                         std::unique_ptr<ReferenceLookups> lookups, ErrorReporter* errors)
    : ClassRacesheetCheck(std::move(owned), *owned, std::move(lookups), errors)
{
}

// Every table is built from its literal data; nothing is caught, a failure goes to the caller.
ClassRacesheetCheck::ClassRacesheetCheck(std::unique_ptr<ReportSession>&& owned, ReportSession& session,
                                         std::unique_ptr<ReferenceLookups> lookups, ErrorReporter* errors)
    : disciplines_no_besttime_run2(RuleData::disciplines_no_besttime_run2())
    , disciplines_AL(RuleData::disciplines_AL())
    , disciplines_besttime_optional(RuleData::disciplines_besttime_optional())
    , disciplines_besttime_optional_run2(RuleData::disciplines_besttime_optional_run2())
    , disciplines_besttime_optional_run3(RuleData::disciplines_besttime_optional_run3())
    , disciplines_CC(RuleData::disciplines_CC())
    , disciplines_exclude_from_parameter_update(RuleData::disciplines_exclude_from_parameter_update())
    , disciplines_FS(RuleData::disciplines_FS())
    , disciplines_nettimes_optional(RuleData::disciplines_nettimes_optional())
    , disciplines_nettimes_optional_run2(RuleData::disciplines_nettimes_optional_run2())
    , disciplines_nettimes_optional_run3(RuleData::disciplines_nettimes_optional_run3())
    , disciplines_NK(RuleData::disciplines_NK())
    , disciplines_no_besttime(RuleData::disciplines_no_besttime())
    , disciplines_no_besttime_run3(RuleData::disciplines_no_besttime_run3())
    , disciplines_no_handtiming(RuleData::disciplines_no_handtiming())
    , disciplines_no_handtiming_2(RuleData::disciplines_no_handtiming_2())
    , disciplines_no_handtiming_3(RuleData::disciplines_no_handtiming_3())
    , disciplines_no_page4(RuleData::disciplines_no_page4())
    , disciplines_no_racesheet(RuleData::disciplines_no_racesheet())
    , disciplines_no_timing_needed(RuleData::disciplines_no_timing_needed())
    , disciplines_run1(RuleData::disciplines_run1())
    , disciplines_run3(RuleData::disciplines_run3())
    , disciplines_run4(RuleData::disciplines_run4())
    , disciplines_SB(RuleData::disciplines_SB())
    , disciplines_timerB_optional(RuleData::disciplines_timerB_optional())
    , disciplines_TM(RuleData::disciplines_TM())
    , disciplines_with_1_quali(RuleData::disciplines_with_1_quali())
    , disciplines_with_1_quali_1_final(RuleData::disciplines_with_1_quali_1_final())
    , disciplines_with_1_quali_2_finals(RuleData::disciplines_with_1_quali_2_finals())
    , disciplines_with_2_courses(RuleData::disciplines_with_2_courses())
    , disciplines_with_2_quali(RuleData::disciplines_with_2_quali())
    , disciplines_with_2_quali_1_final(RuleData::disciplines_with_2_quali_1_final())
    , disciplines_with_2_quali_1_final_quali_2_optional(RuleData::disciplines_with_2_quali_1_final_quali_2_optional())
    , disciplines_with_delayed_startdoor(RuleData::disciplines_with_delayed_startdoor())
    , disciplines_with_finals(RuleData::disciplines_with_finals())
    , disciplines_with_finishcell_courseB(RuleData::disciplines_with_finishcell_courseB())
    , disciplines_with_handtiming(RuleData::disciplines_with_handtiming())
    , disciplines_with_heatstartgate(RuleData::disciplines_with_heatstartgate())
    , disciplines_with_optional_finals(RuleData::disciplines_with_optional_finals())
    , disciplines_with_photofinish(RuleData::disciplines_with_photofinish())
    , disciplines_with_photofinishB_optional(RuleData::disciplines_with_photofinishB_optional())
    , disciplines_with_photofinishB_or_videofinish(RuleData::disciplines_with_photofinishB_or_videofinish())
    , disciplines_with_speed(RuleData::disciplines_with_speed())
    , disciplines_with_startclock(RuleData::disciplines_with_startclock())
    , disciplines_with_startdevice(RuleData::disciplines_with_startdevice())
    , disciplines_with_startdeviceB(RuleData::disciplines_with_startdeviceB())
    , disciplines_with_startdevice_no_homologation(RuleData::disciplines_with_startdevice_no_homologation())
    , disciplines_with_startgun(RuleData::disciplines_with_startgun())
    , disciplines_with_transponders(RuleData::disciplines_with_transponders())
    , disciplines_with_videostart(RuleData::disciplines_with_videostart())
    , discplines_with_10th_seconds(RuleData::discplines_with_10th_seconds())
    , discplines_with_hours(RuleData::discplines_with_hours())
    , categories_no_racesheet(RuleData::categories_no_racesheet())
    , categories_exclude_from_parameter_update(RuleData::categories_exclude_from_parameter_update())
    , categories_no_valid_check(RuleData::categories_no_valid_check())
    , sector_with_startdoor(RuleData::sector_with_startdoor())
    , FS_categories_SX_with_racesheet(RuleData::FS_categories_SX_with_racesheet())
    , not_homologated_device_categories(RuleData::not_homologated_device_categories())
    , SB_categories_SBX_with_racesheet(RuleData::SB_categories_SBX_with_racesheet())
    , sector_no_error(RuleData::sector_no_error())
    , sector_without_homologation(RuleData::sector_without_homologation())
    , sector_with_photofinish(RuleData::sector_with_photofinish())
    , sector_with_start_photocell(RuleData::sector_with_start_photocell())
    , sector_with_TDnumber(RuleData::sector_with_TDnumber())
    , disciplines_no_timing_needed_run2(RuleData::disciplines_no_timing_needed_run2())
    , disciplines_no_timing_needed_run3(RuleData::disciplines_no_timing_needed_run3())
    , disciplines_run2_optional(RuleData::disciplines_run2_optional())
    , disciplines_with_finishcells(RuleData::disciplines_with_finishcells())
    , disciplines_with_different_startdevices_A_B(RuleData::disciplines_with_different_startdevices_A_B())
    , Genders(RuleData::Genders())
    , sectors_racesheett(RuleData::sectors_racesheett())
    , Racesheet(session.racesheet)
    , disciplines_handtiming_optional_3(RuleData::disciplines_handtiming_optional_3())
    , disciplines_handtiming_optional(RuleData::disciplines_handtiming_optional())
    , disciplines_handtiming_optional_2(RuleData::disciplines_handtiming_optional_2())
    , notvaliddevice_name_1(RuleData::notvaliddevice_name_1())
    , notvaliddevice_name_X(RuleData::notvaliddevice_name_X())
    , transponderchipcategory(RuleData::transponderchipcategory())
    , transponderdecodercategory(RuleData::transponderdecodercategory())
    , heatstartgatecategory(RuleData::heatstartgatecategory())
    , disciplines_with_same_startdevice(RuleData::disciplines_with_same_startdevice())
    , disciplines_same_start_time_first_last(RuleData::disciplines_same_start_time_first_last())
    , disciplines_with_single_startdevice(RuleData::disciplines_with_single_startdevice())
    , CheckIssues(session.checkIssues)
    , ownSession_(std::move(owned))
    , errors_(errors)
{
    // When the body starts, the members in the list above are complete, ownSession_ included. If
    // one of the following steps throws, the destructor of this class does not run, but the
    // members already built are destroyed one by one, so a session made for this checker is
    // released as well. The lookups are still held by the parameter at this point and would be
    // freed with it. The same errors pointer goes to Formats, to Log and into errors_, so they
    // share one reporter.
    Formats = std::make_unique<ClassFormats>(errors);
    // no name, no file: writes into the program's one log
    Log = std::make_unique<ClassLog>(QString(), QString(), nullptr, LogClock{}, errors);
    // Takes over the lookups that were handed down by move through the delegating constructors.
    // After this line the parameter is empty, so later code in this body must go through
    // Databaseoperation. A caller that passes no lookups leaves Databaseoperation empty, as
    // nothing here checks for that or puts a default in its place.
    Databaseoperation = std::move(lookups);
    // Stays last, so that the tables, the session's Racesheet and CheckIssues, Formats, Log and
    // the lookups are in place before the definition starts. Moving it up would run it with some
    // of these still unset. Because this is a constructor, an override in a derived class would
    // not be reached from here. If it throws, the caller gets the exception and no checker object.
    Define_Racesheet();
}

// Defaulted here and not in the class, because deleting through a unique_ptr needs the complete
// type. This file includes the full definitions of ReportSession, ClassFormats and ClassLog.
// Members are destroyed in the reverse of their order of declaration in the class, whatever the
// order of the initialiser list above, so the place of ownSession_ in the class decides what still
// exists when an owned session goes.
ClassRacesheetCheck::~ClassRacesheetCheck() = default;
