// Rule predicates of the start-device rows: start cells and start door of a sector.
#include "report/ClassRacesheetCheck.h"
#include "report/ValidatorText.h"

namespace {

using ValidatorText::Tag;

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

bool ClassRacesheetCheck::Has_startcells(const QString& sector) const
{
    return listed(*this, sector_with_start_photocell, sector, "Has_startcells");
}

bool ClassRacesheetCheck::Has_startdoor(const QString& sector) const
{
    return listed(*this, sector_with_startdoor, sector, "Has_startdoor");
}
