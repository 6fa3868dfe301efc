// Each hand-written report loaded into an empty form and written again gives the same file,
// apart from what the clean-up of read values removes (blanks around values, quotes, line breaks).
// The form's device pop-ups cascade as the pickers do, so the devices come back only through the
// reader's apply order.
#include "CascadeForm.h"
#include "report/ReportSession.h"
#include "LoadWindow.h"
#include "XmlFixture.h"

namespace {

class RoundTrip : public XmlFixture {
protected:
    void SetUp() override
    {
        XmlFixture::SetUp();
        xml.setLoadTarget(&window);
        window.f.withRaceLists({"FIS", "NC", "CIT"}, {"GS", "SL", "DM", "DMT", "SF"});
    }
    void TearDown() override
    {
        xml.setLoadTarget(nullptr);
        XmlFixture::TearDown();
    }
    LoadWindow window;
};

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
        CascadeForm form;
        form.withRaceLists({"FIS", "NC", "CIT"}, {"GS", "SL", "DM", "DMT", "SF"});
        form.setVisible("txt_syncconfirm1_A_start", c.startConfirmationShown);
        form.setVisible("txt_photofinishB_serial", false); // as on the forms the reports were written from
        window.loaddefault_ = 0;
        ClassSettings::SetItem(QStringLiteral("sector"), QLatin1String(c.sector));
        appState().session->race.competition = QStringLiteral("stale");
        ReportXmlState& s = xml.state();
        const QByteArray file = golden(c.golden);
        s.xml_content = QString::fromUtf8(file);
        s.loadxml = 2;
        window.shown = &form;
        xml.Load_XML();
        window.shown = nullptr;
        ASSERT_TRUE(reports.isEmpty()) << errors.join(" | ").toStdString();
        ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(" | ").toStdString();
        EXPECT_TRUE(s.loaderror.isEmpty()) << s.loaderror.join(" | ").toStdString();

        QString expected = QString::fromUtf8(file);
        for (const auto& [from, to] : c.cleaned)
            expected.replace(from, to);
        EXPECT_EQ(previewText(form, 0).toStdString(), expected.toStdString());
        preview.shown.clear();
    }
}

} // namespace
