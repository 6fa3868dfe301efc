// The timekeeper, devices and connections reader: what it stages for each hand-written report, its
// load messages, what it writes at once, the apply order on a form that cascades like the pickers,
// and its failure path.
#include "CascadeForm.h"
#include "LoadWindow.h"
#include "XmlFixture.h"

#include "services/ClassLog.h"
#include "services/XmlSupport.h"

namespace {

using Entries = QStringList; // "control=text" in staging order

Entries entries(const OrderedMap& m)
{
    Entries out;
    for (const auto& [k, v] : m.entries())
        out << k + QLatin1Char('=') + v.toString();
    return out;
}

// Runs Load_XML_racesheet1 directly on a parsed document, with a log in the temporary folder. The
// tests see its results in the staging maps of the XML state, in the form behind the window, in
// the loaderror list and in the log text.
class DevicesReader : public XmlFixture {
protected:
    void SetUp() override
    {
        // The base must run first: path needs its temporary folder, and it assigns the whole
        // sources struct and a fresh XML state, which would wipe out the log pointer set below.
        XmlFixture::SetUp();
        ClassLog::resetShared();
        log = std::make_unique<ClassLog>(QString(), path(QStringLiteral("racesheet.log")), nullptr, LogClock{}, &errorHandler);
        ClassLog::setLogDebug(1);
        sources.log = log.get();
        xml.setLoadTarget(&window);
        xml.state().loaderror.clear();
    }
    void TearDown() override
    {
        // The window is a member of this class and is destroyed before the base's module, so the
        // module must let go of it here. In the same way sources drops its log pointer before the
        // log is freed.
        xml.setLoadTarget(nullptr);
        sources.log = nullptr;
        log.reset();
        ClassLog::resetShared();
        XmlFixture::TearDown();
    }

    // Parses the text and hands the document over to the XML state, replacing the one of the
    // previous call, then runs the reader. A text that does not parse ends this helper only:
    // ASSERT returns from loadText, and the calling test goes on with the state it had.
    void loadText(const QByteArray& text)
    {
        XmlSupport::Parsed parsed = XmlSupport::parseDocument(text);
        ASSERT_TRUE(parsed.doc) << parsed.message.toStdString();
        xml.state().xdoc = std::move(parsed.doc);
        xml.Load_XML_racesheet1();
    }
    // An AL section holding `body`.
    void loadSection(const QString& body)
    {
        loadText(("<Zevresults><AL_racesheet>" + body + "</AL_racesheet></Zevresults>").toUtf8());
    }
    QString logText() const { return QString::fromUtf8(read(path(QStringLiteral("racesheet.log")))); }
    const QStringList& loaderror() const { return xml.state().loaderror; }

