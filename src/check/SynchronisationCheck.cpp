// Page 3, the synchronisation group: the synchronisation and confirmation times of both systems
// and of the separate start timers, against each other and against the timers in use.
#include "check/PageChecks.h"

#include "report/ClassRacesheetCheck.h"
#include "report/FormView.h"
#include "report/ValidatorText.h"

namespace {

// Ties a timer's two form controls to the system label for the format check, its brand and the
// message for a used timer without a confirmation time. The first two fields name controls, while
// brandKey names an entry of the Racesheet; brandUsed looks it up there and not on the form.
struct Timer {
    const char* field;
    const char* homologation;
    const char* system;
    const char* brandKey;
    const char* missing;
};

const Timer kTimerA = {"txt_syncconfirm1_A", "txt_timerA_homologation", "A", "A_brand", "Timer A used but no sync check"};
const Timer kTimerB = {"txt_syncconfirm1_B", "txt_timerB_homologation", "B", "B_brand", "Timer B used but no sync check"};
const Timer kTimerAStart = {"txt_syncconfirm1_A_start", "txt_timerAstart_homologation", "A Start", "A_start_brand",
                            "Timer A Start used but no sync check"};
const Timer kTimerBStart = {"txt_syncconfirm1_B_start", "txt_timerBstart_homologation", "B Start", "B_start_brand",
                            "Timer B Start used but no sync check"};

// Shared issue key for the order rule, used for timers A and B and for both start timers. It is a
// text key and not one of the controls read here.
const QString kEarlier = QStringLiteral("Sync Time earlier");

// Meant for a single pass: issue_ is never set back to false, so a second run() on the same object
// would still return an earlier issue.
class Synchronisation {
public:
    explicit Synchronisation(CheckContext& ctx) : ctx_(ctx), form_(ctx.form) {}

    // Returns 0 when at least one message was recorded and -1 when none was, or when the group
    // does not apply to this competition. Check_Data's passes treat any value above -1 as an issue
    // on page 3.
    qint64 run()
    {
        if (!checker().Has_page4(CheckContext::sector(), ctx_.competition()))
            return -1;
        // All six times go into the report before any is judged, so a rejected time is still in
        // the model. The checks below read the form again and get the untrimmed text.
        for (const auto& [field, key] :
             {std::pair{"txt_synctime1", "Sync_1"}, {"txt_synctime1_hand", "Handsync_1"},
              {"txt_syncconfirm1_A", "Sync_check_A_1"}, {"txt_syncconfirm1_B", "Sync_check_B_1"},
              {"txt_syncconfirm1_A_start", "Sync_check_ASTART_1"}, {"txt_syncconfirm1_B_start", "Sync_check_BSTART_1"}})
            ctx_.checker().Racesheet.insert(QLatin1String(key), text(field).trimmed());

        const QString sync = text("txt_synctime1");
        record("txt_synctime1", checker().DataCheck_Timing_TOD_HHMMSS(CheckContext::sector(), ctx_.competition(),
                                                                      1, sync, QStringLiteral("Synchronization time")));
        // The brand is looked up in the report, so the brand entries must be in the Racesheet
        // before this group is checked. An empty time can therefore be an issue even if the format
        // check above accepts it.
        if (sync.trimmed().isEmpty() && brandUsed("A_brand"))
            record("txt_synctime1", QStringLiteral("Timer A used but not synced"));

        const QString hand = text("txt_synctime1_hand");
        // Hand timing must apply to the competition and run 1 must not be exempt from it.
        // Otherwise the hand time may stay empty, but a value typed in anyway is still checked.
        const bool handRequired = checker().Has_hand_timing(CheckContext::sector(), ctx_.competition())
            && !checker().Has_no_hand_timing(CheckContext::sector(), ctx_.competition(), 1);
        if (handRequired || !hand.trimmed().isEmpty())
            record("txt_synctime1_hand",
                   checker().DataCheck_Timing_TOD_Hand_HHMMSS(CheckContext::sector(), ctx_.competition(), 1,
                                                              hand, QStringLiteral("Synchronization time hand")));

        confirmation(kTimerA);
        confirmation(kTimerB);
        const QString confirmA = text("txt_syncconfirm1_A");
        // The later time is the first argument and the earlier one the second. A and B share one
        // message, so a failure of either is enough and B is not evaluated once A has failed.
        if (!checker().Check_SyncTimes(confirmA, sync) || !checker().Check_SyncTimes(text("txt_syncconfirm1_B"), sync))
            record(kEarlier, QStringLiteral("Synchronization confirmation time is earlier than Synchronization time."));
        distance(text("txt_syncconfirm1_B"), "Diff Sync Confirm Timer B",
                 "The difference of the syncronisation time on System A and B is bigger than 0.001s. (=");

        // A negative index means no selection and row 0 does not count as a brand, so the start
        // timer's rules begin at row 1.
        if (form_.selectedIndex(QStringLiteral("cbo_timerAstart_brand")) > 0) {
            confirmation(kTimerAStart);
            distance(text("txt_syncconfirm1_A_start"), "Diff Sync Confirm Timer A Start",
                     "The difference of the syncronisation confirmation time on System A and Timer A Start is bigger "
                     "than 0.001s. (=");
            if (!checker().Check_SyncTimes(text("txt_syncconfirm1_A_start"), sync))
                record(kEarlier, QStringLiteral("Synchronization confirmation time is earlier than Synchronization time."));
        }
        // As for the A start timer, but the distance is still measured from timer A's
        // confirmation, not from timer B's.
        if (form_.selectedIndex(QStringLiteral("cbo_timerBstart_brand")) > 0) {
            confirmation(kTimerBStart);
            distance(text("txt_syncconfirm1_B_start"), "Diff Sync Confirm Time Start B",
                     "The difference of the syncronisation time on System A and Timer B Start is bigger than 0.001s. (=");
            if (!checker().Check_SyncTimes(text("txt_syncconfirm1_B_start"), sync))
                record(kEarlier, QStringLiteral("Synchronization confirm time is earlier than Synchronization time."));
        }

        // Here the system's synchronisation takes the place of the later time and the hand time
        // that of the earlier one. A hidden hand field is not held to this rule.
        if (form_.visible(QStringLiteral("txt_synctime1_hand")) && !checker().Check_SyncTimes(sync, hand))
            record("txt_synctime1_hand", QStringLiteral("Manual timer synchronisation must be done before or together "
                                                        "with the synchronisation of the whole system."));
        return issue_ ? 0 : -1;
    }

private:
    const ClassRacesheetCheck& checker() const { return ctx_.checker(); }
    QString text(const char* field) const { return form_.text(QLatin1String(field)); }

