/*
 * Tests the small windows that open over the main window: the about box, the issues dialog, the
 * help pop-ups and the busy window. FakeDialogHost stands in for the main window; a test sets its
 * frame, loading step or link behaviour first, then builds a window and checks what the window
 * shows and what it wrote back to the host. Modal dialogs are driven by a zero-delay timer queued
 * before the blocking call, since the test's own code does not resume until the dialog has closed.
 * Environment variables and the application palette are process-wide, so scoped guards change them
 * and put them back. Closed windows are deleted through the event queue, which is why some tests
 * deliver the deferred deletions by hand.
 */
#include "FakeDialogHost.h"
#include "dialogs/InfoPopups.h"
#include "dialogs/OneWindow.h"
#include "dialogs/win_About.h"
#include "dialogs/win_processing_macOS.h"
#include "dialogs/win_warning.h"
#include "services/AppResources.h"
#include "services/AppState.h"
#include "services/ErrorHook.h"
#include "widgets/Controls.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QTextBrowser>
#include <QTimer>
#include <gtest/gtest.h>
#include <type_traits>

namespace {

// The windows get the main window they open over by constructor: without a host there is none to build.
static_assert(!std::is_default_constructible_v<win_About>);
static_assert(std::is_constructible_v<win_About, DialogHost&, UserDialogs::Handler&, ProgramVersion>);
static_assert(!std::is_default_constructible_v<BusyWindow>);
static_assert(!std::is_default_constructible_v<InfoPopupWindows>);
// The flag is taken by reference, so the pop-up needs a variable of its caller. The tests below
// see that variable at 1 while the pop-up is open and at 0 after it was toggled shut.
static_assert(std::is_constructible_v<InfoPopup, InfoPopup::Kind, DialogHost&, qint64&>);
static_assert(!std::is_constructible_v<InfoPopup, InfoPopup::Kind>);

// The version the About window shows, as the application hands it over.
ProgramVersion programVersion()
{
    // Read at the time of the call from the shared application state, so the tests that compare
    // against appState() see the same values the window was given.
    const AppState& s = appState();
    return {s.versionName, s.versionNumber, s.nonReleaseVersion, s.stageCode};
}

// Sets an environment variable for the scope of a test.
struct EnvGuard {
    // The members are initialised in the order declared here, before the constructor body runs.
    // The previous value is therefore read before qputenv overwrites it.
    QByteArray name, old;
    // Needed because qgetenv returns an empty array both for an unset variable and for one set to
    // nothing. Only this flag tells the destructor which of the two to bring back.
    bool had;
    EnvGuard(const char* n, const QByteArray& value)
        : name(n), old(qgetenv(n)), had(qEnvironmentVariableIsSet(n))
    {
        qputenv(n, value);
    }
    ~EnvGuard()
    {
        // A variable that did not exist before is removed again. Writing back the empty old value
        // would leave it set for the tests that follow.
        if (had)
            qputenv(name.constData(), old);
        else
            qunsetenv(name.constData());
    }
};

// A light or a dark palette for the test's scope.
struct Appearance {
    // Copied before the constructor body installs the changed palette, so the destructor can
    // restore what was there.
    QPalette old = QApplication::palette();
    explicit Appearance(bool dark)
    {
        // Starts from the current palette and replaces just two roles, so the other colours keep
        // their values in both modes.
        QPalette p = old;
        p.setColor(QPalette::Window, dark ? QColor(40, 40, 40) : QColor(236, 236, 236));
        p.setColor(QPalette::WindowText, dark ? QColor(230, 230, 230) : QColor(20, 20, 20));
        QApplication::setPalette(p);
    }
    ~Appearance() { QApplication::setPalette(old); }
};

OrderedMap issues(std::initializer_list<std::pair<const char*, const char*>> list)
{
    // Inserts in the order of the list, which the issues tests rely on when they address rows by
    // number. Keys are read as Latin-1, texts as UTF-8.
    OrderedMap m;
    for (const auto& [k, v] : list)
        m.insert(QLatin1String(k), QString::fromUtf8(v));
    return m;
}

}

// ---- About ----

