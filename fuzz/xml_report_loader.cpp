// The report loader on any file, opened as the File menu opens it, over a filled-in form:
// - a refused file leaves the form (every control's values) and the sector setting as they were;
// - an accepted file's form is written to a report file, which loads again, and the form it loads
//   writes the same file (values the writer leaves out, e.g. a serial number without a brand, are
//   not compared).
// The question about switching to the file's sector is answered by the input's length (even:
// "Continue"), so both answers are explored.
#include "FuzzSupport.h"
#include "../tests/support/TestDatabase.h"
#include "../tests/support/TestErrors.h"

#include "../tests/xml/LoadWindow.h"

#include "data/ClassDatabaseOperation.h"
#include "report/ClassRacesheetCheck.h"
#include "report/ReportSession.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "services/UserDialogs.h"
#include "xml/XMLOperation.h"
#include "xml/XmlPreview.h"

#include <QFile>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

struct Dialogs : UserDialogs::Handler {
    QString open; // the file the user picks
    QString save;
    QStringList messages;
    void message(const QString& text) override { messages << text; }
    QString saveFile(const QString&, const QString&, const QString&, const QString&) override { return save; }
    QString openFile(const QString&, const QString&, const QString&) override { return open; }
};

// Every control's values, one line each, and what the loader may change beside the form.
QStringList snapshot(const MemoryForm& f)
{
    QStringList out;
    const auto cell = [](const QString& text, const QVariant& tag) {
        return text + QLatin1Char('|') + tag.typeName() + QLatin1Char(':') + tag.toString();
    };
    for (const QString& n : f.names()) {
        QString line = n + QStringLiteral(" v%1 e%2").arg(f.visible(n)).arg(f.enabled(n));
        switch (f.kind(n)) {
        case MemoryForm::Kind::Text:
        case MemoryForm::Kind::Caption:
            line += QStringLiteral(" text=") + f.text(n);
            break;
        case MemoryForm::Kind::Check:
        case MemoryForm::Kind::Radio:
            line += QStringLiteral(" checked=%1 ").arg(f.checked(n)) + f.text(n);
            break;
        case MemoryForm::Kind::Popup:
            line += QStringLiteral(" selected=%1 rows=").arg(f.selectedIndex(n));
            for (int i = 0; i < f.rowCount(n); ++i)
                line += QLatin1Char('[') + cell(f.rowText(n, i), f.rowTag(n, i)) + QLatin1Char(']');
            break;
        case MemoryForm::Kind::List:
            for (int r = 0; r < f.listRowCount(n); ++r) {
                line += QStringLiteral(" row:");
                for (int c = 0; c < 5; ++c)
                    line += QLatin1Char('[') + cell(f.cellText(n, r, c), f.cellTag(n, r, c)) + QLatin1Char(']');
            }
            break;
        case MemoryForm::Kind::Panel:
            line += QStringLiteral(" page=%1").arg(f.panelIndex(n));
            break;
        }
        out << line;
    }
    return out;
}

QStringList withSettings(const MemoryForm& f)
{
    return snapshot(f) << QStringLiteral("sector=") + ClassSettings::ItemText(QStringLiteral("sector"));
}

// The window as a user leaves it before opening a file: lists filled, some values entered.
void fillIn(LoadWindow& w)
{
    w.f.withRaceLists({"FIS", "NC", "CIT"}, {"GS", "SL", "DM", "DMT", "SF", "SXF", "PSL"});
    w.f.set("txt_season", "2026").set("txt_racecodex", "1234").set("txt_tdlastname", "Muster");
    w.f.set("txt_finish_first1_BIB", "7").set("txt_comment1", "fog");
    w.f.choose("cbo_gender", "Men").choose("cbo_category", "FIS - FIS").choose("cbo_event", "GS - GS");
    w.f.choose("cbo_timerA_brand", "ALGE-TIMING").choose("cbo_connectionA", "Cable");
    w.f.setChecked("chk_systemB_notused", true);
    w.f.setChecked("rd_resultA_yes", true);
    w.f.missed("12", 1, "Batteries", "", "System B");
    w.f.choose("cbo_discipline", ClassSettings::ItemText(QStringLiteral("sector"))); // as the settings say
}

