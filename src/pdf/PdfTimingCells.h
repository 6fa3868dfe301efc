#pragma once
// The tests that judge the cells of the timing tables of runs 1 to 4: each answers whether the
// cell is faulty (the caller paints it in the issue colour). Report values are read by key; a
// missing key throws std::out_of_range.
#include "services/OrderedMap.h"

#include <QString>

class ClassFormats;
class ClassRacesheetCheck;

class TimingCells {
public:
    TimingCells(const ClassRacesheetCheck& checker, ClassFormats& formats, const OrderedMap& report,
                const QString& sector, const QString& category, const QString& discipline)
        : checker_(checker), formats_(formats), report_(report), sector_(sector), category_(category),
          discipline_(discipline)
    {
    }

    QString value(const QString& key) const;

    // A System A or B time of day: required and missing while its timer was used, not a time
    // with 3 to 6 decimals, or all zeros.
    bool systemTimeFaulty(const QString& key, const QString& notUsedKey, qint64 run) const;
    // A hand time: required and missing, not a time with 2 to 6 decimals, or all zeros.
    bool handTimeFaulty(const QString& key, qint64 run) const;
    // Decimals that differ from the precision of the homologated timer.
    bool precisionFaulty(const QString& key, const QString& homologationKey) const;
    // A net time or speed in the discipline's format; an empty one where net times are required.
    // trimSpeed: the speed is judged without surrounding blanks.
    bool netTimeFaulty(const QString& time, qint64 run, bool trimSpeed) const;
    // A best time missing where timing is needed and it is not optional, or not in the format.
    bool bestTimeFaulty(const QString& time, qint64 run, bool trimSpeed) const;
    bool bibFaulty(qint64 run, const QString& bib, const QString& time, const QString& label, bool best) const;
    // Run 2 optional for the discipline and not run.
    bool optionalRun2NotRun() const;

    const QString& sector() const { return sector_; }
    const QString& discipline() const { return discipline_; }

private:
    bool formatFaulty(const QString& time, bool trimSpeed) const;
    const ClassRacesheetCheck& checker() const { return checker_; }
    ClassFormats& formats() const { return formats_; }

    const ClassRacesheetCheck& checker_;
    ClassFormats& formats_;

    const OrderedMap& report_;
    QString sector_, category_, discipline_;
};