TEST(About, VersionLineAndFeedbackLink)
{
    struct Case {
        qint64 stage;
        const char* line;
    };
    // Only stage 2 adds the word Beta. Stages 0, 1 and 3 give the same plain line, so a change
    // that tests for a range of stages would fail here.
    const Case cases[] = {{2, "Version: 6.4.3 (Build 491) Beta"},
                          {0, "Version: 6.4.3 (Build 491)"},
                          {1, "Version: 6.4.3 (Build 491)"},
                          {3, "Version: 6.4.3 (Build 491)"}};
    for (const auto& c : cases)
        EXPECT_EQ(win_About::VersionLine(QStringLiteral("6.4.3"), 491, c.stage), QLatin1String(c.line)) << c.stage;

    // The space in the address is deliberate: together with the "@" it shows that the address
    // itself is percent-encoded, as %20 and %40, and not just the subject.
    const QString link = win_About::FeedbackLink(QStringLiteral("feed back@ski.example"), QStringLiteral("6.4.3"), 491);
    EXPECT_TRUE(link.startsWith(QStringLiteral("mailto:feed%20back%40ski.example?subject="))) << link.toStdString();
    EXPECT_FALSE(link.contains(QLatin1Char(' ')));
    // Takes everything after the first "?subject=", still encoded. Decoding it on the next line
    // compares the readable subject without fixing which characters have to be escaped.
    const QString subject = link.section(QStringLiteral("?subject="), 1);
    EXPECT_EQ(QUrl::fromPercentEncoding(subject.toLatin1()), QStringLiteral("Feedback Racesheet (Version 6.4.3 Build 491)"));
}