    // An empty message means the check passed, which lets callers hand over a check's result
    // directly. Messages must go through here: calling ctx_.record alone would leave issue_ false
    // and run() would return -1.
    void record(const QString& key, const QString& message)
    {
        if (message.isEmpty())
            return;
        ctx_.record(key, message);
        issue_ = true;
    }
    void record(const char* key, const QString& message) { record(QString::fromLatin1(key), message); }

    bool brandUsed(const char* key) const
    {
        return checker().DataCheck_TimingDevices_Device_Brand(
            ctx_.checker().Racesheet.at(QLatin1String(key)).toString());
    }

    // Format and precision of a confirmation time, then a used timer without one.
    void confirmation(const Timer& t)
    {
        // Run 1 is passed for every timer, since these times belong to the whole system and not to
        // a single run. The two rules are independent, so an empty time can fail both under the
        // same key.
        const QString time = text(t.field);
        record(t.field, checker().DataCheck_Timing_TOD_HHMMSSZZZ(
                            CheckContext::sector(), ctx_.competition(), 1, time, text(t.homologation),
                            QLatin1String(t.system), QStringLiteral("Synchronization confirmation"), QString(),
                            QStringLiteral("format or precision")));
        if (time.trimmed().isEmpty() && brandUsed(t.brandKey))
            record(t.field, QLatin1String(t.missing));
    }

    // Timer A's confirmation against another one: more than 0.001 s apart is an issue.
    void distance(const QString& other, const char* key, const char* text)
    {
        // The parameter named text hides the member function, hence this->text. A difference of
        // 0.002 is recorded with its value in the message, while 0.0005 passes.
        const double d = checker().Check_SyncConfirmTimes(this->text("txt_syncconfirm1_A"), other);
        if (d > 0.001)
            record(key, QLatin1String(text) + ValidatorText::decimal(d) + QStringLiteral(") !"));
    }

    CheckContext& ctx_;
    FormView& form_;
    bool issue_ = false;
};

} // namespace

namespace PageChecks {

qint64 Check_Data_Synchronisation(CheckContext& ctx)
{
    // An exception becomes an internal error on page 3, and the 0 returned makes the caller count
    // the group as having an issue.
    try {
        return Synchronisation(ctx).run();
    } catch (const std::exception& e) {
        ctx.internalError(e, QStringLiteral("win_mainwindow.Check_Data_Synchronisation"), 3);
        return 0;
    }
}

} // namespace PageChecks
