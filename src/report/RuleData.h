/*
 * Declares functions without parameters that return rule tables and code lists by value, so a
 * caller owns what it receives. The checker's predicates then ask the tables of the same name
 * whether a sector and a code are listed. Being listed grants a rule in some tables and takes it
 * away in others, so read the predicate before adding an entry. Where the predicates pick a table
 * by run, the unsuffixed one serves runs 1 and 4 and the suffixed ones serve runs 2 and 3.
 */
#pragma once
// The literal data of the checker's tables, one function per table (same name as the member),
// grouped by topic in the RuleTables_*.cpp files. Used by the checker's constructor only.
#include "report/RuleTable.h"

namespace RuleData {
// RuleTables_Sectors.cpp
NameTable sectors_racesheett();
QStringList sector_with_start_photocell();
QStringList sector_with_startdoor();
QStringList sector_with_photofinish();
// An exclusion list: Need_homologation answers true for a sector that is not in it, and the
// comparison is case-sensitive.
QStringList sector_without_homologation();
QStringList sector_no_error();
QStringList sector_with_TDnumber();
RuleTable categories_exclude_from_parameter_update();
RuleTable categories_no_valid_check();
RuleTable disciplines_exclude_from_parameter_update();
QStringList FS_categories_SX_with_racesheet();
QStringList SB_categories_SBX_with_racesheet();
// Has_no_racesheet upper-cases the sector before it asks this table, so write the sector keys in
// upper case.
RuleTable categories_no_racesheet();

// RuleTables_DisciplineNames.cpp
NameTable disciplines_CC();
NameTable disciplines_NK();
NameTable disciplines_FS();
NameTable disciplines_SB();
NameTable disciplines_AL();
NameTable disciplines_TM();

// RuleTables_RunStructure.cpp
RuleTable disciplines_run1();
RuleTable disciplines_run2_optional();
RuleTable disciplines_with_1_quali();
RuleTable disciplines_with_2_quali();
RuleTable disciplines_with_finals();
RuleTable disciplines_with_optional_finals();
RuleTable disciplines_with_1_quali_1_final();
RuleTable disciplines_with_2_quali_1_final();
RuleTable disciplines_with_2_quali_1_final_quali_2_optional();
RuleTable disciplines_with_1_quali_2_finals();
RuleTable disciplines_with_2_courses();
RuleTable disciplines_run3();
RuleTable disciplines_run4();
// Also an exclusion: a discipline missing here has a page 4.
RuleTable disciplines_no_page4();

// RuleTables_Start.cpp
RuleTable disciplines_timerB_optional();
RuleTable disciplines_with_startdevice();
RuleTable disciplines_with_same_startdevice();
RuleTable disciplines_with_startdeviceB();
RuleTable disciplines_with_single_startdevice();
RuleTable disciplines_with_different_startdevices_A_B();
// Matters only for a discipline that disciplines_with_startdevice lists too, because
// Need_homologation_startdevice asks that table first.
RuleTable disciplines_with_startdevice_no_homologation();
RuleTable disciplines_with_heatstartgate();
RuleTable disciplines_with_startclock();
RuleTable disciplines_with_delayed_startdoor();
RuleTable disciplines_with_startgun();
RuleTable disciplines_with_videostart();

// RuleTables_Finish.cpp
RuleTable disciplines_with_finishcells();
RuleTable disciplines_with_finishcell_courseB();
RuleTable disciplines_with_photofinish();
RuleTable disciplines_with_photofinishB_optional();
RuleTable disciplines_with_photofinishB_or_videofinish();

// RuleTables_Timing.cpp
RuleTable disciplines_with_handtiming();
// Overrules disciplines_with_handtiming for runs 1 and 4; a discipline in both tables needs no
// hand timing there.
RuleTable disciplines_no_handtiming();
RuleTable disciplines_no_handtiming_2();
RuleTable disciplines_no_handtiming_3();
RuleTable disciplines_handtiming_optional();
RuleTable disciplines_handtiming_optional_2();
RuleTable disciplines_handtiming_optional_3();
RuleTable disciplines_no_timing_needed();
RuleTable disciplines_no_timing_needed_run2();
RuleTable disciplines_no_timing_needed_run3();
RuleTable disciplines_with_transponders();
RuleTable disciplines_with_speed();
RuleTable disciplines_nettimes_optional();
RuleTable disciplines_nettimes_optional_run2();
RuleTable disciplines_nettimes_optional_run3();
// An entry here also makes the best time optional for the same run, without a second entry in the
// optional table.
RuleTable disciplines_no_besttime();
RuleTable disciplines_no_besttime_run2();
RuleTable disciplines_no_besttime_run3();
RuleTable disciplines_besttime_optional();
RuleTable disciplines_besttime_optional_run2();
RuleTable disciplines_besttime_optional_run3();
RuleTable disciplines_same_start_time_first_last();
RuleTable discplines_with_hours();
RuleTable discplines_with_10th_seconds();
RuleTable disciplines_no_racesheet();

// RuleTables_CodeLists.cpp
QStringList not_homologated_device_categories();
QStringList Genders();
QStringList notvaliddevice_name_1();
QStringList notvaliddevice_name_X();
CategoryNameTable transponderchipcategory();
CategoryNameTable transponderdecodercategory();
CategoryNameTable heatstartgatecategory();

} // namespace RuleData
