// The system's discipline and category codes for a race of the federation's calendar, and the
// descriptions of event, gender and category.
#include "report/ClassRacesheetCheck.h"

#include "report/ValidatorText.h"

using namespace ValidatorText;

namespace {

// Only the exact text "1" counts as set; "0", "true" or an empty value do not.
bool flagSet(const OrderedMap& data, const char* key)
{
    return field(data, QLatin1String(key)) == QLatin1String("1");
}

struct CodeFamily {
    QStringList codes;
    const char* result;
};

// Nordic combined: families of calendar codes collapse to one code.
QString nordicCombined(const QString& code)
{
    // The list is built once, on the first call. For example "TEG" gives "TE" and "TspN" gives
    // "TS".
    static const CodeFamily families[] = {
        {{"TE", "TEG", "TEN", "TEM", "TES", "TEL"}, "TE"},
        {{"Tsp", "TspG", "TspN", "TspM", "TspS", "TspL"}, "TS"},
        {{"MS", "MSG", "MSN", "MSM", "MSS", "MSL"}, "MS"},
        {{"GU", "GUG", "GUS", "GUM", "GUN", "GUL"}, "GU"},
        {{"SP"}, "SP"},
    };
    for (const CodeFamily& f : families)
        if (oneOf(code, f.codes))
            return QLatin1String(f.result);
    // A code in no family gives an empty string, whereas alpine and cross hand unknown codes back
    // unchanged.
    return QString();
}

QString crossCountry(const OrderedMap& data)
{
    // The two flags are tested before the code and therefore win over it: a race with Masse set
    // and the code "SP" is "MS", not a sprint.
    if (flagSet(data, "Masse"))
        return QStringLiteral("MS");
    if (flagSet(data, "Pursuit"))
        return QStringLiteral("PU");
    const QString code = field(data, QStringLiteral("Disciplinecode"));
    if (same(code, QStringLiteral("Skt")))
        return QStringLiteral("SA");
    // The same calendar code means something else by sector: "TE" becomes "RE" here but stays "TE"
    // in nordicCombined.
    if (same(code, QStringLiteral("TE")))
        return QStringLiteral("RE");
    if (same(code, QStringLiteral("Tsp")))
        return QStringLiteral("TS");
    if (same(code, QStringLiteral("Mar")) || same(code, QStringLiteral("Ml")))
        return QStringLiteral("MA");
    // With both flags set the qualification wins. A sprint with neither flag runs on to the end
    // and gets "IN".
    if (same(code, QStringLiteral("SP"))) {
        if (flagSet(data, "Qualif"))
            return QStringLiteral("SQ");
        if (flagSet(data, "Finale"))
            return QStringLiteral("SF");
    }
    if (same(code, QStringLiteral("TSPQ")))
        return QStringLiteral("TSPQ");
    return QStringLiteral("IN");
}

// Shared by cross and Get_Categorycode, so a change here affects both the discipline and the
// category codes.
const QStringList topCategories = {"WC", "WSC", "WJC", "OWG"};

// Ski and snowboard cross: the final alone, or qualification and final.
QString cross(const OrderedMap& data, const QString& selected, const char* crossCode, const char* finalCode,
              const char* qualiFinalCode)
{
    const QString category = field(data, QStringLiteral("Catcode"));
    const QString code = field(data, QStringLiteral("Disciplinecode"));
    // Any other discipline is returned as it is, even when the caller passed a selection.
    if (!same(code, QLatin1String(crossCode)))
        return code;
    const bool top = oneOf(category, topCategories);
    const bool qualification = top && field(data, QStringLiteral("Selcat")).contains(QStringLiteral("QUA"), Qt::CaseInsensitive);
    // A selection overrides what the categories suggest. Without one, Catcode "WC" with Selcat
    // "WC" gives the final code, "WC" with "WC,QUA" gives qualification and final, and a category
    // outside topCategories always gives the latter.
    if (!selected.isEmpty())
        return selected;
    return top && !qualification ? QLatin1String(finalCode) : QLatin1String(qualiFinalCode);
}

QString alpine(const OrderedMap& data)
{
    const QString category = field(data, QStringLiteral("Catcode"));
    const QString code = field(data, QStringLiteral("Disciplinecode"));
    // Only these three qualification categories turn a parallel discipline into its variant with a
    // Q, so "PGS" in "WQUA" becomes "PGSQ" but stays "PGS" in "WC".
    if (!oneOf(category, {"WQUA", "EQUA", "FQUA"}))
        return code;
    if (same(code, QStringLiteral("PGS")))
        return QStringLiteral("PGSQ");
    if (same(code, QStringLiteral("PSL")))
        return QStringLiteral("PSLQ");
    if (same(code, QStringLiteral("PAR")))
        return QStringLiteral("PARQ");
    return code;
}

} // namespace

