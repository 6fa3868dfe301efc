// "Reset page" on the real window: every input of the page shown goes back to its empty state,
// the other pages keep what was typed, and the form's handlers see the clearing state meanwhile.
#include "CleanReportFixture.h"

#include "mainwindow/pages/ClosingPage.h"
#include "mainwindow/pages/TimingPage.h"
#include "services/ErrorHook.h"
#include "support/TestErrors.h"

#include <set>

namespace {

// What a control holds, as text, to compare before and after.
QString state(QWidget* c)
{
    QString s = QStringLiteral("%1%2 ").arg(c->isEnabled() ? "e" : "-", c->isHidden() ? "h" : "v");
    if (auto* f = qobject_cast<QLineEdit*>(c))
        return s + f->text();
    if (auto* a = dynamic_cast<TextArea*>(c))
        return s + a->text();
    if (auto* m = dynamic_cast<PopupMenu*>(c))
        return s + QStringLiteral("%1/%2").arg(m->currentIndex()).arg(m->count());
    if (auto* b = qobject_cast<QAbstractButton*>(c))
        return s + (b->isChecked() ? "on" : "off");
    if (auto* l = dynamic_cast<ListBox*>(c))
        return s + QString::number(l->rowCount());
    if (auto* l = qobject_cast<QLabel*>(c))
        return s + l->text();
    if (auto* p = dynamic_cast<Canvas*>(c))
        return s + (p->backdrop().isNull() ? "" : "picture");
    return s;
}

class PageResetTest : public CleanReportTest {
protected:
    void SetUp() override
    {
        CleanReportTest::SetUp();
        errors.clear();
        testErrors().handler = [this](const std::exception& e, const QString& where) {
            errors << where + ": " + QString::fromUtf8(e.what());
        };
    }
    void TearDown() override
    {
        testErrors().handler = nullptr;
        CleanReportTest::TearDown();
    }

    QStringList errors;
    QWidget* control(const QString& name) const { return dynamic_cast<QWidget*>(w->registry().object(name)); }

    // The controls inside page `page` of the wizard.
    QStringList controlsOn(int page) const
    {
        QStringList names;
        QWidget* panel = w->page_Racesheet()->pageAt(page);
        for (const QString& n : w->registry().names())
            if (QWidget* c = control(n); c && panel->isAncestorOf(c))
                names << n;
        return names;
    }

    QMap<QString, QString> snapshot() const
    {
        QMap<QString, QString> m;
        for (const QString& n : w->registry().names())
            if (QWidget* c = control(n))
                m.insert(n, state(c));
        return m;
    }

    // The clean report, and on top of it what it leaves empty: every empty text, every check box
    // and one answer of each radio pair, status pictures and warnings, a missed time, the closing
    // page's entry row enabled.
    void fillEverything()
    {
        cleanReportOnLastPage();
        const QPixmap picture(8, 8);
        for (int page = 0; page < 5; ++page)
            for (const QString& n : controlsOn(page)) {
                QWidget* c = control(n);
                if (auto* f = qobject_cast<QLineEdit*>(c); f && f->text().isEmpty())
                    f->setText(QStringLiteral("7"));
                else if (auto* a = dynamic_cast<TextArea*>(c); a && a->text().isEmpty())
                    a->setPlainText(QStringLiteral("seven"));
                else if (auto* b = dynamic_cast<CheckBox*>(c))
                    b->setChecked(true);
                else if (auto* l = dynamic_cast<Label*>(c); l && n.contains(QLatin1String("_warning")))
                    l->setText(QStringLiteral("expired"));
                else if (auto* p = dynamic_cast<Canvas*>(c))
                    p->setBackdrop(picture);
            }
        for (const char* r : {"rd_delayed_startdoor_used_yes", "rd_resultA_no", "rd_verifyZEVrules_yes"})
            w->form().setChecked(r, true);
        w->closing().lst_missed()->addRow({"1", "17", "Batteries", "", "Manual"});
        for (const char* n : {"txt_missedBIB", "cbo_missedRun", "txt_otherreasons", "cbo_whynotusedsystemA",
                              "cbo_datasource", "btn_add", "btn_deleterow"})
            control(n)->setEnabled(true);
        w->form().setSelectedIndex("cbo_runs", w->timing().cbo_runs()->count() - 1); // every run shown
    }
};

// The empty state of one control of page `page`, as the reset leaves it; false when the control
// is not an input the reset empties (captions, buttons, groups).
bool expectEmpty(int page, const QString& n, QWidget* c, const QString& today)
{
    const auto name = [&](const char* x) { return n == QLatin1String(x); };
    if (auto* f = qobject_cast<QLineEdit*>(c)) {
        EXPECT_EQ(f->text(), name("txt_date") ? today : QString()) << n.toStdString();
        return true;
    }
    if (auto* a = dynamic_cast<TextArea*>(c)) {
        EXPECT_EQ(a->text(), QString()) << n.toStdString();
        return true;
    }
    if (auto* m = dynamic_cast<PopupMenu*>(c)) {
        if (page == 1 && n.contains(QLatin1String("_model")))
            EXPECT_EQ(m->count(), 0) << n.toStdString();
        else
            EXPECT_EQ(m->currentIndex(), m->count() ? 0 : -1) << n.toStdString();
        return true;
    }
    if (auto* b = qobject_cast<QAbstractButton*>(c); b && b->isCheckable()) {
        EXPECT_FALSE(b->isChecked()) << n.toStdString();
        return true;
    }
    if (auto* l = dynamic_cast<ListBox*>(c)) {
        EXPECT_EQ(l->rowCount(), 0) << n.toStdString();
        return true;
    }
    if (auto* l = dynamic_cast<Label*>(c); l && n.contains(QLatin1String("_warning"))) {
        EXPECT_EQ(l->text(), QString()) << n.toStdString();
        return true;
    }
    if (auto* p = dynamic_cast<Canvas*>(c); p && page == 1) {
        EXPECT_TRUE(p->backdrop().isNull()) << n.toStdString();
        EXPECT_EQ(p->property("picture").toString(), QString()) << n.toStdString();
        return true;
    }
    return false;
}

TEST_F(PageResetTest, ResetPageEmptiesThePageShownAndNoOther)
{
    const struct Case {
        int page;
        QStringList kept;     // inputs of the page the reset leaves as they were
        QStringList disabled; // inputs the reset disables
        QStringList hidden;   // groups the reset hides
        QStringList cascade;  // controls outside the page that the page's own handlers change
    } cases[] = {
        {0, {"cbo_discipline"}, {}, {}, {"lbl_forcodex"}},
        {1,
         {"txt_startclock_homologation", "can_startclock", "lbl_startclock_warning", "txt_photofinishA_homologation",
          "can_photofinishA", "lbl_photofinishA_warning", "txt_photofinishB_homologation", "can_photofinishB",
          "lbl_photofinishB_warning"},
         {}, {}, {}},
        {2, {}, {}, {}, {}},
        {3, {"cbo_runs"}, {}, {"grp_run2", "grp_run4"}, {}},
        {4, {"txt_otherreasons"},
         {"txt_missedBIB", "cbo_missedRun", "txt_otherreasons", "cbo_whynotusedsystemA", "cbo_datasource", "btn_add",
          "btn_deleterow"},
         {}, {}},
    };
    const QDate d = QDate::currentDate();
    const QString today = QStringLiteral("%1.%2.%3").arg(d.day()).arg(d.month()).arg(d.year());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page);
        fillEverything();
        const QStringList onPage = controlsOn(c.page);
        std::set<qint64> openSeen;
        QList<QMetaObject::Connection> watches;
        for (const QString& n : onPage)
            if (auto* f = qobject_cast<QLineEdit*>(control(n)))
                watches << QObject::connect(f, &QLineEdit::textChanged, [&] { openSeen.insert(w->open); });
        w->page_Racesheet()->setSelectedPanelIndex(c.page);
        const QMap<QString, QString> before = snapshot();