void fail(const char* what, const QStringList& before, const QStringList& after, const QString& detail)
{
    std::fprintf(stderr, "%s\n", what);
    for (qsizetype i = 0; i < std::max(before.size(), after.size()); ++i) {
        const QString b = before.value(i), a = after.value(i);
        if (a != b)
            std::fprintf(stderr, "- %s\n+ %s\n", qPrintable(b), qPrintable(a));
    }
    std::fprintf(stderr, "%s\n", qPrintable(detail));
    std::abort();
}

// Opens `file` through the File menu's command; true when the file was accepted (the form's pages
// were emptied to take it).
bool open(XMLOperation::Module& xml, LoadWindow& w, Dialogs& dialogs, const QString& file, bool switchSector)
{
    ReportXmlState& s = xml.state();
    s.loadxml = 0;
    s.runset = false;
    s.loaderror.clear();
    s.xdoc.reset();
    s.xml_content.clear();
    w.answers = {true, switchSector};
    dialogs.open = file;
    xml.setLoadTarget(&w);
    xml.Open_XML();
    xml.setLoadTarget(nullptr);
    return w.calls.contains(QStringLiteral("clear 0"));
}

// Saves the form as a complete report to `file`; the text written.
QString save(XMLOperation::Module& xml, FormView& form, const QString& file, Dialogs& dialogs,
             const QStringList& reports)
{
    QFile::remove(file);
    dialogs.save = file;
    xml.setView(false);
    const XMLOperation::XmlWriteResult written = xml.Write_XML(form, 0);
    if (!written.saved())
        fail("the form of an accepted file could not be written:", {}, {},
             (reports + dialogs.messages + QStringList{written.errorString()}).join(QLatin1Char('\n')));
    return written.text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QString home;
    static Dialogs dialogs;
    static QStringList reports;
    static std::unique_ptr<ClassRacesheetCheck> check;
    static ReportSession session;
    static XMLOperation::XmlSources sources;
    static NoXmlPreview preview;
    static XMLOperation::Module xml(session, sources, preview);
    if (home.isEmpty()) {
        home = fuzzsupport::start();
        appState().session = &session;
        check = std::make_unique<ClassRacesheetCheck>(std::make_unique<ClassDatabaseOperation>(testDatabaseSources(&testErrors())),
                                                      &testErrors());
        sources = {nullptr, nullptr, check.get(), &dialogs, QStringLiteral("6.4.3"), QStringLiteral("Linux 6.1 x86_64"),
                   QStringLiteral("1.16")};
        testErrors().handler = [](const std::exception& e, const QString& where) {
            reports << where + QStringLiteral(": ") + QString::fromUtf8(e.what());
        };
    }
    ClassSettings::SetItems(OrderedMap{{"sector", "AL"}, {"xmlsavepath", ""}});
    appState().session->race.category = QStringLiteral("FIS");
    appState().session->race.competition = QStringLiteral("GS");
    dialogs.messages.clear();
    reports.clear();

    const QString input = home + QStringLiteral("/input.xml");
    {
        QFile f(input);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            std::abort();
    }

    LoadWindow first;
    fillIn(first);
    const QStringList before = withSettings(first.f);
    if (!open(xml, first, dialogs, input, size % 2 == 0)) {
        const QStringList after = withSettings(first.f);
        if (after != before)
            fail("a refused file changed the form:", before, after, dialogs.messages.join(QLatin1Char('\n')));
        return 0;
    }

    // Written back as the user saves it, the file loads again and gives the same file.
    const QString written = home + QStringLiteral("/written.xml");
    const QString text = save(xml, first.f, written, dialogs, reports);
    LoadWindow second;
    fillIn(second);
    if (!open(xml, second, dialogs, written, true))
        fail("the written file is refused:", {}, {}, (reports + dialogs.messages).join(QLatin1Char('\n')) + "\n" + text);
    const QString again = save(xml, second.f, home + QStringLiteral("/again.xml"), dialogs, reports);
    if (again != text)
        fail("the written file loads other values:", text.split(QLatin1Char('\n')), again.split(QLatin1Char('\n')),
             QString());
    return 0;
}
