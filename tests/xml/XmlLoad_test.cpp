// Loading a report: validation with its sector switch, safe parsing, parser messages, the race
// header and officials, the open command and the load sequence.
#include "LoadWindow.h"
#include "report/ReportSession.h"
#include "XmlFixture.h"

#include "services/ClassLog.h"
#include "services/XmlSupport.h"
#include "support/PipeRelease.h"
#include "support/PrintQString.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <sys/stat.h>

namespace {

// Tests loading a report, from the check of its text up to the open command. report() builds a
// small document that a test hands to Check_XML, puts into xml.state().xml_content for Load_XML or
// Load_XML_raceheader, or writes to a file the open dialog returns to Open_XML. Answers to
// questions and dialogs are scripted before the call. Afterwards the tests compare the form, the
// calls the window recorded, the messages to the user, the settings and the load flags. Cases of
// one test share these objects, which is why the longer case loops put values back before each
// call.
const QString sectorMessage =
    "The file does not contain a valid ZEV sector code to verify the file as valid ZEV Racesheet XML file.";

// A report of the sector named in the header (sections named by the code it stands for).
QString report(const QString& sector, const QString& header, const QString& race = QString(),
               const QString& racesheet = QString())
{
    // Only the section names use the trimmed upper-case code; the Sector attribute keeps the text
    // as given. For " al " the header says Sector=" al " while the sections are AL_race and
    // AL_racesheet, so a test can vary the spelling of the attribute alone.
    const QString code = sector.trimmed().toUpper();
    return "<?xml version=\"1.0\"?>\n<Zevresults><Raceheader Sector=\"" + sector + "\" Gender=\"W\">" + header
        + "</Raceheader><" + code + "_race>" + race + "</" + code + "_race><" + code + "_racesheet>" + racesheet
        + "</" + code + "_racesheet></Zevresults>\n";
}

// The open dialog answers with file ("" cancels) and notes its title and folder.
struct OpenDialogs : ScriptedDialogs {
    QString file;
    QStringList folders;
    QString openFile(const QString& title, const QString& folder, const QString&) override
    {
        // Title and folder are joined with '|', so one string comparison covers both; the filter
        // is not recorded.
        folders << title + QLatin1Char('|') + folder;
        return file;
    }
};

// Fixture for the load tests. Each test starts with sector AL, an empty xmlsavepath, idle load
// flags, no parsed document, and a LoadWindow set as the target of the module under test.
class XmlLoad : public XmlFixture {
protected:
    void SetUp() override
    {
        XmlFixture::SetUp();
        ClassSettings::setSettingsfile(path(QStringLiteral("racesheet.xml")));
        settings = std::make_unique<ClassSettings>(appState().Log, nullptr, ProgramVersion{appState().versionName, appState().versionNumber});
        ClassSettings::SetItems(OrderedMap{{"sector", "AL"}, {"xmlsavepath", ""}});
        sources.settings = settings.get();
        // Removed after the settings have been prepared, so that settingsWritten() tells only of a
        // file written by the code under test.
        QFile::remove(path(QStringLiteral("racesheet.xml")));
        xml.setLoadTarget(&window);
        ReportXmlState& s = xml.state();
        // loadxml says who is loading: the tests set 1 for the menu, and 0 is the idle value
        // expected once a load has ended.
        s.loadxml = 0;
        s.runset = false;
        s.loaderror.clear();
        s.xdoc.reset();
        window.f.withRaceLists({"FIS", "NC", "CIT"}, {"GS", "SL", "DM", "DMT", "SF", "SXF", "PSL"});
    }
    void TearDown() override
    {
        // The load target and sources.settings are plain pointers to members of this fixture. They
        // are taken back before the settings object is destroyed, and the base fixture is torn
        // down last.
        xml.setLoadTarget(nullptr);
        sources.settings = nullptr;
        settings.reset();
        ClassSettings::setSettingsfile(QString());
        XmlFixture::TearDown();
    }
    bool settingsWritten() const { return QFile::exists(path(QStringLiteral("racesheet.xml"))); }
    // Counts recorded calls containing "clear ", one for each page emptied; a full clearing gives
    // 5 in the table below.
    int cleared() const { return int(window.calls.filter(QStringLiteral("clear ")).size()); }

