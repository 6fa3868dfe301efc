// Page 0: the event data and the officials copied into the report model and judged field by field.
#include "check/PageChecks.h"

#include "report/ClassRacesheetCheck.h"
#include "report/FormView.h"

#include <functional>

namespace {

using C = ClassRacesheetCheck;

// Each row of the field tables names two of these modes: one for the value written into the
// Racesheet, one for the value its validator gets. They may differ: the season is stored Trimmed
// but judged AsTyped, so typed blanks still reach the validator although the report never holds
// them. RowTag and RowText read a pop-up's chosen row, its tag or its visible text.
enum class Stored { AsTyped, Trimmed, RowTag, RowText };

// One field: where it is read, how it is stored, and how and under which message it is judged.
// The validator gets the form's value as the row says (text as typed, trimmed, or row tag).
struct Field {
    const char* key;
    const char* control;
    Stored stored;
    // Left empty, the field is only copied: takeFields moves on to the next row, and judged and
    // message are never read. A row with a validator needs its message too, as that text goes into
    // both issue lists.
    std::function<bool(const C&, const QString& sector, const QString& value)> valid;
    Stored judged = Stored::AsTyped;
    const char* message = nullptr;
};

QVariant storedValue(const FormView& form, const QString& control, Stored how)
{
    switch (how) {
    case Stored::AsTyped:
        return form.text(control);
    case Stored::Trimmed:
        return form.text(control).trimmed();
    case Stored::RowTag: {
        // Without a valid tag an empty string is stored, so the key is still written and holds a
        // string instead of an invalid QVariant.
        const QVariant tag = form.selectedTag(control);
        return tag.isValid() ? tag : QVariant(QString());
    }
    case Stored::RowText:
        return form.selectedText(control);
    }
    return QVariant();
}

// Reads the form again instead of the stored value, because the two modes can differ. It has no
// branch for RowText, which would be read like AsTyped; a row that stores RowText therefore has to
// name another mode here, as the event and gender rows do with RowTag.
QString judgedValue(const FormView& form, const QString& control, Stored how)
{
    if (how == Stored::RowTag)
        return form.selectedTag(control).toString();
    if (how == Stored::Trimmed)
        return form.text(control).trimmed();
    return form.text(control);
}

// ONE and TWO give validators with and without a sector parameter the same signature, so one table
// can hold both. The lambdas capture nothing: checker and sector arrive with each call, which is
// why the tables can be static and outlive a single check.
#define ONE(method) [](const C& c, const QString&, const QString& v) { return c.method(v); }
#define TWO(method) [](const C& c, const QString& s, const QString& v) { return c.method(s, v); }

const QList<Field>& officialsAndEvent()
{
    // Built on the first call and shared by later ones, so rows must not hold anything that
    // belongs to one check. The row order is the order of copying, judging and recording.
    static const QList<Field> fields = {
        {"Sectorcode", "cbo_discipline", Stored::RowTag, ONE(DataCheck_Raceheader_Sector), Stored::RowTag, "ZEV discipline"},
        {"Seasoncode", "txt_season", Stored::Trimmed, TWO(DataCheck_Raceheader_Season), Stored::AsTyped, "Season"},
        {"Location", "txt_location", Stored::AsTyped, ONE(DataCheck_Raceheader_Location), Stored::AsTyped, "Location"},
        {"Nation", "txt_nation", Stored::AsTyped, ONE(DataCheck_Nation), Stored::AsTyped, "Nation"},
        {"Eventname", "txt_eventname", Stored::AsTyped, nullptr},
        {"Racedate", "txt_date", Stored::AsTyped, ONE(DataCheck_Raceheader_RaceDate), Stored::AsTyped, "Competition date"},
        {"Racecodex", "txt_racecodex", Stored::Trimmed, ONE(DataCheck_Raceheader_RaceCodex), Stored::Trimmed, "Competition codex"},
        {"Nat_code", "txt_NATracecodex", Stored::Trimmed, nullptr},
        {"Catcode", "cbo_category", Stored::RowTag, TWO(DataCheck_Raceheader_Category), Stored::RowTag, "Category"},
        // Both keys of a pop-up are written before its validator runs.
        {"Disciplinecode", "cbo_event", Stored::RowTag, nullptr},
        {"Eventdescription", "cbo_event", Stored::RowText, ONE(DataCheck_Raceheader_Event), Stored::RowTag, "Event"},
        {"Gender", "cbo_gender", Stored::RowTag, nullptr},
        {"Genderdescription", "cbo_gender", Stored::RowText, ONE(DataCheck_Raceheader_Gender), Stored::RowTag, "Gender"},
        {"Tdnumber", "txt_tdnumber", Stored::AsTyped, TWO(DataCheck_Raceheader_TDNumber), Stored::AsTyped, "TD number"},
        {"Tdlastname", "txt_tdlastname", Stored::AsTyped, ONE(DataCheck_Raceheader_FirstLastName), Stored::AsTyped, "TD last name"},
        {"Tdfirstname", "txt_tdfirstname", Stored::AsTyped, ONE(DataCheck_Raceheader_FirstLastName), Stored::AsTyped, "TD first name"},
        {"Tdnation", "txt_tdnation", Stored::AsTyped, ONE(DataCheck_Nation), Stored::Trimmed, "TD nation"},
        {"Tcompany", "txt_timekeepercompany", Stored::Trimmed, nullptr},
        {"Tlastname", "txt_timekeeperlastname", Stored::Trimmed, ONE(DataCheck_Raceheader_FirstLastName), Stored::AsTyped, "Timekeeper last name"},
        {"Tfirstname", "txt_timekeeperfirstname", Stored::Trimmed, ONE(DataCheck_Raceheader_FirstLastName), Stored::AsTyped, "Timekeeper first name"},
        {"Tnation", "txt_timekeepernation", Stored::Trimmed, ONE(DataCheck_Nation), Stored::AsTyped, "Timekeeper nation"},
        {"Ttel", "txt_timekeeperphonenbr", Stored::Trimmed, ONE(DataCheck_Raceheader_TimekeeperTelephone), Stored::AsTyped,
         "Timekeeper phone (Please use the international phone number format with leading + or 00 and country code)."},
        {"Temail", "txt_timekeeperemail", Stored::Trimmed, ONE(DataCheck_Raceheader_TimekeeperEmail), Stored::AsTyped, "Timekeeper email"},
    };
    return fields;
}

// Taken only when the chief of timing's last name passes.
const QList<Field>& chiefOfTiming()
{
    // The last name has no validator here because Check_Data_Raceheader has already judged it
    // before taking this table. The phone number is copied without being judged.
    static const QList<Field> fields = {
        {"CTlastname", "txt_cotlastname", Stored::Trimmed, nullptr}, // the report model's spelling
        {"CTfirstname", "txt_cotfirstname", Stored::Trimmed, ONE(DataCheck_Raceheader_FirstLastName), Stored::AsTyped,
         "Chief of Timing and Calculation first name"},
        {"CTnation", "txt_cotnation", Stored::Trimmed, ONE(DataCheck_Nation), Stored::AsTyped, "Chief of Timing and Calculation nation"},
        {"CTtel", "txt_cotphonenbr", Stored::Trimmed, nullptr},
        {"CTemail", "txt_cotemail", Stored::Trimmed, ONE(DataCheck_Raceheader_ChiefOfTimingEmail), Stored::AsTyped,
         "Chief of Timing and Calculation email not valid"},
    };
    return fields;
}

#undef ONE
#undef TWO

// Copies and judges the fields in order; true when one of them got an issue.
bool takeFields(CheckContext& ctx, const QList<Field>& fields)
{
    // Only remembers that some field failed. The loop doesn't stop at the first issue, so the
    // remaining fields are still copied and each failing one gets its own message.
    bool issue = false;
    for (const Field& f : fields) {
        const QString key = QLatin1String(f.key);
        const QString control = QLatin1String(f.control);
        // Stored before it is judged, so a value that fails is in the report model as well.
        ctx.checker().Racesheet.insert(key, storedValue(ctx.form, control, f.stored));
        if (!f.valid)
            continue;
        // Asked anew for each judged field. A single read ahead of the loop would come before the
        // first row, the sector code itself, is stored.
        const QString sector = CheckContext::sector();
        if (f.valid(ctx.checker(), sector, judgedValue(ctx.form, control, f.judged)))
            continue;
        // The issue goes under the control, and under the report key the pop-up pairs' first key.
        const QString message = QLatin1String(f.message);
        // Event and gender each fill two report keys from one pop-up, and only the second row of
        // the pair has the validator. If the event fails, the context gets the message under
        // cbo_event and CheckIssues gets it under Disciplinecode, not Eventdescription.
        QString issueKey = key;
        if (key == QLatin1String("Eventdescription"))
            issueKey = QStringLiteral("Disciplinecode");
        else if (key == QLatin1String("Genderdescription"))
            issueKey = QStringLiteral("Gender");
        ctx.record(control, message);
        ctx.checker().CheckIssues.insert(issueKey, message);
        issue = true;
    }
    return issue;
}

} // namespace

namespace PageChecks {

bool Check_Data_Raceheader(CheckContext& ctx)
{
    bool issue = false;
    try {
        issue = takeFields(ctx, officialsAndEvent());
        // The last name acts as a switch. When it fails, no message is recorded, none of the
        // chief's keys is written in this pass, and the answer rests on the first table alone.
        if (!ctx.checker().DataCheck_Raceheader_FirstLastName(ctx.form.text(QStringLiteral("txt_cotlastname"))))
            return issue;
        // takeFields has to stand left of the ||. With issue first, an earlier failure would
        // short-circuit the call and leave the chief's five fields neither copied nor judged.
        return takeFields(ctx, chiefOfTiming()) || issue;
    } catch (const std::exception& e) {
        // Fields copied before the exception stay in the report model. The answer is true even if
        // no field had failed until then, so an aborted check can't pass as one without issues.
        ctx.internalError(e, QStringLiteral("win_mainwindow.Check_Data_Raceheader"), 0);
        return true;
    }
}

} // namespace PageChecks
