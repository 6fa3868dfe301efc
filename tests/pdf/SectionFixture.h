#pragma once
// The content sections as the tests drive them: a checker over fixed reference lists, the
// report and competition data set directly, and the tables each section drew read back.
#include "WriterFixture.h"

#include "report/ReferenceLookups.h"

namespace pdftest {

// The report's cell colours.
constexpr const char* yellow = "#ffe971";
constexpr const char* red = "#ffa2a2";
constexpr const char* grey = "#e8e8e8";

// Reference lists of the checker: a few categories and nations, one race level.
struct FixedLookups : ReferenceLookups {
    QStringList categories{"WC", "EC", "FIS"};
    QStringList nations{"SUI", "AUT", "ITA", "NOR"};
    qint64 level = 0;
    bool SQL_Check_Category(const QString&, const QString& category) override
    {
        return categories.contains(category.trimmed());
    }
    bool SQL_Check_Nation(const QString& nation) override { return nations.contains(nation); }
    qint64 SQL_Get_RaceLevel() override { return level; }
    QString SQL_Get_Timer_Precision(const QString&) override { return QString(); }
    QStringList SQL_Get_Transponder_Photo_Model() override { return {}; }
    QString SQL_CheckHomologatedTimingDevice(const QString&, const QString&, const QString&, const QString&,
                                             const QString&, const QString&) override
    {
        return QString();
    }
    void SQL_CheckNoneHomologatedTimingDevice(const QString&, const QString&, const QString&, const QString&,
                                              const QString&) override
    {
    }
    qint64 SQL_Check_Homologated_Timing_Device(const QString&, const QString&, const QString&, const QString&,
                                               const QString&) override
    {
        return 0;
    }
    qint64 SQL_Check_None_Homologated_Timing_Device(const QString&, const QString&, const QString&, const QString&,
                                                    const QString&) override
    {
        return 0;
    }
};

// A Runs_used value of the report.
inline QVariantList runs(std::initializer_list<qint64> list)
{
    QVariantList out;
    for (qint64 r : list)
        out << QVariant::fromValue(r);
    return out;
}

// The drawn height of a table.
inline double height(const DrawnTable& t)
{
    double h = 0;
    for (double x : t.heights)
        h += x;
    return h;
}

class SectionTest : public WriterTest {
protected:
    void SetUp() override
    {
        WriterTest::SetUp();
        auto owned = std::make_unique<FixedLookups>();
        lookups = owned.get();
        check = std::make_unique<ClassRacesheetCheck>(session(), std::move(owned), &testErrors());
        check->Now = [] { return QDateTime(QDate(2026, 1, 10), QTime(12, 0)); };
        // A new checker makes a fresh report.
        report().insert(QStringLiteral("Prog_version"), QStringLiteral("6.4.1"));
        previous = appState().RacesheetCheck;
        appState().RacesheetCheck = check.get();
    }
    void TearDown() override
    {
        appState().RacesheetCheck = previous;
        WriterTest::TearDown();
    }

    struct Run {
        bool written = false;
        std::vector<DrawnTable> tables;
        QMap<QString, qint64> topBefore, topAfter; // per section
        QString checktimer, checkfinishdevice;
        QString file;
        std::vector<DrawnTable> of(const QString& section) const
        {
            std::vector<DrawnTable> out;
            for (const auto& t : tables)
                if (t.section == section)
                    out.push_back(t);
            return out;
        }
    };
    // Writes a PDF with the given sections live; start: tabletop before the first of them
    // (0: as the frame leaves it).
    Run make(const QString& sector, const QString& category, const QString& discipline, const QStringList& live,
             const OrderedMap& raceData = {}, qint64 start = 0, const QString& name = QStringLiteral("section.pdf"))
    {
        Run r;
        r.file = path(name);
        QFile::remove(r.file);
        Writer w(sector, category, discipline, report(), &raceData);
        w.live = live;
        w.before = [&](Writer& self, const QString& section) {
            if (start > 0 && section == live.first())
                self.tabletop = start;
            if (prepare)
                prepare(self, section);
            r.topBefore[section] = self.tabletop;
        };
        w.after = [&](Writer& self, const QString& section) {
            r.topAfter[section] = self.tabletop;
            r.checktimer = self.checktimer;
            r.checkfinishdevice = self.checkfinishdevice;
        };
        r.written = w.Process_PDF(r.file);
        r.tables = w.drawn;
        return r;
    }
    void set(const OrderedMap& values)
    {
        for (const auto& e : values)
            report().insert(e.first, e.second);
    }
    static void issue(const QString& key, const QString& message)
    {
        issues().insert(key, message);
    }

    // Cells with the issue colour, as "row,column".
    static QStringList marked(const DrawnTable& t, const QString& colour = QStringLiteral("#ffe971"))
    {
        QStringList out;
        for (int r = 0; r < t.rows(); ++r)
            for (int c = 0; c < int(t.cells[std::size_t(r)].size()); ++c)
                if (t.back(r, c) == colour)
                    out << QStringLiteral("%1,%2").arg(r).arg(c);
        return out;
    }

    // RACESHEET_PDF_SHOTS=<folder>: keep a rendered page for a look.
    static void keepShot(const QImage& page, const QString& name)
    {
        const QString folder = qEnvironmentVariable("RACESHEET_PDF_SHOTS");
        if (!folder.isEmpty())
            page.save(folder + QLatin1Char('/') + name);
    }
    // Runs before each live section, after the table top is set.
    std::function<void(Writer&, const QString& section)> prepare;
    std::unique_ptr<ClassRacesheetCheck> check;
    FixedLookups* lookups = nullptr;
    ClassRacesheetCheck* previous = nullptr;
};

}