    std::unique_ptr<ClassSettings> settings;
    LoadWindow window;
};

// Who loads, whether the file's sector is the program's, and the answer to the sector question
// decide what is emptied and switched.
TEST_F(XmlLoad, CheckDecidesAboutQuestionClearingAndSectorSwitch)
{
    // The first four values are the input: the two load flags, the window's open flag and the
    // sector in the file. The rest is what must follow. The program's sector is AL before each
    // case, so "SB" from the menu asks a question, while the same file with loadxml 2 switches
    // without asking. With loaddefault 1 nothing is cleared, and only the case with open 1
    // switches the sector.
    const struct Case {
        const char* caller;
        qint64 loadxml, loaddefault, open;
        const char* fileSector;
        // Empty where no question is expected; true stands for Continue, false for Cancel.
        QList<bool> answers;
        bool result;
        int questions, pagesCleared;
        const char* sectorAfter;
    } cases[] = {
        {"menu, same sector", 1, 0, 0, "AL", {}, true, 0, 5, "AL"},
        {"menu, sector in other case", 1, 0, 0, " al ", {}, true, 0, 5, "AL"},
        {"menu, Continue", 1, 0, 0, "SB", {true}, true, 1, 5, "SB"},
        {"menu, Cancel", 1, 0, 0, "SB", {false}, false, 1, 0, "AL"},
        {"review window load", 2, 0, 0, "SB", {}, true, 0, 5, "SB"},
        {"review window preview", 0, 1, 0, "SB", {}, true, 0, 0, "AL"},
        {"default file at start-up", 0, 1, 1, "SB", {}, true, 0, 0, "SB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caller);
        // Without this, the file written by a case that switches would make settingsWritten() true
        // for the next case that does not.
        QFile::remove(path(QStringLiteral("racesheet.xml")));
        ClassSettings::SetItem(QStringLiteral("sector"), QStringLiteral("AL"));
        // Row 0 has to read AL, since a case without a switch expects that text in the pop-up
        // afterwards.
        window.f.setSelectedIndex(QStringLiteral("cbo_discipline"), 0);
        window.f.set("txt_season", "kept");
        window.calls.clear();
        window.questions.clear();
        window.answers = c.answers;
        window.open_ = c.open;
        window.loaddefault_ = c.loaddefault;
        xml.state().loadxml = c.loadxml;

        EXPECT_EQ(xml.Check_XML(report(QLatin1String(c.fileSector), "<Type>RS</Type>")), c.result);
        EXPECT_EQ(window.questions.size(), c.questions);
        EXPECT_EQ(cleared(), c.pagesCleared);
        // Clearing empties the season; where no page is cleared, the planted "kept" must survive
        // even if the file is accepted, as in the preview case.
        EXPECT_EQ(window.f.text("txt_season"), c.pagesCleared ? QString() : QStringLiteral("kept"));
        EXPECT_EQ(ClassSettings::ItemText(QStringLiteral("sector")), QLatin1String(c.sectorAfter));
        // A switch is read off the expected sector. "SB" differs from "AL", so the settings file
        // must exist and Set_DisciplineParameter must have been called; for "AL" neither may have
        // happened.
        const bool switched = QLatin1String(c.sectorAfter) != QLatin1String("AL");
        EXPECT_EQ(settingsWritten(), switched);
        EXPECT_EQ(window.f.selectedText(QStringLiteral("cbo_discipline")), QLatin1String(c.sectorAfter));
        EXPECT_EQ(window.calls.contains(QStringLiteral("Set_DisciplineParameter")), switched);
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("|").toStdString();
        // EXPECT does not end the loop, so a message left here would make the following cases fail
        // as well.
        dialogs.messages.clear();
    }
    window.questions.clear();
    // The last case left the sector at SB. A file of the program's own sector raises no question,
    // so AL has to be set again to get the text checked below.
    ClassSettings::SetItem(QStringLiteral("sector"), QStringLiteral("AL"));
    window.answers = {false};
    xml.state().loadxml = 1;
    xml.Check_XML(report("SB", ""));
    // Stops the test if no question was recorded, since the next check reads element 0.
    ASSERT_EQ(window.questions.size(), 1);
    EXPECT_EQ(window.questions[0],
              "You try to load a XML file containing data for 'Snowboard'.|Do you want to change the program settings "
              "to  'Snowboard' ?\n\nContinue: program settings will be changed to 'Snowboard' and the file will be "
              "loaded\nCancel: file will not be loaded");
}

// Files that are no report, or that try to make the parser do more than read text: refused with
// a message, nothing of the form or the settings touched. A document type is named as the reason.
TEST_F(XmlLoad, RefusedFilesLeaveTheFormAsItWas)
{
    // Listens on a free local port that the external document type points to. If the parser tried
    // to fetch that address, the connection would show up at the end of the test.
    QTcpServer peer;
    ASSERT_TRUE(peer.listen(QHostAddress::LocalHost));
    const QString url = QStringLiteral("http://127.0.0.1:%1/report.dtd").arg(peer.serverPort());
    // Holds a recognisable text that the external entity names. It must not turn up in a message,
    // which would mean the parser had read the file.
    const QString secretFile = path(QStringLiteral("secret.txt"));
    {
        QFile secret(secretFile);
        ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
        secret.write("SECRET-CONTENT");
    }
    const QString lol = QString::fromUtf8(golden("unsafe/billion_laughs.xml"));
    // Makes sure the sample was found and read, since an empty text would be refused for another
    // reason.
    ASSERT_FALSE(lol.isEmpty());
    QString deep = QStringLiteral("<Zevresults><Raceheader Sector=\"AL\"/>");
    for (int i = 0; i < 10000; ++i)
        deep += QStringLiteral("<a>");
    // The place alone is 11 MiB, above the 10 MiB at which a document is refused as too large.
    QString large = report("AL", "<Type>RS</Type><Place>" + QString(11 * 1024 * 1024, QLatin1Char('x')) + "</Place>");
    QString crowded = report("AL", "<Type>RS</Type>");
    // Gives a0="0" to a63="63", all with different names, so that their number is the reason for
    // the refusal and not a duplicate attribute. They go in before " Gender", and with Sector and
    // Gender the header reaches 66.
    QString attributes;
    for (int i = 0; i < 64; ++i)
        attributes += QStringLiteral(" a%1=\"%1\"").arg(i);
    crowded.insert(crowded.indexOf(QLatin1String(" Gender")), attributes); // 66 on the header

    // Builds the full expected message: the sector message, then the reason with the name given in
    // the DOCTYPE, such as "z" for <!DOCTYPE z ...>.
    const auto doctype = [](const char* name) {
        return sectorMessage + "\n\nThe file holds a document type declaration (DOCTYPE " + name
            + "), which this program does not read.";
    };
    // In "comment before the root", mid(22) cuts off the XML declaration, 21 characters and its
    // line break, because XML allows it only at the very start and the case would otherwise be a
    // syntax error. The two external cases leave the declaration behind the DOCTYPE, and still the
    // document type is the reason that must be named.
    const struct Case {
        const char* what;
        QString text;
        const char* messageStart;
        QString whole = {}; // the whole message, where the test looks
    } cases[] = {
        {"truncated", QStringLiteral("<Zevresults><Raceheader Sector=\"AL\">"), "XML syntax error !"},
        {"root of another name", QStringLiteral("<Results><Raceheader Sector=\"AL\"/></Results>"), "The file does not"},
        {"comment before the root", "<!-- x -->" + report("AL", "").mid(22), "The file does not"},
        {"header without sector", QStringLiteral("<Zevresults><Raceheader/></Zevresults>"), "The file does not"},
        {"sector 0", QStringLiteral("<Zevresults><Raceheader Sector=\"0\"/></Zevresults>"), "The file does not"},
        {"unknown sector", report("XX", ""), "The file does not"},
        {"another document type", report("SB", "<Type>PDF</Type>"), "Type 'PDF' is not correct."},
        {"billion laughs", lol, "The file does not", doctype("Zevresults")},
        {"external entity", "<!DOCTYPE z [<!ENTITY s SYSTEM \"file://" + secretFile + "\">]>" + report("AL", "<Place>&s;</Place>"),
         "The file does not", doctype("z")},
        {"external document type", "<!DOCTYPE Zevresults SYSTEM \"" + url + "\">" + report("AL", ""), "The file does not",
         doctype("Zevresults")},
        {"more than 10 MiB", large, "XML syntax error !"},
        {"10,000 levels deep", deep, "XML syntax error !"},
        {"an element with too many attributes", crowded, "XML syntax error !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.messages.clear();
        window.calls.clear();
        // A question would be answered with Continue, so a load that got that far would show in
        // the checks below. The PDF case names sector SB and still expects no question, so the
        // type has to be checked before the sector question is asked.
        window.answers = {true};
        window.f.set("txt_season", "kept");
        xml.state().loadxml = 1;
        EXPECT_FALSE(xml.Check_XML(c.text));
        // Exactly one message for each file. A failed ASSERT ends the whole test, so element 0 can
        // be read below.
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].startsWith(QLatin1String(c.messageStart))) << dialogs.messages[0].left(300).toStdString();
        if (!c.whole.isEmpty()) {
            EXPECT_EQ(dialogs.messages[0].toStdString(), c.whole.toStdString());
        }
        EXPECT_FALSE(dialogs.messages[0].contains(QLatin1String("SECRET")));
        EXPECT_TRUE(window.calls.isEmpty());
        EXPECT_TRUE(window.questions.isEmpty());
        EXPECT_EQ(window.f.text("txt_season"), QStringLiteral("kept"));
        EXPECT_EQ(ClassSettings::ItemText(QStringLiteral("sector")), QStringLiteral("AL"));
        EXPECT_FALSE(settingsWritten());
    }
    // A connection made during the loop would still be queued at the listening socket, so a short
    // wait at the end covers all cases.
    EXPECT_FALSE(peer.waitForNewConnection(200));
}

// Resident memory of this process in KiB, taken from the VmRSS line of /proc/self/status. A line
// such as "VmRSS:   5120 kB" loses its first 6 characters, is trimmed and split at the blank,
// which leaves 5120. The result is 0 if the file can't be read or has no such line.
long residentKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

TEST_F(XmlLoad, BillionLaughsCostsNoMemory)
{
    const QString lol = QString::fromUtf8(golden("unsafe/billion_laughs.xml"));
    // Measured after the sample has been read, so that its own text does not count towards the
    // growth.
    const long before = residentKiB();
    EXPECT_FALSE(xml.Check_XML(lol));
    // The unit is KiB, so the limit is 20 MiB of growth. Expanding the nested entities would go
    // far beyond it.
    EXPECT_LT(residentKiB() - before, 20 * 1024);
}

TEST_F(XmlLoad, SyntaxMessageNamesTheParsersFault)
{
    // The header element is never closed, so the parser meets the end of the text inside it.
    xml.Check_XML(QStringLiteral("<Zevresults><Raceheader Sector=\"AL\">"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    const QStringList lines = dialogs.messages[0].split(QLatin1Char('\n'));
    // The lines are read by index below, so their number has to be right first.
    ASSERT_EQ(lines.size(), 7) << dialogs.messages[0].toStdString();
    EXPECT_EQ(lines[0], "XML syntax error !");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "Following error happened while parsing the XML:");
    EXPECT_EQ(lines[3].toInt(), 77); // the parser's own number and message
    // The wording of this line belongs to the parser, so it is only required not to be empty.
    EXPECT_FALSE(lines[4].isEmpty());
    EXPECT_EQ(lines[5], " The parser reached the end of the document before the document was complete.");
    EXPECT_EQ(lines[6], "The file can not be imported because is not a valid Racesheet XML");
    EXPECT_EQ(reports, QStringList{"XMLOperation.Check_XML"});
}

// libxml2 numbers its errors its own way: each is given the sentence of the same meaning.
TEST_F(XmlLoad, ParserErrorsGetTheSentenceOfTheSameMeaning)
{
    // Each text has one fault, and row is the number of the sentence it must lead to. <a></b> has
    // to give row 5, which further down is the sentence about start and end tag names that do not
    // match.
    const struct {
        const char* text;
        qint64 row;
    } cases[] = {
        {"<a></b>", 5},                 // start and end tag differ
        {"<a/><b/>", 36},               // an element after the root
        {"<a x='1' x='2'/>", 3},        // duplicate attribute
        {"<a>]]></a>", 8},              // CDATA end in content
        {"<a><!-- a -- b --></a>", 10}, // "--" in a comment
        {"hello", 302},                 // no '<' at the start
        {"<a", 22},                     // start tag without its '>'
        {"", 302},                      // nothing at all
        {"<a><<</a>", 20},              // element name missing
    };
    for (const auto& c : cases) {
        // The parser's code is not compared itself, only the row it is mapped to; it is printed on
        // failure to show which code has to be mapped.
        const XmlSupport::Parsed p = XmlSupport::parseDocument(QByteArray(c.text));
        ASSERT_FALSE(p.doc) << c.text;
        EXPECT_EQ(XmlSupport::messageRow(p.code), c.row) << c.text << " libxml2 code " << p.code;
    }
    // An error with no sentence of its own meaning falls to row 0.
    EXPECT_EQ(XmlSupport::messageRow(XML_ERR_INTERNAL_ERROR), 0);
    // Takes rows at and beyond the ends of the number ranges, including -1, and requires the same
    // sentence from XMLOperation as from the settings' table.
    for (const qint64 code : {qint64(5), qint64(0), qint64(37), qint64(299), qint64(300), qint64(304), qint64(-1)})
        EXPECT_EQ(XMLOperation::XML_Errorcode(code), ClassSettings::XML_ErrorCode_Settings(code)) << code;
    EXPECT_EQ(XMLOperation::XML_Errorcode(5), " The start and end tag names of an element did not match.");
    EXPECT_EQ(XMLOperation::XML_Errorcode(304), "Error in the parser. Please report the error to your service representative.");
    // With an empty message the separator stays: a line break after the number in XML_Error, a
    // blank in XML_DomError.
    EXPECT_EQ(XMLOperation::XML_Error(4, ""), "4\n");
    EXPECT_EQ(XMLOperation::XML_DomError(4, ""), "4 ");
    EXPECT_EQ(XMLOperation::XML_Error(4, "M"), "4\nM");
}

// Blanks at both ends go first, then line breaks and both kinds of quotes. The text " x" in
// quotes, with a blank around it, shows the order: trimming takes the outer blanks, removing the
// quotes then uncovers an inner one, and the result is " x" because nothing is trimmed again.
TEST_F(XmlLoad, CleanupRemovesLineBreaksAndQuotes)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},         {"   ", ""},           {"two   words", "two   words"}, {"one\r\ntwo", "onetwo"},
        {"one \r\ntwo", "one two"}, {"rock'n'roll", "rocknroll"}, {"\"quoted\" word", "quoted word"},
        {" \" x\" ", " x"}, {"a\rb\nc", "abc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XMLOperation::Cleanup_XMLValue(QString::fromLatin1(c.in)), QLatin1String(c.out)) << c.in;
}

// The race header and the officials: names in any case, aliases, the date, and later values winning.
TEST_F(XmlLoad, RaceHeaderAndOfficials)
{
    window.loaddefault_ = 1; // read over the form
    ReportXmlState& s = xml.state();
    // Put straight into the state, so the header is read without Check_XML before it. The CC_race
    // section belongs to another sector than the header's AL, and its chief of timing must not
    // reach the form. An empty element such as NAT_CODE or the second Lastname must leave the
    // field as it was.
    s.xml_content =
        "<ZEVRESULTS><RACEHEADER SECTOR='AL' gender='L'>"
        "<season> 2026 </season><Codex>\"77\"</Codex><NAT_CODE/><Category>nc</Category><type>rs</type>"
        "<Discipline>sx</Discipline><Racedate><Month>3</Month><Year>2025</Year></Racedate>"
        "<Place>  Val d'Is\u00e8re </Place><Nation>FRA</Nation><Eventname>Cup\r\nFinal</Eventname>"
        "<TD FUNCTION='DELEGATE'><TDNUMBER>9</TDNUMBER><LASTNAME>Early</LASTNAME></TD></RACEHEADER>"
        "<al_race><Jury Function='TechnicalDelegate'><Number>12</Number><Lastname>Muster</Lastname>"
        "<Phonenbr>+41</Phonenbr></Jury>"
        "<Jury Function='ChiefOfTiming'><Number>99</Number><Lastname/><JuryFirstname>Anna</JuryFirstname>"
        "<Email>a@b.ch</Email></Jury>"
        "<Jury Function='REFEREE'><Lastname>Nobody</Lastname></Jury><Jury><Lastname>None</Lastname></Jury></al_race>"
        "<CC_race><Jury Function='CHIEFOFTIMING'><Lastname>Other sector</Lastname></Jury></CC_race>"
        "</ZEVRESULTS>";
    window.f.set("txt_cotlastname", "typed before");
    window.f.set("txt_NATracecodex", "kept");
    window.f.addRow("cbo_event", "SXF - Ski Cross Final", "SXF");
    xml.Load_XML_raceheader();

    ReportForm& f = window.f;
    // The file says 'L', yet the row tagged W must be chosen.
    EXPECT_EQ(f.selectedTag("cbo_gender").toString(), "W");
    EXPECT_EQ(f.text("txt_season"), "2026");
    EXPECT_EQ(f.text("txt_racecodex"), "77");
    EXPECT_EQ(f.text("txt_NATracecodex"), "kept");
    EXPECT_EQ(f.selectedTag("cbo_category").toString(), "NC");
    EXPECT_EQ(appState().session->race.category, "NC");
    // "sx" in the file has to end as SXF, both in the pop-up and in the session's race.
    EXPECT_EQ(f.selectedTag("cbo_event").toString(), "SXF");
    EXPECT_EQ(appState().session->race.competition, "SXF");
    // With no Day the date starts at the month: "3." and then "2025".
    EXPECT_EQ(f.text("txt_date"), "3.2025");
    EXPECT_EQ(f.text("txt_location"), QStringLiteral("Val dIs\u00e8re"));
    EXPECT_EQ(f.text("txt_eventname"), "CupFinal");
    EXPECT_EQ(f.text("txt_tdnumber"), "12"); // the race section comes later than the header's TD
    EXPECT_EQ(f.text("txt_tdlastname"), "Muster");
    EXPECT_EQ(f.text("txt_cotlastname"), "typed before");
    EXPECT_EQ(f.text("txt_cotfirstname"), "Anna");
    EXPECT_EQ(f.text("txt_cotemail"), "a@b.ch");
    // The phone number +41 belongs to the delegate and must not be carried over to the next
    // official.
    EXPECT_EQ(f.text("txt_cotphonenbr"), "");
    // Only the unknown function is reported, with the section name as written in the file. The
    // Jury without a Function attribute adds no entry.
    EXPECT_EQ(s.loaderror, QStringList{"Attribut Sector 'REFEREE' in Jury/al_race is not correct."});
    EXPECT_TRUE(window.calls.contains("Show_Raceinfo"));
    EXPECT_TRUE(window.calls.contains("Set_Run_Selection"));
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_TRUE(s.xdoc);
}

TEST_F(XmlLoad, HeaderDetails)
{
    // Each header is read over the form, so "before" in a field means that the file did not change
    // it.
    window.loaddefault_ = 1;
    const struct Case {
        // Goes inside the Raceheader that report() opens. The last case uses this to close that
        // header and open a second one, which report() then closes; the later season, 2, must win.
        // In the second date case the day comes last and the result is only "5.", so a Day keeps
        // nothing of the year and month read before it.
        const char* header;
        const char* field;
        const char* expected;
    } cases[] = {
        {"<Racedate><Day>05</Day><Month>3</Month><Year>2025</Year></Racedate>", "txt_date", "05.3.2025"},
        {"<Racedate><Year>2025</Year><Month>3</Month><Day>5</Day></Racedate>", "txt_date", "5."},
        {"<Place/>", "txt_location", "before"},
        {"<Place>  \"Ad\"elboden </Place>", "txt_location", "Adelboden"},
        {"<TD><TDNUMBER/><TDLASTNAME>Behind</TDLASTNAME></TD>", "txt_tdlastname", "before"},
        {"<Season>1</Season></Raceheader><Raceheader><Season>2</Season>", "txt_season", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        // All four fields are set back, so a value from the previous case can't pass for a result
        // of this one.
        for (const char* field : {"txt_date", "txt_location", "txt_tdlastname", "txt_season"})
            window.f.set(field, "before");
        xml.state().xml_content = report("AL", QLatin1String(c.header));
        xml.Load_XML_raceheader();
        EXPECT_EQ(window.f.text(c.field), QLatin1String(c.expected));
    }
    // Gender codes: a code no row carries leaves the pop-up alone.
    const struct {
        const char* attribute;
        int row;
    } genders[] = {{"Sex='M'", 2}, {"GENDER='F'", 1}, {"Gender='X'", 1}};
    // The order of the cases matters: 'M' selects row 2 and 'F' row 1, and the unknown 'X' has to
    // leave the row 1 that 'F' selected.
    for (const auto& g : genders) {
        xml.state().xml_content =
            QStringLiteral("<Zevresults><Raceheader Sector='AL' %1/></Zevresults>").arg(QLatin1String(g.attribute));
        xml.Load_XML_raceheader();
        EXPECT_EQ(window.f.selectedIndex("cbo_gender"), g.row) << g.attribute;
    }
}

// A file of another type is refused before the form is emptied; the message quotes at most 200
// characters of it.
TEST_F(XmlLoad, AnotherTypeIsRefusedBeforeTheFormIsEmptied)
{
    xml.state().loadxml = 1;
    window.f.set("txt_season", "kept");
    // 300 characters, so the quotation must be cut: the message holds the first 200.
    const QString longType = QString(300, QLatin1Char('t'));
    xml.state().xml_content = report("AL", "<Season>2026</Season><Type>" + longType + "</Type>");
    // Runs the whole load sequence on the text in the state, not just the check.
    xml.Load_XML();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0], "Type '" + longType.left(200)
                                       + "' is not correct. You may did not load the right XML file. The file can not be loaded.");
    EXPECT_EQ(window.f.text("txt_season"), "kept");
    EXPECT_EQ(cleared(), 0);
    // A refused load must also end with the flags idle, or the next action would be taken for part
    // of a load.
    EXPECT_EQ(xml.state().loadxml, 0);
    EXPECT_FALSE(xml.state().runset);
    // The complete list in its order: even after a refusal the colours and time checks are set and
    // page controls 2 to 5 are handled, but there is no "clear" entry.
    EXPECT_EQ(window.calls, (QStringList{"Reset colours", "Set_Warning_TimeChecks", "EnableDisable_PageControls 2",
                                         "EnableDisable_PageControls 3", "EnableDisable_PageControls 4",
                                         "EnableDisable_PageControls 5"}));
}

