// The review window's list without a server: rows from inbox entries, their colours, the
// numeric order of the codex column and what a broken entry leaves; closing it from the keyboard.
#include "XmlViewerSupport.h"

#include "dialogs/win_attachement_review.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "support/Contrast.h"
#include "widgets/Controls.h"
#include "xml/XMLOperation.h"

#include <QElapsedTimer>
#include <QDir>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

OrderedMap entry(const QString& recid, const QString& codex, const QString& status)
{
    return OrderedMap{{"Recid", recid}, {"Sectorcode", "AL"}, {"Racecodex", codex}, {"Returnpath", "a@b"},
                      {"Subject", "s"}, {"Datereceived", "01.02.2026"}, {"Timereceived", "10:00:00"},
                      {"Content", ""}, {"Comments", ""}, {"Mailid", recid}, {"Status", status}};
}

class ReviewList : public ::testing::Test {
protected:
    void SetUp() override
    {
        errors.handler = [this](const std::exception& e, const QString& where) {
            reports << where + QStringLiteral(": ") + QString::fromUtf8(e.what());
        };
        appState().Log = &log;
        openWindow();
    }
    // The window once its list request (no server here) has ended.
    void openWindow()
    {
        w = review.instance();
        QElapsedTimer t;
        t.start();
        while ((w->loading() || w->timer_list()->isActive()) && t.elapsed() < 15000)
            QTest::qWait(10);
        reports.clear();
    }
    void TearDown() override
    {
        if (w)
            w->close();
        settle();
        appState().Log = nullptr;
    }
    ViewerRun run;
    TestErrors errors;
    ClassLog log{QString(), QString(), nullptr, {}, &errors}; // the window's log
    FakeXmlViewerHost host;
    NoXmlPreview preview;
    ViewerXml xml{preview};
    ReviewWindowSlot review{host, xml.module, {}};
    win_attachement_review* w = nullptr;
    QStringList reports;
};

TEST_F(ReviewList, RowsTakeTheirTextColourFromTheRecordIdAndTheStatusColourOnlyInTheLastColumn)
{
    ViewerAppearance light(false);
    OrderedMap list;
    list.insert("10", QVariant::fromValue(entry("10", "9", "1")));
    list.insert("empty", QVariant::fromValue(OrderedMap()));
    list.insert("3", QVariant::fromValue(entry("3", "10", "2")));
    list.insert("4711", QVariant::fromValue(entry("4711", "x", "0")));
    w->Load_Attachement_List(true, list);
    ListBox* box = w->lst_attachements();
    ASSERT_EQ(box->rowCount(), 3); // the entry without fields adds no row
    struct Case {
        int row;
        QRgb text, stripe, status;
    } cases[] = {{0, 0xFF9900, 0xEDF3FE, 0xFF544D}, {1, 0x0000FF, 0xFFFFFF, 0xFADA5E}, {2, 0x000000, 0xEDF3FE, 0x006633}};
    for (const Case& c : cases) {
        QTreeWidgetItem* item = box->topLevelItem(c.row);
        EXPECT_EQ(item->foreground(0).color().rgb() & 0xFFFFFF, c.text) << c.row;
        EXPECT_EQ(item->background(3).color().rgb() & 0xFFFFFF, c.stripe) << c.row;
        const QColor status = item->background(4).color();
        EXPECT_EQ(status.rgb() & 0xFFFFFF, c.status) << c.row;
        EXPECT_EQ(status.alpha(), 175) << c.row;
    }
    EXPECT_TRUE(reports.isEmpty());

    // Sorting by "Codex" goes by number: 9 before 10; no number counts as 0.
    box->sortByColumn(2, Qt::AscendingOrder);
    QStringList order;
    for (int r = 0; r < box->rowCount(); ++r)
        order << box->cellText(r, 2);
    EXPECT_EQ(order, QStringList({"x", "9", "10"}));
    EXPECT_EQ(box->topLevelItem(0)->background(0).color().rgb() & 0xFFFFFF, 0xEDF3FEu); // stripes follow
}

