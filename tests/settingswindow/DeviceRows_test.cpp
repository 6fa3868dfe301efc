// Every control of the Timing Devices and Support Devices pages as built, against a table written
// from the page descriptions: kind, place, tab index, caption, state and look when created.
#include "SettingsWindowFixture.h"

#include <QSet>

namespace {

// Opens the settings window once and checks it against kRows in both directions. The first pass
// walks the table, finds each control in the window's registry by name and compares its kind,
// parent, place, tab index, text, state, font and colours with the row. The second pass walks the
// registry and reports a control on either page that the table lacks, using the names gathered in
// the first. A flag that is not set is an expectation too: where a flag applies to the control's
// kind, its absence is compared just like its presence.
enum Flag : unsigned {
    Disabled = 1u << 0,
    Hidden = 1u << 1,
    Bold = 1u << 2,
    Centred = 1u << 3,
    Warning = 1u << 4, // text colour FF544D
    Small = 1u << 5,   // 10 point
    Eleven = 1u << 6,  // 11 point
    Lines = 1u << 7,   // more than one line
    Limit20 = 1u << 8, // at most 20 characters
    Click = 1u << 9,   // remembers its row on a mouse press
};

using K = ControlKind;

// One expected control. The rows are filled by position and l, t, wd, h and tab are all plain
// ints, so two swapped numbers still compile and show up only as a failed comparison.
struct Row {
    // Key into the window's registry, so it must match the registered name letter for letter, odd
    // spellings such as "photopfinish" included. The row-count check on pop-ups also goes by parts
    // of this name.
    const char* name;
    K kind;
    // Counted from one, while pageAt counts from zero: page 3 is pageAt(2) and page 4 is
    // pageAt(3).
    int page; // 3 or 4; 0: inside lbl_updatetimingdevices
    // Left, top, width and height. A nested control is also given from the window's corner, not
    // its parent's: lbl_deviceupdate is listed at 266, 506 although it lies 69, 15 inside its
    // parent label, which starts at 197, 491.
    int l, t, wd, h;
    // Compared with the control's TabIndex property for every row. For kinds that take the focus
    // it is also the key into the tab-order table, so two such rows must not share a number; a
    // label may share one with a pop-up, as at 401.
    int tab;
    // Must be "" for a kind that shownText has no text for, such as a canvas or separator. Line
    // breaks count as part of the text.
    const char* text;
    // Zero stands for a visible, enabled control without bold or centring, with 12 pixel black
    // text on one line, no shortened length limit and no mouse-press handler, as far as each
    // applies to the kind.
    unsigned flags;
};

// The usual look of the warning labels beside the device rows. The start clock's warning spells
// out its flags instead, because its text is expected in black and so must lack Warning.
constexpr unsigned kWarn = Warning | Small | Lines;

// Window coordinates.
const Row kRows[] = {
    // Timing Devices: explanation and column headings
    {"lbl_pref_explanation1", K::Label, 3, 27, 52, 754, 20, 300,
     "Standard values used for each new racesheet loaded at program start. Homologation information only if "
     "applicable.",
     Bold},
    {"lbl_pref_brand", K::Label, 3, 184, 70, 120, 20, 301, "Brand / Company", Centred},
    {"lbl_pref_model", K::Label, 3, 311, 70, 120, 20, 302, "Model", Centred},
    {"lbl_pref_serialnumber", K::Label, 3, 438, 70, 120, 20, 303, "Serial Number", Centred},
    {"lbl_pref_homologation", K::Label, 3, 565, 70, 120, 20, 304, "Homologation", Centred},
    // System A timer
    {"lbl_pref_timerA", K::Label, 3, 25, 93, 145, 20, 310, "System A Timer (at finish)", 0},
    {"cbo_pref_timerA_brand", K::PopupMenu, 3, 184, 92, 120, 20, 311, "", Click},
    {"cbo_pref_timerA_model", K::PopupMenu, 3, 311, 92, 120, 20, 312, "", Click},
    {"txt_pref_timerA_serial", K::TextField, 3, 438, 92, 120, 22, 313, "", Limit20},
    {"txt_pref_timerA_homologation", K::TextField, 3, 565, 92, 120, 22, 314, "", Limit20},
    {"can_pref_timerA", K::Canvas, 3, 689, 93, 20, 20, 315, "", 0},
    {"lbl_pref_timerA_warning", K::Label, 3, 713, 88, 83, 29, 316, "", kWarn},
    // System B timer
    {"lbl_pref_timerB", K::Label, 3, 25, 117, 145, 20, 320, "System B Timer (at finish)", 0},
    {"cbo_pref_timerB_brand", K::PopupMenu, 3, 184, 117, 120, 20, 321, "", Click},
    {"cbo_pref_timerB_model", K::PopupMenu, 3, 311, 117, 120, 20, 322, "", 0},
    {"txt_pref_timerB_serial", K::TextField, 3, 438, 117, 120, 22, 323, "", Limit20},
    {"txt_pref_timerB_homologation", K::TextField, 3, 565, 117, 120, 22, 324, "", Limit20},
    {"can_pref_timerB", K::Canvas, 3, 689, 118, 20, 20, 325, "", 0},
    {"lbl_pref_timerB_warning", K::Label, 3, 713, 113, 83, 29, 326, "", kWarn},
    // Timer A start
    {"lbl_pref_timerAstart", K::Label, 3, 25, 142, 145, 20, 330, "Timer A Start (if used)", 0},
    {"cbo_pref_timerAstart_brand", K::PopupMenu, 3, 184, 142, 120, 20, 331, "", Click},
    {"cbo_pref_timerAstart_model", K::PopupMenu, 3, 311, 143, 120, 20, 332, "", 0},
    {"txt_pref_timerAstart_serial", K::TextField, 3, 438, 142, 120, 22, 333, "", Limit20},
    {"txt_pref_timerAstart_homologation", K::TextField, 3, 565, 142, 120, 22, 334, "", Limit20},
    {"can_pref_timerAstart", K::Canvas, 3, 689, 143, 20, 20, 335, "", 0},
    {"lbl_pref_timerAstart_warning", K::Label, 3, 713, 138, 83, 29, 336, "", kWarn},
    // Timer B start
    {"lbl_pref_timerBstart", K::Label, 3, 25, 167, 145, 20, 340, "Timer B Start (if used)", 0},
    {"cbo_pref_timerBstart_brand", K::PopupMenu, 3, 184, 167, 120, 20, 341, "", Click},
    {"cbo_pref_timerBstart_model", K::PopupMenu, 3, 311, 167, 120, 20, 342, "", 0},
    {"txt_pref_timerBstart_serial", K::TextField, 3, 438, 167, 120, 22, 343, "", Limit20},
    {"txt_pref_timerBstart_homologation", K::TextField, 3, 565, 167, 120, 22, 344, "", Limit20},
    {"can_pref_timerBstart", K::Canvas, 3, 689, 168, 20, 20, 345, "", 0},
    {"lbl_pref_timerBstart_warning", K::Label, 3, 713, 163, 83, 29, 346, "", kWarn},
    // Start device
    {"lbl_pref_startgate1", K::Label, 3, 25, 192, 145, 20, 350, "Start Device", 0},
    {"cbo_pref_startdevice_brand1", K::PopupMenu, 3, 184, 192, 120, 20, 351, "", Click},
    {"cbo_pref_startdevice_model1", K::PopupMenu, 3, 311, 192, 120, 20, 352, "", 0},
    {"txt_pref_startdevice_serial1", K::TextField, 3, 438, 192, 120, 22, 353, "", Limit20},
    {"txt_pref_startdevice_homologation1", K::TextField, 3, 565, 192, 120, 22, 354, "", Limit20},
    {"can_pref_startdevice1", K::Canvas, 3, 689, 193, 20, 20, 355, "", 0},
    {"lbl_pref_startdevice_warning1", K::Label, 3, 713, 188, 83, 29, 356, "", kWarn},
    // Start device, red course
    {"lbl_pref_startgate2", K::Label, 3, 25, 217, 145, 20, 360, "Start Device (red course)", 0},
    {"cbo_pref_startdevice_brand2", K::PopupMenu, 3, 184, 217, 120, 20, 361, "", Click},
    {"cbo_pref_startdevice_model2", K::PopupMenu, 3, 311, 217, 120, 20, 362, "", 0},
    {"txt_pref_startdevice_serial2", K::TextField, 3, 438, 217, 120, 22, 363, "", Limit20},
    {"txt_pref_startdevice_homologation2", K::TextField, 3, 565, 217, 120, 22, 364, "", Limit20},
    {"can_pref_startdevice2", K::Canvas, 3, 689, 218, 20, 20, 365, "", 0},
    {"lbl_pref_startdevice_warning2", K::Label, 3, 713, 213, 83, 29, 366, "", kWarn},
    // Start clock: label one point up, narrower model, taller canvas at the row top, black warning
    {"lbl_pref_startclock", K::Label, 3, 25, 241, 145, 20, 370, "Start Clock", 0},
    {"cbo_pref_startclock_brand", K::PopupMenu, 3, 184, 242, 120, 20, 371, "", Click},
    {"cbo_pref_startclock_model", K::PopupMenu, 3, 311, 242, 119, 20, 372, "", Click},
    {"txt_pref_startclock_serial", K::TextField, 3, 438, 242, 120, 22, 373, "", Limit20},
    {"txt_pref_startclock_homologation", K::TextField, 3, 565, 242, 120, 22, 374, "", Limit20 | Hidden},
    {"can_pref_startclock", K::Canvas, 3, 689, 242, 20, 21, 375, "", Hidden},
    {"lbl_pref_startclock_warning", K::Label, 3, 713, 238, 83, 29, 376, "", Small | Lines | Hidden},
    // Finish cells, blue course: odd tab indexes, label and brand of row B both 401
    {"lbl_pref_finishcellsA1", K::Label, 3, 25, 267, 150, 20, 380, "Finish Cells A (blue course)", 0},
    {"cbo_pref_finishcellsA_brand1", K::PopupMenu, 3, 184, 267, 120, 20, 381, "", Click},
    {"cbo_pref_finishcellsA_model1", K::PopupMenu, 3, 311, 267, 120, 20, 391, "", 0},
    {"txt_pref_finishcellsA_serial1", K::TextField, 3, 438, 267, 120, 22, 392, "", Limit20},
    {"txt_pref_finishcellsA_homologation1", K::TextField, 3, 565, 267, 120, 22, 394, "", Limit20},
    {"can_pref_finishcellsA1", K::Canvas, 3, 689, 268, 20, 20, 395, "", 0},
    {"lbl_pref_finishcellsA_warning1", K::Label, 3, 713, 263, 83, 29, 396, "", kWarn},
    {"lbl_pref_finishcellsB1", K::Label, 3, 25, 292, 151, 20, 401, "Finish Cells B (blue course)", 0},
    {"cbo_pref_finishcellsB_brand1", K::PopupMenu, 3, 184, 292, 120, 20, 401, "", Click},
    {"cbo_pref_finishcellsB_model1", K::PopupMenu, 3, 311, 292, 120, 20, 402, "", 0},
    {"txt_pref_finishcellsB_serial1", K::TextField, 3, 438, 292, 120, 22, 403, "", Limit20},
    {"txt_pref_finishcellsB_homologation1", K::TextField, 3, 565, 292, 120, 22, 404, "", Limit20},
    {"can_pref_finishcellsB1", K::Canvas, 3, 689, 293, 20, 20, 405, "", 0},
    {"lbl_pref_finishcellsB_warning1", K::Label, 3, 713, 288, 83, 29, 406, "", kWarn},
    // Finish cells, red course
    {"lbl_pref_finishcellsA2", K::Label, 3, 25, 317, 145, 20, 410, "Finish Cells A (red course)", 0},
    {"cbo_pref_finishcellsA_brand2", K::PopupMenu, 3, 184, 317, 120, 20, 411, "", Click},
    {"cbo_pref_finishcellsA_model2", K::PopupMenu, 3, 311, 317, 120, 20, 412, "", 0},
    {"txt_pref_finishcellsA_serial2", K::TextField, 3, 438, 317, 120, 22, 413, "", Limit20},
    {"txt_pref_finishcellsA_homologation2", K::TextField, 3, 565, 317, 120, 22, 414, "", Limit20},
    {"can_pref_finishcellsA2", K::Canvas, 3, 689, 318, 20, 20, 415, "", 0},
    {"lbl_pref_finishcellsA_warning2", K::Label, 3, 713, 313, 83, 29, 416, "", kWarn},
    {"lbl_pref_finishcellsB2", K::Label, 3, 25, 342, 145, 20, 420, "Finish Cells B (red course)", 0},
    {"cbo_pref_finishcellsB_brand2", K::PopupMenu, 3, 184, 342, 120, 20, 421, "", Click},
    {"cbo_pref_finishcellsB_model2", K::PopupMenu, 3, 311, 342, 120, 20, 422, "", 0},
    {"txt_pref_finishcellsB_serial2", K::TextField, 3, 438, 342, 120, 22, 423, "", Limit20},
    {"txt_pref_finishcellsB_homologation2", K::TextField, 3, 565, 342, 120, 22, 424, "", Limit20},
    {"can_pref_finishcellsB2", K::Canvas, 3, 689, 343, 20, 20, 425, "", 0},
    {"lbl_pref_finishcellsB_warning2", K::Label, 3, 713, 338, 83, 29, 426, "", kWarn},
    // Photo finish: "photopfinish" labels, narrower models, hidden homologation
    {"lbl_pref_photopfinishA", K::Label, 3, 25, 367, 145, 20, 430, "Photo Finish A (if used)", 0},
    {"cbo_pref_photofinishA_brand", K::PopupMenu, 3, 184, 367, 120, 20, 431, "", Click},
    {"cbo_pref_photofinishA_model", K::PopupMenu, 3, 311, 367, 119, 20, 432, "", 0},
    {"txt_pref_photofinishA_serial", K::TextField, 3, 438, 367, 120, 22, 433, "", Limit20},
    {"txt_pref_photofinishA_homologation", K::TextField, 3, 565, 367, 120, 22, 434, "", Limit20 | Hidden},
    {"can_pref_photofinishA", K::Canvas, 3, 689, 368, 20, 20, 435, "", 0},
    {"lbl_pref_photofinishA_warning", K::Label, 3, 713, 363, 83, 29, 436, "", kWarn},
    {"lbl_pref_photopfinishB", K::Label, 3, 25, 392, 145, 20, 440, "Photo Finish B (if used)", 0},
    {"cbo_pref_photofinishB_brand", K::PopupMenu, 3, 184, 392, 120, 20, 441, "", Click},
    {"cbo_pref_photofinishB_model", K::PopupMenu, 3, 311, 392, 119, 20, 442, "", 0},
    {"txt_pref_photofinishB_serial", K::TextField, 3, 438, 392, 120, 22, 443, "", Limit20},
    {"txt_pref_photofinishB_homologation", K::TextField, 3, 565, 392, 120, 22, 444, "", Limit20 | Hidden},
    {"can_pref_photofinishB", K::Canvas, 3, 689, 393, 20, 20, 445, "", 0},
    {"lbl_pref_photofinishB_warning", K::Label, 3, 713, 388, 83, 29, 446, "", kWarn},
    // Connections to the start and the device-list update
    {"Separator5", K::Separator, 3, 33, 417, 752, 9, 96, "", 0},
    {"lbl_pref_connection", K::Label, 3, 25, 440, 145, 35, 450, "Connection to Start\n(Cable, Radio or other)", Lines},
    {"lbl_pref_con_systemA", K::Label, 3, 193, 426, 100, 20, 451, "System A", Centred},
    {"cbo_pref_connectionA", K::PopupMenu, 3, 184, 447, 120, 20, 452, "", 0},
    {"lbl_pref_con_systemB", K::Label, 3, 320, 426, 100, 20, 453, "System B", Centred},
    {"cbo_pref_connectionB", K::PopupMenu, 3, 306, 447, 120, 20, 454, "", 0},
    {"cbo_pref_connectionVoice", K::PopupMenu, 3, 438, 447, 120, 20, 556, "", 0},
    {"lbl_pref_con_systemB1", K::Label, 3, 438, 426, 119, 20, 557, "Voice communication", Centred},
    {"Separator1", K::Separator, 3, 25, 470, 752, 9, 109, "", 0},
    {"btn_updatedevices", K::PushButton, 3, 25, 492, 160, 20, 460, "Update timing devices", 0},
    {"lbl_updatetimingdevices", K::Label, 3, 197, 491, 580, 32, 461,
     "Updates the list of homologated timing devices from ZEV database. You need to be online to do the "
     "update.\nLast update:",
     Eleven | Lines},
    {"lbl_deviceupdate", K::Label, 0, 266, 506, 200, 13, 0, "never updated", Eleven}, // shown by the opening
    // Support Devices: explanation and column headings
    {"lbl_pref_explanation2", K::Label, 4, 27, 52, 521, 20, 600,
     "Standard values used for each new racesheet loaded at program start:", Bold},
    {"lbl_brand1", K::Label, 4, 198, 70, 140, 20, 601, "Brand / Company", Centred},
    {"lbl_model1", K::Label, 4, 344, 70, 140, 20, 602, "Model", Centred},
    {"lbl_specification", K::Label, 4, 489, 70, 140, 20, 603, "Specification", Centred},
    // Transponder chips
    {"lbl_pref_transponder", K::Label, 4, 25, 92, 149, 20, 610, "Transponder chips", 0},
    {"cbo_pref_transponder_brand", K::PopupMenu, 4, 206, 92, 140, 20, 611, "", Click},
    {"cbo_pref_transponder_model", K::PopupMenu, 4, 351, 92, 140, 20, 612, "", Disabled | Click},
    {"lbl_pref_transponder_specification", K::Label, 4, 496, 93, 140, 20, 613, "", 0},
    // Transponder decoder: the wide label
    {"lbl_pref_transponder_decoder", K::Label, 4, 25, 117, 172, 20, 620, "Transponder decoder (at finish)", 0},
    {"cbo_pref_transponder_decoder_brand", K::PopupMenu, 4, 206, 117, 140, 20, 621, "", Click},
    {"cbo_pref_transponder_decoder_model", K::PopupMenu, 4, 351, 117, 140, 20, 622, "", Disabled | Click},
    {"lbl_pref_transponder_decoder_specification", K::Label, 4, 496, 118, 140, 20, 623, "", 0},
    // Heat start gates
    {"lbl_pref_heatstartgate", K::Label, 4, 25, 142, 149, 20, 630, "Heat start gates", 0},
    {"cbo_pref_heatstartgates_brand", K::PopupMenu, 4, 206, 142, 140, 20, 631, "", Click},
    {"cbo_pref_heatstartgates_model", K::PopupMenu, 4, 351, 142, 140, 20, 632, "", Disabled | Click},
    {"lbl_pref_heatstartgates_specification", K::Label, 4, 496, 142, 140, 20, 633, "", 0},
    // Video start: label one point down
    {"lbl_pref_videostart", K::Label, 4, 25, 168, 149, 20, 640, "Video system start", 0},
    {"cbo_pref_videostart_brand", K::PopupMenu, 4, 206, 167, 140, 20, 641, "", Click},
    {"cbo_pref_videostart_model", K::PopupMenu, 4, 351, 167, 140, 20, 642, "", Disabled},
    {"cbo_pref_videostart_resolution", K::PopupMenu, 4, 496, 167, 70, 20, 643, "", Disabled},
    {"cbo_pref_videostart_frequency", K::PopupMenu, 4, 566, 167, 70, 20, 644, "", Disabled},
    // Video finish
    {"lbl_pref_videofinish", K::Label, 4, 25, 192, 149, 20, 650, "Video system finish", 0},
    {"cbo_pref_videofinish_brand", K::PopupMenu, 4, 206, 192, 140, 20, 651, "", Click},
    {"cbo_pref_videofinish_model", K::PopupMenu, 4, 351, 192, 140, 20, 652, "", Disabled},
    {"cbo_pref_videofinish_resolution", K::PopupMenu, 4, 496, 192, 70, 20, 653, "", Disabled},
    {"cbo_pref_videofinish_frequency", K::PopupMenu, 4, 566, 192, 70, 20, 654, "", Disabled},
    {"Separator6", K::Separator, 4, 27, 226, 751, 9, 660, "", 0},
    // Result software: no mouse-press memory, no length limit
    {"lbl_pref_software", K::Label, 4, 25, 262, 145, 20, 670, "Result Software", 0},
    {"lbl_pref_brand1", K::Label, 4, 206, 239, 140, 20, 671, "Software company", Centred},
    {"cbo_pref_software_brand", K::PopupMenu, 4, 206, 262, 140, 20, 672, "", 0},
    {"lbl_pref_version", K::Label, 4, 354, 239, 140, 20, 673, "Software name/version", Centred},
    {"txt_pref_software_version", K::TextField, 4, 354, 261, 140, 22, 674, "", 0},
};

// Tries the three text-bearing Qt classes in turn; qobject_cast gives null when the control is not
// of that class, so the next one is tried.
QString shownText(QWidget* w)
{
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    // The common base class of Qt's buttons, so this covers the push button without naming its
    // exact class.
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* f = qobject_cast<QLineEdit*>(w))
        return f->text();
    // A null string, which QString compares as equal to the empty text the table holds for these
    // rows.
    return QString();
}