TEST_F(XmlLoad, OpenCommand)
{
    // The shared log is reset before and after, so that this test's log file does not mix with
    // other tests.
    ClassLog::resetShared();
    ClassLog log(QString(), path(QStringLiteral("racesheet.log")));
    ClassLog::setLogDebug(1);
    sources.log = &log;
    // Reads the file anew at each call, so every check sees what has been written by then.
    const auto logText = [this] { return read(path(QStringLiteral("racesheet.log"))); };

    // "Cancel" at the first question: nothing at all.
    window.answers = {false};
    xml.Open_XML();
    EXPECT_EQ(dialogs.asked.size(), 0);
    EXPECT_FALSE(settingsWritten());

    // "Cancel" in the file dialog.
    OpenDialogs open;
    // From here on the module asks this local object, which has an empty file name and so answers
    // as if cancelled.
    sources.dialogs = &open;
    window.answers = {true};
    xml.Open_XML();
    // xmlsavepath is still empty, so the dialog starts in the Documents folder.
    EXPECT_EQ(open.folders,
              QStringList{"Open Racesheet XML file|" + QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)});
    EXPECT_TRUE(logText().contains("XMLOperation.Open_XML || Open XML file canceled\n"));

    // A report chosen: its folder remembered, the form filled, the flags back to idle.
    const QString folder = path(QStringLiteral("reports"));
    QDir().mkpath(folder);
    open.file = folder + QStringLiteral("/r.xml");
    {
        QFile f(open.file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Starts with a UTF-8 byte order mark, which must not keep the root element from being
        // recognised.
        f.write("\xEF\xBB\xBF" + report("AL", "<Season>2031</Season><Type>RS</Type>").toUtf8());
    }
    window.answers = {true};
    // The file has no event name, so this text can only vanish because the load empties the form
    // first.
    window.f.set("txt_eventname", "cleared by the load");
    xml.Open_XML();
    EXPECT_EQ(window.f.text("txt_season"), "2031");
    EXPECT_EQ(window.f.text("txt_eventname"), "");
    EXPECT_EQ(ClassSettings::ItemText(QStringLiteral("xmlsavepath")), QDir::toNativeSeparators(folder));
    EXPECT_TRUE(logText().contains("| [INFO] | XMLOperation.Open_XML || open XML file: " + QDir::toNativeSeparators(folder).toUtf8() + "\n"));
    EXPECT_EQ(xml.state().loadxml, 0);
    EXPECT_FALSE(xml.state().runset);
    EXPECT_EQ(window.loaddefault_, 0);

    // A file that is not UTF-8 gets the syntax message; the next dialog starts in its folder.
    {
        QFile f(open.file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The byte FC is a u with umlaut in Latin-1 but can't occur in UTF-8, so the parser has to
        // refuse the text.
        f.write("<Zevresults><Raceheader Sector=\"AL\"><Place>Z\xfcrich</Place></Raceheader></Zevresults>");
    }
    window.answers = {true};
    window.f.set("txt_season", "kept");
    xml.Open_XML();
    ASSERT_EQ(open.messages.size(), 1);
    EXPECT_TRUE(open.messages[0].startsWith("XML syntax error !"));
    EXPECT_EQ(window.f.text("txt_season"), "kept");
    EXPECT_EQ(open.folders.last(), "Open Racesheet XML file|" + QDir::toNativeSeparators(folder));

    // Both open and log are local to this test, so the shared sources must stop pointing to them
    // before it returns.
    sources.dialogs = &dialogs;
    sources.log = nullptr;
    ClassLog::resetShared();
}

// What is chosen but is no file of a report is not read: a pipe does not wait for a writer and a
// device is not read at all; the reason goes to the error handler and the form stays as it was.
// A file too large is refused as a syntax error before it is read further.
TEST_F(XmlLoad, OpenReadsOnlyAFileOfAReport)
{
    const QString pipe = path(QStringLiteral("pipe.xml")), zero = path(QStringLiteral("zero.xml"));
    const QString large = path(QStringLiteral("large.xml")), missing = path(QStringLiteral("missing.xml"));
    // Nobody writes to this pipe, so a plain blocking open for reading would never come back.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    {
        QFile f(large);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte over the limit, made by setting the size without writing any content.
        ASSERT_TRUE(f.resize(XmlSupport::maxDocumentSize + 1));
    }
    // Where the error is reported tells how far the load got: the pipe, the device and the missing
    // file stop in Open_XML, while the large file is refused in Check_XML and gives the user a
    // syntax message.
    const QString syntax = QStringLiteral("XMLOperation.Check_XML"), opening = QStringLiteral("XMLOperation.Open_XML");
    const struct Case {
        QString chosen;
        QString error, where; // to the error handler
        const char* message;  // how the message to the user starts, or none
    } cases[] = {
        {pipe, "cannot open " + pipe + ": It is a pipe, not a file.", opening, nullptr},
        {zero, "cannot open " + zero + ": It is a device, not a file.", opening, nullptr},
        {missing, "cannot open " + missing + ": No such file or directory", opening, nullptr},
        {large, "document larger than 10 MiB", syntax, "XML syntax error !"},
    };
    OpenDialogs open;
    sources.dialogs = &open;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        open.file = c.chosen;
        open.messages.clear();
        errors.clear();
        reports.clear();
        window.calls.clear();
        window.answers = {true};
        window.f.set("txt_season", "kept");
        // Called through a helper that reports whether Open_XML came back, because waiting on the
        // pipe would otherwise hang the test run.
        EXPECT_TRUE(piperelease::returnsInTime([&] { xml.Open_XML(); }, {pipe}));
        EXPECT_EQ(errors, QStringList{c.error});
        EXPECT_EQ(reports, QStringList{c.where});
        EXPECT_EQ(open.messages.size(), c.message ? 1 : 0) << open.messages.join("|").left(300).toStdString();
        if (c.message && !open.messages.isEmpty()) {
            EXPECT_TRUE(open.messages[0].startsWith(QLatin1String(c.message))) << open.messages[0].left(300).toStdString();
        }
        EXPECT_EQ(window.f.text("txt_season"), "kept");
        // Not even the colours or page controls may have been handled, so the load sequence has
        // not begun.
        EXPECT_TRUE(window.calls.isEmpty()) << window.calls.join("|").toStdString();
        EXPECT_EQ(xml.state().loadxml, 0);
    }
    sources.dialogs = &dialogs;
}

} // namespace
