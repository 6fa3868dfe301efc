// Rule predicates of the start-device rows: one or two start devices on two courses, the
// qualification and finals start devices, start cells and start door of a sector.
#include "report/ClassRacesheetCheck.h"

namespace {

const QString Tag = QStringLiteral("ClassRacesheetCheck.");

// The look-up form: the sector is a key, its list is not empty and holds the code.
bool lookup(const ClassRacesheetCheck& check, const RuleTable& table, const QString& sector, const QString& code,
            const char* name)
{
    try {
        return table.holds(sector, code);
    } catch (const std::exception& e) {
        check.Errorhandler(e, Tag + QLatin1String(name));
        return false;
    }
}

bool listed(const ClassRacesheetCheck& check, const QStringList& list, const QString& sector, const char* name)
{
    try {
        return list.contains(sector);
    } catch (const std::exception& e) {
        check.Errorhandler(e, Tag + QLatin1String(name));
        return false;
    }
}

} // namespace

bool ClassRacesheetCheck::Has_different_startdevices_A_B(const QString& sector, const QString& discipline) const
{
    return lookup(*this, disciplines_with_different_startdevices_A_B, sector, discipline,
                  "Has_different_startdevices_A_B");
}

bool ClassRacesheetCheck::Has_startcells(const QString& sector) const
{
    return listed(*this, sector_with_start_photocell, sector, "Has_startcells");
}

bool ClassRacesheetCheck::Has_startdoor(const QString& sector) const
{
    return listed(*this, sector_with_startdoor, sector, "Has_startdoor");
}