// Rows of every record id, on both stripes: opened light and switched to dark while open, they
// look as in a window opened dark, on dark stripes; a text in the appearance's colour (the record
// ids without a colour of their own) is readable on its stripe. With RACESHEET_SHOTS
// set the window is saved there in each state.
TEST_F(ReviewList, RowsSwitchedToDarkWhileOpenLookAsOpenedDarkAndTheirTextIsReadable)
{
    OrderedMap list;
    int n = 0;
    for (const char* recid : {"7", "8", "0", "1", "3", "10", "4", "99"}) {
        const QString key = QString::number(++n);
        list.insert(key, QVariant::fromValue(entry(QLatin1String(recid), key, "3")));
    }
    // The header and the rows: the list's height follows the window's.
    const auto rows = [&] {
        ListBox* box = w->lst_attachements();
        const QRect last = box->visualItemRect(box->topLevelItem(box->rowCount() - 1));
        return box->grab(QRect(0, 0, box->width(), box->viewport()->y() + last.bottom() + 1)).toImage();
    };
    const auto picture = [&] {
        w->Load_Attachement_List(true, list);
        return rows();
    };
    const auto keep = [&](const char* name) {
        const QString shots = qEnvironmentVariable("RACESHEET_SHOTS");
        if (!shots.isEmpty())
            w->grab().save(QDir(shots).filePath(QStringLiteral("review-window-%1.png").arg(QLatin1String(name))));
    };
    QImage light, switched, opened;
    {
        ViewerAppearance lightAppearance(false);
        w->close();
        settle();
        openWindow();
        light = picture();
        keep("light");
        ViewerAppearance dark(true); // the change while the window is open
        QApplication::sendPostedEvents();
        switched = rows();
        keep("switched-dark");
    }
    {
        ViewerAppearance dark(true);
        w->close();
        settle();
        openWindow();
        opened = picture();
        keep("opened-dark");
        ListBox* box = w->lst_attachements();
        const int textRight = box->header()->sectionPosition(4); // the status column has its own colour
        for (int row = 0; row < box->rowCount(); ++row) {
            const QString recid = box->topLevelItem(row)->data(0, Qt::UserRole + 1).toString();
            SCOPED_TRACE(recid.toStdString());
            const bool plain = recid == "7" || recid == "8";
            const QRect r = box->visualItemRect(box->topLevelItem(row)).translated(box->viewport()->pos());
            const QRect text(r.left(), r.top(), textRight - r.left(), r.height());
            for (const QImage* shot : {&switched, &opened}) {
                const QColor stripe = shot->pixelColor(text.left() + 1, text.top() + 1);
                EXPECT_LT(stripe.lightness(), 128) << "a dark stripe";
                if (plain) {
                    EXPECT_GE(strongestContrast(*shot, text, stripe), 4.5) << (shot == &opened ? "opened" : "switched");
                }
            }
        }
    }
    EXPECT_FALSE(light == switched) << "the switch changed nothing";
    EXPECT_TRUE(switched == opened) << "switched to dark while open differs from opened dark";
    EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
}

TEST_F(ReviewList, CodexOrderComparesLeadingNumbers)
{
    struct Case {
        const char *a, *b;
        qint64 order;
    } cases[] = {{"9", "10", -1}, {"10", "9", 1}, {"12a", "12b", 0}, {"abc", "", 0}, {"0012", "12", 0}, {"7", "x", 1}};
    for (const Case& c : cases)
        EXPECT_EQ(win_attachement_review::CodexOrder(QLatin1String(c.a), QLatin1String(c.b)), c.order) << c.a << " " << c.b;
}

TEST_F(ReviewList, AnEntryWithoutAFieldStopsTheFillingAndKeepsTheRowsBeforeIt)
{
    OrderedMap broken = entry("2", "2", "0");
    broken.remove("Status");
    OrderedMap list;
    list.insert("1", QVariant::fromValue(entry("1", "1", "0")));
    list.insert("2", QVariant::fromValue(broken));
    list.insert("3", QVariant::fromValue(entry("3", "3", "0")));
    w->Load_Attachement_List(true, list);
    EXPECT_EQ(w->lst_attachements()->rowCount(), 2);
    EXPECT_EQ(w->lst_attachements()->cellText(1, 2), QStringLiteral("2"));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith(QStringLiteral("win_attachement_review.Load_Attachement_List: ")));
    // A failed query leaves the list as it is.
    w->Load_Attachement_List(false, OrderedMap());
    EXPECT_EQ(w->lst_attachements()->rowCount(), 2);
}

} // namespace