    std::unique_ptr<ClassLog> log;
    LoadWindow window;
};

// Compares the six staging maps with lists written out by hand, order included. A row without a
// value of some kind has no entry for it, not even an empty one: in the first case finish cells B
// have a brand and a serial number but no model entry.
TEST_F(DevicesReader, StagesEveryDeviceOfTheHandWrittenReports)
{
    // The last three reports stage nothing. They follow a report with six staged brands, so
    // anything left over from the previous load would show up as an extra entry.
    const struct Case {
        const char* golden;
        const char* sector;
        Entries brands, models, serials, homologations, specifications, version;
    } cases[] = {
        {"al_two_runs.xml", "AL",
         {"cbo_timerA_brand=ALGE-TIMING", "cbo_timerB_brand=ALGE-TIMING", "cbo_startdevice_brand1=ALGE-TIMING",
          "cbo_startclock_brand=ALGE-TIMING", "cbo_finishcellsA_brand1=ALGE-TIMING", "cbo_finishcellsB_brand1=ALGE-TIMING",
          "cbo_photofinishA_brand=ALGE-TIMING", "cbo_software_brand=Vola"},
         {"cbo_timerA_model=TdC 8001", "cbo_timerB_model=TdC 8001", "cbo_startdevice_model1=StartGate SG3",
          "cbo_startclock_model=ASC3", "cbo_finishcellsA_model1=PR1a", "cbo_photofinishA_model=OPTIc3"},
         {"txt_timerA_serial=A-1001", "txt_timerB_serial=B-1002", "txt_timerBstart_serial=S-2",
          "txt_startdevice_serial1=SG-77", "txt_startclock_serial=C-5", "txt_finishcellsA_serial1=PR-1",
          "txt_finishcellsB_serial1=PR-2", "txt_photofinishA_serial=OP-3"},
         {"txt_timerA_homologation=ALGE.TDC8001", "txt_timerB_homologation=ALGE.TDC8001",
          "txt_startdevice_homologation1=ALGE.SG3", "txt_finishcellsA_homologation1=ALGE.PR1A",
          "txt_finishcellsB_homologation1=ALGE.PR1A"},
         {"cbo_videofinish_resolution=2160p", "cbo_videofinish_frequency=100+"},
         {"txt_software_version=Vola 5.2"}},
        {"cc_sprint_heat_start_gates.xml", "CC",
         {"cbo_timerA_brand=TAG Heuer", "cbo_timerB_brand=TAG Heuer", "cbo_startdevice_brand1=TAG Heuer",
          "cbo_finishcellsA_brand1=TAG Heuer", "cbo_photofinishA_brand=Lynx", "cbo_photofinishB_brand=Lynx",
          "cbo_transponder_brand=Emit", "cbo_transponder_decoder_brand=Emit", "cbo_heatstartgates_brand=Emit",
          "cbo_videofinish_brand=Sony", "cbo_software_brand=Other"},
         {"cbo_timerA_model=CP 545", "cbo_timerB_model=CP 545", "cbo_startdevice_model1=Start gun",
          "cbo_finishcellsA_model1=HL 2-35", "cbo_photofinishA_model=EtherLynx Vision", "cbo_transponder_model=Chip 300",
          "cbo_transponder_decoder_model=Decoder 9", "cbo_heatstartgates_model=Wand gate", "cbo_videofinish_model=FDR"},
         {"txt_timerA_serial=T1", "txt_timerB_serial=T2", "txt_startdevice_serial1=G-1", "txt_finishcellsA_serial1=F1",
          "txt_photofinishA_serial=LX-9"},
         {"txt_timerA_homologation=TAG.CP545", "txt_timerB_homologation=TAG.CP545",
          "txt_finishcellsA_homologation1=TAG.HL235"},
         {"cbo_videofinish_resolution=1080p", "cbo_videofinish_frequency=60"},
         {"txt_software_version=2.1 beta"}},
        {"fs_dual_moguls_draft.xml", "FS",
         {"cbo_timerA_brand=Microgate", "cbo_timerAstart_brand=Microgate", "cbo_startdevice_brand1=Microgate",
          "cbo_finishcellsA_brand1=Microgate", "cbo_finishcellsA_brand2=Microgate", "cbo_finishcellsB_brand2=Other"},
         {"cbo_timerA_model=REI2", "cbo_startdevice_model1=Other", "cbo_finishcellsA_model1=Polifemo",
          "cbo_finishcellsA_model2=Polifemo"},
         {"txt_timerA_serial=M-1", "txt_timerAstart_serial=MS-1", "txt_startdevice_serial1=SD-1",
          "txt_finishcellsA_serial1=P-1", "txt_finishcellsA_serial2=P-3", "txt_finishcellsB_serial2=P-4"},
         {"txt_timerA_homologation=MG.REI2", "txt_finishcellsA_homologation1=MG.POL",
          "txt_finishcellsA_homologation2=MG.POL"},
         {},
         {}},
        {"empty_form.xml", "AL", {}, {}, {}, {}, {}, {}},
        {"fs_without_timing_page.xml", "FS", {}, {}, {}, {}, {}, {}},
        {"gs_four_runs_missed.xml", "GS", {}, {}, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        // The reports come from four sectors, and the section name carries the sector, as in
        // AL_racesheet, so the setting has to match before the reader runs.
        ClassSettings::SetItem(QStringLiteral("sector"), QLatin1String(c.sector));
        loadText(golden(c.golden));
        const ReportXmlState& s = xml.state();
        EXPECT_EQ(entries(s.brands), c.brands);
        EXPECT_EQ(entries(s.models), c.models);
        EXPECT_EQ(entries(s.serials), c.serials);
        EXPECT_EQ(entries(s.homologations), c.homologations);
        EXPECT_EQ(entries(s.specifications), c.specifications);
        EXPECT_EQ(entries(s.version), c.version);
        EXPECT_TRUE(loaderror().isEmpty());
        EXPECT_TRUE(reports.isEmpty()) << errors.join(" | ").toStdString();
    }
}

// Pins down how elements map to form rows. Startgate and Startdevice both mean start device row 1,
// while the name Startdevice2 means row 2. Finish cells take letter and row from System, and a
// missing number counts as 1: ' B ' gives cbo_finishcellsB_brand1. A3 or no System stages nothing.
TEST_F(DevicesReader, ElementsAndChildrenLandUnderTheirRowInAnyLetterCase)
{
    // When a brand is given twice, the later value stays, so P and then Q leaves Q. System and
    // SYSTEM are two attributes to XML, and both are followed: A and B2 stage the same brand for
    // two rows. Text ends at an embedded comment, so a comment between A and B leaves only A.
    const struct Case {
        const char* devices;
        Entries brands, serials;
    } cases[] = {
        {"<STARTGATE><Brand>G</Brand><Serial>1</Serial></STARTGATE>", {"cbo_startdevice_brand1=G"}, {"txt_startdevice_serial1=1"}},
        {"<startgate><brand>G</brand></startgate><Startdevice><Serial>2</Serial></Startdevice>",
         {"cbo_startdevice_brand1=G"}, {"txt_startdevice_serial1=2"}},
        {"<startdevice2><BRAND>S2</BRAND></startdevice2>", {"cbo_startdevice_brand2=S2"}, {}},
        {"<Startclock><Brand>C</Brand><Homologation>H</Homologation></Startclock>", {"cbo_startclock_brand=C"}, {}},
        {"<Finishcells System='a1'><Brand>F</Brand></Finishcells>", {"cbo_finishcellsA_brand1=F"}, {}},
        {"<Finishcells system=' B '><Brand>F</Brand></Finishcells>", {"cbo_finishcellsB_brand1=F"}, {}},
        {"<Finishcells System='A3'><Brand>F</Brand></Finishcells><Finishcells><Brand>F</Brand></Finishcells>", {}, {}},
        {"<Finishcells System='A' SYSTEM='B2'><Brand>F</Brand></Finishcells>",
         {"cbo_finishcellsA_brand1=F", "cbo_finishcellsB_brand2=F"}, {}},
        {"<Timer_start system='b'><Brand>W</Brand><Serial> \"Y\"\r\n</Serial><Notused>n</Notused></Timer_start>",
         {"cbo_timerBstart_brand=W"}, {"txt_timerBstart_serial=Y"}},
        {"<Photofinish System=\"'A'\"><Brand>P</Brand><Serial>1</Serial><Homologation>H</Homologation></Photofinish>",
         {"cbo_photofinishA_brand=P"}, {"txt_photofinishA_serial=1"}},
        {"<Photofinish System='A'><Brand>P</Brand></Photofinish><Photofinish System='A'><Brand>Q</Brand></Photofinish>",
         {"cbo_photofinishA_brand=Q"}, {}},
        {"<Videofinish><Serial>1</Serial><Brand>V</Brand></Videofinish><Transponder Type='x'><Serial>2</Serial></Transponder>",
         {"cbo_videofinish_brand=V"}, {}},
        {"<Timer System='A'><Brand>  \"ALGE\"\n</Brand><Brand>TAG</Brand></Timer>", {"cbo_timerA_brand=TAG"}, {}},
        {"<Timer><Brand>no system</Brand></Timer><Timer System='A'/>", {}, {}},
        {"<Other><Brand>x</Brand></Other><Timer_start System='A'><Brand>A<!-- c -->B</Brand></Timer_start>",
         {"cbo_timerAstart_brand=A"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.devices);
        loadSection(QStringLiteral("<Devices>%1</Devices>").arg(QLatin1String(c.devices)));
        EXPECT_EQ(entries(xml.state().brands), c.brands);
        EXPECT_EQ(entries(xml.state().serials), c.serials);
        // Two of the cases carry a Homologation, one for the start clock and one for the photo
        // finish, and neither is staged.
        EXPECT_TRUE(xml.state().homologations.isEmpty());
        EXPECT_TRUE(loaderror().isEmpty());
    }
}

// A wrong attribute is recorded as a load message, not raised as an error. The messages about
// SYSTEM and USED quote the value in upper case, so 'maybe' becomes MAYBE, while those starting
// with Attribut quote it as written. The photo finish with a and b gets two messages, in attribute
// order, but TIMER_START with SYSTEM c and used maybe gets just the one about SYSTEM.
TEST_F(DevicesReader, AttributeChecksGiveTheirLoadMessages)
{
    const struct Case {
        const char* body;
        QStringList messages;
    } cases[] = {
        {"<Devices><Timer System='c' used='no'><Brand>x</Brand></Timer></Devices>",
         {"value C for attribute SYSTEM element TIMER is not valid."}},
        {"<Devices><Timer System=''><Brand>x</Brand></Timer></Devices>",
         {"value  for attribute SYSTEM element TIMER is not valid."}},
        {"<Devices><Timer System='A' used='maybe'><Brand>x</Brand></Timer></Devices>",
         {"value MAYBE for attribute USED element TIMER is not valid."}},
        {"<Devices><Timer Status='x' System='A'><Brand>x</Brand></Timer></Devices>",
         {"Attribut Sector 'x' in Timer/Devices/AL_racesheet is not correct."}},
        {"<Devices><Timer_start System='A' Type='1'><Brand>x</Brand></Timer_start></Devices>",
         {"Attribut 'Type: 1' in Timer_start/Devices/AL_racesheet is not correct."}},
        {"<Devices><Timer_start Type=''><Brand>x</Brand></Timer_start></Devices>",
         {"Attribut 'Type: ' in Timer_start/Devices/AL_racesheet is not correct."}},
        {"<Devices><TIMER_START SYSTEM='c' used='maybe'><Brand>x</Brand></TIMER_START></Devices>",
         {"value C for attribute SYSTEM element TIMER_START is not valid."}},
        {"<Devices><Finishcells Type='x' System='A'><Brand>x</Brand></Finishcells></Devices>",
         {"Attribut Sector 'x' in Finishcells/Devices/AL_racesheet is not correct."}},
        {"<Devices><Finishcells System='A3' used='yes'><Brand>x</Brand></Finishcells></Devices>",
         {"Attribut Sector 'yes' in Finishcells/Devices/AL_racesheet is not correct."}},
        {"<Devices><Photofinish used='yes' System='A'><Brand>x</Brand></Photofinish></Devices>",
         {"Attribut Sector 'yes' in Photofinish/Devices/AL_racesheet is not correct."}},
        {"<Devices><Photofinish a='' b='B'><Brand>x</Brand></Photofinish></Devices>",
         {"Attribut Sector '' in Photofinish/Devices/AL_racesheet is not correct.",
          "Attribut Sector 'B' in Photofinish/Devices/AL_racesheet is not correct."}},
        {"<Connections><Mode System='A' Used='x'>Cable</Mode></Connections>",
         {"Attribut Sector 'x' in Mode/Connections/AL_racesheet is not correct."}},
        // No attribute check on these, and none on an element without content.
        {"<Devices><Startdevice Type='10' x='1'><Brand>x</Brand></Startdevice><Transponder Type='9'><Brand>x</Brand>"
         "</Transponder><Timer System='C'/></Devices><Timekeeper a='b'><Company>c</Company></Timekeeper>"
         "<Connections><Mode System='Z'>Cable</Mode><Voice a='b'>Cable</Voice></Connections>",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        xml.state().loaderror.clear();
        loadSection(QLatin1String(c.body));
        EXPECT_EQ(loaderror(), c.messages);
        // The same text has to be in the log at ERROR level. The bars before it and the line break
        // after it pin the whole message, so a longer one with the same start would not pass.
        for (const QString& m : c.messages)
            EXPECT_TRUE(logText().contains("| [ERROR] | XMLOperation.Load_XML_racesheet1 || " + m + "\n")) << m.toStdString();
    }
    EXPECT_TRUE(reports.isEmpty()) << errors.join(" | ").toStdString();
}

// These values go straight to the form, not through the staging maps, so they are there even when
// the reading stops later on; the failure test counts on that.
TEST_F(DevicesReader, TimekeeperAndNotUsedSystemsAreWrittenAtOnce)
{
    ReportForm& f = window.f;
    // Two fields start out filled to tell leaving alone from overwriting: the empty Email element
    // keeps the old address, whereas Phonenbr replaces its text with 1, the part before the
    // comment.
    f.set("txt_timekeeperemail", "kept@example.ch").set("txt_timekeeperphonenbr", "kept");
    loadSection("<timekeeper><COMPANY> Timing\r\nAG </COMPANY><Lastname>O'Neill</Lastname><Firstname>\"Ann\"</Firstname>"
                "<Nation>sui</Nation><Email/><Fax>1</Fax><Phonenbr>1<!-- x -->2</Phonenbr></timekeeper>"
                "<Devices><Timer System='A' used='no'><Notused>wire\nbroken</Notused></Timer>"
                "<Timer System='B' used='YES'/></Devices>");
    // The parser reduces the CR LF pair to one line feed, and the clean-up drops that without
    // putting a blank in its place, so the two words run together.
    EXPECT_EQ(f.text("txt_timekeepercompany"), "TimingAG");
    EXPECT_EQ(f.text("txt_timekeeperlastname"), "ONeill");
    EXPECT_EQ(f.text("txt_timekeeperfirstname"), "Ann");
    EXPECT_EQ(f.text("txt_timekeepernation"), "sui"); // the field's own handler makes it upper case
    EXPECT_EQ(f.text("txt_timekeeperemail"), "kept@example.ch");
    EXPECT_EQ(f.text("txt_timekeeperphonenbr"), "1");
    EXPECT_TRUE(f.checked("chk_systemA_notused"));
    EXPECT_EQ(f.text("txt_systemA_notused"), "wirebroken");
    EXPECT_FALSE(f.checked("chk_systemB_notused")); // an empty timer is not read

    // USED speaks of the element's SYSTEM attribute wherever it stands and however it is padded.
    const struct Case {
        const char* attributes;
        bool a0, b0; // before
        // For system A or B, no ticks the box, while yes and maybe untick it, although maybe also
        // gives a load message. An unknown or missing system changes neither box. In the case with
        // Status='B' the B belongs to another attribute, so box A is ticked and box B is not.
        bool a, b;   // after
    } cases[] = {
        {"System='A' used='no'", false, false, true, false},
        {"System='b' used='No'", false, false, false, true},
        {"System='B' used='yes'", false, true, false, false},
        {"System=' A ' used='no'", false, false, true, false},
        {"Status='B' used='no' System='A'", false, false, true, false},
        {"used='no' System='B'", false, false, false, true},
        {"System='A' used='maybe'", true, true, false, true},
        {"System='C' used='no'", true, false, true, false},
        {"used='yes'", true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        f.setChecked("chk_systemA_notused", c.a0);
        f.setChecked("chk_systemB_notused", c.b0);
        loadSection(QStringLiteral("<Devices><Timer %1><Brand>x</Brand></Timer></Devices>").arg(QLatin1String(c.attributes)));
        EXPECT_EQ(f.checked("chk_systemA_notused"), c.a);
        EXPECT_EQ(f.checked("chk_systemB_notused"), c.b);
    }
    EXPECT_TRUE(reports.isEmpty()) << errors.join(" | ").toStdString();
}

// Mode and Voice look their text up in different lists: No connection is row 7 for a mode but row
// 0 for voice, and Not used is row 0 for a mode but row 1 for voice. Modes ignore letter case, and
// an unknown mode such as Fax falls back to row 0.
TEST_F(DevicesReader, ConnectionsSelectTheirRows)
{
    ReportForm& f = window.f;
    const struct Case {
        const char* connections;
        // An empty Mode for system B selects row 0, but an empty Voice leaves its pop-up alone. A
        // Mode without System has no effect, the later of two for the same system wins, and one
        // element with both System and SYSTEM sets both pop-ups to Radio, row 2.
        int a, b, voice; // -1: left as it was (row 8)
    } cases[] = {
        {"<Mode System=' a '> cable </Mode><Mode System='B'>\"Other\"</Mode><Voice>Not used</Voice>", 1, 8, 1},
        {"<Mode System='A'>WLAN</Mode><Mode System='B'>wan</Mode><Voice>WAN</Voice>", 4, 4, 5},
        {"<Mode System='A'>No connection</Mode><Mode System='B'/><Voice>No connection</Voice>", 7, 0, 0},
        {"<Mode System='A'>Not used</Mode><Mode System='B'>Fax</Mode><Voice>Mobile</Voice>", 0, 0, 6},
        {"<Mode System='A'>LAN</Mode><Mode System='A'>USB</Mode><Mode>Radio</Mode>", 6, -1, -1},
        {"<Mode System='A' SYSTEM='B'>Radio</Mode>", 2, 2, -1},
        {"<Voice/><Mode System='A'>Cable</Mode>", -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.connections);
        for (const char* p : {"cbo_connectionA", "cbo_connectionB", "cbo_connectionVoice"})
            f.setSelectedIndex(p, 8);
        loadSection(QStringLiteral("<Connections>%1</Connections>").arg(QLatin1String(c.connections)));
        EXPECT_EQ(f.selectedIndex("cbo_connectionA"), c.a < 0 ? 8 : c.a);
        EXPECT_EQ(f.selectedIndex("cbo_connectionB"), c.b < 0 ? 8 : c.b);
        EXPECT_EQ(f.selectedIndex("cbo_connectionVoice"), c.voice < 0 ? 8 : c.voice);
    }
    EXPECT_TRUE(loaderror().isEmpty());
}

// On this form choosing a brand or a model changes the controls that depend on it, so the order of
// applying decides the result. File values must win over what the picker fills in, and the
// picker's values remain where the file has none. Brand matching ignores letter case: alge-timing
// finds ALGE-TIMING.
TEST_F(DevicesReader, ApplyOrderLeavesTheFileValuesBehindTheCascades)
{
    CascadeForm f;
    window.shown = &f;
    f.setText("txt_software_version", "old");
    loadSection("<Devices>"
                "<Timer System='A' used='yes'><Brand>alge-timing</Brand><Model>TdC 8001</Model><Serial>A-1</Serial>"
                "<Homologation>FILE.TDC</Homologation></Timer>"
                "<Finishcells System='B2'><Brand>Microgate</Brand><Model>Polifemo</Model><Serial>P-4</Serial></Finishcells>"
                "<Videostart><Brand>Sony</Brand><Model>FDR</Model><Resolution>1080P</Resolution><Frequency>100+</Frequency></Videostart>"
                "<Startclock><Brand>Unknown</Brand><Model>ASC3</Model></Startclock>"
                "<Software><Brand>Vola</Brand><Version>Vola\n5.2</Version></Software>"
                "</Devices>");
    // The form is local to the test, so the window gets it for the load only; the checks below
    // read it directly.
    window.shown = nullptr;
    EXPECT_EQ(f.selectedText("cbo_timerA_brand"), "ALGE-TIMING");
    EXPECT_EQ(f.selectedText("cbo_timerA_model"), "TdC 8001");
    EXPECT_EQ(f.text("txt_timerA_serial"), "A-1");
    // The model picker writes a homologation of its own, as DB-POL below shows, so the file's text
    // survives only if it is written after the model is chosen.
    EXPECT_EQ(f.text("txt_timerA_homologation"), "FILE.TDC");
    EXPECT_EQ(f.selectedText("cbo_finishcellsB_model2"), "Polifemo");
    EXPECT_EQ(f.text("txt_finishcellsB_serial2"), "P-4");
    EXPECT_EQ(f.text("txt_finishcellsB_homologation2"), "DB-POL"); // none in the file: the picker's
    EXPECT_EQ(f.selectedText("cbo_videostart_model"), "FDR");
    EXPECT_EQ(f.selectedText("cbo_videostart_resolution"), "1080p");
    EXPECT_EQ(f.selectedText("cbo_videostart_frequency"), ">100 fps");
    EXPECT_EQ(f.selectedIndex("cbo_startclock_brand"), 0); // not listed: row 0, and no model list behind it
    EXPECT_EQ(f.selectedIndex("cbo_startclock_model"), 0);
    EXPECT_FALSE(f.enabled("cbo_startclock_model"));
    EXPECT_EQ(f.selectedText("cbo_software_brand"), "Vola");
    EXPECT_EQ(f.text("txt_software_version"), "Vola5.2");
    // Brands first, then models, then the specifications.
    const qsizetype lastBrand = f.handled.lastIndexOf("cbo_software_brand");
    // The handled list records control names in the order in which the form reacted to them. The
    // software brand comes last in the staging order, so its position stands for the end of the
    // brand stage.
    const qsizetype firstSpec = f.handled.indexOf("cbo_videostart_resolution");
    EXPECT_LT(f.handled.indexOf("cbo_timerA_brand"), f.handled.lastIndexOf("cbo_timerA_model"));
    EXPECT_LT(lastBrand, firstSpec);
    EXPECT_TRUE(reports.isEmpty()) << errors.join(" | ").toStdString();
    EXPECT_TRUE(logText().contains("| [DEBUG] | XMLOperation.Load_XML_racesheet1 || XML file loading part 1 finished.\n"));
}

TEST_F(DevicesReader, ABrandNotInTheListLeavesItsRowEmptyAndTheRestIsApplied)
{
    CascadeForm f;
    // With this switch the model pop-up has no rows at all once the brand falls back to row 0, so
    // there is not even a first row to select. The model is skipped, and the serial number, the
    // timer and the software version must still arrive.
    f.noModelRowsOnBrandRowZero = true;
    window.shown = &f;
    loadSection("<Devices>"
                "<Startclock><Brand>Unknown</Brand><Model>ASC3</Model><Serial>C-7</Serial></Startclock>"
                "<Timer System='A' used='yes'><Brand>alge-timing</Brand><Model>TdC 8001</Model><Serial>A-1</Serial></Timer>"
                "<Software><Brand>Vola</Brand><Version>5.2</Version></Software>"
                "</Devices>");
    window.shown = nullptr;
    EXPECT_EQ(f.selectedIndex("cbo_startclock_brand"), 0);
    EXPECT_EQ(f.rowCount("cbo_startclock_model"), 0);
    EXPECT_EQ(f.text("txt_startclock_serial"), "C-7");
    EXPECT_EQ(f.selectedText("cbo_timerA_model"), "TdC 8001");
    EXPECT_EQ(f.text("txt_timerA_serial"), "A-1");
    EXPECT_EQ(f.text("txt_software_version"), "5.2");
    EXPECT_TRUE(reports.isEmpty()) << errors.join(" | ").toStdString();
}

// Tells two kinds of outcome apart: a foreign root is a normal end, with the closing line and no
// report, while a missing control or a missing document is reported to the error handler under the
// reader's own name.
TEST_F(DevicesReader, FailuresEndTheReadingUnderItsTag)
{
    // A document of another root: nothing read, only the closing line.
    loadText("<Other><AL_racesheet><Timekeeper><Company>c</Company></Timekeeper></AL_racesheet></Other>");
    EXPECT_EQ(window.f.text("txt_timekeepercompany"), "");
    EXPECT_TRUE(logText().contains("XML file loading part 1 finished."));
    EXPECT_TRUE(reports.isEmpty());

    // Root and section names in any letter case.
    loadText("<ZEVRESULTS><al_RaceSheet><Timekeeper><Company>c</Company></Timekeeper></al_RaceSheet></ZEVRESULTS>");
    EXPECT_EQ(window.f.text("txt_timekeepercompany"), "c");

    // A control the form does not have stops the reading: what was written stays, nothing is applied.
    ClassLog::resetShared();
    // The first log already holds the closing line, so its absence can only be shown in a new
    // file. The assignment destroys the old log, which is why sources gets the new pointer
    // straight after it.
    log = std::make_unique<ClassLog>(QString(), path(QStringLiteral("second.log")), nullptr, LogClock{}, &errorHandler);
    sources.log = log.get();
    MemoryForm small;
    // The form has just the two controls needed to reach the failure: the company is written,
    // brand X is selected, and then the field for the serial number is not found.
    small.addText("txt_timekeepercompany");
    small.addPopup("cbo_timerA_brand", {{"Select ...", ""}, {"X", ""}}, 0);
    struct SmallWindow : LoadWindow {
        // A local class cannot use the test's local variables, so the form comes in through this
        // pointer, which must be set before the module asks for form().
        MemoryForm* m = nullptr;
        FormView& form() override { return *m; }
    } w;
    w.m = &small;
    xml.setLoadTarget(&w);
    loadSection("<Timekeeper><Company>kept</Company></Timekeeper>"
                "<Devices><Timer System='A'><Brand>X</Brand><Serial>1</Serial></Timer></Devices>");
    EXPECT_EQ(small.text("txt_timekeepercompany"), "kept");
    EXPECT_EQ(small.selectedIndex("cbo_timerA_brand"), 1); // brands are applied before the missing serial field
    EXPECT_EQ(reports, QStringList{"XMLOperation.Load_XML_racesheet1"});
    EXPECT_FALSE(QString::fromUtf8(read(path(QStringLiteral("second.log")))).contains("part 1 finished"));

    // No document at all.
    reports.clear();
    // The reader is called by hand here, since loadText would put a document in place first.
    xml.state().xdoc.reset();
    xml.Load_XML_racesheet1();
    EXPECT_EQ(reports, QStringList{"XMLOperation.Load_XML_racesheet1"});
}

} // namespace