        w->btn_reset()->click();

        for (const auto& watch : watches)
            QObject::disconnect(watch);
        EXPECT_EQ(errors.join("; ").toStdString(), "");
        EXPECT_EQ(openSeen, std::set<qint64>{99});
        EXPECT_EQ(w->open, 0);
        EXPECT_EQ(w->page_Racesheet()->selectedPanelIndex(), c.page);
        const QMap<QString, QString> after = snapshot();
        int emptied = 0;
        for (const QString& n : onPage) {
            if (c.kept.contains(n)) {
                EXPECT_EQ(state(control(n)).mid(3).toStdString(), before[n].mid(3).toStdString()) << n.toStdString();
            } else if (expectEmpty(c.page, n, control(n), today))
                ++emptied;
            if (c.disabled.contains(n)) {
                EXPECT_FALSE(control(n)->isEnabled()) << n.toStdString();
            }
            if (c.hidden.contains(n)) {
                EXPECT_TRUE(control(n)->isHidden()) << n.toStdString();
            }
        }
        EXPECT_GT(emptied, 0);
        // Other pages keep their values; what they show may follow the emptied event.
        const auto value = [](const QString& s) { return (s.left(1) + s.mid(3)).toStdString(); };
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            if (!onPage.contains(it.key()) && !c.cascade.contains(it.key())) {
                EXPECT_EQ(value(after[it.key()]), value(it.value())) << it.key().toStdString();
            }
        TearDown(); // a new window for the next page
        SetUp();
    }
}

// A failure half-way is reported under the method's name; what was emptied stays emptied, the
// rest keeps its values, and the form is ready for the user again.
TEST_F(PageResetTest, AFailureStopsTheClearingAndLeavesTheFormReady)
{
    fillEverything();
    w->page_Racesheet()->setSelectedPanelIndex(0);
    const QMap<QString, QString> before = snapshot();
    // Thrown from our own code: an exception through the widgets' signal code would unwind frames
    // built without exception support.
    w->setClearingClock([]() -> QDateTime { throw std::runtime_error("no clock"); });
    w->btn_reset()->click();
    w->setClearingClock(&QDateTime::currentDateTime);
    EXPECT_EQ(errors, QStringList{"win_mainwindow.ClearFormDataOnPage: no clock"});
    EXPECT_EQ(w->open, 0);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(PageResetTest, PagesOutsideTheFormClearNothingAndLeaveTheFormReady)
{
    fillEverything();
    const QMap<QString, QString> before = snapshot();
    for (const qint64 page : {qint64(-1), qint64(5)}) {
        w->open = 1;
        w->ClearFormDataOnPage(page);
        EXPECT_EQ(w->open, 0) << page;
    }
    EXPECT_EQ(snapshot(), before);
}

} // namespace