// The kinds expected to be tab stops. The test uses the answer twice: to compare the registry's
// tabStop mark in both directions, and to decide whether the tab-order table is looked up. A kind
// added later counts as no tab stop until it is listed here.
bool takesFocus(K kind)
{
    return kind == K::PopupMenu || kind == K::TextField || kind == K::PushButton;
}

// Without a reference database the opening selects no brand, so the rows keep the state in which
// they were made.
TEST_F(SettingsWindowTest, DevicePageRowsAreBuiltAsTabled)
{
    // The application state is shared beyond this test, so a pointer left set elsewhere would
    // change what the opening does. An ASSERT stops here with one clear failure instead of many
    // failed rows.
    ASSERT_EQ(appState().Databaseoperation, nullptr);
    openWindow();
    // Read after openWindow because both belong to the opened window. Binding to const auto&
    // avoids a copy if a reference is returned and keeps the object alive if a temporary is.
    const auto& reg = w->controls();
    const auto& tabs = w->windowSettingsControls();
    // Filled during the first pass and read in the second. The second pass therefore relies on the
    // loop having run to its end, which holds because a failed ASSERT in the loop leaves the whole
    // test.
    QSet<QString> tabled;
    for (const Row& r : kRows) {
        // Adds the control's name to every failure in this round; the checks below would otherwise
        // print values without saying whose they are.
        SCOPED_TRACE(r.name);
        tabled.insert(QString::fromLatin1(r.name));
        // Fatal, unlike the comparisons below, because the entry lookup and everything after it
        // need the name to exist. One missing control therefore hides the results of the rows that
        // follow.
        ASSERT_TRUE(reg.contains(r.name));
        const auto& entry = reg.entry(r.name);
        // An unchecked cast, which relies on each tabled name belonging to a widget. The registry
        // holds other objects as well, which is why the second pass uses qobject_cast instead.
        auto* c = static_cast<QWidget*>(entry.object);
        // Compared as ints so that a failure prints two readable numbers.
        EXPECT_EQ(int(entry.kind), int(r.kind));
        // Page 0 has no tab page of its own, so zero picks the label that contains
        // lbl_deviceupdate. Any other number is lowered by one for pageAt.
        QWidget* parent = r.page ? w->tab_settings()->pageAt(r.page - 1) : w->control<QWidget>("lbl_updatetimingdevices");
        // Looks at the direct parent, so a control wrapped in an extra container fails here even
        // if it lands on the right spot.
        EXPECT_EQ(c->parentWidget(), parent);
        // Maps the control's own top left corner up through its parents to the window, since
        // geometry() would be relative to the direct parent. For lbl_deviceupdate, 69, 15 inside a
        // label at 197, 491 comes out as 266, 506. mapTo needs the window to be an ancestor of the
        // control.
        EXPECT_EQ(QRect(c->mapTo(w.get(), QPoint(0, 0)), c->size()), QRect(r.l, r.t, r.wd, r.h));
        // A property that was not set reads as 0 here, so a forgotten index fails in each row
        // except lbl_deviceupdate, whose expected value is 0.
        EXPECT_EQ(c->property("TabIndex").toLongLong(), r.tab);
        // Pop-ups, fields and the button hold their index in the tab-order table; labels, canvases
        // and separators take no part in it (the label at 401 leaves it to its brand pop-up).
        EXPECT_EQ(entry.tabStop, takesFocus(r.kind));
        if (takesFocus(r.kind)) {
            EXPECT_EQ(tabs.value(r.tab), c);
        }
        EXPECT_EQ(shownText(c), QString::fromUtf8(r.text));
        // This attribute marks a control that was disabled itself. isEnabled would also be false
        // when just a parent is disabled, and so could not tell the two apart.
        EXPECT_EQ(c->testAttribute(Qt::WA_ForceDisabled), bool(r.flags & Disabled));
        // isHidden gives the control's own hidden state. isVisible would be false for all controls
        // of a tab page that is not in front, whatever their own state.
        EXPECT_EQ(c->isHidden(), bool(r.flags & Hidden));
        if (r.kind == K::PopupMenu) {
            // Checks whether a mouse-press handler is attached, not what it does. A pop-up without
            // the Click flag must have none.
            EXPECT_EQ(bool(Hooks::of(c).mouseDown), bool(r.flags & Click));
            // Leaves out the three connection pop-ups, the resolution and frequency lists and the
            // software brand, whose row counts are not checked here. The choice goes by name, so a
            // newly tabled pop-up must start empty unless its name matches one of these patterns.
            if (!QString::fromLatin1(r.name).contains(QLatin1String("connection"))
                && !QString::fromLatin1(r.name).endsWith(QLatin1String("_resolution"))
                && !QString::fromLatin1(r.name).endsWith(QLatin1String("_frequency"))
                && r.name != QLatin1String("cbo_pref_software_brand")) {
                EXPECT_EQ(qobject_cast<PopupMenu*>(c)->rowCount(), 0); // filled by the brand choice only
            }
        }
        // Fonts are compared for these three kinds; the push button, the canvases and the
        // separators are passed over.
        if (r.kind == K::Label || r.kind == K::TextField || r.kind == K::PopupMenu) {
            const QFont f = c->font();
            // family() returns the requested name, not the font the system substituted, so this
            // holds on a machine without Arial installed. Lower case makes the spelling of the
            // capital irrelevant.
            EXPECT_EQ(f.family().toLower(), "arial");
            // pixelSize is -1 for a font sized in points, so the control must have been given a
            // pixel size. A kWarn label expects 10, lbl_updatetimingdevices 11 and a row with
            // neither flag 12; Small would win if both were set.
            EXPECT_EQ(f.pixelSize(), r.flags & Small ? 10 : r.flags & Eleven ? 11 : 12);
            EXPECT_EQ(f.bold(), bool(r.flags & Bold));
        }
        if (auto* l = qobject_cast<QLabel*>(c)) {
            // The Active group is named outright so that the result does not depend on whether the
            // window has the focus or the control is disabled.
            EXPECT_EQ(l->palette().color(QPalette::Active, QPalette::WindowText),
                      r.flags & Warning ? QColor(0xFF, 0x54, 0x4D) : QColor(Qt::black));
            // alignment() also carries the vertical setting, so the one horizontal bit is masked
            // out rather than comparing the whole value.
            EXPECT_EQ(bool(l->alignment() & Qt::AlignHCenter), bool(r.flags & Centred));
            // Expected for each label flagged Lines, including lbl_pref_connection, whose text
            // already has a fixed line break. A label without the flag must not wrap.
            EXPECT_EQ(l->wordWrap(), bool(r.flags & Lines));
        }
        if (auto* t = qobject_cast<QLineEdit*>(c)) {
            // 32767 is QLineEdit's own default, so a field without Limit20, here
            // txt_pref_software_version, must have been left at it.
            EXPECT_EQ(t->maxLength(), r.flags & Limit20 ? 20 : 32767);
            EXPECT_EQ(t->palette().color(QPalette::Active, QPalette::Base), QColor(Qt::white));
            EXPECT_EQ(t->palette().color(QPalette::Active, QPalette::Text), QColor(Qt::black));
        }
    }
    // No control of either page is left out of the table.
    for (const QString& name : reg.names()) {
        // Yields null for registered objects that are not widgets, such as timers; these have no
        // place on a page and are skipped.
        auto* c = qobject_cast<QWidget*>(reg.object(name));
        if (!c)
            continue;
        // Zero-based positions of the pages that the table calls 3 and 4.
        for (int page : {2, 3}) {
            // Looks through all levels below the page, so lbl_deviceupdate inside its label counts
            // too. A page is not its own ancestor and needs no row.
            if (w->tab_settings()->pageAt(page)->isAncestorOf(c)) {
                EXPECT_TRUE(tabled.contains(name)) << name.toStdString();
            }
        }
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

}
