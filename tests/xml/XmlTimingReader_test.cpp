// The timing section of a report file back into the form.
#include "LoadWindow.h"
#include "XmlFixture.h"

#include "services/ClassLog.h"
#include "services/XmlSupport.h"

namespace {

// Runs Load_XML_racesheet2 on small report texts and checks what arrives in the form, the run
// selector and the missed-times list. The fixture gives the reader its own window as load target;
// load() parses a text, puts the document into the reader's state and starts the reader, and the
// tests then compare window.f, the runset flag and the collected reports. Form and flag live on
// between the loads of one test, so a test with several documents resets what must not carry over.
class TimingReader : public XmlFixture {
protected:
    void SetUp() override
    {
        XmlFixture::SetUp();
        xml.setLoadTarget(&window);
        xml.state().runset = false;
    }
    void TearDown() override
    {
        // The window belongs to this fixture, so the reader lets go of it before the base class
        // takes down the rest.
        xml.setLoadTarget(nullptr);
        xml.state().xdoc.reset();
        XmlFixture::TearDown();
    }

    // Reads a whole document; "" for a document in the AL section around `timing`.
    void load(const QString& document)
    {
        // A failed ASSERT leaves this helper but not the calling test, which then goes on with the
        // form as the previous load left it.
        XmlSupport::Parsed p = XmlSupport::parseDocument(document.toUtf8());
        ASSERT_TRUE(p.doc) << p.message.toStdString() << "\n" << document.toStdString();
        xml.state().xdoc = std::move(p.doc);
        xml.Load_XML_racesheet2();
    }
    void loadTiming(const QString& timing)
    {
        load("<Zevresults><AL_racesheet>" + timing + "</AL_racesheet></Zevresults>");
    }
    QString text(const char* field) const { return window.f.text(QLatin1String(field)); }

