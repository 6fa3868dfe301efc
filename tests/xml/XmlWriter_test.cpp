// The writer's value rules, its optional elements and its failure path, on the in-memory form.
#include "XmlFixture.h"

namespace {

// Fills an in-memory form, lets the writer turn it into XML and checks the result with XPath
// queries or as plain text. A test first picks sector and discipline with race(), because the
// rules of that pair decide which elements are written, and then takes the text from
// previewText(). The failure test calls Write_XML itself, since it has to see the result object,
// the dialogs and the state left behind. The last test needs no form and hands bare documents to
// XML_Transform.
class XmlWriter : public XmlFixture {};

TEST_F(XmlWriter, DraftDiffersFromCompleteReportOnlyInDraft)
{
    race("AL", "PSL");
    ReportForm form;
    form.set("txt_racecodex", "0001").choose("cbo_runs", "2 runs").showRuns({1, 2});
    form.set("txt_comment2", "second run").missed("5", 2, "Batteries", "", "Manual");
    const QString complete = previewText(form, 0);
    const QString draft = previewText(form, 1);
    const QString other = previewText(form, 7);
    // The two comparisons below are built by replacing this element in a copy, and a replacement
    // that finds nothing changes nothing. The check therefore has to stop the test if the element
    // is missing.
    ASSERT_TRUE(complete.contains(QLatin1String("<Draft>0</Draft>")));
    EXPECT_EQ(draft, QString(complete).replace("<Draft>0</Draft>", "<Draft>1</Draft>"));
    // The number is written as it was passed in, not reduced to 0 or 1.
    EXPECT_EQ(other, QString(complete).replace("<Draft>0</Draft>", "<Draft>7</Draft>"));
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(XmlWriter, ReplaceLinebreaksTurnsEachLineBreakIntoOneBlank)
{
    // A carriage return followed by a line feed is one break, but the reverse order counts as two,
    // so "a\n\rb" gets two blanks. Blanks already there are kept: "a \r\n b" ends with three in a
    // row.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a\r\nb", "a b"},     {"a\n\rb", "a  b"},       {"a\rb\nc", "a b c"}, {"no breaks", "no breaks"},
        {"", ""},              {"a \r\n b", "a   b"},    {"\r\n\r\n", "  "},   {"a\n\nb", "a  b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XMLOperation::ReplaceLinebreaks(QString::fromLatin1(c.in), nullptr), QLatin1String(c.out)) << c.in;
}

// Most values are trimmed; bibs of runs 2 to 4, the last bib of every run and the cells of the
// missed-times list are not.
TEST_F(XmlWriter, TrimmingAndItsExceptions)
{
    race("AL", "GS");
    ReportForm form;
    form.choose("cbo_runs", "4 runs").showRuns({1, 2, 3, 4}).setChecked("rd_resultA_no", true);
    for (int run = 1; run <= 4; ++run) {
        form.set(QStringLiteral("txt_finish_first%1_BIB").arg(run), " 7 ");
        form.set(QStringLiteral("txt_finish_last%1_BIB").arg(run), " 8 ");
        form.set(QStringLiteral("txt_bestBIB%1").arg(run), " 9 ");
        form.set(QStringLiteral("txt_startTOD_first%1_A").arg(run), " 10:00:00.000  ");
        // The breaks become blanks before the value is trimmed, so the outer ones vanish and the
        // inner one remains: the result is "two lines".
        form.set(QStringLiteral("txt_comment%1").arg(run), "\n  two\nlines \n\n");
        form.missed(" 4 ", run, " Batteries ", "", " Manual ");
    }
    form.set("txt_location", " Two\r\nlines ").set("txt_nation", " SUI ").set("txt_synctime1", " 09:00:00.000 ");
    // The row's tag, not its text, is written, and it keeps its outer blanks.
    form.choose("cbo_videofinish_resolution", "720p ", " 720p ");
    const Xml xml(previewText(form));
    ASSERT_TRUE(xml.ok());

    EXPECT_EQ(xml.value("//Place"), "Two lines");
    EXPECT_EQ(xml.value("//Raceheader/Nation"), "SUI");
    EXPECT_EQ(xml.value("//Sync"), "09:00:00.000");
    EXPECT_EQ(xml.value("//Videofinish/Resolution"), " 720p ");
    const struct {
        int run;
        const char* firstBib;
    } runs[] = {{1, "7"}, {2, " 7 "}, {3, " 7 "}, {4, " 7 "}};
    for (const auto& r : runs) {
        SCOPED_TRACE(r.run);
        const QByteArray t = QStringLiteral("//Times[@Run='%1']").arg(r.run).toUtf8();
        EXPECT_EQ(xml.value(t + "/Bibfirst/@no"), r.firstBib);
        EXPECT_EQ(xml.value(t + "/Biblast/@no"), " 8 ");
        EXPECT_EQ(xml.value(t + "/BestA/Bib"), "9");
        EXPECT_EQ(xml.value(t + "/Bibfirst/Start[@System='A']"), "10:00:00.000");
        EXPECT_EQ(xml.value(t + "/Comment"), "two lines");
        EXPECT_EQ(xml.value(t + "/Allresults/MissedA/Bib"), " 4 ");
        EXPECT_EQ(xml.value(t + "/Allresults/MissedA/Reason"), " Batteries ");
        EXPECT_EQ(xml.value(t + "/Allresults/MissedA/Timefrom"), " Manual ");
    }
}

// The device category is the third of exactly three comma-separated fields of the model's tag,
// read from a row between "Select ..." and the closing "Other" (the second start device also
// reads the last row).
TEST_F(XmlWriter, TypeComesFromThreeFieldTagsOnly)
{
    race("AL", "PSL"); // two start devices and transponders
    // Two or four fields give an empty type just like an empty tag, and the third field is taken
    // over with its blanks, so " C1 , 2026 , 12 " gives " 12 ". In the last case the model stands
    // in the list's last row, where the second start device still reads 10 and the other two
    // devices read nothing.
    const struct Case {
        const char* row;
        const char* tag;
        bool lastRow;
        const char* type;  // Startdevice, Transponder
        const char* type2; // Startdevice2
    } cases[] = {
        {"Select ...", nullptr, false, "", ""},
        {"Model", "C1,9999,101", false, "101", "101"},
        {"Model", "C1,9999", false, "", ""},
        {"Model", "C1,9999,101,7", false, "", ""},
        {"Model", " C1 , 2026 , 12 ", false, " 12 ", " 12 "},
        {"Model", "", false, "", ""},
        {"Other", nullptr, false, "", ""},
        {"Model", "C1,9999,10", true, "", "10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " " + (c.tag ? c.tag : "-"));
        ReportForm form;
        for (const char* model : {"cbo_startdevice_model1", "cbo_startdevice_model2", "cbo_transponder_model"}) {
            if (c.lastRow)
                form.addRow(model, c.row, c.tag);
            // A null tag becomes an invalid QVariant, which keeps a row without a tag apart from a
            // row whose tag is an empty string.
            form.choose(model, c.row, c.tag ? QVariant(c.tag) : QVariant());
        }
        const Xml xml(previewText(form));
        EXPECT_EQ(xml.value("//Startdevice/@Type"), c.type);
        EXPECT_EQ(xml.value("//Transponder/@Type"), c.type);
        EXPECT_EQ(xml.value("//Startdevice2/@Type"), c.type2);
        // The attribute is present even when there is no type to write; its value is then empty.
        EXPECT_EQ(xml.count("//Startdevice[@Type]"), 1);
        // The QLatin1String makes this a comparison of text instead of pointers.
        EXPECT_EQ(xml.value("//Startdevice/Model"), QString(c.row == QLatin1String("Select ...") ? "" : c.row));
    }
}

TEST_F(XmlWriter, VideoResolutionAndFrequencyAreTheRowTags)
{
    race("AL", "GS");
    // Rows whose text and tag differ show which of the two is written: "2160p (4K)" gives 2160p
    // and ">100 fps" gives 100+. The "Select ..." row gives an empty element.
    const struct {
        const char* popup;
        const char* row;
        const char* written;
    } cases[] = {
        {"cbo_videofinish_resolution", "Select ...", ""},   {"cbo_videofinish_resolution", "480p", "480p"},
        {"cbo_videofinish_resolution", "1080p", "1080p"},   {"cbo_videofinish_resolution", "2160p (4K)", "2160p"},
        {"cbo_videofinish_resolution", "3072p (5K)", "3072p"}, {"cbo_videofinish_resolution", "4320p (8K)", "4320p"},
        {"cbo_videofinish_frequency", "Select ...", ""},    {"cbo_videofinish_frequency", "24 fps", "24"},
        {"cbo_videofinish_frequency", "100 fps", "100"},    {"cbo_videofinish_frequency", ">100 fps", "100+"},
    };
    for (const auto& c : cases) {
        ReportForm form;
        form.choose(c.popup, c.row);
        const Xml xml(previewText(form));
        // The temporary QByteArray is used just for the test; the pointer kept is that of a string
        // literal and stays valid.
        const char* el = QByteArray(c.popup).endsWith("resolution") ? "//Videofinish/Resolution" : "//Videofinish/Frequency";
        EXPECT_EQ(xml.value(el), c.written) << c.row;
    }
}

// Which optional elements a discipline gets, from the real rule tables.
TEST_F(XmlWriter, OptionalElementsFollowTheDisciplineRules)
{
    // The counts follow the order of the members, so a new element needs its number at the same
    // place in each row. Finish cells come as two per course, which makes four for the two-course
    // disciplines. The name test in //Startdevice does not match Startdevice2, so the two are
    // counted apart.
    const struct Case {
        const char *sector, *discipline;
        int startdevice, startdevice2, startclock, finishcells, photofinish, transponder, heatstartgates,
            videostart, videofinish, delayedstartdoor;
    } cases[] = {
        {"AL", "GS", 1, 0, 1, 2, 2, 0, 0, 0, 1, 0},
        {"AL", "PSL", 1, 1, 0, 4, 2, 1, 0, 0, 1, 1},  // two courses, two start devices
        {"FS", "DM", 1, 0, 0, 4, 0, 0, 0, 0, 0, 0},   // two courses, one start device
        {"FS", "SXQF", 1, 1, 1, 2, 2, 1, 0, 0, 1, 0}, // second start device without a second course
        {"NK", "MS", 1, 0, 0, 2, 2, 1, 0, 0, 1, 0},   // start gun
        {"NK", "GU", 0, 0, 0, 2, 2, 1, 0, 1, 1, 0},   // no start device at all
        {"CC", "SF", 1, 0, 0, 2, 2, 1, 1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sector) + " " + c.discipline);
        race(QLatin1String(c.sector), QLatin1String(c.discipline));
        ReportForm form;
        const Xml xml(previewText(form));
        EXPECT_EQ(xml.count("//Startdevice"), c.startdevice);
        EXPECT_EQ(xml.count("//Startdevice2"), c.startdevice2);
        EXPECT_EQ(xml.count("//Startclock"), c.startclock);
        EXPECT_EQ(xml.count("//Finishcells"), c.finishcells);
        EXPECT_EQ(xml.count("//Photofinish"), c.photofinish);
        EXPECT_EQ(xml.count("//Transponder"), c.transponder);
        EXPECT_EQ(xml.count("//Transponder_decoder"), c.transponder);
        EXPECT_EQ(xml.count("//Heatstartgates"), c.heatstartgates);
        EXPECT_EQ(xml.count("//Videostart"), c.videostart);
        EXPECT_EQ(xml.count("//Videofinish"), c.videofinish);
        EXPECT_EQ(xml.count("//Delayedstartdoor"), c.delayedstartdoor);
        // Whichever optional elements were written, CertifyZEV has to be the last child of Timing,
        // and Timing has to sit in the last section under the root.
        EXPECT_EQ(xml.count("/Zevresults/*[last()]/Timing/*[last()][self::CertifyZEV]"), 1);
    }
}

TEST_F(XmlWriter, DelayedStartDoorIsWrittenFromItsTwoButtons)
{
    race("AL", "PSL");
    const struct {
        const char* chosen;
        const char* written;
    } cases[] = {{nullptr, ""}, {"rd_delayed_startdoor_used_yes", "yes"}, {"rd_delayed_startdoor_used_no", "no"}};
    for (const auto& c : cases) {
        ReportForm form;
        if (c.chosen)
            form.setChecked(c.chosen, true);
        const Xml xml(previewText(form));
        // The element is written even when neither button is chosen, and is then empty.
        EXPECT_EQ(xml.count("//Timing/Delayedstartdoor"), 1);
        EXPECT_EQ(xml.value("//Timing/Delayedstartdoor"), c.written);
    }
}

// Without required timing the synchronisation is written only when one of its four main fields
// holds something; the start confirmations do not count.
TEST_F(XmlWriter, SynchronisationWithoutRequiredTiming)
{
    race("FS", "SXF"); // timing not required, no hand timing
    const struct {
        const char* field;
        int written;
    } cases[] = {{nullptr, 0}, {"txt_syncconfirm1_A_start", 0}, {"txt_synctime1_hand", 1}, {"txt_syncconfirm1_B", 1}};
    for (const auto& c : cases) {
        ReportForm form;
        // The field is made visible so that its confirmation can be written; the count of five
        // children below includes it.
        form.setVisible("txt_syncconfirm1_A_start", true);
        if (c.field)
            form.set(c.field, " 09:00:00.00 ");
        const Xml xml(previewText(form));
        EXPECT_EQ(xml.count("//Synchronisation"), c.written) << (c.field ? c.field : "none");
        if (c.written) {
            EXPECT_EQ(xml.count("//Synchronisation/*"), 5); // Sync, Handsync, A, B, AStart
            EXPECT_EQ(xml.count("//Synchronisation/Handsync"), 1);
        }
    }
}

// A form the writer cannot read, or a sector that would name elements no reader finds: no file,
// no preview, the error logged under the writer's name, the earlier success forgotten, the user told.
TEST_F(XmlWriter, FailuresWriteNothing)
{
    // The sector is neither trimmed nor changed in case before it is checked, so "al" and "AL "
    // fail just as the unknown XX does. Two cases start with the preview flag set, to show that a
    // failure clears it as well.
    const struct Case {
        const char* what;
        const char* sector;
        std::function<void(ReportForm&)> breakForm;
        bool preview;
    } cases[] = {
        {"no gender row selected", "AL", [](ReportForm& f) { f.setSelectedIndex("cbo_gender", -1); }, false},
        {"no run selector row", "AL", [](ReportForm& f) { f.setSelectedIndex("cbo_runs", -1); }, true},
        {"field of another kind", "AL", [](ReportForm& f) { f.addPopup("txt_season"); }, false},
        {"sector in lower case", "al", [](ReportForm&) {}, false},
        {"unknown sector", "XX", [](ReportForm&) {}, true},
        {"sector with a blank", "AL ", [](ReportForm&) {}, false},
        {"markup as sector", "<a/>", [](ReportForm&) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one fixture, so the collected reports, messages and previews are emptied
        // before each; otherwise the counts below would add up.
        reports.clear();
        dialogs.messages.clear();
        dialogs.asked.clear();
        preview.shown.clear();
        race(QLatin1String(c.sector), QStringLiteral("GS"));
        ReportXmlState& s = xml.state();
        // The state is made to look like that after a successful save. A failure must reset the
        // saved mark and the preview flag but leave the earlier text in place.
        s.xml_content = QStringLiteral("earlier report");
        s.xmlsaved = 1;
        s.view = c.preview;
        dialogs.answer = path(QStringLiteral("report.xml"));
        ReportForm form;
        c.breakForm(form);

        const XMLOperation::XmlWriteResult result = xml.Write_XML(form, 0);

        EXPECT_EQ(result.outcome, XMLOperation::XmlWriteResult::Failed);
        EXPECT_FALSE(result.errorString().isEmpty());
        // The list of errors is not emptied between cases, hence the comparison with its last
        // entry. For an empty list value() returns an empty string instead of reading out of
        // range.
        EXPECT_EQ(result.errorString(), errors.value(errors.size() - 1)); // what the log was told
        EXPECT_EQ(reports, QStringList{"XMLOperation.Write_XML"});
        EXPECT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.asked.isEmpty());
        EXPECT_TRUE(preview.shown.isEmpty());
        EXPECT_FALSE(QFile::exists(dialogs.answer));
        EXPECT_EQ(s.xmlsaved, 0);
        EXPECT_FALSE(s.view);
        EXPECT_EQ(s.xml_content, QStringLiteral("earlier report"));
    }
}

TEST_F(XmlWriter, ControlCharactersAreDropped)
{
    race("AL", "GS");
    ReportForm form;
    // XML 1.0 allows the tab but not the other control characters used here, nor U+FFFF. The blank
    // after \x1b also ends the escape, which would otherwise take in the hex digits that follow.
    form.set("txt_eventname", QStringLiteral("Cup\x01\x1b 2025\tfinal\uFFFF"));
    form.set("txt_finish_last1_BIB", QStringLiteral("1\x02"));
    const QString text = previewText(form);
    const Xml xml(text);
    ASSERT_TRUE(xml.ok()) << text.toStdString();
    EXPECT_EQ(xml.value("//Eventname"), QStringLiteral("Cup 2025\tfinal"));
    EXPECT_EQ(xml.value("//Biblast/@no"), "1");
}

} // namespace

namespace {

TEST(XmlTransform, DocumentWithoutNodesGivesEmptyText)
{
    // The smart pointer owns the document, so XML_Transform gets a plain pointer and must not free
    // it. QString() compares equal to any empty string, null or not.
    XmlSupport::DocPtr doc(xmlNewDoc(BAD_CAST "1.0"));
    EXPECT_EQ(XMLOperation::XML_Transform(doc.get()), QString());
    EXPECT_EQ(XMLOperation::XML_Transform(nullptr), QString());
}

} // namespace
