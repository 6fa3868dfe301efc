// Time entry on the timing page: the input masks of the time fields, the checks made when a
// time field is left, the synchronisation cross-check and the re-check after a report is loaded.
#include "mainwindow/pages/TimingDevicesPage.h"
#include "mainwindow/pages/TimingPage.h"
#include "mainwindow/win_mainwindow.h"

#include "report/ClassRacesheetCheck.h"
#include "services/ClassFormats.h"
#include "services/ClassLog.h"
#include "services/ErrorReporter.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "widgets/Controls.h"

#include <cmath>

namespace {

using Check = bool (ClassFormats::*)(const QString&);
using Rule = bool (ClassRacesheetCheck::*)(const QString&, const QString&) const;

// Asked with the race of this moment, never cached.
bool holds(const MainWindowContext& c, Rule rule)
{
    // The rule is a pointer to a checker method, so one helper serves every yes-or-no question
    // about the sector and competition.
    return (c.checker.*rule)(ClassSettings::ItemText(SettingsKey::sector), c.session.race.competition);
}

// One validator of the family: an empty text is left alone; a text not in the format gets the
// format message, a zero time (when the validator has a zero test) the zero message after it.
void validate(win_mainwindow& w, TextField* field, Check format, Check zero, const char* message,
              const char* method)
{
    // Marks are only added here; a valid text does not clear an old one, so fields must be reset
    // before a new pass. Exceptions are reported under the name of the calling method, which is
    // why that name is passed in.
    try {
        const QString text = field->text();
        if (text.isEmpty())
            return;
        ClassFormats& f = w.context().formats;
        if (!(f.*format)(text)) {
            w.Set_Textfield_Warning(field);
            win_mainwindow::setFieldTip(field, QString::fromLatin1(message));
        }
        // The zero test runs even after a failed format test, and its tip then replaces the format
        // tip. A null pointer switches the test off, as for net times and speeds.
        if (zero && (f.*zero)(text)) {
            w.Set_Textfield_Warning(field);
            win_mainwindow::setFieldTip(field, QStringLiteral("Is the entered time ") + text
                                                   + QStringLiteral(" a real time?"));
        }
    } catch (const std::exception& e) {
        w.context().errors.report(e, QStringLiteral("win_mainwindow.") + QString::fromLatin1(method));
    }
}

// The limit never cuts a text the field already holds.
void setLimit(TextField* field, int limit)
{
    // With a limit of 8, a field that already holds the 11 characters of "12:34:56.78" gets 11
    // instead.
    field->setMaxLength(std::max<int>(limit, int(field->text().size())));
}

void applyMask(TextField* field, const QString& mask, const QString& hint)
{
    field->setFieldMask(mask);
    field->setPlaceholderText(hint);
}

} // namespace

// ---- masks ----

void win_mainwindow::Set_Validation_Mask_TOD(TextField* field)
{
    // The object name decides: a field with neither part in its name keeps its mask and
    // placeholder. These two tests respect case, while the one for "_hand" does not.
    const QString name = field->objectName();
    if (!name.contains(QStringLiteral("TOD")) && !name.contains(QStringLiteral("txt_syncconfirm")))
        return;
    field->setPlaceholderText(QStringLiteral("00:00:00.0000"));
    // Hand fields use a mask with two # places and three 9 places after the point, the others four
    // and two. The placeholder is the same for both.
    field->setFieldMask(name.contains(QStringLiteral("_hand"), Qt::CaseInsensitive)
                            ? QStringLiteral("#9\\:##\\:##\\.##999")
                            : QStringLiteral("#9\\:##\\:##\\.####99"));
}

// Speed is asked first, then tenths of a second; everything else gets hundredths. The length
// counts only for tenths with hours, where it picks the mask. Tenths without hours leaves the
// field untouched.
void win_mainwindow::Set_Validation_Mask_Net(TextField* field, qint64 length)
{
    if (holds(context_, &ClassRacesheetCheck::Has_speed)) {
        applyMask(field, QStringLiteral("#99\\.##9"), QStringLiteral("000.00"));
        return;
    }
    if (holds(context_, &ClassRacesheetCheck::Has_times_10th_seconds)) {
        if (holds(context_, &ClassRacesheetCheck::Has_times_hours)) {
            // Ten characters are the full "00:00:00.0", and this limit holds for the short mask
            // too.
            setLimit(field, 10);
            // The length stands for the text to expect: 7 is "00:00.0" and takes the short mask,
            // 10 is "00:00:00.0" and takes the one with hours.
            if (length > 7)
                applyMask(field, QStringLiteral("#9\\:##\\:##\\.#"), QStringLiteral("00:00:00.0"));
            else
                applyMask(field, QStringLiteral("#9\\:##\\.#"), QStringLiteral("00:00.0"));
        }
        return;
    }
    applyMask(field, QStringLiteral("#9\\:##\\.##"), QStringLiteral("00:00.00"));
    // Eight characters are exactly "00:00.00".
    setLimit(field, 8);
}

