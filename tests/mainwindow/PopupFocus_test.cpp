// The form's pop-up menus and the keyboard: Return moves on as Tab does, a choice in the open
// list moves on, and browsing a closed pop-up with the keys keeps the focus where it is.
#include "MainWindowFixture.h"

#include <QAbstractItemView>

namespace {

struct PopupCase {
    const char* name;
    bool movesOnChoice; // a choice in its list moves the focus on
};

// Every pop-up menu of the main window; all of them move on at Return and Enter.
const PopupCase kPopups[] = {
    // event data
    {"cbo_discipline", true}, {"cbo_category", true}, {"cbo_event", true}, {"cbo_gender", true},
    // timing devices: brand and model of the thirteen device rows, the three connections
    {"cbo_timerA_brand", true}, {"cbo_timerA_model", true}, {"cbo_timerB_brand", true}, {"cbo_timerB_model", true},
    {"cbo_timerAstart_brand", true}, {"cbo_timerAstart_model", true}, {"cbo_timerBstart_brand", true},
    {"cbo_timerBstart_model", true}, {"cbo_startdevice_brand1", true}, {"cbo_startdevice_model1", true},
    {"cbo_startdevice_brand2", true}, {"cbo_startdevice_model2", true}, {"cbo_startclock_brand", true},
    {"cbo_startclock_model", true}, {"cbo_finishcellsA_brand1", true}, {"cbo_finishcellsA_model1", true},
    {"cbo_finishcellsB_brand1", true}, {"cbo_finishcellsB_model1", true}, {"cbo_finishcellsA_brand2", true},
    {"cbo_finishcellsA_model2", true}, {"cbo_finishcellsB_brand2", true}, {"cbo_finishcellsB_model2", true},
    {"cbo_photofinishA_brand", true}, {"cbo_photofinishA_model", true}, {"cbo_photofinishB_brand", true},
    {"cbo_photofinishB_model", true}, {"cbo_connectionA", true}, {"cbo_connectionB", true},
    {"cbo_connectionVoice", true},
    // support systems
    {"cbo_transponder_brand", true}, {"cbo_transponder_model", true}, {"cbo_transponder_decoder_brand", true},
    {"cbo_transponder_decoder_model", true}, {"cbo_heatstartgates_brand", true}, {"cbo_heatstartgates_model", true},
    {"cbo_videostart_brand", true}, {"cbo_videostart_model", true}, {"cbo_videostart_resolution", true},
    {"cbo_videostart_frequency", true}, {"cbo_videofinish_brand", true}, {"cbo_videofinish_model", true},
    {"cbo_videofinish_resolution", true}, {"cbo_videofinish_frequency", true}, {"cbo_software_brand", true},
    // timing: the run selector moves on at Return only
    {"cbo_runs", false},
    // closing
    {"cbo_whynotusedsystemA", true}, {"cbo_datasource", true}, {"cbo_missedRun", true},
};

class PopupFocusTest : public MainWindowTest {
protected:
    PopupMenu* popup(const char* name) { return w->registry().get<PopupMenu>(QString::fromLatin1(name)); }

    // Shows the form page that holds the control, and the control itself.
    void bringUp(QWidget* c)
    {
        PagePanel* panel = w->page_Racesheet();
        for (int i = 0; i < panel->count(); ++i)
            if (panel->widget(i)->isAncestorOf(c))
                panel->setSelectedPanelIndex(i);
        c->setVisible(true);
        c->setEnabled(true);
        c->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), c);
    }

    // A row to choose: another than the selected one, not a prompt and not "Other", which opens
    // a window of its own.
    static int otherRow(PopupMenu* m)
    {
        for (int r = 0; r < m->rowCount(); ++r) {
            const QString t = m->rowText(r);
            if (r != m->selectedRowIndex() && !t.isEmpty() && !t.startsWith(QLatin1String("Select"))
                && !t.startsWith(QLatin1String("Other")))
                return r;
        }
        m->addRow(QStringLiteral("a row"));
        return m->lastRowIndex();
    }

    // Picks the row in the opened list as the user does: the list's cursor to it, then Return.
    static void chooseInList(PopupMenu* m, int row)
    {
        m->showPopup();
        QAbstractItemView* list = m->view();
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 2000));
        list->setCurrentIndex(m->model()->index(row, m->modelColumn()));
        QTest::keyClick(list, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isVisible(); }, 2000));
    }
};

TEST_F(PopupFocusTest, ReturnAndEnterOnEveryPopUpMoveTheFocusOn)
{
    openWindow();
    for (const auto& c : kPopups) {
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            SCOPED_TRACE(std::string(c.name) + (key == Qt::Key_Return ? " Return" : " Enter"));
            PopupMenu* m = popup(c.name);
            bringUp(m);
            QTest::keyClick(m, key);
            EXPECT_NE(QApplication::focusWidget(), m);
            EXPECT_FALSE(m->view()->isVisible());
        }
    }
}

TEST_F(PopupFocusTest, AChoiceInTheOpenListMovesTheFocusOn)
{
    openWindow();
    for (const auto& c : kPopups) {
        SCOPED_TRACE(c.name);
        PopupMenu* m = popup(c.name);
        bringUp(m);
        int changes = 0;
        QObject::connect(m, &PopupMenu::selectionChanged, m, [&] { ++changes; });
        chooseInList(m, otherRow(m));
        EXPECT_GE(changes, 1);
        if (c.movesOnChoice)
            EXPECT_NE(QApplication::focusWidget(), m);
        else
            EXPECT_EQ(QApplication::focusWidget(), m);
    }
}

TEST_F(PopupFocusTest, KeysOnAClosedPopUpBrowseWithoutMovingOn)
{
    openWindow();
    PopupMenu* m = w->timingDevices().cbo_connectionA();
    ASSERT_GE(m->rowCount(), 3);
    int changes = 0;
    QObject::connect(m, &PopupMenu::selectionChanged, m, [&] { ++changes; });
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Space}) {
        SCOPED_TRACE(int(key));
        m->setSelectedRowIndex(1);
        bringUp(m);
        changes = 0;
        QTest::keyClick(m, key);
        // The list opens on the selected row; nothing is chosen yet.
        EXPECT_TRUE(m->view()->isVisible());
        EXPECT_EQ(m->selectedRowIndex(), 1);
        EXPECT_EQ(changes, 0);
        EXPECT_TRUE(QApplication::focusWidget() == m || QApplication::focusWidget() == m->view());
        // Browsing the open list and choosing with Return moves on.
        QTest::keyClick(m->view(), Qt::Key_Down);
        QTest::keyClick(m->view(), Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m->view()->isVisible(); }, 2000));
        EXPECT_EQ(m->selectedRowIndex(), 2);
        EXPECT_EQ(changes, 1);
        EXPECT_NE(QApplication::focusWidget(), m);
    }

    // A typed letter still selects the row it starts, and the next letters stay in the pop-up.
    m->setSelectedRowIndex(0);
    bringUp(m);
    changes = 0;
    const QString text = m->rowText(2);
    QTest::keyClicks(m, text.left(1).toLower());
    EXPECT_EQ(m->selectedRowText().left(1), text.left(1));
    EXPECT_GE(changes, 1);
    EXPECT_EQ(QApplication::focusWidget(), m);
    EXPECT_FALSE(m->view()->isVisible());
}

} // namespace