    LoadWindow window;
};

TEST_F(TimingReader, SectionRunCountAndAnswers)
{
    // The row is the run count minus one, so ' 3 ' gives row 2. Names and answers match in any
    // letter case, but ' yes' with a leading blank and 'Y' set no button. Another sector's
    // section, a foreign root, a count of 5 and a Timing element without children leave row 0 and
    // the flag unset. Of two Timing blocks the later decides: 2 and then 3 ends at row 2.
    const struct Case {
        const char* document;
        int runsRow; // selected row of cbo_runs afterwards (starts at 0)
        bool runset;
        const char* checked; // radio set by the answers, "" for none
    } cases[] = {
        {"<Zevresults><AL_racesheet><Timing Runs='2'><CertifyZEV>yes</CertifyZEV></Timing></AL_racesheet></Zevresults>", 1, true, "rd_verifyZEVrules_yes"},
        {"<zevresults><al_racesheet><timing runs=' 3 '><certifyzev>No</certifyzev></timing></al_racesheet></zevresults>", 2, true, "rd_verifyZEVrules_no"},
        {"<Zevresults><Al_Racesheet><Timing Runs='\"4\"'><Delayedstartdoor>YES</Delayedstartdoor></Timing></Al_Racesheet></Zevresults>", 3, true, "rd_delayed_startdoor_used_yes"},
        {"<Zevresults><CC_racesheet><Timing Runs='2'><CertifyZEV>yes</CertifyZEV></Timing></CC_racesheet></Zevresults>", 0, false, ""},
        {"<Results><AL_racesheet><Timing Runs='2'><CertifyZEV>yes</CertifyZEV></Timing></AL_racesheet></Results>", 0, false, ""},
        {"<Zevresults><AL_racesheet><Timing Runs='5'><Delayedstartdoor> yes</Delayedstartdoor></Timing></AL_racesheet></Zevresults>", 0, false, ""},
        {"<Zevresults><AL_racesheet><Timing Runs=''><CertifyZEV>Y</CertifyZEV><CertifyZEV/></Timing></AL_racesheet></Zevresults>", 0, false, ""},
        {"<Zevresults><AL_racesheet><Timing Runs='2'/></AL_racesheet></Zevresults>", 0, false, ""},
        {"<Zevresults><AL_racesheet><Timing Runs='2'><x/></Timing><Timing Runs='3'><Delayedstartdoor>no</Delayedstartdoor></Timing></AL_racesheet></Zevresults>", 2, true, "rd_delayed_startdoor_used_no"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        // A new form puts the selector back at row 0 and clears the buttons, so a case that
        // expects no change cannot see its predecessor's values.
        window.f = ReportForm();
        xml.state().runset = false;
        load(QString::fromUtf8(c.document));
        EXPECT_EQ(window.f.selectedIndex("cbo_runs"), c.runsRow);
        EXPECT_EQ(xml.state().runset, c.runset);
        for (const char* r : {"rd_verifyZEVrules_yes", "rd_verifyZEVrules_no", "rd_delayed_startdoor_used_yes",
                              "rd_delayed_startdoor_used_no"})
            EXPECT_EQ(window.f.checked(r), QLatin1String(r) == QLatin1String(c.checked)) << r;
    }
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(TimingReader, CompletionLoggedAndErrorsReported)
{
    ClassLog::resetShared();
    ClassLog log(QString(), path(QStringLiteral("racesheet.log")), nullptr, {}, &errorHandler);
    ClassLog::setLogDebug(1);
    sources.log = &log;
    loadTiming(QString());
    EXPECT_TRUE(read(path(QStringLiteral("racesheet.log"))).contains("XMLOperation.Load_XML_racesheet2 || XML file loading part 2 finished.\n"));

    // Without a document the reader reports an error under its own name and does not reach its
    // completion line, so the log still holds the one line from the first load.
    xml.state().xdoc.reset();
    xml.Load_XML_racesheet2();
    EXPECT_EQ(reports, QStringList{"XMLOperation.Load_XML_racesheet2"});
    EXPECT_EQ(read(path(QStringLiteral("racesheet.log"))).count("part 2 finished"), 1);
    // The log is a local object, so the pointer to it is withdrawn before it goes out of scope.
    sources.log = nullptr;
    ClassLog::resetShared();
}

TEST_F(TimingReader, Synchronisation)
{
    // Quotes around a value are dropped but a blank inside them stays, as in the hand time. The
    // System attribute is trimmed and compared without case, so ' b ' means B; C or a missing
    // system is skipped. The run 1 block supplies a Sync, but neither run block's Synccheck is
    // taken over.
    loadTiming("<Timing><Synchronisation><Sync> \"09:00:00.000\"</Sync><Handsync>\" 09:00:00.00\"</Handsync>"
               "<Synccheck System='A'>10:00:00.001</Synccheck><Synccheck system=' b '>10:00:00.002</Synccheck>"
               "<Synccheck System='AStart'>10:00:00.003</Synccheck><Synccheck System='BStart'>10:00:00.004</Synccheck>"
               "<Synccheck System='C'>never</Synccheck><Synccheck>never</Synccheck></Synchronisation>"
               "<Times Run='1'><Sync>09:30:00.000</Sync><Synccheck System='ASTART'>never</Synccheck></Times>"
               "<Times Run='2'><Handsync>never</Handsync><Synccheck System='A'>never</Synccheck></Times>"
               "<Synchronisation><Sync/></Synchronisation></Timing>");
    EXPECT_EQ(text("txt_synctime1"), "09:30:00.000"); // the run block came later; the empty one writes nothing
    EXPECT_EQ(text("txt_synctime1_hand"), " 09:00:00.00");
    EXPECT_EQ(text("txt_syncconfirm1_A"), "10:00:00.001");
    EXPECT_EQ(text("txt_syncconfirm1_B"), "10:00:00.002");
    EXPECT_EQ(text("txt_syncconfirm1_A_start"), "10:00:00.003");
    EXPECT_EQ(text("txt_syncconfirm1_B_start"), "10:00:00.004");
}

TEST_F(TimingReader, RunBlocksSelectTheRunCountAndFillBestTimes)
{
    // Without a Runs attribute the last run block sets the selector, not the highest one: run 2
    // followed by run 1 ends at row 0. A Runs attribute takes precedence, so 3 with a block for
    // run 1 gives row 2.
    const struct Case {
        const char* timing;
        int runsRow;
    } cases[] = {
        {"<Timing><Times Run='1'><x a='1'/></Times><Times Run='2'><x a='1'/></Times></Timing>", 1},
        {"<Timing><Times Run='2'><x a='1'/></Times><Times run=' 1 '><x a='1'/></Times></Timing>", 0},
        {"<Timing Runs='3'><Times Run='1'><x a='1'/></Times></Timing>", 2},
        {"<Timing><Times Run='5'><x a='1'/></Times></Timing>", 3},
        {"<Timing><Times><BestA><Bib>1</Bib></BestA></Times></Timing>", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timing);
        window.f.setSelectedIndex("cbo_runs", 3);
        loadTiming(QString::fromUtf8(c.timing));
        EXPECT_EQ(window.f.selectedIndex("cbo_runs"), c.runsRow);
    }
    // An empty Time after a filled one does not clear it. Run 05 is out of range, so its bib and
    // comment must not land in a field of another run.
    loadTiming("<Timing><Times Run='3'><BestA><Bib>9</Bib><Time>44.01</Time><Time/><Other>x</Other></BestA></Times>"
               "<Times Run='05'><BestA><Bib>never</Bib></BestA><Comment>never</Comment></Times>"
               "<Times Run='4'><BESTA><bib b='1'/><TIME>47.00</TIME></BESTA></Times></Timing>");
    EXPECT_EQ(text("txt_bestBIB3"), "9");
    EXPECT_EQ(text("txt_besttime3"), "44.01");
    EXPECT_EQ(text("txt_bestBIB4"), "");
    EXPECT_EQ(text("txt_besttime4"), "47.00");
    for (const char* f : {"txt_bestBIB1", "txt_bestBIB2", "txt_comment1", "txt_comment2", "txt_comment3", "txt_comment4"})
        EXPECT_NE(text(f), "never") << f;
}

TEST_F(TimingReader, FirstAndLastCompetitor)
{
    window.f.set("txt_finish_first2_BIB", "before").set("txt_finish_last1_BIB", "kept");
    // A Hand child is the start time of the first competitor but the finish time of the last, and
    // it shares its field with a Start or Finish of system HAND; the later element wins. An empty
    // element, like the second Start of system A, clears nothing.
    loadTiming("<Timing><Times Run='2'><Bibfirst no=''><Start System=' a '>10:00:00.000</Start>"
               "<Start System='HAND'>10:00:00.00</Start><Hand>10:00:00.10</Hand><Finish System='B'>10:01:00.000</Finish>"
               "<Finish System='C'>never</Finish><Finish>never</Finish><Start System='A'/><Net System='B'>1:00.00</Net>"
               "</Bibfirst>"
               "<Biblast NO='40'><Hand>11:01:00.10</Hand><Finish System='hand'>11:01:00.00</Finish>"
               "<Start System='B'>11:00:00.000</Start><Start System='B'>11:00:00.005</Start></Biblast>"
               "<Bibfirst><Start System='A'>never</Start></Bibfirst></Times>"
               "<Times Run='x'><Bibfirst no='1'><Net>never</Net></Bibfirst></Times></Timing>");
    // An empty no attribute overwrites the old bib, while the later Bibfirst without that
    // attribute leaves the start time below untouched.
    EXPECT_EQ(text("txt_finish_first2_BIB"), "");
    EXPECT_EQ(text("txt_startTOD_first2_A"), "10:00:00.000");
    EXPECT_EQ(text("txt_startTOD_first2_hand"), "10:00:00.10"); // the HAND child came later
    EXPECT_EQ(text("txt_finishTOD_first2_B"), "10:01:00.000");
    EXPECT_EQ(text("txt_finishTOD_first2_A"), "");
    EXPECT_EQ(text("txt_finish_first2_net"), "1:00.00");
    EXPECT_EQ(text("txt_finish_last2_BIB"), "40");
    EXPECT_EQ(text("txt_finishTOD_last2_hand"), "11:01:00.00"); // HAND of the last competitor is its finish
    EXPECT_EQ(text("txt_startTOD_last2_hand"), "");
    EXPECT_EQ(text("txt_startTOD_last2_B"), "11:00:00.005");
    EXPECT_EQ(text("txt_finish_last1_BIB"), "kept");
    EXPECT_TRUE(window.calls.filter("mask").isEmpty());
    for (int run = 1; run <= 4; ++run)
        EXPECT_NE(window.f.text(QStringLiteral("txt_finish_first%1_net").arg(run)), "never");
}

TEST_F(TimingReader, SingleBibForm)
{
    window.f.set("txt_finish_last1_BIB", "kept");
    // In this form the position decides: a run's first BIB is the first competitor, the second is
    // the last one, and a third is not read. A BIB without a number writes nothing but still takes
    // up its position, so 40 is the last competitor of run 3.
    loadTiming("<Timing><Times Run='3'><BIB><Net>never</Net></BIB><BIB no='40'><Net>1:10.00</Net><HAND>11:00:00.00</HAND>"
               "</BIB><BIB no='99'><Net>never</Net></BIB></Times>"
               "<Times Run='2'><Bib No='7'><Start System='A'>10:00:00.000</Start><Net>1:00.00</Net><Hand>10:00:00.00</Hand>"
               "<Net/></Bib><Bib no='8'><Start system='b'>10:30:00.000</Start></Bib></Times></Timing>");
    EXPECT_EQ(text("txt_finish_first3_BIB"), "");
    EXPECT_EQ(text("txt_finish_first3_net"), "");
    EXPECT_EQ(text("txt_finish_last3_BIB"), "40"); // the second BIB, though the first had no number
    EXPECT_EQ(text("txt_finish_last3_net"), "1:10.00");
    EXPECT_EQ(text("txt_finishTOD_last3_hand"), "11:00:00.00");
    EXPECT_EQ(text("txt_finish_first2_BIB"), "7");
    EXPECT_EQ(text("txt_startTOD_first2_A"), "10:00:00.000");
    EXPECT_EQ(text("txt_startTOD_first2_hand"), "10:00:00.00");
    EXPECT_EQ(text("txt_finish_first2_net"), "1:00.00");
    EXPECT_EQ(text("txt_finish_last2_BIB"), "8");
    EXPECT_EQ(text("txt_startTOD_last2_B"), "10:30:00.000");
    EXPECT_EQ(text("txt_finish_last1_BIB"), "kept");
    EXPECT_EQ(window.calls.filter("mask"), QStringList{"mask txt_startTOD_first2_A"});
}

TEST_F(TimingReader, ResultsSourceMissedTimesAndComments)
{
    // A "no" outweighs a "yes" in either order, and an empty or missing SystemA sets neither
    // button. Missed entries are listed under "no" but not under "yes", and a MissedA without
    // children adds no row, so the last case gives two rows from three elements.
    const struct Case {
        const char* timing;
        bool yes, no;
        int rows;
    } cases[] = {
        {"<Times Run='1'><Allresults SystemA='Yes'><MissedA><Bib>1</Bib></MissedA></Allresults></Times>", true, false, 0},
        {"<Times Run='1'><Allresults SystemA='no'/></Times><Times Run='2'><Allresults SystemA='yes'/></Times>", false, true, 0},
        {"<Times Run='1'><Allresults SystemA='yes'/></Times><Times Run='2'><Allresults SystemA='NO'/></Times>", false, true, 0},
        {"<Times Run='1'><Allresults SystemA=''/><Allresults/><Allresults A='no'/></Times>", false, false, 0},
        {"<Times Run='1'><Allresults SystemA='no'><MissedA/><MissedA><x/></MissedA><MissedA><y>1</y></MissedA></Allresults></Times>", false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timing);
        window.f = ReportForm();
        loadTiming("<Timing>" + QString::fromUtf8(c.timing) + "</Timing>");
        EXPECT_EQ(window.f.checked("rd_resultA_yes"), c.yes);
        EXPECT_EQ(window.f.checked("rd_resultA_no"), c.no);
        EXPECT_EQ(window.f.listRowCount("lst_missed"), c.rows);
    }

    // "No" chosen before the load stays, whatever the file says.
    window.f = ReportForm();
    window.f.setChecked("rd_resultA_no", true);
    window.f.missed("0", 1, "Batteries", "", "Manual");
    loadTiming("<Timing><Times Run='2'><Allresults SystemA='no'>"
               "<MissedA><Bib> 7 </Bib><Reason>batteries</Reason><Timefrom>Radio</Timefrom></MissedA>"
               "<MissedA><Bib>8</Bib><Reason>fog</Reason><Reason>Batteries</Reason></MissedA>"
               "<MissedA><Bib>9</Bib><Reason>Batteries</Reason><Reason>Snow\r\non cell</Reason></MissedA>"
               "<MissedA><Reason>Other</Reason></MissedA></Allresults>"
               "<Comment>Two\nlines, it's fine</Comment></Times>"
               "<Times Run='7'><Allresults SystemA='no'><MissedA><Bib>10</Bib></MissedA></Allresults>"
               "<Comment>never</Comment></Times><Times Run='3'><Comment/></Times></Timing>");
    ReportForm& f = window.f;
    EXPECT_TRUE(f.checked("rd_resultA_no"));
    ASSERT_EQ(f.listRowCount("lst_missed"), 6);
    // An unknown reason becomes Other, with its text in the fourth cell. When Batteries follows
    // fog, it replaces the third cell but the fog text stays. Run cell and tag are missing where
    // the entry has no bib. Run 7 has no fields in the form, yet its entry is listed, tagged with
    // the run as text instead of a number.
    const struct {
        QStringList cells;
        QVariant tag;
    } rows[] = {
        {{"0", "1", "Batteries", "", "Manual"}, 1},
        {{"7", "2", "batteries", "", "Radio"}, 2},
        {{"8", "2", "Batteries", "fog", ""}, 2},
        {{"9", "2", "Other", "Snowon cell", ""}, 2},
        {{"", "", "Other", "Other", ""}, QVariant()},
        {{"10", "7", "", "", ""}, "7"},
    };
    for (int r = 0; r < 6; ++r) {
        for (int col = 0; col < 5; ++col)
            EXPECT_EQ(f.cellText("lst_missed", r, col), rows[r].cells[col]) << r << "," << col;
        EXPECT_EQ(f.cellTag("lst_missed", r, 1), rows[r].tag) << r;
    }
    // Line breaks and the apostrophe are removed with nothing put in their place.
    EXPECT_EQ(f.text("txt_comment2"), "Twolines, its fine");
    EXPECT_EQ(f.text("txt_comment3"), " ");
    EXPECT_EQ(f.text("txt_comment1"), " ");
}

} // namespace