// For callers that know only the field's name; the registry finds the control and the overload
// below does the work.
void win_mainwindow::Update_Validationmask_Net(const QString& fieldName)
{
    Update_Validationmask_Net(registry().get<TextField>(fieldName));
}

// Fits the net time masks to the length of the run, taken from a start and finish pair of the
// first or last competitor. The given field only names the pair to begin with; a filled pair of a
// preferred system takes over. Only run 1 is handled, and only where the discipline has both
// tenths and hours.
void win_mainwindow::Update_Validationmask_Net(TextField* field)
{
    if (!holds(context_, &ClassRacesheetCheck::Has_times_10th_seconds) || !holds(context_, &ClassRacesheetCheck::Has_times_hours))
        return;
    const QString source = QStringLiteral("win_mainwindow.Update_Validationmask_Net");
    log(ClassLog::DEBUG, source, QStringLiteral("time used from ") + field->objectName() + QStringLiteral(" ") + field->text());

    // The values double as indexes into a group of three pairs, so their order must match the rows
    // of the table below.
    enum System { A, B, Hand };
    struct Pair {
        bool last;
        System system;
        TextField* start;
        TextField* finish;
        // Filled means that both ends hold some text, not that the text is a valid time. A filled
        // but malformed System A pair is therefore still preferred, and the format test further
        // down then leaves the masks alone.
        bool filled() const { return !start->text().isEmpty() && !finish->text().isEmpty(); }
    };
    TimingPage& t = timing();
    // Three rows for the first competitor come before three for the last, each in the order A, B,
    // Hand. The group pointer below relies on this layout.
    const Pair pairs[] = {
        {false, A, t.txt_startTOD_first1_A(), t.txt_finishTOD_first1_A()},
        {false, B, t.txt_startTOD_first1_B(), t.txt_finishTOD_first1_B()},
        {false, Hand, t.txt_startTOD_first1_hand(), t.txt_finishTOD_first1_hand()},
        {true, A, t.txt_startTOD_last1_A(), t.txt_finishTOD_last1_A()},
        {true, B, t.txt_startTOD_last1_B(), t.txt_finishTOD_last1_B()},
        {true, Hand, t.txt_startTOD_last1_hand(), t.txt_finishTOD_last1_hand()},
    };
    const Pair* p = nullptr;
    for (const Pair& c : pairs)
        if (c.start == field || c.finish == field)
            p = &c;
    // Fields outside these six pairs have no influence on the masks.
    if (!p)
        return;
    // System A before System B, both before hand timing, within the competitor's group.
    const Pair* group = p->last ? pairs + 3 : pairs;
    // The call to itself goes one level deep at most: System A passes on to nobody, and hand
    // timing reaches System B only when A is not filled.
    if (p->system == B && group[A].filled()) {
        Update_Validationmask_Net(group[A].start);
        return;
    }
    if (p->system == Hand) {
        if (group[A].filled()) {
            Update_Validationmask_Net(group[A].start);
            return;
        }
        if (group[B].filled()) {
            Update_Validationmask_Net(group[B].start);
            return;
        }
    }
    ClassFormats& f = context_.formats;
    // An incomplete pair or a time in another format gives no duration, so the present masks stay.
    if (!p->filled() || !f.CheckTimeFormat_TOD_HHMMSSZZ_zzzzRegEx(p->start->text())
        || !f.CheckTimeFormat_TOD_HHMMSSZZ_zzzzRegEx(p->finish->text()))
        return;
    if (p->last && p->system == Hand)
        log(ClassLog::DEBUG, source, QStringLiteral("time used from ") + field->objectName());
    // The limit belongs to the hours side: a difference of 3600.0 seconds gives length 10 and the
    // mask with hours, 3599.9 gives 7 and the short one.
    const bool hours = f.Get_TODDiffAsSeconds(p->start->text(), p->finish->text(), true) >= 3600.0;
    const qint64 length = hours ? 10 : 7;
    if (!p->last) {
        log(ClassLog::DEBUG, source, (hours ? QStringLiteral("set time mask with hours for ")
                             : QStringLiteral("set time mask without hours for "))
                          + t.txt_finish_first1_net()->objectName());
        // The best time of run 1 shares the first competitor's mask, so both change together. The
        // last competitor's pair sets just its own net field.
        Set_Validation_Mask_Net(t.txt_finish_first1_net(), length);
        Set_Validation_Mask_Net(t.txt_besttime1(), length);
    } else {
        Set_Validation_Mask_Net(t.txt_finish_last1_net(), length);
    }
}