// Translates by sector, each with its own rules. The selected discipline matters only for FS and
// SB, where it is passed to cross.
QString ClassRacesheetCheck::Get_Disciplinecode(const QString& sector, const OrderedMap& competitionData,
                                                const QString& selectedDisciplinecode) const
{
    return guarded(*this, "Get_Disciplinecode", QString(), [&] {
        const OrderedMap& d = competitionData;
        if (same(sector, QStringLiteral("AL")))
            return alpine(d);
        if (same(sector, QStringLiteral("CC")))
            return crossCountry(d);
        if (same(sector, QStringLiteral("FS")))
            return cross(d, selectedDisciplinecode, "SX", "SXF", "SXQF");
        if (same(sector, QStringLiteral("SB")))
            return cross(d, selectedDisciplinecode, "SBX", "SBXF", "SBXQF");
        const QString code = field(d, QStringLiteral("Disciplinecode"));
        if (same(sector, QStringLiteral("NK")))
            return nordicCombined(code);
        if (same(sector, QStringLiteral("TM")) && same(code, QStringLiteral("PS")))
            return QStringLiteral("PSQF");
        return code; // MA, GS, SS, TM otherwise and any other sector
    });
}

QString ClassRacesheetCheck::CategoryConversion(const OrderedMap& competitionData) const
{
    return guarded(*this, "CategoryConversion", QString(), [&] {
        const QVariant* catcode = find(competitionData, QStringLiteral("Catcode"));
        const QVariant* selcat = find(competitionData, QStringLiteral("Selcat"));
        // Both entries are needed. The empty result is not a top category, so Get_Categorycode
        // then keeps the calendar's own code.
        if (!catcode || !selcat)
            return QString();
        const QString category = catcode->toString();
        const QString eventCategories = selcat->toString();
        struct Row {
            const char* in;
            const char* found;
        };
        // Order is priority, as the first match wins: "QUA" with "WSC,WC" gives "WC". Both tests
        // look for parts of the text, so "WQUA" matches the "QUA" rows too. "SPWQ" has no row for
        // "WJC" and stays "SPWQ" there.
        static const Row rows[] = {{"SPWQ", "WC"}, {"SPWQ", "WSC"}, {"SPWQ", "OWG"}, {"QUA", "WC"},
                                   {"QUA", "WSC"}, {"QUA", "OWG"},  {"QUA", "WJC"}};
        for (const Row& r : rows)
            if (category.contains(QLatin1String(r.in), Qt::CaseInsensitive)
                && eventCategories.contains(QLatin1String(r.found), Qt::CaseInsensitive))
                return QString(QLatin1String(r.found));
        return category;
    });
}

QString ClassRacesheetCheck::Get_Categorycode(const QString& sector, const OrderedMap& competitionData) const
{
    return guarded(*this, "Get_Categorycode", QString(), [&] {
        const QString category = field(competitionData, QStringLiteral("Catcode"));
        const bool snowboard = same(sector, QStringLiteral("SB"));
        if (!snowboard && !same(sector, QStringLiteral("FS")))
            return category;
        if (!same(category, QStringLiteral("QUA")))
            return category;
        const QString converted = CategoryConversion(competitionData);
        // When no row matched, the conversion returned "QUA" itself, which is not in the list, so
        // the category stays.
        if (!oneOf(converted, topCategories))
            return category;
        const QString code = field(competitionData, QStringLiteral("Disciplinecode"));
        // Only these disciplines take the converted category. In SB, "QUA" with "OWG" in Selcat
        // gives "OWG" for "PGS" but stays "QUA" for "SBX".
        const bool parallelOrCross =
            snowboard ? oneOf(code, {"PSL", "PGS", "PRT"}) : same(code, QStringLiteral("SX"));
        return parallelOrCross ? converted : category;
    });
}

// Tries three sources in turn: the sector's table with the given discipline, the same table with
// the code derived from the calendar data, and last the description in the data.
QString ClassRacesheetCheck::Get_Eventdescription(const QString& sector, const OrderedMap& competitionData,
                                                  const QString& discipline) const
{
    return guarded(*this, "Get_Eventdescription", QString(), [&] {
        const NameTable* table = nullptr;
        const std::pair<const char*, const NameTable*> tables[] = {
            {"AL", &disciplines_AL}, {"CC", &disciplines_CC}, {"FS", &disciplines_FS},
            {"SB", &disciplines_SB}, {"NK", &disciplines_NK}, {"TM", &disciplines_TM},
        };
        for (const auto& [code, t] : tables)
            if (same(sector, QLatin1String(code)))
                table = t;
        // An unknown sector leaves table null, and both lookups are then skipped.
        QString description = table ? nameOf(*table, discipline) : QString();
        if (!description.isEmpty())
            return description;
        // For a cross race with a discipline given, this returns that same discipline, so the
        // second lookup finds nothing new and the data's own description is used.
        const QString calendarCode = Get_Disciplinecode(sector, competitionData, discipline);
        description = table ? nameOf(*table, calendarCode) : QString();
        if (!description.isEmpty())
            return description;
        return field(competitionData, QStringLiteral("Eventdescription"));
    });
}

// Other values, an empty one included, give an empty description.
QString ClassRacesheetCheck::Get_GenderDescription(const QString& gender) const
{
    if (same(gender, QStringLiteral("W")))
        return QStringLiteral("Women");
    if (same(gender, QStringLiteral("M")))
        return QStringLiteral("Men");
    if (same(gender, QStringLiteral("A")))
        return QStringLiteral("Mixed");
    return QString();
}

QString ClassRacesheetCheck::Get_CategoreDescription(const OrderedMap& competitionData) const
{
    return guarded(*this, "Get_CategoreDescription", QString(), [&] {
        const QVariant* v = find(competitionData, QStringLiteral("Categorydescription"));
        return v ? v->toString() : QString();
    });
}
