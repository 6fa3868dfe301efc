#pragma once
// What the report checker asks of the reference database. The database service implements it;
// the application hands the checker its own instance, tests hand it what they need.
#include <QString>
#include <QStringList>

class ReferenceLookups {
public:
    virtual ~ReferenceLookups() = default;

    // Whether a category code of a sector / a nation code is known; true while the database
    // cannot be reached, false for a blank code.
    virtual bool SQL_Check_Category(const QString& sector, const QString& category) = 0;
    virtual bool SQL_Check_Nation(const QString& nation) = 0;

    // -1 / "" / an empty list when nothing is found.
    virtual qint64 SQL_Get_RaceLevel() = 0;
    virtual QString SQL_Get_Timer_Precision(const QString& codex) = 0;
    virtual QStringList SQL_Get_Transponder_Photo_Model() = 0;
    virtual QString SQL_CheckHomologatedTimingDevice(const QString&, const QString&, const QString&,
                                                     const QString&, const QString&, const QString&) = 0;
    virtual void SQL_CheckNoneHomologatedTimingDevice(const QString&, const QString&, const QString&,
                                                      const QString&, const QString&) = 0;
    virtual qint64 SQL_Check_Homologated_Timing_Device(const QString&, const QString&, const QString&,
                                                       const QString&, const QString&) = 0;
    virtual qint64 SQL_Check_None_Homologated_Timing_Device(const QString&, const QString&, const QString&,
                                                            const QString&, const QString&) = 0;
};
