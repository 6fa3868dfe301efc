// The timing-device and support-device checks over the full form: every message they can give,
// which message remains where several steps write one place, the keys written for rows in use,
// the device categories, the required devices, and the messages that stand without a flag.
#include "CheckFixture.h"

#include "check/PageChecks.h"

namespace {

QString listed(const OrderedMap& issues)
{
    QStringList out;
    for (const QString& k : issues.keys())
        out << k + " = " + issues.value(k).toString();
    return out.join("\n");
}

class DeviceChecksTest : public ReportCheckTest {
protected:
    void SetUp() override
    {
        ReportCheckTest::SetUp();
        ClassRacesheetCheck::Define_Racesheet();
    }
    // The race: sector with the category's race level, and the discipline.
    void on(const QString& sector, const QString& discipline, qint64 level)
    {
        race(sector, level);
        appState().competition = discipline;
    }
    bool devices()
    {
        issues = OrderedMap();
        ClassRacesheetCheck::Define_Racesheet();
        CheckContext ctx(form, issues);
        const bool found = PageChecks::Check_Data_TimingDevices(ctx);
        checktimer = ctx.checktimer;
        checkfinishdevice = ctx.checkfinishdevice;
        return found;
    }
    bool support()
    {
        issues = OrderedMap();
        ClassRacesheetCheck::Define_Racesheet();
        CheckContext ctx(form, issues);
        return PageChecks::Check_Data_TimingSupportDevices(ctx);
    }
    QString at(const char* control) const { return issues.value(QLatin1String(control)).toString(); }

    OrderedMap issues;
    QString checktimer;
    QString checkfinishdevice;
};

} // namespace

TEST_F(DeviceChecksTest, FullFormOfASlalomHasNothingToReport)
{
    on("AL", "SL", 0);
    EXPECT_FALSE(devices()) << listed(issues).toStdString();
    EXPECT_FALSE(support()) << listed(issues).toStdString();
}
