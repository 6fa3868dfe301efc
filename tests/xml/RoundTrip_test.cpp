// Each hand-written report loaded into an empty form and written again gives the same file,
// apart from what the clean-up of read values removes (blanks around values, quotes, line breaks).
// The timekeeper, devices and connections have their own reader and are left out here.
#include "LoadWindow.h"
#include "XmlFixture.h"

namespace {

class RoundTrip : public XmlFixture {
protected:
    void SetUp() override
    {
        XmlFixture::SetUp();
        XMLOperation::setLoadHost(&window);
        window.f.withRaceLists({"FIS", "NC", "CIT"}, {"GS", "SL", "DM", "DMT", "SF"});
    }
    void TearDown() override
    {
        XMLOperation::setLoadHost(nullptr);
        XmlFixture::TearDown();
    }
    LoadWindow window;
};

// The report without the part the device reader brings back.
QString withoutDevices(QString text)
{
    const qsizetype from = text.indexOf(QLatin1String("    <Timekeeper>"));
    const qsizetype to = text.indexOf(QLatin1String("    <Timing"));
    if (from >= 0 && to > from)
        text.remove(from, to - from);
    return text;
}

TEST_F(RoundTrip, LoadedReportsAreWrittenAgainUnchanged)
{
    const struct Case {
        const char* golden;
        const char* sector;
        bool startConfirmationShown;
        QList<QPair<QString, QString>> cleaned; // what the clean-up changes by design
    } cases[] = {
        {"al_two_runs.xml", "AL", false, {{"<Biblast no=\"62 \">", "<Biblast no=\"62\">"}}},
        {"empty_form.xml", "AL", false, {}},
        {"fs_dual_moguls_draft.xml", "FS", false, {{"<Bib>12 </Bib>", "<Bib>12</Bib>"}, {"<Draft>1</Draft>", "<Draft>0</Draft>"}}},
        {"cc_sprint_heat_start_gates.xml", "CC", true, {}},
        {"fs_without_timing_page.xml", "FS", false, {}},
        {"gs_four_runs_missed.xml", "GS", false, {{"<Bibfirst no=\" 5\">", "<Bibfirst no=\"5\">"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        window.f = ReportForm();
        window.f.withRaceLists({"FIS", "NC", "CIT"}, {"GS", "SL", "DM", "DMT", "SF"});
        window.f.setVisible("txt_syncconfirm1_A_start", c.startConfirmationShown);
        window.loaddefault_ = 0;
        ClassSettings::SetItem(QStringLiteral("sector"), QLatin1String(c.sector));
        appState().competition = QStringLiteral("stale");
        XMLOperation::ModuleState& s = XMLOperation::state();
        const QByteArray file = golden(c.golden);
        s.xml_content = QString::fromUtf8(file);
        s.loadxml = 2;
        XMLOperation::Load_XML();
        ASSERT_TRUE(reports.isEmpty()) << errors.join(" | ").toStdString();
        ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(" | ").toStdString();

        QString expected = QString::fromUtf8(file);
        for (const auto& [from, to] : c.cleaned)
            expected.replace(from, to);
        const QString written = previewText(window.f, 0);
        EXPECT_EQ(withoutDevices(written).toStdString(), withoutDevices(expected).toStdString());
        preview.shown.clear();
    }
}

} // namespace