namespace {

TEST_F(ReviewList, ALoadRequestCentresTheOverlayAndLocksTheFilters)
{
    w->can_xml()->setText(QStringLiteral("<old/>"));
    w->txt_answer()->setText(QStringLiteral("old"));
    w->chk_issuesonly()->setChecked(true); // a filter change clears the preview, then requests
    EXPECT_EQ(w->can_xml()->Text(), QStringLiteral(" "));
    EXPECT_TRUE(w->txt_answer()->text().isEmpty());
    EXPECT_EQ(w->rec_listloading()->mapTo(w, QPoint(0, 0)), QPoint(119, 326));
    EXPECT_FALSE(w->rec_listloading()->isHidden());
    EXPECT_FALSE(w->lst_attachements()->isEnabled() || w->cbo_discipline()->isEnabled() || w->txt_codex()->isEnabled()
                 || w->chk_issuesonly()->isEnabled());
    EXPECT_TRUE(w->timer_list()->isActive());
    QElapsedTimer t;
    t.start();
    while ((w->loading() || w->timer_list()->isActive()) && t.elapsed() < 15000)
        QTest::qWait(10);
    EXPECT_TRUE(w->rec_listloading()->isHidden());
    EXPECT_TRUE(w->lst_attachements()->isEnabled() && w->chk_issuesonly()->isEnabled());
}

TEST_F(ReviewList, HandingOverWithoutASelectionLoadsNothingAndEnablesTheButton)
{
    xml.module.state().xml_content = QStringLiteral("<before/>");
    w->lst_attachements()->clearSelection();
    w->lst_attachements_DoublePressed();
    EXPECT_TRUE(w->btn_loadxml()->isEnabled());
    EXPECT_EQ(xml.module.xml_content(), QStringLiteral("<before/>"));
    EXPECT_FALSE(host.calls.contains(QStringLiteral("show main")));
}

// The bars follow the view's ranges as the chosen file changes, without a resize of the window.
// With RACESHEET_SHOTS set the window with both bars is saved there, light and dark.
TEST_F(ReviewList, ScrollBarsShowWhileTheChosenFileNeedsThem)
{
    OrderedMap row = entry("1", "1", "0");
    row.insert("Content", "<Lines>\n" + bigText(200, 400) + "</Lines>\n");
    OrderedMap list;
    list.insert("1", QVariant::fromValue(row));
    list.insert("2", QVariant::fromValue(entry("2", "2", "0"))); // no content: one short line
    w->Load_Attachement_List(true, list);
    QScrollBar* v = w->verticalSB();
    QScrollBar* h = w->horizontalSB();
    const auto choose = [&](int index) {
        w->lst_attachements()->setSelectedRowIndex(index);
        waitForColouring(*w->can_xml());
        settle();
    };
    const QString shots = qEnvironmentVariable("RACESHEET_SHOTS");
    for (const bool dark : {false, true}) {
        if (shots.isEmpty())
            break;
        ViewerAppearance appearance(dark);
        choose(1);
        choose(0);
        w->grab().save(QDir(shots).filePath(QStringLiteral("item1-review-long-%1.png").arg(dark ? "dark" : "light")));
    }

    choose(1);
    choose(0);
    EXPECT_GT(v->maximum(), 0);
    EXPECT_GT(h->maximum(), 0);
    EXPECT_FALSE(v->isHidden());
    EXPECT_FALSE(h->isHidden());
    EXPECT_TRUE(v->isEnabled() && h->isEnabled());
    EXPECT_EQ(h->width(), w->can_xml()->width());
    // The end of the long line and the last lines can be reached.
    h->setValue(h->maximum());
    EXPECT_EQ(w->can_xml()->ScrollPositionX(), h->maximum());
    v->setValue(v->maximum());
    EXPECT_EQ(w->can_xml()->ScrollPosition(), v->maximum());

    choose(1);
    EXPECT_TRUE(v->isHidden());
    EXPECT_TRUE(h->isHidden());
}

// Ctrl+W and Escape close the window as its close box does: the bounds are kept for the next
// opening and the main window comes back.
TEST_F(ReviewList, ControlWAndEscapeCloseTheWindowKeepingItsBounds)
{
    struct Case {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QRect geometry;
    } cases[] = {
        {"Ctrl+W", Qt::Key_W, Qt::ControlModifier, {40, 50, 900, 650}},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, {60, 70, 980, 690}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!w)
            openWindow();
        w->setGeometry(c.geometry);
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        host.calls.clear();
        const QRect frame = w->frameGeometry();
        QPointer<win_attachement_review> window(w);
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w;
        QTest::keyClick(target, c.key, c.modifiers);
        settle();
        EXPECT_TRUE(window.isNull()) << "still open";
        EXPECT_FALSE(review.exists());
        EXPECT_TRUE(host.calls.contains(QStringLiteral("show main")));
        EXPECT_EQ(ClassSettings::ItemText(QStringLiteral("WinAttWidth")), QString::number(frame.width()));
        EXPECT_EQ(ClassSettings::ItemText(QStringLiteral("WinAttHeight")), QString::number(frame.height()));
        EXPECT_EQ(ClassSettings::ItemText(QStringLiteral("WinAttLeft")), QString::number(frame.left()));
        w = window;
    }
}

} // namespace