// The columns are configured first, so that masks chosen from the entered times are applied last.
// The two calls are both needed because a pair hands over only within its own competitor's group.
void win_mainwindow::configureTimingPage4()
{
    TimingPage& t = timing();
    t.configureTimeColumns();
    // The hand pairs lead to System A, else System B, else hand timing itself.
    Update_Validationmask_Net(t.txt_startTOD_first1_hand());
    Update_Validationmask_Net(t.txt_startTOD_last1_hand());
}

// ---- checks on leaving a field ----

void win_mainwindow::Set_Background_TOD_Warning_HHMM(TextField* field)
{
    // Like its siblings below, this supplies the format test, the zero test and the texts, and
    // leaves the marking to the shared validator. It expects a field whose old marks have been
    // cleared.
    validate(*this, field, &ClassFormats::CheckTimeFormat_TOD_HHMMRegEx, &ClassFormats::CheckZeroTime_HHMM,
             "Please check the entered time format HH:MM.", "Set_Background_TOD_Warning_HHMM");
}

void win_mainwindow::Set_Background_TOD_Warning_HHMMSS(TextField* field)
{
    validate(*this, field, &ClassFormats::CheckTimeFormat_TOD_HHMMSSRegEx, &ClassFormats::CheckZeroTime_HHMMSS,
             "Please check the entered time format HH:MM:SS.", "Set_Background_TOD_Warning_HHMMSS");
}

void win_mainwindow::Set_Background_TOD_Warning_HHMMSSZZ(TextField* field)
{
    validate(*this, field, &ClassFormats::CheckTimeFormat_TOD_HHMMSSZZRegEx, &ClassFormats::CheckZeroTime_HHMMSSZZ,
             "Please check the entered time format HH:MM:SS.ZZ.", "Set_Background_TOD_Warning_HHMMSSZZ");
}

void win_mainwindow::Set_Background_TOD_Warning_HHMMSSZZZ_zzz(TextField* field)
{
    // Three decimals are required and up to six accepted, as the message shows; the zero test is
    // the one for three.
    validate(*this, field, &ClassFormats::CheckTimeFormat_TOD_HHMMSSZZZ_zzzRegEx,
             &ClassFormats::CheckZeroTime_HHMMSSZZZ, "Please check the entered time format HH:MM:SS.ZZZ(ZZZ).",
             "Set_Background_TOD_Warning_HHMMSSZZZ_zzz");
}

void win_mainwindow::Set_Background_TOD_Warning_HHMMSSZZ_zzzz(TextField* field)
{
    // Two to six decimals, yet the zero test of three: "00:00:00.00" is no zero time here.
    validate(*this, field, &ClassFormats::CheckTimeFormat_TOD_HHMMSSZZ_zzzzRegEx,
             &ClassFormats::CheckZeroTime_HHMMSSZZZ, "Please check the entered time format HH:MM:SS.ZZ(ZZZZ).",
             "Set_Background_TOD_Warning_HHMMSSZZ_zzzz");
}

void win_mainwindow::Set_Background_NET_Warning_HHMMSSZ(TextField* field)
{
    // No zero test is passed, so a net time of zero brings up no question.
    validate(*this, field, &ClassFormats::CheckTimeFormat_HHMMSSZRegEx, nullptr,
             "Please check the entered time format (HH:MM:SS.Z).", "Set_Background_NET_Warning_HHMMSSZ");
}

