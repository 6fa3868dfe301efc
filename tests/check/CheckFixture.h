#pragma once
// The whole-report check over the in-memory form: the checker on a local database built from the
// default values, a fixed clock in March 2025, a calendar request that fails at once (no network)
// unless a test points it at a server, and a scripted window side.
#include "ReportForm.h"
#include "support/TestDatabase.h"
#include "support/TestLists.h"
#include "report/ReportSession.h"
#include "report/CheckerFixture.h"

#include "check/CheckWindow.h"
#include "check/WholeReportCheck.h"

#include <QSet>
#include <functional>
#include <optional>

// Answers the check like the main window would, and notes what it was asked.
class FakeWindow : public CheckWindow {
public:
    explicit FakeWindow(const MemoryForm& form) : form_(form) {}

    void showProcessing() override
    {
        calls << "showProcessing";
        ++processingOpen;
    }
    void closeProcessing() override
    {
        calls << "closeProcessing";
        --processingOpen;
    }
    void resetFieldColours() override
    {
        calls << "resetFieldColours";
        marked.clear();
        if (failOnReset)
            throw std::runtime_error("colours");
    }
    bool isTextField(const QString& key) const override
    {
        return form_.has(key) && form_.kind(key) == MemoryForm::Kind::Text && !reportform::isArea(key);
    }
    void markTextField(const QString& name) override { marked << name; }
    bool showIssues(const OrderedMap& issues, const QString& kind) override
    {
        calls << "showIssues " + kind;
        shown = issues;
        return answer;
    }

    QStringList calls;
    QStringList marked;
    OrderedMap shown;
    int processingOpen = 0;
    bool answer = true;
    bool failOnReset = false;

private:
    const MemoryForm& form_;
};

class ReportCheckTest : public CheckerTest {
protected:
    void SetUp() override
    {
        CheckerTest::SetUp();
        check->Now = [] { return QDateTime(QDate(2025, 3, 5), QTime(12, 0)); };
        race("AL", 0);
        ClassSettings::SetItem(QStringLiteral("logdebug"), 1); // log objects made later keep DEBUG lines
        appState().RacesheetCheck = check.get();
        appState().Databaseoperation = &database;
        appState().versionNumber = QStringLiteral("6.4.3");
        appState().session->race.competition = QStringLiteral("SL");
        appState().session->race.category = QStringLiteral("EC");
        testLists().disciplines = OrderedMap{{"0", "Select ..."}, {"SL", "Slalom"}, {"GS", "Giant Slalom"}};
        setTestNetworkCheck([] { return false; });
        whole.emplace(form, window, sources());
    }
    void TearDown() override
    {
        setTestNetworkCheck({});
        appState().RacesheetCheck = nullptr;
        appState().Databaseoperation = nullptr;
        CheckerTest::TearDown();
    }

    // The race's sector in the settings and on the form, with the event and category chosen.
    void chooseRace(const QString& sector, const QString& event, const QString& category)
    {
        ClassSettings::SetItem(QStringLiteral("sector"), sector);
        select("cbo_discipline", sector);
        select("cbo_event", event);
        select("cbo_category", category);
        appState().session->race.competition = event;
        appState().session->race.category = category;
    }
    void select(const QString& popup, const QString& tag)
    {
        for (int i = 0; i < form.rowCount(popup); ++i)
            if (form.rowTag(popup, i).toString() == tag) {
                form.setSelectedIndex(popup, i);
                return;
            }
        FAIL() << "no row " << tag.toStdString() << " in " << popup.toStdString();
    }

    // The check's log lines under its own source, without time stamps.
    QStringList checkLog() const
    {
        QFile f(ClassLog::logFile());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        f.seek(logStart);
        QStringList out;
        for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (line.contains(QStringLiteral("| win_mainwindow.Check_Data ||")))
                out << line.mid(line.indexOf(QStringLiteral(" | [")) + 3);
        return out;
    }

    // The check's sources: this checker and database, the race the application state holds.
    CheckSources sources()
    {
        AppState& app = appState();
        return {check.get(), &app.session->race.competition, &app.session->race.category, &testLists().disciplines, &database, nullptr, nullptr,
                app.versionNumber};
    }

    QString report(const char* key) { return check->Racesheet.at(QLatin1String(key)).toString(); }
    QString issueOf(const char* key) { return check->CheckIssues.at(QLatin1String(key)).toString(); }

    ClassDatabaseOperation database{testDatabaseSources(), testLists()};
    MemoryForm form = reportform::full();
    FakeWindow window{form};
    std::optional<WholeReportCheck> whole; // over sources(), made in SetUp
};
