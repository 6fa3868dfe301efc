#pragma once
// For the length of one device check: the checker's reference look-ups with the model list of
// transponder and photo-finish systems asked once, then answered from memory. The checker's own
// look-ups are back in place when this goes out of scope, also after a failure.
#include "report/ClassRacesheetCheck.h"
#include "report/ReferenceLookups.h"

#include <memory>
#include <optional>
#include <utility>

class PreparedLookups {
public:
    explicit PreparedLookups(ClassRacesheetCheck& checker) : checker_(checker)
    {
        if (!checker_.Databaseoperation) // the validators report the missing database themselves
            return;
        auto cached = std::make_unique<Cached>(std::move(checker_.Databaseoperation));
        installed_ = cached.get();
        checker_.Databaseoperation = std::move(cached);
    }
    ~PreparedLookups()
    {
        if (installed_ && checker_.Databaseoperation.get() == installed_)
            checker_.Databaseoperation = std::move(installed_->inner);
    }
    PreparedLookups(const PreparedLookups&) = delete;
    PreparedLookups& operator=(const PreparedLookups&) = delete;

private:
    // Forwards every look-up to the checker's own; keeps the model list after the first answer.
    class Cached : public ReferenceLookups {
    public:
        explicit Cached(std::unique_ptr<ReferenceLookups> own) : inner(std::move(own)) {}

        bool SQL_Check_Category(const QString& sector, const QString& category) override
        {
            return inner->SQL_Check_Category(sector, category);
        }
        bool SQL_Check_Nation(const QString& nation) override { return inner->SQL_Check_Nation(nation); }
        qint64 SQL_Get_RaceLevel() override { return inner->SQL_Get_RaceLevel(); }
        QString SQL_Get_Timer_Precision(const QString& codex) override { return inner->SQL_Get_Timer_Precision(codex); }
        QStringList SQL_Get_Transponder_Photo_Model() override
        {
            if (!models)
                models = inner->SQL_Get_Transponder_Photo_Model();
            return *models;
        }
        QString SQL_CheckHomologatedTimingDevice(const QString& a, const QString& b, const QString& c,
                                                 const QString& d, const QString& e, const QString& f) override
        {
            return inner->SQL_CheckHomologatedTimingDevice(a, b, c, d, e, f);
        }
        void SQL_CheckNoneHomologatedTimingDevice(const QString& a, const QString& b, const QString& c,
                                                  const QString& d, const QString& e) override
        {
            inner->SQL_CheckNoneHomologatedTimingDevice(a, b, c, d, e);
        }
        qint64 SQL_Check_Homologated_Timing_Device(const QString& a, const QString& b, const QString& c,
                                                   const QString& d, const QString& e) override
        {
            return inner->SQL_Check_Homologated_Timing_Device(a, b, c, d, e);
        }
        qint64 SQL_Check_None_Homologated_Timing_Device(const QString& a, const QString& b, const QString& c,
                                                        const QString& d, const QString& e) override
        {
            return inner->SQL_Check_None_Homologated_Timing_Device(a, b, c, d, e);
        }

        std::unique_ptr<ReferenceLookups> inner; // the checker's own, while this one is installed
        std::optional<QStringList> models;
    };

    ClassRacesheetCheck& checker_;
    Cached* installed_ = nullptr;
};