void win_mainwindow::Set_Background_SPEED_Warning_kKKMMm(TextField* field)
{
    validate(*this, field, &ClassFormats::CheckSpeedFormat_kKKMMmRegEx, nullptr,
             "Please check the entered speed format KKK.MM", "Set_Background_SPEED_Warning_kKKMMm");
}

// Chooses the check by discipline in the same order as the net mask does: speed, then tenths, then
// hundredths. The name tells only of the last case. Mask and check must keep the same order, or a
// field could ask for one format and be judged by another.
void win_mainwindow::Set_Background_NET_Warning_HHMMSSZZ(TextField* field)
{
    try {
        if (holds(context_, &ClassRacesheetCheck::Has_speed)) {
            Set_Background_SPEED_Warning_kKKMMm(field);
            return;
        }
        if (holds(context_, &ClassRacesheetCheck::Has_times_10th_seconds)) {
            Set_Background_NET_Warning_HHMMSSZ(field);
            return;
        }
        const QString text = field->text();
        // An empty field is no mistake here either, and a zero time is not questioned.
        if (!text.isEmpty() && !context_.formats.CheckTimeFormat_HHMMSSZZRegEx(text)) {
            Set_Textfield_Warning(field);
            setFieldTip(field, QStringLiteral("Please check the entered time format (HH:MM:SS.ZZ)."));
        }
    } catch (const std::exception& e) {
        context_.errors.report(e, QStringLiteral("win_mainwindow.Set_Background_NET_Warning_HHMMSSZZ"));
    }
}

// ---- synchronisation ----

void win_mainwindow::Set_Warning_SyncTimeChecks()
{
    // The steps build on each other: clear the six fields, check each format, then compare the
    // times with one another. The comparisons come last because they add to or replace the tips
    // that the format checks have set.
    try {
        TimingPage& t = timing();
        const ClassRacesheetCheck& check = context_.checker;
        TextField* sync = t.txt_synctime1();
        TextField* a = t.txt_syncconfirm1_A();
        TextField* b = t.txt_syncconfirm1_B();
        TextField* aStart = t.txt_syncconfirm1_A_start();
        TextField* bStart = t.txt_syncconfirm1_B_start();
        TextField* hand = t.txt_synctime1_hand();
        TextField* const six[] = {sync, a, b, aStart, bStart, hand};

        timerAwarning = false;
        ClassRacesheetCheck::SyncStatus status; // this pass's findings
        // Tips must be emptied first because the pair check appends to what it finds; otherwise
        // each new pass would lengthen the text.
        for (TextField* f : six)
            setFieldTip(f, QString());
        for (TextField* f : six)
            Reset_Textfield_Colors(f);
        // The synchronisation time and the hand time are checked to whole seconds, the four
        // confirmations with three to six decimals.
        Set_Background_TOD_Warning_HHMMSS(sync);
        for (TextField* f : {a, b, aStart, bStart})
            Set_Background_TOD_Warning_HHMMSSZZZ_zzz(f);
        Set_Background_TOD_Warning_HHMMSS(hand);

        // A confirmation earlier than the synchronisation time.
        auto earlier = [&](TextField* confirm, const QString& timer) {
            check.Check_SyncTimes(confirm->text(), sync->text(), status);
            if (status.synctimecheck > 0) {
                Set_Textfield_Warning(sync);
                Set_Textfield_Warning(confirm);
                // Both fields are marked, but the tip goes to the synchronisation time alone and
                // replaces its previous one, so the last finding is the one that can be read.
                setFieldTip(sync, QStringLiteral("Sync confirmation is earlier than synchronization time ") + timer
                                      + QStringLiteral(". (Sync time: ") + sync->text()
                                      + QStringLiteral(", Sync confirmation time: ") + confirm->text()
                                      + QStringLiteral(")"));
            }
        };
        // A confirmation more than 0.001 s away from System A's. The mark follows the difference
        // itself, not the status value (which may still hold an earlier finding). Where they agree
        // nothing is removed: the pass began clean, so any mark left is another check's.
        auto pair = [&](TextField* other, const QString& what) {
            const double d = check.Check_SyncConfirmTimes(a->text(), other->text(), status);
            // The limit itself still passes: a difference of 0.001 is left alone, 0.002 marks both
            // fields.
            if (!(d > 0.001))
                return;
            const QString message = QStringLiteral("Difference syncronization ") + what
                + QStringLiteral(" is bigger than 0.001 sec. (")
                + (std::isnan(d) ? QStringLiteral("NaN") : QString::number(d)) + QStringLiteral(")");
            Set_Textfield_Warning(a);
            Set_Textfield_Warning(other);
            // Appending keeps System A's field complete, since it takes part in up to three
            // comparisons and may collect a message from each.
            setFieldTip(a, fieldTip(a) + message);
            setFieldTip(other, fieldTip(other) + message);
        };

        // The not-used boxes govern only the comparison with the synchronisation time; the
        // comparison between A and B does not ask them.
        if (!timingDevices().chk_systemA_notused()->isChecked())
            earlier(a, QStringLiteral("Timer A"));
        if (!timingDevices().chk_systemB_notused()->isChecked())
            earlier(b, QStringLiteral("Timer B"));
        pair(b, QStringLiteral("A and B system"));
        // isHidden asks whether the field itself was hidden, not whether it can be seen now, so
        // the check also runs while another page is in front.
        if (!aStart->isHidden()) {
            earlier(aStart, QStringLiteral("Timer A Start"));
            pair(aStart, QStringLiteral("A system and Timer A Start"));
        }
        if (!bStart->isHidden()) {
            earlier(bStart, QStringLiteral("Timer B Start"));
            pair(bStart, QStringLiteral("A system and Timer B Start"));
        }
        // The arguments are turned round compared with the confirmations: the system's time takes
        // the later place and the hand time the earlier one. With the system at 09:00:00, a hand
        // time of 09:00:05 is marked and 09:00:00 is accepted.
        if (!hand->isHidden() && !check.Check_SyncTimes(sync->text(), hand->text(), status)) {
            Set_Textfield_Warning(hand);
            setFieldTip(hand, QStringLiteral("Manual timer synchronisation must be done before or together with the "
                                             "synchronisation of the whole system."));
        }
    } catch (const std::exception& e) {
        context_.errors.report(e, QStringLiteral("win_mainwindow.Set_Warning_SyncTimeChecks"));
    }
}