TEST(About, WindowShowsNameVersionCreditsAndLogo)
{
    FakeDialogHost host;
    RecordedUserDialogs messages;
    // The odd size makes both halves fractional: 100 + (1001 - 460) / 2 = 370.5 and 50 + (701 -
    // 380) / 2 = 210.5, which become the expected position (370, 210).
    host.frame = QRect(100, 50, 1001, 701);
    // Both addresses have to be set before the window is built, since its labels are expected to
    // carry them. The angle brackets in the second one would vanish if a label read its text as
    // markup.
    EnvGuard support("RACESHEET_SUPPORT_ADDRESS", "feedback@ski.example");
    EnvGuard results("RACESHEET_RESULTS_ADDRESS", "<results>@ski.example");
    OneWindow<win_About> about;
    // The slot calls this factory only when it has no open window. The second get below must
    // therefore hand back the first window without building another.
    const auto make = [&] { return new win_About(host, messages, programVersion()); };
    win_About* w = about.get(make);
    EXPECT_EQ(about.get(make), w) << "one window while it is open";
    EXPECT_EQ(w->objectName(), QStringLiteral("win_About"));
    EXPECT_EQ(w->size(), QSize(460, 380));
    // Equal minimum and maximum sizes are what make the window impossible to resize.
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_FALSE(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(w->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(w->windowTitle().isEmpty());
    EXPECT_EQ(w->geometry().topLeft(), QPoint(370, 210)) << "centred, halves truncated";

    struct LabelCase {
        Label* label;
        QRect rect; // window coordinates
        int size;
    };
    const LabelCase labels[] = {
        {w->lbl_feedback(), {146, 151, 95, 14}, 10},  {w->lbl_email(), {242, 151, 100, 14}, 10},
        {w->lbl_aboutcopyright(), {146, 78, 314, 16}, 10}, {w->lbl_about2(), {146, 95, 325, 26}, 10},
        {w->lbl_about1(), {146, 21, 287, 29}, 24},    {w->lbl_version(), {146, 54, 287, 18}, 12},
        {w->lbl_sendemail(), {146, 122, 287, 30}, 10},
    };
    for (const auto& l : labels) {
        // The labels are children of the canvas, which itself starts at (-140, -91). Mapping to
        // the window removes that offset: the feedback label at window position (146, 151) lies at
        // (286, 242) on the canvas.
        const QRect r(l.label->mapTo(w, QPoint(0, 0)), l.label->size());
        EXPECT_EQ(r, l.rect) << l.label->objectName().toStdString();
        EXPECT_EQ(l.label->font().family(), QStringLiteral("Arial"));
        EXPECT_EQ(l.label->font().pixelSize(), l.size);
        EXPECT_EQ(l.label->palette().color(QPalette::WindowText), QColor(Qt::black));
        // Plain text keeps an address such as <results>@ski.example visible in full, because Qt
        // would otherwise be free to treat the part in brackets as a tag.
        EXPECT_EQ(l.label->textFormat(), Qt::PlainText);
    }
    EXPECT_EQ(w->lbl_feedback()->parentWidget(), w->can_about());
    // The canvas is larger than the window and moved up and left, so just a section of it shows.
    // The window cuts off whatever lies outside.
    EXPECT_EQ(w->can_about()->geometry(), QRect(-140, -91, 512, 512));
    // Starts where the header area ends and fills the rest of the window: 175 + 205 = 380. The
    // pixel comparison further down stops at y = 175 for the same reason.
    EXPECT_EQ(w->html_changelog()->geometry(), QRect(0, 175, 460, 205));
    EXPECT_EQ(w->lbl_about1()->text(), appState().versionName);
    EXPECT_EQ(w->lbl_version()->text(),
              win_About::VersionLine(appState().versionNumber, appState().nonReleaseVersion, appState().stageCode));
    EXPECT_EQ(w->lbl_feedback()->text(), QStringLiteral("Send a feedback to:"));
    EXPECT_EQ(w->lbl_email()->text(), QStringLiteral("feedback@ski.example"));
    EXPECT_EQ(w->lbl_sendemail()->text(),
              QStringLiteral("Send all Racesheet XML files as email attachement to <results>@ski.example"));
    EXPECT_TRUE(w->can_about()->backdrop().isNull()) << "the logo is painted instead";

    // The logo is painted at the canvas's origin: its corner at (140, 91) of the canvas is
    // the window's corner.
    const QImage logo = AppResources::Racesheet_Logo_512_sw();
    // Without this stop a logo that failed to load would have no opaque pixels, and the loop below
    // would compare nothing.
    ASSERT_FALSE(logo.isNull());
    const QImage shot = w->grab().toImage();
    // Opaque points of the logo left of the labels show as they are.
    int compared = 0;
    // Samples one point in five each way, up to 35 rows of 26 points. The limits keep clear of the
    // labels, which start at x = 146, and of the change log below y = 175.
    for (int y = 0; y < 175; y += 5)
        for (int x = 0; x < 130; x += 5)
            if (const QColor c = logo.pixelColor(x + 140, y + 91); c.alpha() == 255) {
                // Only fully opaque points are compared, because a translucent one would be
                // blended with the window's background and differ from the logo's own colour.
                EXPECT_EQ(shot.pixelColor(x, y), c) << x << "," << y;
                ++compared;
            }
    // Guards against a pass without evidence, for instance if the sampled area held almost no
    // opaque pixels.
    EXPECT_GT(compared, 20);
    // The window was neither shown nor closed in this test, so nothing else has disposed of it.
    delete w;
}

TEST(About, FeedbackLinkOpensAMailAndAPressOnTheWindowCloses)
{
    FakeDialogHost host;
    RecordedUserDialogs messages;
    EnvGuard support("RACESHEET_SUPPORT_ADDRESS", "feedback@ski.example");
    OneWindow<win_About> about;
    const auto make = [&] { return new win_About(host, messages, programVersion()); };
    win_About* w = about.get(make);
    // Becomes null when the window object is destroyed, so the test can later tell a deleted
    // window from one that is just hidden.
    QPointer<win_About> alive(w);
    w->show();
    QTest::mouseClick(w->lbl_email(), Qt::LeftButton);
    ASSERT_EQ(host.opened.size(), 1);
    EXPECT_EQ(host.opened[0].scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(host.opened[0].path(), QStringLiteral("feedback@ski.example"));
    // The query is compared in decoded form, so the check covers the wording of the subject and
    // leaves its encoding to the test of FeedbackLink.
    EXPECT_EQ(host.opened[0].query(QUrl::FullyDecoded),
              QStringLiteral("subject=Feedback Racesheet (Version %1 Build %2)")
                  .arg(appState().versionNumber)
                  .arg(appState().nonReleaseVersion));
    EXPECT_TRUE(w->isVisible()) << "the link leaves the window open";
    EXPECT_TRUE(messages.shown.isEmpty());
    // No mail program: the user is told the address to write to, not the link.
    host.opens = false;
    // The list of messages was empty until now, so comparing the whole list also proves that
    // exactly one message appeared.
    QTest::mouseClick(w->lbl_email(), Qt::LeftButton);
    EXPECT_EQ(messages.shown, QStringList{"No mail program could be started for a message to\nfeedback@ski.example\n\n"
                                          "Please write to this address by hand."});
    EXPECT_TRUE(w->isVisible());

    QTest::mouseClick(w->lbl_version(), Qt::LeftButton); // the window's own surface
    EXPECT_FALSE(w->isVisible());
    // Closing just queues the deletion. This call delivers the queued deletions at once, without
    // returning to an event loop, and after it the guarded pointer must be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(about.find(), nullptr);
    win_About* again = about.get(make);
    EXPECT_NE(again, nullptr) << "a new one is built after the close";
    delete again;
}

TEST(About, ChangeLogComesFromTheResourcesAndIsOptional)
{
    FakeDialogHost host;
    RecordedUserDialogs messages;
    QTemporaryDir dir;
    // Points the resource lookup at an empty directory, so the first window is built with no
    // change log to find. Both windows are built while this guard is alive.
    EnvGuard resources("RACESHEET_RESOURCES", dir.path().toUtf8());
    int reports = 0;
    // Counts the errors reported to the host. The count must still be 0 at the end, since a
    // missing change log is a normal state and not an error.
    host.errors.handler = [&](const std::exception&, const QString&) { ++reports; };
    {
        std::unique_ptr<win_About> w(new win_About(host, messages, programVersion()));
        EXPECT_TRUE(w->html_changelog()->toPlainText().isEmpty());
    }
    QFile f(dir.filePath(QStringLiteral("changelog.htm")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html><body><h3>Version 9.9</h3><p>Faster.</p></body></html>");
    // Closing flushes the text to disk; the second window reads the file while it is being built.
    f.close();
    {
        std::unique_ptr<win_About> w(new win_About(host, messages, programVersion()));
        EXPECT_TRUE(w->html_changelog()->toPlainText().contains(QStringLiteral("Version 9.9")));
    }
    EXPECT_EQ(reports, 0);
}

TEST(About, CentringTruncatesTowardZero)
{
    struct Case {
        QRect main;
        QSize own;
        QPoint at;
    };
    // The whole sum is cut toward zero, not the half alone. In the second case -300 + (601 - 460)
    // / 2 = -229.5 becomes -229, whereas cutting 70.5 first or rounding down would give -230. In
    // the last one -1000 + 200.5 = -799.5 becomes -799.
    const Case cases[] = {
        {{100, 50, 1001, 701}, {460, 380}, {370, 210}},
        {{-300, 50, 601, 701}, {460, 380}, {-229, 210}},
        {{0, 100, 800, 801}, {800, 400}, {0, 300}},
        {{0, -1000, 800, 801}, {800, 400}, {0, -799}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DialogSupport::centredOver(c.main, c.own), c.at) << c.main.left() << "," << c.main.top();
}

// ---- issues window ----

TEST(Issues, ListsTheIssuesInInsertionOrderUnderTheSentenceOfTheKind)
{
    FakeDialogHost host;
    struct Case {
        const char* kind;
        const char* first;
    };
    // The kind is compared with regard to case: "xml" does not match "XML" and falls through to
    // the general sentence about a completed Racesheet. PDF and PREVIEW share one sentence.
    const Case cases[] = {
        {"XML", "There are data issues which does not allow to generate a valid Racesheet XML."},
        {"PDF", "There are data issues. Please double check the entered data."},
        {"PREVIEW", "There are data issues. Please double check the entered data."},
        {"xml", "There are data issues which does not allow to generate a completed Racesheet."},
    };
    // The entries cover the special texts: the same text under two keys, an empty text and one
    // that looks like markup. The keys never appear in the window; the rows hold the texts alone.
    const OrderedMap list = issues({{"txt_location", "Location"},
                                    {"cbo_brand", "Transponder chip brand not valid. Please enter/add the brand name of the device."},
                                    {"txt_codex", "Location"},
                                    {"txt_empty", ""},
                                    {"txt_html", "<b>not bold</b>"}});
    for (const auto& c : cases) {
        std::unique_ptr<win_warning> w(win_warning::build(host, list, QLatin1String(c.kind)));
        EXPECT_EQ(w->lbl_warning()->text(),
                  QLatin1String(c.first) + QStringLiteral("\nIssues for following field(s) has been noticed:"))
            << c.kind;
        ListBox* l = w->lst_issues();
        ASSERT_EQ(l->rowCount(), 5);
        EXPECT_EQ(l->cellText(0, 0), QStringLiteral("Location"));
        EXPECT_EQ(l->cellText(1, 0).left(20), QStringLiteral("Transponder chip bra"));
        EXPECT_EQ(l->cellText(2, 0), QStringLiteral("Location")) << "same text twice gives two rows";
        EXPECT_EQ(l->cellText(3, 0), QString());
        // An empty text must leave the tooltip empty and not wrap nothing in <qt> tags, as that
        // would be a non-empty tooltip.
        EXPECT_EQ(l->topLevelItem(3)->toolTip(0), QString());
        // The tooltip is rich text because of its <qt> wrapper, so the issue's own brackets are
        // escaped to appear literally. The cell itself needs no escaping.
        EXPECT_EQ(l->topLevelItem(4)->toolTip(0), QStringLiteral("<qt>&lt;b&gt;not bold&lt;/b&gt;</qt>"))
            << "shown as the text it is";
    }
}

TEST(Issues, WindowFrameControlsAndResizing)
{
    FakeDialogHost host;
    // With the 800 x 400 window this gives x = 0 + (900 - 800) / 2 = 50 and y = 100 + (801 - 400)
    // / 2 = 300.5, cut to 300.
    host.frame = QRect(0, 100, 900, 801);
    std::unique_ptr<win_warning> w(win_warning::build(host, issues({{"a", "Location"}}), QStringLiteral("PDF")));
    EXPECT_EQ(w->objectName(), QStringLiteral("win_warning"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Issues Racesheet"));
    EXPECT_EQ(w->size(), QSize(800, 400));
    EXPECT_EQ(w->minimumSize(), QSize(64, 64));
    EXPECT_FALSE(w->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(w->geometry().topLeft(), QPoint(50, 300));
    EXPECT_EQ(w->btn_cancelcheck()->text(), QStringLiteral("Cancel and Check Data"));
    // The default button is the one that answers Return, so pressing Return by habit leads back to
    // the data and does not continue.
    EXPECT_TRUE(w->btn_cancelcheck()->isDefault());
    EXPECT_FALSE(w->btn_continue()->isDefault());
    EXPECT_EQ(w->btn_copy()->text(), QStringLiteral("Copy issues to clipboard"));
    EXPECT_EQ(w->lbl_warning()->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(w->can_caution()->geometry(), QRect(20, 9, 43, 38));
    EXPECT_TRUE(w->lst_issues()->isHeaderHidden());
    EXPECT_EQ(w->lst_issues()->columnCount(), 1);
    // The list is 760 wide at the opening size, which leaves 757 for its single column. The column
    // is fitted while the window is built, before it is shown.
    EXPECT_EQ(w->lst_issues()->columnWidth(0), 757) << "short texts: the list less 3";

    struct Case {
        QSize size;
        QRect cancel, go, list, label, caution, copy;
    };
    // The two sizes show what each control is tied to. Cancel stays 190 from the right edge (800 -
    // 190 = 610, 1000 - 190 = 810), the buttons stay 40 above the bottom, the list grows both
    // ways, the label grows in width, and the caution sign does not move.
    const Case cases[] = {
        {{800, 400}, {610, 360, 170, 20}, {431, 360, 170, 20}, {20, 50, 760, 298}, {67, 9, 713, 38}, {20, 9, 43, 38},
         {20, 360, 170, 20}},
        {{1000, 600}, {810, 560, 170, 20}, {631, 560, 170, 20}, {20, 50, 960, 498}, {67, 9, 913, 38}, {20, 9, 43, 38},
         {20, 560, 170, 20}},
    };
    // Qt holds back the resize event of a hidden widget until it is shown, so the window has to be
    // visible for each resize below to move the controls at once.
    w->show();
    for (const auto& c : cases) {
        w->resize(c.size);
        EXPECT_EQ(w->btn_cancelcheck()->geometry(), c.cancel);
        EXPECT_EQ(w->btn_continue()->geometry(), c.go);
        EXPECT_EQ(w->lst_issues()->geometry(), c.list);
        EXPECT_EQ(w->lbl_warning()->geometry(), c.label);
        EXPECT_EQ(w->can_caution()->geometry(), c.caution);
        EXPECT_EQ(w->btn_copy()->geometry(), c.copy);
    }
    // The list is now 960 wide, but the column keeps the width it got at the start.
    EXPECT_EQ(w->lst_issues()->columnWidth(0), 757) << "not fitted again";
    // Qt raises the request to the minimum size, so the layout never has to work with less than 64
    // x 64.
    w->resize(10, 10);
    EXPECT_EQ(w->size(), QSize(64, 64));
}

TEST(Issues, LongIssueWidensTheColumnToItsText)
{
    FakeDialogHost host;
    const QString longText = QString(200, QLatin1Char('W'));
    std::unique_ptr<win_warning> w(win_warning::build(host, issues({{"a", "short"}, {"b", "x"}}), QStringLiteral("XML")));
    OrderedMap m;
    m.insert(QStringLiteral("a"), QStringLiteral("short"));
    m.insert(QStringLiteral("b"), longText);
    std::unique_ptr<win_warning> wide(win_warning::build(host, m, QStringLiteral("XML")));
    // Measured with the list's own font, so the expected width follows whatever font the machine
    // provides. The 8 extra pixels are added before the result is cut to whole pixels.
    const int expected = int(QFontMetricsF(wide->lst_issues()->font()).horizontalAdvance(longText) + 8);
    // Makes sure the text really is wider than the normal column. With a narrow font the column
    // could keep 757 and the test would say nothing about widening.
    ASSERT_GT(expected, 757);
    EXPECT_EQ(wide->lst_issues()->columnWidth(0), expected);
    // If the last section were stretched, the header would size the only column to the visible
    // width and discard the width fitted to the text.
    EXPECT_FALSE(wide->lst_issues()->header()->stretchLastSection());
}

TEST(Issues, AnswersContinueOrBackAndCopiesTheList)
{
    FakeDialogHost host;
    const OrderedMap list = issues({{"a", "Location"}, {"b", "Date"}});
    struct Case {
        const char* how;
        bool answer;
        int mainShown;
    };
    // The third value is how often the main window was brought back: once for the three ways that
    // answer false, not at all when the user continues.
    const Case cases[] = {{"continue", true, 0}, {"cancel", false, 1}, {"return", false, 1}, {"escape", false, 1}};
    for (const auto& c : cases) {
        // The counter lives in the host, which all four rounds share, so it starts again from 0
        // here.
        host.mainShown = 0;
        QString copied;
        // Queued before ShowIssues blocks and run by the dialog's own event loop. The captured
        // locals outlive the call, because ShowIssues returns within the same round.
        QTimer::singleShot(0, [&] {
            auto* w = dynamic_cast<win_warning*>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr);
            // Removes the text copied in the previous round, which would otherwise satisfy the
            // check even if the copy button did nothing.
            QGuiApplication::clipboard()->clear();
            w->btn_copy()->click();
            copied = QGuiApplication::clipboard()->text();
            EXPECT_TRUE(w->isVisible()) << "copy leaves the window open";
            const QString how = QLatin1String(c.how);
            if (how == QLatin1String("continue"))
                w->btn_continue()->click();
            else if (how == QLatin1String("cancel"))
                w->btn_cancelcheck()->click();
            else
                QTest::keyClick(w, how == QLatin1String("return") ? Qt::Key_Return : Qt::Key_Escape);
        });
        EXPECT_EQ(win_warning::ShowIssues(host, list, QStringLiteral("XML")), c.answer) << c.how;
        EXPECT_EQ(host.mainShown, c.mainShown) << c.how;
        // A line break follows each row, the last one included.
        EXPECT_EQ(copied, QStringLiteral("Location\nDate\n"));
    }

    // No issue: one row without tooltip; Continue still answers true.
    QTimer::singleShot(0, [&] {
        auto* w = dynamic_cast<win_warning*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        // An empty map does not give an empty list: a placeholder row is shown, and copying treats
        // it like any other row.
        EXPECT_EQ(w->lst_issues()->rowCount(), 1);
        EXPECT_EQ(w->lst_issues()->cellText(0, 0), QStringLiteral("no issue found"));
        EXPECT_TRUE(w->lst_issues()->topLevelItem(0)->toolTip(0).isEmpty());
        w->btn_copy()->click();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("no issue found\n"));
        w->btn_continue()->click();
    });
    EXPECT_TRUE(win_warning::ShowIssues(host, OrderedMap(), QStringLiteral("PDF")));
}

TEST(Issues, RowsAreStripedByParityAndAppearance)
{
    struct Case {
        int row;
        bool dark;
        QColor colour;
    };
    // Even rows take the darker shade in the light appearance and the lighter one in the dark
    // appearance. Row 3 matching row 1 shows that only the parity counts.
    const Case cases[] = {{0, false, {239, 239, 239}}, {1, false, {255, 255, 255}}, {2, false, {239, 239, 239}},
                          {0, true, {39, 39, 39}},     {1, true, {29, 29, 29}},     {3, true, {29, 29, 29}}};
    for (const auto& c : cases)
        EXPECT_EQ(win_warning::StripeColour(c.row, c.dark), c.colour) << c.row << c.dark;

    // Painted: the first row's background follows the appearance of the moment.
    FakeDialogHost host;
    std::unique_ptr<win_warning> w(win_warning::build(host, issues({{"a", "x"}, {"b", "y"}}), QStringLiteral("XML")));
    w->show();
    ListBox* l = w->lst_issues();
    // The same window is painted in both rounds, so the stripe colour has to be chosen while
    // painting. A colour stored when the rows were built would fail in the second round.
    for (bool dark : {false, true}) {
        Appearance look(dark);
        const QRect r0 = l->visualItemRect(l->topLevelItem(0));
        const QRect r1 = l->visualItemRect(l->topLevelItem(1));
        const QImage img = l->viewport()->grab().toImage();
        // Sampled near the right end of the row, far from the one-letter text at the left, so the
        // pixel shows background alone.
        EXPECT_EQ(img.pixelColor(r0.right() - 2, r0.center().y()), win_warning::StripeColour(0, dark));
        EXPECT_EQ(img.pixelColor(r1.right() - 2, r1.center().y()), win_warning::StripeColour(1, dark));
    }
}

// ---- information pop-ups ----

TEST(InfoPopups, HelpButtonTogglesThePopupAtTheButtonsCorner)
{
    FakeDialogHost host;
    host.frame = QRect(300, 200, 900, 700);
    struct Case {
        InfoPopup::Kind kind;
        const char* window;
        const char* canvas;
        QSize size;
        QPoint at;
    };
    // The positions are offsets from the top left corner of the host's frame, written as sums so
    // that the offset stays readable: the first pop-up lies at (514, 380).
    const Case cases[] = {
        {InfoPopup::Sync, "win_infosync", "can_infotext", {490, 245}, {300 + 214, 200 + 180}},
        {InfoPopup::TimerStart, "win_infotimerstart", "Canvas1", {300, 100}, {300 + 180, 200 + 194}},
        {InfoPopup::PhotoFinish, "win_infophotofinish", "Canvas1", {300, 100}, {300 + 180, 200 + 418}},
    };
    InfoPopupWindows popups(host);
    for (const auto& c : cases) {
        // Starts at 0 for each kind; Toggle has to set it to 1 on opening and back to 0 on
        // closing.
        qint64 shown = 0;
        popups.Toggle(c.kind, shown);
        InfoPopup* p = popups.find(c.kind);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->isVisible());
        EXPECT_EQ(p->objectName(), QLatin1String(c.window));
        EXPECT_EQ(p->size(), c.size);
        EXPECT_EQ(p->geometry().topLeft(), c.at);
        EXPECT_EQ(p->canvas()->objectName(), QLatin1String(c.canvas));
        EXPECT_EQ(p->canvas()->geometry(), QRect(QPoint(0, 0), c.size));
        EXPECT_EQ(shown, 1);
        EXPECT_FALSE(p->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
                                         | Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(p->minimumSize(), p->maximumSize());

        popups.Toggle(c.kind, shown); // second press closes
        // The slot forgets the pop-up as soon as it closes. The object itself lasts until the
        // deferred deletion is delivered below, so p may still be read on the next line but not
        // after that.
        EXPECT_EQ(popups.find(c.kind), nullptr);
        EXPECT_FALSE(p->isVisible());
        EXPECT_EQ(shown, 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // Moving the main window between the presses shows that the place is worked out anew for
        // each pop-up and not remembered from the first.
        host.frame.translate(10, 0); // third press: a new one, placed anew
        popups.Toggle(c.kind, shown);
        ASSERT_NE(popups.find(c.kind), nullptr);
        EXPECT_EQ(popups.find(c.kind)->geometry().topLeft(), c.at + QPoint(10, 0));
        // A press anywhere on it, margins included, closes it.
        QTest::mouseClick(popups.find(c.kind)->canvas(), Qt::LeftButton, {}, QPoint(1, 1));
        EXPECT_EQ(popups.find(c.kind), nullptr);
        // Undoes the shift, since the expected positions of the next case are based on the
        // original frame.
        host.frame.translate(-10, 0);
    }
}

TEST(InfoPopups, TimerStartAndPhotoFinishCanBeOpenTogether)
{
    FakeDialogHost host;
    InfoPopupWindows popups(host);
    // Each kind has its own flag and its own slot, so opening the second pop-up must not close or
    // replace the first.
    qint64 start = 0, photo = 0;
    popups.Toggle(InfoPopup::TimerStart, start);
    popups.Toggle(InfoPopup::PhotoFinish, photo);
    EXPECT_NE(popups.find(InfoPopup::TimerStart), nullptr);
    EXPECT_NE(popups.find(InfoPopup::PhotoFinish), nullptr);
    popups.find(InfoPopup::TimerStart)->close();
    popups.find(InfoPopup::PhotoFinish)->close();
}

TEST(InfoPopups, BackgroundAndTextFollowTheAppearance)
{
    FakeDialogHost host;
    InfoPopupWindows popups(host);
    qint64 shown = 0;
    for (bool dark : {false, true}) {
        Appearance look(dark);
        InfoPopup* p = popups.instance(InfoPopup::TimerStart, shown);
        // The light appearance uses a fixed pale blue, while the dark one takes the window colour
        // of the palette, here (40, 40, 40).
        const QColor background = dark ? QApplication::palette().color(QPalette::Window) : QColor(0xE8, 0xF3, 0xFF);
        EXPECT_EQ(p->palette().color(QPalette::Window), background) << dark;
        const QImage img = p->grab().toImage();
        EXPECT_EQ(img.pixelColor(p->width() - 2, p->height() - 2), background);
        // The heading "Timer Start" is drawn in the text colour of the moment.
        bool textColour = false;
        // Looks for a single pixel that has exactly the text colour within the area of the
        // heading. Smoothed glyph edges are blends and do not match, so one solid pixel is enough,
        // and both loops stop at the first hit.
        for (int x = 5; x < 90 && !textColour; ++x)
            for (int y = 8; y < 22 && !textColour; ++y)
                textColour = img.pixelColor(x, y) == QApplication::palette().color(QPalette::WindowText);
        EXPECT_TRUE(textColour) << dark;
        p->close();
    }
    const auto sync = InfoPopup::Blocks(InfoPopup::Sync);
    ASSERT_EQ(sync.size(), 3);
    // The third block holds the precision examples. The checks below include the line break and
    // the leading spaces, so changing the text's layout fails as well as changing its wording.
    EXPECT_EQ(sync[2].y, 150);
    EXPECT_TRUE(sync[2].text.contains(QStringLiteral("\n                 10:00:51:2251     (1/10000 precision)")));
    EXPECT_TRUE(sync[2].text.contains(QStringLiteral("Example: 10:00:51.225       (1/1000 precision)")));
}

// ---- busy window ----

TEST(Processing, MessageComesFromTheStepNumberAtOpening)
{
    FakeDialogHost host;
    BusyWindow busy(host);
    struct Case {
        qint64 loading;
        qint64 after;
        const char* message;
    };
    // The middle value is the step left in the host after opening. Step 0 is turned into 2 and
    // shows that message, while 5 and -1 stay as they are and get the fallback text, which differs
    // from step 1 by its comma.
    const Case cases[] = {
        {1, 1, "Initialize application. Please wait..."}, {2, 2, "Load data from ZEV database..."},
        {3, 3, "Update data from ZEV database..."},        {4, 4, "Check data..."},
        {0, 2, "Load data from ZEV database..."},          {5, 5, "Initialize application, please wait..."},
        {-1, -1, "Initialize application, please wait..."},
    };
    for (const auto& c : cases) {
        // Has to be set before window() is called, because the message is chosen when the window
        // is built.
        host.loadingValue = c.loading;
        win_processing_macOS* w = busy.window();
        EXPECT_EQ(w->lbl_processing()->text(), QLatin1String(c.message)) << c.loading;
        EXPECT_EQ(host.loadingValue, c.after) << c.loading;
        busy.Close();
        // Closing resets the step to 0 whatever it was, including the values outside the known
        // steps.
        EXPECT_EQ(host.loadingValue, 0);
    }
}

TEST(Processing, WindowLayoutAndPlace)
{
    FakeDialogHost host;
    BusyWindow busy(host);
    host.frame = QRect(100, 50, 900, 700);
    host.loadingValue = 1;
    busy.Show();
    win_processing_macOS* w = busy.find();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->objectName(), QStringLiteral("win_processing_macOS"));
    EXPECT_TRUE(w->windowTitle().isEmpty());
    EXPECT_EQ(w->size(), QSize(320, 70));
    EXPECT_EQ(w->geometry().topLeft(), QPoint(100 + 290, 50 + 350 - 35)) << "centred over the main window";
    EXPECT_EQ(w->prg_process()->geometry(), QRect(70, 27, 16, 16));
    EXPECT_EQ(w->lbl_processing()->geometry(), QRect(98, 23, 218, 20));
    EXPECT_EQ(w->lbl_processing()->font().pixelSize(), 12);
    EXPECT_EQ(w->lbl_processing()->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(w->can_logo()->geometry(), QRect(10, 11, 48, 48));
    EXPECT_FALSE(w->can_logo()->backdrop().isNull());
    EXPECT_EQ(w->timer_refresh()->interval(), 200);
    EXPECT_TRUE(w->timer_refresh()->isActive());

    // The wheel turns while the user-interface thread is free.
    const int step = w->prg_process()->step();
    // qWaitFor keeps processing events while it waits, which lets the wheel's timer fire. The
    // limit of 5 seconds matters only on failure.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->prg_process()->step() != step; }, 5000));

    // The user cannot close it; a second show keeps the window and its message.
    QCloseEvent byUser;
    QSpontaneKeyEvent::setSpontaneous(&byUser); // as the window system sends it
    // event() is protected in QWidget but public in QObject. Calling it through the base pointer
    // compiles and still reaches the window's own override, because the function is virtual.
    static_cast<QObject*>(w)->event(&byUser); // sendEvent would clear the flag
    EXPECT_TRUE(w->isVisible());
    // Changing the step while the window is open has no effect on its text: Show finds the
    // existing window and leaves it alone.
    host.loadingValue = 4;
    busy.Show();
    EXPECT_EQ(busy.find(), w);
    EXPECT_EQ(w->lbl_processing()->text(), QStringLiteral("Initialize application. Please wait..."));

    busy.Close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(busy.find(), nullptr);
    // The step was 4 just before, so this shows that Close resets it even when it changed after
    // opening.
    EXPECT_EQ(host.loadingValue, 0);
    busy.Close(); // nothing open: stays so
    EXPECT_EQ(busy.find(), nullptr);

    // The next show builds a new window with the message of that moment.
    host.loadingValue = 3;
    busy.Show();
    EXPECT_EQ(busy.find()->lbl_processing()->text(), QStringLiteral("Update data from ZEV database..."));
    busy.Close();
}

TEST(Processing, ScopeClosesTheWindowOnEveryWayOut)
{
    FakeDialogHost host;
    BusyWindow busy(host);
    try {
        // The scope stores the step before it opens the window, as the message for step 4 proves.
        // Its destructor runs while the exception unwinds the block, so the window is already
        // closed when the handler is entered.
        ProcessingScope scope(busy, 4);
        ASSERT_NE(busy.find(), nullptr);
        EXPECT_EQ(host.loadingValue, 4);
        EXPECT_EQ(busy.find()->lbl_processing()->text(), QStringLiteral("Check data..."));
        throw std::runtime_error("check failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(busy.find(), nullptr);
    EXPECT_EQ(host.loadingValue, 0);
}