// ---- after loading ----

void win_mainwindow::Set_Warning_TimeChecks()
{
    // Runs the checks for leaving a field over all shown runs at once. Only the synchronisation
    // fields are reset on the way; marks on the other time fields have to be cleared by the caller
    // beforehand.
    try {
        TimingPage& t = timing();
        // The highest run group that is not hidden sets the count: with groups 2 and 3 shown and 4
        // hidden, runs is 3 and fields of runs 1 to 3 are checked.
        int runs = 1;
        if (!t.grp_run2()->isHidden())
            runs = 2;
        if (!t.grp_run3()->isHidden())
            runs = 3;
        if (!t.grp_run4()->isHidden())
            runs = 4;
        Set_Warning_SyncTimeChecks();
        auto field = [&](const char* pattern, int n) {
            // The run number replaces %1, so "txt_startTOD_first%1_A" with 2 becomes
            // "txt_startTOD_first2_A". The patterns must match the registered names exactly.
            return registry().get<TextField>(QString::fromLatin1(pattern).arg(n));
        };
        for (int n = 1; n <= runs; ++n) {
            for (const char* p : {"txt_startTOD_first%1_A", "txt_startTOD_first%1_B", "txt_startTOD_last%1_A",
                                  "txt_startTOD_last%1_B", "txt_finishTOD_first%1_A", "txt_finishTOD_first%1_B",
                                  "txt_finishTOD_last%1_A", "txt_finishTOD_last%1_B"})
                Set_Background_TOD_Warning_HHMMSSZZZ_zzz(field(p, n));
            // Hand times go through the looser check, which accepts two decimals where the timing
            // systems need three.
            for (const char* p : {"txt_startTOD_first%1_hand", "txt_finishTOD_first%1_hand",
                                  "txt_startTOD_last%1_hand", "txt_finishTOD_last%1_hand"})
                Set_Background_TOD_Warning_HHMMSSZZ_zzzz(field(p, n));
            // Best times and net times share the check that follows the discipline, so in a speed
            // discipline all three are judged as speeds.
            for (const char* p : {"txt_finish_first%1_net", "txt_finish_last%1_net", "txt_besttime%1"})
                Set_Background_NET_Warning_HHMMSSZZ(field(p, n));
        }
    } catch (const std::exception& e) {
        context_.errors.report(e, QStringLiteral("win_mainwindow.Set_Warning_TimeChecks"));
    }
}
