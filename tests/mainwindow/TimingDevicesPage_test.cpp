// The timing-devices page: its controls as laid out, its configuration for the sector and
// competition, and the handlers of its fields, pop-ups, boxes and help buttons.
#include "MainWindowFixture.h"
#include "report/ReportSession.h"

#include "services/ErrorHook.h"
#include "support/TestErrors.h"

#include <QWheelEvent>

namespace {

using Kind = InformationPopups::Kind;

// Stands in for the information pop-ups: opening one sets its flag as the real one does.
struct RecordingPopups : InformationPopups {
    // The kinds now open, in the order they were opened. Tests compare the whole list, so both the
    // members and their order matter.
    QList<Kind> open;
    // One entry for each call of toggle, whether it opened or closed something, so a test can
    // count the presses that got through to the pop-ups.
    QList<Kind> toggles;
    // Returns true when the call closed an open pop-up and false when it opened one. Only opening
    // touches a flag. After a close the flag keeps its 1 until the page itself clears it, and this
    // is what lets the help button test see the page do so.
    bool toggle(Kind kind) override
    {
        toggles << kind;
        // removeOne looks the kind up and takes it out in one step. Its result is true only if an
        // entry was there, so a kind that is not yet open falls through to the opening part below.
        if (open.removeOne(kind))
            return true;
        // Opening adds the kind and then sets one flag. The conditional expression yields the
        // member itself, so the 1 is assigned to showinfostart for TimerStart and to showinfophoto
        // for a kind other than that.
        open << kind;
        (kind == Kind::TimerStart ? showinfostart : showinfophoto) = 1;
        return false;
    }
};

// Gives the tests short ways to reach the timing-devices page of the window w: controls are looked
// up by their registered name, presses are sent straight to a widget, and configure puts sector
// and competition in place before it runs the window's configuration. Settings and session are
// shared state outside the page, so a test sets what it depends on.
class TimingDevicesPageTest : public MainWindowTest {
protected:
    TimingDevicesPage& page() { return w->timingDevices(); }
    // QWidget serves as the common base here, so a single helper reaches labels, fields, pop-ups
    // and canvases alike. Tests that need the members of a particular kind ask the registry for
    // that type instead.
    QWidget* widget(const QString& name) { return w->registry().get<QWidget>(name); }
    // isHidden tells whether the control itself was hidden, while isVisible would also need its
    // parents to be on screen. The check therefore works for a page whose panel is not in front or
    // whose window has not been opened.
    bool shown(const QString& name) { return !widget(name)->isHidden(); }

    // Sends a left button press without a release, delivered before sendEvent returns, so the
    // caller can check the effect on the next line. The position is three pixels inside the
    // target's corner.
    void press(QWidget* target)
    {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(3, 3), target->mapToGlobal(QPointF(3, 3)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        // A press may open the list of a pop-up menu. It is hidden again below so that an open
        // list does not take the events of the steps that follow.
        QCoreApplication::sendEvent(target, &e);
        if (auto* p = dynamic_cast<PopupMenu*>(target))
            p->hidePopup();
    }

    // An information pop-up as the windows of the program are found: a top-level window by name.
    std::unique_ptr<QWidget> openInfoWindow(const char* name)
    {
        // The widget has no parent, which makes it a window of its own. The caller owns it through
        // the returned pointer, and it disappears with the caller's scope, so a loop can make a
        // new one of the same name in each pass.
        auto info = std::make_unique<QWidget>();
        info->setObjectName(QString::fromLatin1(name));
        info->show();
        return info;
    }

    void setting(const char* key, const QVariant& value)
    {
        // An empty map is created only when there are no settings yet. Settings made earlier in
        // the same test stay in place, so several calls add up.
        if (!ClassSettings::ItemsExist())
            ClassSettings::SetItems(OrderedMap{});
        // Replaces the value of the key if the test has set it before, which lets configure be
        // called repeatedly with other sectors.
        ClassSettings::SetItem(QString::fromLatin1(key), value);
    }

    // The page configured for a race, as the event page's choice of a competition does it.
    void configure(const char* sector, const char* competition)
    {
        // The sector goes into the settings and the competition into the session's race. Both have
        // to be in place before the last call, because that call is what brings the page's rows
        // and captions into line with them.
        setting("sector", sector);
        appState().session->race.competition = competition;
        w->EnableDisable_PageControls(2);
    }
};

// ---- construction ----

TEST_F(TimingDevicesPageTest, DeviceRowsAreLaidOutOnTheGrid)
{
    // Row by row: names, caption, tops (label, fields, canvas, warning), tab numbers of the seven
    // controls and which of them show when the page is built ("L B M S H C W").
    struct Row {
        // The seven names follow a fixed order: label, brand, model, serial, homologation, canvas,
        // warning. The column index c used below picks the name, left edge, size, tab number and
        // letter that belong together, so a new row must keep this order.
        QStringList names;
        const char* caption;
        bool grey;
        // Five tops serve seven controls, since the brand, the model and the serial field share
        // fieldTop. The others are kept apart because some rows are uneven: in the first row the
        // label is at 118 and its fields at 122.
        int labelTop, fieldTop, homologationTop, canvasTop, warningTop;
        // The numbers are written out because they are not always consecutive. Timer A Start goes
        // from 130 to 133, leaving 131 and 132 to the two timer start help buttons, and Photo
        // Finish A leaves 221 and 222 free in the same way.
        int tabs[7];
        // One letter for each control that shows, in the column order. A missing letter means
        // hidden, so "C" expects only the canvas and the empty string of the start clock row
        // expects the whole row to be hidden.
        const char* shown;
    } rows[] = {
        {{"lbl_timerA", "cbo_timerA_brand", "cbo_timerA_model", "txt_timerA_serial", "txt_timerA_homologation",
          "can_timerA", "lbl_timerA_warning"},
         "System A Timer (at finish)", false, 118, 122, 122, 122, 118, {110, 111, 112, 113, 114, 115, 116}, "LBMSHCW"},
        {{"lbl_timerB", "cbo_timerB_brand", "cbo_timerB_model", "txt_timerB_serial", "txt_timerB_homologation",
          "can_timerB", "lbl_timerB_warning"},
         "System B Timer (at finish)", false, 147, 147, 147, 147, 144, {120, 121, 122, 123, 124, 125, 126}, "LBMSHCW"},
        {{"lbl_timerAstart", "cbo_timerAstart_brand", "cbo_timerAstart_model", "txt_timerAstart_serial",
          "txt_timerAstart_homologation", "can_timerAstart", "lbl_timerAstart_warning"},
         "Timer A Start (if used)", true, 172, 172, 172, 172, 169, {130, 133, 134, 135, 136, 137, 138}, "LBMSHCW"},
        {{"lbl_timerBstart", "cbo_timerBstart_brand", "cbo_timerBstart_model", "txt_timerBstart_serial",
          "txt_timerBstart_homologation", "can_timerBstart", "lbl_timerBstart_warning"},
         "Timer B Start (if used)", true, 197, 197, 197, 197, 194, {140, 141, 142, 143, 144, 145, 146}, "LBMSHCW"},
        {{"lbl_startdevice1", "cbo_startdevice_brand1", "cbo_startdevice_model1", "txt_startdevice_serial1",
          "txt_startdevice_homologation1", "can_startdevice1", "lbl_startdevice_warning1"},
         "Start Device", false, 222, 222, 222, 223, 219, {150, 151, 152, 153, 154, 155, 156}, "LBMSHCW"},
        {{"lbl_startdevice2", "cbo_startdevice_brand2", "cbo_startdevice_model2", "txt_startdevice_serial2",
          "txt_startdevice_homologation2", "can_startdevice2", "lbl_startdevice_warning2"},
         "Start Device red course", false, 247, 247, 247, 247, 244, {160, 161, 162, 163, 164, 165, 166}, "C"},
        {{"lbl_startclock", "cbo_startclock_brand", "cbo_startclock_model", "txt_startclock_serial",
          "txt_startclock_homologation", "can_startclock", "lbl_startclock_warning"},
         "Start Clock / Beep", false, 272, 272, 272, 272, 269, {170, 171, 172, 173, 174, 175, 176}, ""},
        {{"lbl_finishcellsA1", "cbo_finishcellsA_brand1", "cbo_finishcellsA_model1", "txt_finishcellsA_serial1",
          "txt_finishcellsA_homologation1", "can_finishcellsA1", "lbl_finishcellsA_warning1"},
         "Finish Cells A", false, 297, 297, 296, 296, 294, {180, 181, 182, 183, 184, 185, 186}, "LBMSHCW"},
        {{"lbl_finishcellsB1", "cbo_finishcellsB_brand1", "cbo_finishcellsB_model1", "txt_finishcellsB_serial1",
          "txt_finishcellsB_homologation1", "can_finishcellsB1", "lbl_finishcellsB_warning1"},
         "Finish Cells B", false, 322, 322, 322, 322, 319, {190, 191, 192, 193, 194, 195, 196}, "LBMSHCW"},
        {{"lbl_finishcellsA2", "cbo_finishcellsA_brand2", "cbo_finishcellsA_model2", "txt_finishcellsA_serial2",
          "txt_finishcellsA_homologation2", "can_finishcellsA2", "lbl_finishcellsA_warning2"},
         "Finish Cells A red course", false, 347, 347, 347, 347, 344, {200, 201, 202, 203, 204, 205, 206}, "C"},
        {{"lbl_finishcellsB2", "cbo_finishcellsB_brand2", "cbo_finishcellsB_model2", "txt_finishcellsB_serial2",
          "txt_finishcellsB_homologation2", "can_finishcellsB2", "lbl_finishcellsB_warning2"},
         "Finish Cells B red course", false, 372, 372, 372, 372, 369, {210, 211, 212, 213, 214, 216, 217}, "C"},
        {{"lbl_photopfinishA", "cbo_photofinishA_brand", "cbo_photofinishA_model", "txt_photofinishA_serial",
          "txt_photofinishA_homologation", "can_photofinishA", "lbl_photofinishA_warning"},
         "Photo Finish A (if used)", true, 397, 397, 397, 397, 394, {220, 223, 224, 225, 226, 227, 228}, "CW"},
        {{"lbl_photopfinishB", "cbo_photofinishB_brand", "cbo_photofinishB_model", "txt_photofinishB_serial",
          "txt_photofinishB_homologation", "can_photofinishB", "lbl_photofinishB_warning"},
         "Photo Finish B (if used)", true, 422, 422, 422, 422, 419, {230, 231, 232, 233, 234, 235, 236}, "CW"},
    };
    // Left edges in window coordinates, one for each column. The matching entries of sizes and
    // columns are found under the same index.
    const int lefts[7] = {34, 185, 335, 485, 635, 776, 800};
    const QSize sizes[7] = {{145, 20}, {140, 20}, {140, 20}, {140, 22}, {140, 22}, {21, 21}, {80, 29}};
    const char columns[] = "LBMSHCW";
    QWidget* group = page().grp_HardwareSoftware();
    for (const Row& r : rows) {
        // Spreads the five tops of a row over its seven columns, so that the inner loop can use
        // one index for everything.
        const int tops[7] = {r.labelTop, r.fieldTop, r.fieldTop, r.fieldTop, r.homologationTop, r.canvasTop,
                             r.warningTop};
        for (int c = 0; c < 7; ++c) {
            const QString& name = r.names[c];
            SCOPED_TRACE(name.toStdString());
            QWidget* x = widget(name);
            EXPECT_EQ(x->parentWidget(), group);
            // The table holds window coordinates, but the geometry of a control is relative to its
            // parent, the group at (20, 78). The label of the first row at (34, 118) is therefore
            // expected at (14, 40).
            EXPECT_EQ(x->geometry(), QRect(QPoint(lefts[c], tops[c]) - QPoint(20, 78), sizes[c]));
            EXPECT_EQ(w->registry().entry(name).tabIndex, r.tabs[c]);
            // The letter of the column is looked for in the row's string. For the second start
            // device, "C" gives true at index 5 and false for the other six controls.
            EXPECT_EQ(shown(name), QByteArray(r.shown).contains(columns[c]));
        }
        auto* label = w->registry().get<Label>(r.names[0]);
        EXPECT_EQ(label->text(), QString::fromLatin1(r.caption));
        EXPECT_EQ(label->font().pixelSize(), 12);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), r.grey ? QColor(0x80, 0x80, 0x80) : QColor(Qt::black));
        // Indexes 1 and 2 are the brand and model pop-ups. Both are built without rows, and only
        // the brand can be used at first, hence the comparison with 1.
        for (int c : {1, 2}) {
            auto* popup = w->registry().get<PopupMenu>(r.names[c]);
            EXPECT_EQ(popup->rowCount(), 0);
            EXPECT_EQ(popup->isEnabled(), c == 1) << r.names[c].toStdString();
        }
        // Indexes 3 and 4 are the serial and homologation fields. They are built disabled and
        // empty, so tests that type into them or move the focus there enable them first or find
        // out how they became enabled.
        for (int c : {3, 4}) {
            auto* f = w->registry().get<TextField>(r.names[c]);
            EXPECT_EQ(f->maxLength(), 20);
            EXPECT_FALSE(f->isEnabled());
            EXPECT_EQ(f->text(), QString());
            EXPECT_EQ(f->palette().color(QPalette::Active, QPalette::Base), QColor(Qt::white));
        }
        auto* status = w->registry().get<Canvas>(r.names[5]);
        EXPECT_TRUE(status->backdrop().isNull());
        // The canvas has a tab number like its neighbours but takes no focus, so moving on from a
        // homologation field skips it.
        EXPECT_EQ(status->focusPolicy(), Qt::NoFocus);
        auto* warning = w->registry().get<Label>(r.names[6]);
        EXPECT_EQ(warning->text(), QString());
        EXPECT_TRUE(warning->wordWrap());
        EXPECT_EQ(warning->font().pixelSize(), 10);
        EXPECT_EQ(warning->palette().color(QPalette::WindowText), QColor(0xFF, 0x54, 0x4D));
    }

    // Column headers over the brand, model, serial and homologation columns.
    const char* headers[] = {"lbl_brand", "lbl_model", "lbl_serialnumber", "lbl_homologation"};
    const char* titles[] = {"Brand / Company", "Model", "Serial number", "Homologation"};
    // The headers stand 150 pixels apart, like the columns from 185 to 635. For i = 1 the expected
    // rectangle starts at 185 + 150 - 20 = 315 and 102 - 78 = 24, and the tab number is 101.
    for (int i = 0; i < 4; ++i) {
        auto* h = w->registry().get<Label>(headers[i]);
        EXPECT_EQ(h->text(), QString::fromLatin1(titles[i]));
        EXPECT_EQ(h->geometry(), QRect(185 + 150 * i - 20, 102 - 78, 140, 20));
        EXPECT_EQ(w->registry().entry(headers[i]).tabIndex, 100 + i);
    }
    // Confirms the offset that the expected rectangles above subtract. If the group moved, those
    // rectangles would still match, and this line would be the one to fail.
    EXPECT_EQ(group->mapTo(w->content(), QPoint(0, 0)), QPoint(20, 78));
    // The group sits on panel 1, which is why tests that work with focus or clicks select panel
    // index 1 after opening the window.
    EXPECT_EQ(group->parentWidget(), w->page_Racesheet()->pageAt(1));
}

// Checks the controls outside the device rows against one table: place, tab number, tab stop,
// visibility, enabled state and, where there is one, the text.
TEST_F(TimingDevicesPageTest, HelpButtonsConnectionsAndNotUsedBlockAsLaidOut)
{
    struct Control {
        const char* name;
        QRect rect; // window coordinates
        int tab;
        // A tab number alone does not make a control a stop. Separator6 and the box for System A
        // both have 260, and only the box is a tab stop, so the number still leads to a single
        // control when the focus moves.
        bool tabStop;
        bool shown; // after the window's opening handlers
        bool enabled;
        // A null pointer skips the text check, as for separators and pop-ups. An empty string is a
        // real expectation: the control must have no text.
        const char* caption;
    } controls[] = {
        {"btn_timerstarthelp", {158, 172, 22, 22}, 132, false, false, true, "?"},
        {"btn_timerstarthelp_mac", {159, 180, 24, 24}, 131, true, true, true, ""},
        {"btn_photofinishhelp", {158, 396, 22, 22}, 221, false, false, true, "?"},
        {"btn_photofinishhelp_mac", {159, 405, 24, 24}, 222, true, false, true, ""},
        {"Separator5", {33, 448, 834, 4}, 240, false, true, true, nullptr},
        {"lbl_con_systemA", {185, 452, 140, 20}, 251, false, true, true, "System A"},
        {"lbl_con_systemB", {335, 452, 140, 20}, 253, false, true, true, "System B"},
        {"lbl_con_voicecom", {485, 452, 140, 20}, 264, false, true, true, "Voice communication"},
        {"lbl_connection", {34, 465, 145, 36}, 250, false, true, true,
         "Connection to start device (cable, radio or other)"},
        {"cbo_connectionA", {185, 472, 140, 20}, 252, true, true, true, nullptr},
        {"cbo_connectionB", {335, 472, 140, 20}, 254, true, true, true, nullptr},
        {"cbo_connectionVoice", {485, 472, 140, 20}, 256, true, true, true, nullptr},
        {"Separator6", {33, 503, 834, 4}, 260, false, true, true, nullptr},
        {"chk_systemA_notused", {34, 506, 273, 20}, 260, true, true, true, "System A not used (enter the reason)"},
        {"chk_systemB_notused", {470, 506, 273, 20}, 262, true, true, true, "System B not used (enter the reason)"},
        {"txt_systemA_notused", {34, 526, 400, 90}, 261, true, true, false, ""},
        {"txt_systemB_notused", {470, 526, 400, 90}, 263, true, true, false, ""},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        QWidget* x = widget(c.name);
        // The rectangles are moved into the group's coordinates by the same offset as the device
        // rows: (158, 172) becomes (138, 94), with the size unchanged.
        EXPECT_EQ(x->geometry(), c.rect.translated(-20, -78));
        EXPECT_EQ(w->registry().entry(c.name).tabIndex, c.tab);
        EXPECT_EQ(w->registry().entry(c.name).tabStop, c.tabStop);
        EXPECT_EQ(shown(c.name), c.shown);
        EXPECT_EQ(x->isEnabled(), c.enabled);
        if (!c.caption)
            continue;
        // Labels, buttons and text areas each give their text through a class of their own, so the
        // kind is tried in turn. A control of another kind leaves the text empty, which fails
        // against a caption that has letters.
        QString text;
        if (auto* l = dynamic_cast<QLabel*>(x))
            text = l->text();
        else if (auto* b = dynamic_cast<QAbstractButton*>(x))
            text = b->text();
        else if (auto* a = dynamic_cast<TextArea*>(x))
            text = a->text();
        EXPECT_EQ(text, QString::fromLatin1(c.caption));
    }
    EXPECT_TRUE(page().lbl_connection()->wordWrap());
    EXPECT_FALSE(page().chk_systemA_notused()->isChecked());
    EXPECT_FALSE(page().chk_systemB_notused()->isChecked());
    // Tab in the reason area moves the focus on instead of entering a tab character.
    EXPECT_TRUE(page().txt_systemA_notused()->tabChangesFocus());
    // Among the controls that take the focus, each tab number is one control's.
    EXPECT_EQ(w->registry().tabControls().value(260), page().chk_systemA_notused());
}

// Calls the accessors by name and compares each result with the registry, so an accessor that
// hands out its neighbour's control is found even where the two have the same type.
TEST_F(TimingDevicesPageTest, EveryAccessorReturnsItsOwnControl)
{
    TimingDevicesPage& p = page();
// The macro writes the name once and uses it both as text and as the call, so the two cannot drift
// apart. Each entry holds a function rather than a pointer, which lets the loop call the accessor
// twice.
#define A(name) {#name, [&p]() -> QObject* { return p.name(); }}
    const std::pair<const char*, std::function<QObject*()>> accessors[] = {
        A(grp_HardwareSoftware), A(lbl_brand), A(lbl_model), A(lbl_serialnumber), A(lbl_homologation),
        A(lbl_timerA), A(cbo_timerA_brand), A(cbo_timerA_model), A(txt_timerA_serial), A(txt_timerA_homologation),
        A(can_timerA), A(lbl_timerA_warning), A(lbl_timerB), A(cbo_timerB_brand), A(cbo_timerB_model),
        A(txt_timerB_serial), A(txt_timerB_homologation), A(can_timerB), A(lbl_timerB_warning), A(lbl_timerAstart),
        A(cbo_timerAstart_brand), A(cbo_timerAstart_model), A(txt_timerAstart_serial), A(txt_timerAstart_homologation),
        A(can_timerAstart), A(lbl_timerAstart_warning), A(lbl_timerBstart), A(cbo_timerBstart_brand),
        A(cbo_timerBstart_model), A(txt_timerBstart_serial), A(txt_timerBstart_homologation), A(can_timerBstart),
        A(lbl_timerBstart_warning), A(lbl_startdevice1), A(cbo_startdevice_brand1), A(cbo_startdevice_model1),
        A(txt_startdevice_serial1), A(txt_startdevice_homologation1), A(can_startdevice1),
        A(lbl_startdevice_warning1), A(lbl_startdevice2), A(cbo_startdevice_brand2), A(cbo_startdevice_model2),
        A(txt_startdevice_serial2), A(txt_startdevice_homologation2), A(can_startdevice2),
        A(lbl_startdevice_warning2), A(lbl_startclock), A(cbo_startclock_brand), A(cbo_startclock_model),
        A(txt_startclock_serial), A(txt_startclock_homologation), A(can_startclock), A(lbl_startclock_warning),
        A(lbl_finishcellsA1), A(cbo_finishcellsA_brand1), A(cbo_finishcellsA_model1), A(txt_finishcellsA_serial1),
        A(txt_finishcellsA_homologation1), A(can_finishcellsA1), A(lbl_finishcellsA_warning1), A(lbl_finishcellsB1),
        A(cbo_finishcellsB_brand1), A(cbo_finishcellsB_model1), A(txt_finishcellsB_serial1),
        A(txt_finishcellsB_homologation1), A(can_finishcellsB1), A(lbl_finishcellsB_warning1), A(lbl_finishcellsA2),
        A(cbo_finishcellsA_brand2), A(cbo_finishcellsA_model2), A(txt_finishcellsA_serial2),
        A(txt_finishcellsA_homologation2), A(can_finishcellsA2), A(lbl_finishcellsA_warning2), A(lbl_finishcellsB2),
        A(cbo_finishcellsB_brand2), A(cbo_finishcellsB_model2), A(txt_finishcellsB_serial2),
        A(txt_finishcellsB_homologation2), A(can_finishcellsB2), A(lbl_finishcellsB_warning2), A(lbl_photopfinishA),
        A(cbo_photofinishA_brand), A(cbo_photofinishA_model), A(txt_photofinishA_serial),
        A(txt_photofinishA_homologation), A(can_photofinishA), A(lbl_photofinishA_warning), A(lbl_photopfinishB),
        A(cbo_photofinishB_brand), A(cbo_photofinishB_model), A(txt_photofinishB_serial),
        A(txt_photofinishB_homologation), A(can_photofinishB), A(lbl_photofinishB_warning), A(btn_timerstarthelp),
        A(btn_timerstarthelp_mac), A(btn_photofinishhelp), A(btn_photofinishhelp_mac), A(lbl_con_systemA),
        A(lbl_connection), A(Separator5), A(cbo_connectionA), A(cbo_connectionB), A(cbo_connectionVoice),
        A(lbl_con_systemB), A(chk_systemB_notused), A(chk_systemA_notused), A(txt_systemA_notused),
        A(txt_systemB_notused), A(Separator6), A(lbl_con_voicecom),
    };
#undef A
    // Three checks for each accessor: the object carries the accessor's name, the registry knows
    // the same object under that name, and a second call returns the same pointer rather than a
    // new control.
    for (const auto& [name, get] : accessors) {
        QObject* o = get();
        EXPECT_EQ(o->objectName(), QString::fromLatin1(name));
        EXPECT_EQ(o, w->registry().object(QString::fromLatin1(name)));
        EXPECT_EQ(get(), o) << name;
    }
    // A name registered with a control of another kind is refused, never handed out.
    EXPECT_THROW(w->registry().get<TextField>(QStringLiteral("cbo_timerBstart_brand")), std::bad_cast);
    // The separator exists under this name, so the exception comes from the type asked for and not
    // from an unknown name.
    EXPECT_THROW(w->registry().get<PopupMenu>(QStringLiteral("Separator6")), std::bad_cast);
}

TEST_F(TimingDevicesPageTest, ConnectionPopupsHoldTheirNineRowsAndTakeTheSavedDefaults)
{
    // The order of the rows matters because the settings hold a row index and not a text.
    // Inserting or moving a row would give saved values another meaning.
    const QStringList systems = {"Select ...", "Cable", "Radio", "LAN", "WLAN", "Mobile", "USB", "No connection",
                                 "Other"};
    const QStringList voice = {"Select ...", "Not used", "Cable", "Radio", "LAN", "WLAN", "Mobile", "USB", "Other"};
    // Reads the rows of a pop-up into a list, so that one comparison covers their number, their
    // texts and their order.
    auto rows = [](PopupMenu* m) {
        QStringList r;
        for (int i = 0; i < m->rowCount(); ++i)
            r << m->rowText(i);
        return r;
    };
    EXPECT_EQ(rows(page().cbo_connectionA()), systems);
    EXPECT_EQ(rows(page().cbo_connectionB()), systems);
    EXPECT_EQ(rows(page().cbo_connectionVoice()), voice);
    for (PopupMenu* m : {page().cbo_connectionA(), page().cbo_connectionB(), page().cbo_connectionVoice()})
        EXPECT_EQ(m->selectedRowIndex(), 0);

    // One index, two meanings; missing or out-of-list values leave "Select ...".
    setting("connectionA", qint64(7));
    // The same 7 is stored for both kinds of list. Counting from zero it is "No connection" in the
    // system list, but "USB" in the voice list, which has "Not used" as an extra row near the top.
    setting("connectionvoicecom", qint64(7));
    // The lists have nine rows, so 8 is the last valid index. With 12 the pop-up is expected to
    // stay on row 0.
    setting("connectionB", qint64(12));
    // The settings are written first because this call is what carries them over into the three
    // pop-ups.
    page().selectDefaultConnections();
    EXPECT_EQ(page().cbo_connectionA()->selectedRowText(), QStringLiteral("No connection"));
    EXPECT_EQ(page().cbo_connectionVoice()->selectedRowText(), QStringLiteral("USB"));
    EXPECT_EQ(page().cbo_connectionB()->selectedRowText(), QStringLiteral("Select ..."));
}

TEST_F(TimingDevicesPageTest, StartUpSelectsTheSavedConnections)
{
    // The settings have to exist before the window is opened, since this test makes no call of its
    // own to select the defaults. Index 2 is expected as "Radio", 0 as "Select ..." and 1 in the
    // voice list as "Not used".
    ClassSettings::SetItems(OrderedMap{{"sector", "AL"}, {"connectionA", qint64(2)}, {"connectionB", qint64(0)},
                                       {"connectionvoicecom", qint64(1)}});
    openWindow();
    EXPECT_EQ(page().cbo_connectionA()->selectedRowText(), QStringLiteral("Radio"));
    EXPECT_EQ(page().cbo_connectionB()->selectedRowText(), QStringLiteral("Select ..."));
    EXPECT_EQ(page().cbo_connectionVoice()->selectedRowText(), QStringLiteral("Not used"));
}

// ---- configuration for the sector and competition ----

TEST_F(TimingDevicesPageTest, RowsAndCaptionsFollowSectorAndCompetition)
{
    struct Case {
        const char* sector;
        const char* competition;
        const char* startdevice1; // caption
        const char* startdevice2;
        const char* finishcellsA1;
        const char* finishcellsB1;
        // row1 to photofinish each stand for a group of controls that shows or hides as one. The
        // last two are conditions: homologation rules the whole column, and
        // startdeviceHomologation further limits the start device rows.
        bool row1, row2, startclock, secondCourse, photofinish, startdeviceHomologation, homologation;
    } cases[] = {
        // one course, start device, start clock, photo finish
        {"AL", "DH", "Start device", "Start Device red course", "Finish Cells A", "Finish Cells B",
         true, false, true, false, true, true, true},
        // two courses with a second start device: blue and red course
        {"AL", "PAR", "Start device blue course", "Start device red course", "Finish Cells A blue course",
         "Finish Cells B blue course", true, true, false, true, true, true, true},
        {"SB", "PGS", "Start device blue course", "Start device red course", "Finish Cells A blue course",
         "Finish Cells B blue course", true, true, false, true, true, true, true},
        // qualification and finals start devices
        {"FS", "SXQF", "Start Device Qualification", "Start Device Finals", "Finish Cells A", "Finish Cells B",
         true, true, true, false, true, true, true},
        // a second start device on one course
        {"SS", "A", "Start Device A", "Start Device B", "Finish Cells A", "Finish Cells B",
         true, true, false, false, false, true, true},
        // two courses with one start device and no start device homologation
        {"FS", "DM", "Start device", "Start Device red course", "Finish Cells A blue course",
         "Finish Cells B blue course", true, false, false, true, false, false, true},
        // two courses, neither a second start device nor a start gun
        {"TM", "TSP", "Start device", "Start Device red course", "Finish Cells A blue course",
         "Finish Cells B blue course", true, false, false, true, false, true, true},
        // start gun only, start device needs no homologation
        {"CC", "MS", "Start device", "Start Device red course", "Finish Cells A", "Finish Cells B",
         true, false, false, false, true, false, true},
        {"CC", "SQ", "Start device", "Start Device red course", "Finish Cells A", "Finish Cells B",
         true, false, true, false, true, true, true},
        // a sector without homologation
        {"NK", "MS", "Start device", "Start Device red course", "Finish Cells A", "Finish Cells B",
         true, false, false, false, true, false, false},
        {"NK", "GU", "Start device", "Start Device red course", "Finish Cells A", "Finish Cells B",
         false, false, false, false, true, false, false},
        // no competition chosen
        {"AL", "", "Start device", "Start Device red course", "Finish Cells A", "Finish Cells B",
         false, false, false, false, false, false, true},
    };
    // Homologation field, canvas and warning are left out of the row lists because they depend on
    // more than the row. In the case "FS DM" the first start device row shows while its
    // homologation part does not.
    const QStringList row1 = {"lbl_startdevice1", "cbo_startdevice_brand1", "cbo_startdevice_model1",
                              "txt_startdevice_serial1"};
    const QStringList row2 = {"lbl_startdevice2", "cbo_startdevice_brand2", "cbo_startdevice_model2",
                              "txt_startdevice_serial2"};
    const QStringList clock = {"lbl_startclock", "cbo_startclock_brand", "cbo_startclock_model", "txt_startclock_serial"};
    const QStringList secondCourse = {"lbl_finishcellsA2", "cbo_finishcellsA_brand2", "cbo_finishcellsA_model2",
                                      "txt_finishcellsA_serial2", "lbl_finishcellsB2", "cbo_finishcellsB_brand2",
                                      "cbo_finishcellsB_model2", "txt_finishcellsB_serial2"};
    // Of the two photo finish help buttons only this one follows the competition. Its twin is in
    // the list of controls that stay hidden in all these cases.
    const QStringList photo = {"lbl_photopfinishA", "lbl_photopfinishB", "cbo_photofinishA_brand",
                               "cbo_photofinishB_brand", "cbo_photofinishA_model", "cbo_photofinishB_model",
                               "txt_photofinishA_serial", "txt_photofinishB_serial", "btn_photofinishhelp_mac"};
    const QStringList startdeviceHomologation = {"txt_startdevice_homologation1", "can_startdevice1",
                                                 "lbl_startdevice_warning1"};
    // These controls belong to rows that show in every case, so the homologation flag alone
    // decides about them.
    const QStringList homologationColumn = {
        "lbl_homologation", "txt_timerA_homologation", "txt_timerB_homologation", "txt_timerAstart_homologation",
        "txt_timerBstart_homologation", "txt_finishcellsA_homologation1", "txt_finishcellsB_homologation1",
        "can_finishcellsA1", "can_finishcellsB1", "can_timerA", "can_timerB", "can_timerAstart", "can_timerBstart",
        "lbl_finishcellsA_warning1", "lbl_finishcellsB_warning1", "lbl_timerA_warning", "lbl_timerB_warning",
        "lbl_timerAstart_warning", "lbl_timerBstart_warning"};
    const QStringList alwaysShown = {"cbo_timerA_brand", "txt_timerB_serial", "cbo_timerBstart_model",
                                     "cbo_finishcellsA_brand1", "txt_finishcellsB_serial1"};
    const QStringList neverShown = {"btn_photofinishhelp", "lbl_photofinishA_warning", "lbl_photofinishB_warning",
                                    "txt_photofinishA_homologation", "txt_startclock_homologation", "can_startclock",
                                    "lbl_startclock_warning"};
    // Captures this to reach shown, and adds the control's name to the message, since a failure
    // inside the loop would otherwise not tell which control was wrong.
    auto expectShown = [this](const QStringList& names, bool expected) {
        for (const QString& n : names)
            EXPECT_EQ(shown(n), expected) << n.toStdString();
    };
    // One window for all cases: each configuration starts from the same base state.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sector) + " " + c.competition);
        // The window is reused, so a row shown for one case must be taken away again for the next.
        // "SB PGS" shows the second start device and "FS DM", two cases on, expects it hidden.
        configure(c.sector, c.competition);
        EXPECT_EQ(page().lbl_startdevice1()->text(), QString::fromLatin1(c.startdevice1));
        EXPECT_EQ(page().lbl_startdevice2()->text(), QString::fromLatin1(c.startdevice2));
        EXPECT_EQ(page().lbl_finishcellsA1()->text(), QString::fromLatin1(c.finishcellsA1));
        EXPECT_EQ(page().lbl_finishcellsB1()->text(), QString::fromLatin1(c.finishcellsB1));
        // This caption is the same in all cases. Only the captions of the first finish cell rows
        // switch to the blue course when there are two courses.
        EXPECT_EQ(page().lbl_finishcellsA2()->text(), QStringLiteral("Finish Cells A red course"));
        expectShown(row1, c.row1);
        expectShown(row2, c.row2);
        expectShown(clock, c.startclock);
        expectShown(secondCourse, c.secondCourse);
        expectShown(photo, c.photofinish);
        // All three conditions are needed. "CC MS" fails on the start device's own condition, "NK
        // MS" also on the sector's, and "AL" without a competition on the row itself, although
        // homologation is true there.
        expectShown(startdeviceHomologation, c.row1 && c.startdeviceHomologation && c.homologation);
        expectShown({"txt_startdevice_homologation2", "can_startdevice2", "lbl_startdevice_warning2"},
                    c.row2 && c.startdeviceHomologation && c.homologation);
        // One control of each sort stands for the homologation part of the second course. It shows
        // for "AL PAR" and stays hidden for "AL DH", where homologation is needed but there is
        // only one course.
        expectShown({"txt_finishcellsA_homologation2", "can_finishcellsB2", "lbl_finishcellsA_warning2"},
                    c.secondCourse && c.homologation);
        expectShown(homologationColumn, c.homologation);
        expectShown(alwaysShown, true);
        expectShown(neverShown, false);
    }
}

// Replaces the rules by answers from a table and records the questions. This fixes which answers
// make a further question unnecessary as well as the captions that result.
TEST_F(TimingDevicesPageTest, RuleQuestionsAreAskedInOrderAndNoFurtherThanNeeded)
{
    struct Case {
        const char* what;
        // A rule that is not in this list answers false, so a case names only what is true for it.
        QStringList yes; // rules answering True
        // The full record in order, repeats included. Has_startdeviceB comes up twice when there
        // are two courses: once for the row and again for the captions.
        QStringList asked;
        const char* startdevice1;
        const char* startdevice2;
        bool row2;
    } cases[] = {
        {"second start device, not a single one: no start-gun question",
         {"Has_startdevice", "Has_startdeviceB", "Has_2Courses", "Need_homologation_startdevice", "Need_homologation"},
         {"Has_startdevice", "Has_startclock", "Has_startdeviceB", "Has_different_startdevices_A_B", "Has_2Courses",
          "Has_startdeviceB", "Has_single_startdevice", "Has_photofinish", "Need_homologation_startdevice",
          "Need_homologation"},
         "Start device blue course", "Start device red course", true},
        {"second start device but a single one, no start gun: the captions stay",
         {"Has_startdevice", "Has_startdeviceB", "Has_single_startdevice", "Has_2Courses", "Has_different_startdevices_A_B"},
         {"Has_startdevice", "Has_startclock", "Has_startdeviceB", "Has_different_startdevices_A_B", "Has_2Courses",
          "Has_startdeviceB", "Has_single_startdevice", "Has_startgun", "Has_photofinish",
          "Need_homologation_startdevice", "Need_homologation"},
         "Start Device Qualification", "Start Device Finals", true},
        {"start gun on two courses: the single-start-device question is not asked",
         {"Has_startgun", "Has_2Courses"},
         {"Has_startdevice", "Has_startgun", "Has_startclock", "Has_startdeviceB", "Has_2Courses", "Has_startdeviceB",
          "Has_startgun", "Has_photofinish", "Need_homologation_startdevice", "Need_homologation"},
         "Start device blue course", "Start device red course", true},
        {"one course: no course questions",
         {"Has_startdevice"},
         {"Has_startdevice", "Has_startclock", "Has_startdeviceB", "Has_2Courses", "Has_photofinish",
          "Need_homologation_startdevice", "Need_homologation"},
         "Start device", "Start Device red course", false},
    };
    // Set although the answers come from the test, because a configuration run with an empty
    // settings map ends in a reported error, as ConfigurationErrorIsReportedAndKeepsWhatWasSet
    // shows.
    setting("sector", "AL");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList asked;
        // The function keeps references to asked and c, which live for one pass of the loop. The
        // next pass replaces it before it runs the configuration again.
        page().setRuleAnswers([&](const QString& rule) {
            asked << rule;
            return c.yes.contains(rule);
        });
        w->EnableDisable_PageControls(2);
        // Comparing whole lists catches a question that is missing, extra or out of turn, even
        // when the captions come out the same.
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(page().lbl_startdevice1()->text(), QString::fromLatin1(c.startdevice1));
        EXPECT_EQ(page().lbl_startdevice2()->text(), QString::fromLatin1(c.startdevice2));
        EXPECT_EQ(shown("cbo_startdevice_brand2"), c.row2);
    }
    // Takes the last recording function away. It refers to variables of the loop that no longer
    // exist, so it must not be asked again after this point.
    page().setRuleAnswers({});
}

TEST_F(TimingDevicesPageTest, FilledRedCourseHomologationFieldsAreEnabledAndStaySo)
{
    TextField* a2 = page().txt_finishcellsA_homologation2();
    TextField* b2 = page().txt_finishcellsB_homologation2();
    // Belongs to the second start device row, which "FS DM" does not show. It serves to prove that
    // the check looks at the text and not at whether the row is visible.
    TextField* start2 = page().txt_startdevice_homologation2();
    a2->setText("2103-A");
    b2->setText(" ");
    // One course: the fields are not looked at.
    configure("AL", "DH");
    // The field already holds a number, so only the single course can be the reason why it is
    // still disabled.
    EXPECT_FALSE(a2->isEnabled());
    // Two courses: a number or a blank counts as filled, also in a hidden row; empty stays as it is.
    start2->setText("x");
    // "FS DM" has two courses but no second start device. The finish cell fields are therefore in
    // shown rows and the start device field is in a hidden one, and all three become enabled.
    configure("FS", "DM");
    EXPECT_TRUE(a2->isEnabled());
    EXPECT_TRUE(b2->isEnabled());
    EXPECT_TRUE(start2->isEnabled());
    EXPECT_TRUE(start2->isHidden());
    // Never disabled again by the configuration.
    a2->clear();
    // With the field now empty, the page goes to one course and back to two. Neither run disables
    // it, so the configuration only ever switches these fields on.
    configure("AL", "DH");
    configure("AL", "PAR");
    EXPECT_TRUE(a2->isEnabled());
}

TEST_F(TimingDevicesPageTest, ConfigurationErrorIsReportedAndKeepsWhatWasSet)
{
    QStringList reports;
    // The handler catches what the configuration reports, so the test can read the location. It
    // refers to the local list and is removed again before the list goes out of scope.
    testErrors().handler = [&](const std::exception&, const QString& location) { reports << location; };
    // Starts from two courses so that the reset can be seen: the second finish cell row is showing
    // and the first start device has its blue course caption.
    configure("AL", "PAR");
    // Drops the sector along with the other settings, which makes the next configuration run fail
    // on its way.
    ClassSettings::SetItems(OrderedMap{});
    w->EnableDisable_PageControls(2);
    testErrors().handler = nullptr;
    // Exactly one report is expected, and the call returns normally instead of letting the
    // exception out to the test.
    EXPECT_EQ(reports, QStringList{"win_mainwindow.EnableDisable_PageControls"});
    // The base state was set before the first rule question.
    EXPECT_TRUE(page().lbl_finishcellsA2()->isHidden());
    // The caption was "Start device blue course" before. That it now has the plain text shows the
    // reset took place although the run did not finish.
    EXPECT_EQ(page().lbl_startdevice1()->text(), QStringLiteral("Start device"));
}

// ---- handlers ----

TEST_F(TimingDevicesPageTest, PressOnAnyControlClosesAnOpenInformationPopup)
{
    openWindow();
    w->page_Racesheet()->setSelectedPanelIndex(1);
    // Two courses with a second start device bring the red course rows into view, so that their
    // controls can be among those pressed.
    configure("AL", "PAR");
    // A selection over the kinds of control on the page, the group itself included: labels,
    // canvases, pop-ups, a check box, fields and a text area.
    QStringList names = {"grp_HardwareSoftware", "lbl_brand", "lbl_model", "lbl_serialnumber", "lbl_homologation",
                         "lbl_connection", "lbl_con_systemA", "lbl_con_systemB", "lbl_con_voicecom",
                         "cbo_connectionA", "cbo_connectionVoice", "chk_systemB_notused", "txt_systemA_notused",
                         "lbl_timerA", "can_timerA", "lbl_timerA_warning", "lbl_photopfinishB", "can_photofinishB",
                         "lbl_photofinishB_warning", "lbl_finishcellsB2", "can_finishcellsB2",
                         "lbl_finishcellsB_warning2", "cbo_finishcellsB_brand2", "txt_timerA_serial",
                         "txt_finishcellsB_homologation2", "cbo_timerAstart_model"};
    // These three are built disabled. They are enabled here so that the press meets them in the
    // state in which a user would work with them.
    page().txt_systemA_notused()->setEnabled(true);
    page().txt_timerA_serial()->setEnabled(true);
    page().txt_finishcellsB_homologation2()->setEnabled(true);
    for (const QString& n : names) {
        SCOPED_TRACE(n.toStdString());
        // A new window for each control, because the press before has closed the last one. The
        // test keeps ownership and asks for its visibility afterwards, so closing must not delete
        // it.
        auto info = openInfoWindow("win_infophotofinish");
        // Both flags are raised although only the photo finish window exists. A press has to lower
        // both, whichever window was found.
        page().informationPopups().showinfophoto = 1;
        page().informationPopups().showinfostart = 1;
        QWidget* target = widget(n);
        // A scroll area receives its mouse events on the viewport and not on the frame, so for the
        // text area the press has to go to the inner widget.
        if (auto* area = dynamic_cast<QAbstractScrollArea*>(target))
            target = area->viewport();
        press(target);
        EXPECT_FALSE(info->isVisible());
        EXPECT_EQ(page().informationPopups().showinfophoto, 0);
        EXPECT_EQ(page().informationPopups().showinfostart, 0);
    }
    // The press still reaches the check box.
    QTest::mouseClick(page().chk_systemA_notused(), Qt::LeftButton);
    EXPECT_TRUE(page().chk_systemA_notused()->isChecked());
}

TEST_F(TimingDevicesPageTest, PressOnAPopupRemembersItsRowAndMarksOnlyTheListedOnes)
{
    openWindow();
    w->page_Racesheet()->setSelectedPanelIndex(1);
    // CloseOnly leaves the picker state alone, Remember stores the selected row in cbo_oldindex,
    // and Mark does that and also sets manualChange.
    enum Variant { CloseOnly, Remember, Mark };
    // The variant cannot be told from the kind of pop-up. The Timer A brand is marked while the
    // other brands are only remembered, and the models of Timer A Start and of the second Finish
    // Cells B are remembered without a mark.
    const std::pair<const char*, Variant> popups[] = {
        {"cbo_timerA_brand", Mark},          {"cbo_timerA_model", Mark},
        {"cbo_timerB_brand", Remember},      {"cbo_timerB_model", Mark},
        {"cbo_timerAstart_brand", Remember}, {"cbo_timerAstart_model", Remember},
        {"cbo_timerBstart_brand", Remember}, {"cbo_timerBstart_model", Mark},
        {"cbo_startdevice_brand1", Remember}, {"cbo_startdevice_model1", Mark},
        {"cbo_startdevice_brand2", Remember}, {"cbo_startdevice_model2", Mark},
        {"cbo_startclock_brand", Remember},  {"cbo_startclock_model", Mark},
        {"cbo_finishcellsA_brand1", Remember}, {"cbo_finishcellsA_model1", Mark},
        {"cbo_finishcellsB_brand1", Remember}, {"cbo_finishcellsB_model1", Mark},
        {"cbo_finishcellsA_brand2", Remember}, {"cbo_finishcellsA_model2", Mark},
        {"cbo_finishcellsB_brand2", Remember}, {"cbo_finishcellsB_model2", Remember},
        {"cbo_photofinishA_brand", Remember}, {"cbo_photofinishA_model", Mark},
        {"cbo_photofinishB_brand", Remember}, {"cbo_photofinishB_model", Mark},
        {"cbo_connectionA", CloseOnly},      {"cbo_connectionB", CloseOnly},
        {"cbo_connectionVoice", CloseOnly},
    };
    for (const auto& [name, variant] : popups) {
        SCOPED_TRACE(name);
        auto* m = w->registry().get<PopupMenu>(name);
        // Device pop-ups have no rows yet and get three, so that index 2 exists. The connection
        // pop-ups keep the nine they were built with.
        if (m->rowCount() == 0)
            for (const char* r : {"Select ...", "one", "two"})
                m->addRow(r);
        m->setEnabled(true);
        m->setSelectedRowIndex(2);
        // Set after the row has been chosen, so that only the press can change it. -7 is neither a
        // row nor the -1 used for no selection, so an untouched value can be recognised.
        testPickerState().cbo_oldindex = -7;
        testPickerState().manualChange = false;
        press(m);
        // For the connection pop-ups the -7 must survive. For the others the row chosen above, 2,
        // must have replaced it.
        EXPECT_EQ(testPickerState().cbo_oldindex, variant == CloseOnly ? -7 : 2);
        EXPECT_EQ(testPickerState().manualChange, variant == Mark);
    }
    // A pop-up with nothing selected stores what it reports for no selection.
    page().cbo_timerB_brand()->removeAllRows();
    // Without rows there is no selection, and the -1 is stored as it is instead of being skipped
    // or turned into 0.
    press(page().cbo_timerB_brand());
    EXPECT_EQ(testPickerState().cbo_oldindex, -1);
}

TEST_F(TimingDevicesPageTest, WheelNeverChangesAPopup)
{
    QList<PopupMenu*> popups = page().grp_HardwareSoftware()->findChildren<PopupMenu*>();
    // Thirteen device rows with a brand and a model each make 26, and the three connection pop-ups
    // bring the number to 29. The check keeps the loop from passing on a list that is short or
    // empty.
    ASSERT_EQ(popups.size(), 29);
    for (PopupMenu* m : popups) {
        m->setEnabled(true);
        if (m->rowCount() == 0)
            for (const char* r : {"Select ...", "one", "two"})
                m->addRow(r);
        // Row 1 has a neighbour on either side, so a turn in either direction would have somewhere
        // to go.
        m->setSelectedRowIndex(1);
        int changes = 0;
        // Connected after the row is set, so that the setup is not counted. The count also finds a
        // pop-up that moves and comes back, which the final index alone would miss.
        QObject::connect(m, &PopupMenu::selectionChanged, m, [&changes] { ++changes; });
        // A wheel step is 120 units. The values stand for one step up, one step down and three
        // steps down at once.
        for (int delta : {120, -120, -360}) {
            QWheelEvent e(QPointF(5, 5), m->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(m, &e);
        }
        EXPECT_EQ(m->selectedRowIndex(), 1) << m->objectName().toStdString();
        EXPECT_EQ(changes, 0) << m->objectName().toStdString();
    }
}

TEST_F(TimingDevicesPageTest, ReturnMovesOnLikeTabInEveryFieldAndPopup)
{
    openWindow();
    w->page_Racesheet()->setSelectedPanelIndex(1);
    // This configuration shows the red course rows and the photo finish help button, which are
    // among the controls that the cases start from or lead to.
    configure("AL", "PAR");
    // Disabled controls are skipped when the focus moves. With everything enabled, the next
    // control depends only on tab numbers, tab stops and visibility.
    for (QWidget* x : page().grp_HardwareSoftware()->findChildren<QWidget*>())
        x->setEnabled(true);
    // The targets follow from the tab numbers. After txt_finishcellsB_homologation2 at 214 come a
    // canvas, labels and a help button that is no tab stop, so the focus lands on
    // btn_photofinishhelp_mac at 222.
    struct Case {
        const char* from;
        const char* to;
    } cases[] = {
        {"txt_timerA_serial", "txt_timerA_homologation"},
        {"txt_finishcellsA_homologation2", "cbo_finishcellsB_brand2"},
        // like its twin, the last field of the red-course row passes Return on
        {"txt_finishcellsB_homologation2", "btn_photofinishhelp_mac"},
        {"cbo_timerA_brand", "cbo_timerA_model"},
        {"txt_timerAstart_homologation", "cbo_timerBstart_brand"},
        {"cbo_connectionVoice", "chk_systemA_notused"},
        {"txt_systemA_notused", "chk_systemB_notused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        QWidget* from = widget(c.from);
        from->setFocus();
        // Stops the test here if the control did not take the focus, since the check after the key
        // would then say nothing about Return.
        ASSERT_EQ(QApplication::focusWidget(), from);
        QTest::keyClick(from, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), widget(c.to));
    }
    // The reason area just left gets no line break from it.
    EXPECT_EQ(page().txt_systemA_notused()->text(), QString());
    // Other keys reach the field.
    page().txt_timerB_serial()->setFocus();
    // Twenty-one characters are typed into a field that holds twenty. The X is dropped, the first
    // twenty stay, and reaching the limit does not move the focus on.
    QTest::keyClicks(page().txt_timerB_serial(), QStringLiteral("12345678901234567890X"));
    EXPECT_EQ(page().txt_timerB_serial()->text(), QStringLiteral("12345678901234567890"));
    EXPECT_EQ(QApplication::focusWidget(), page().txt_timerB_serial());
}

TEST_F(TimingDevicesPageTest, NotUsedBoxEnablesItsReasonAndKeepsTheText)
{
    openWindow();
    w->page_Racesheet()->setSelectedPanelIndex(1);
    CheckBox* a = page().chk_systemA_notused();
    TextArea* reason = page().txt_systemA_notused();
    a->setFocus();
    // Checking the box enables the reason area and puts the focus into it, so the reason can be
    // typed straight away.
    QTest::mouseClick(a, Qt::LeftButton);
    EXPECT_TRUE(reason->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), reason);
    QTest::keyClicks(reason, QStringLiteral("power failure"));
    // The second click takes the check mark away. The area is disabled again but its text is kept,
    // so a box cleared by mistake does not cost the reason already written.
    QTest::mouseClick(a, Qt::LeftButton);
    EXPECT_FALSE(reason->isEnabled());
    EXPECT_EQ(reason->text(), QStringLiteral("power failure"));
    // The reason area is no longer enabled, so the focus goes on to the box of System B. Getting
    // the focus neither checks that box nor enables its reason.
    EXPECT_EQ(QApplication::focusWidget(), page().chk_systemB_notused());
    EXPECT_FALSE(page().chk_systemB_notused()->isChecked());
    EXPECT_FALSE(page().txt_systemB_notused()->isEnabled());

    // Set by code (a report read, the page cleared): the same rule, no focus moves while loading.
    w->loading = 1;
    // While loading is set, a change made by code still enables or disables the reason area. Only
    // the focus step is left out, so filling in the page does not pull the focus from control to
    // control.
    page().chk_systemB_notused()->setChecked(true);
    EXPECT_TRUE(page().txt_systemB_notused()->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), page().chk_systemB_notused());
    page().chk_systemB_notused()->setChecked(false);
    EXPECT_FALSE(page().txt_systemB_notused()->isEnabled());
    w->loading = 0;
}

TEST_F(TimingDevicesPageTest, ConnectionChoiceMovesOnExceptWhileLoading)
{
    openWindow();
    w->page_Racesheet()->setSelectedPanelIndex(1);
    page().cbo_connectionA()->setFocus();
    // Choosing a row moves the focus from one connection to the next: index 2 is "Radio", and the
    // System B pop-up has the focus afterwards.
    page().cbo_connectionA()->setCurrentIndex(2);
    EXPECT_EQ(page().cbo_connectionA()->selectedRowText(), QStringLiteral("Radio"));
    EXPECT_EQ(QApplication::focusWidget(), page().cbo_connectionB());
    // Back to "Select ..." is a choice like any other.
    page().cbo_connectionB()->setCurrentIndex(0);
    // Index 3 is "LAN". The choice hands the focus from System B to the voice pop-up.
    page().cbo_connectionB()->setCurrentIndex(3);
    EXPECT_EQ(QApplication::focusWidget(), page().cbo_connectionVoice());
    w->loading = 1;
    // The row is still selected while loading, but the focus stays where it is instead of going on
    // to the boxes below.
    page().cbo_connectionVoice()->setSelectedRowIndex(1);
    EXPECT_EQ(QApplication::focusWidget(), page().cbo_connectionVoice());
    w->loading = 0;
}

TEST_F(TimingDevicesPageTest, TypingClearsWarningColours)
{
    // Gives the field its warning colours through the window's own method. The change of text that
    // follows has to bring back both white background and black text.
    w->Set_Textfield_Warning(page().txt_photofinishA_serial());
    page().txt_photofinishA_serial()->setText("1");
    EXPECT_EQ(page().txt_photofinishA_serial()->palette().color(QPalette::Active, QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(page().txt_photofinishA_serial()->palette().color(QPalette::Active, QPalette::Text), QColor(Qt::black));
    // The text area gets its background set directly, so only the background is compared after the
    // text changes.
    ControlFactory::setBackColour(page().txt_systemB_notused(), QColor(0xFF, 0xE9, 0x71));
    page().txt_systemB_notused()->setText("x");
    EXPECT_EQ(page().txt_systemB_notused()->palette().color(QPalette::Active, QPalette::Base), QColor(Qt::white));
}

TEST_F(TimingDevicesPageTest, HelpButtonsToggleTheirPopupAndClearItsFlagOnClose)
{
    openWindow();
    w->page_Racesheet()->setSelectedPanelIndex(1);
    auto popups = std::make_unique<RecordingPopups>();
    // The page takes over ownership with the move below, so a plain pointer is kept for reading
    // the record. It is valid as long as the page keeps this object.
    RecordingPopups* rec = popups.get();
    page().setInformationPopups(std::move(popups));
    // Both flags start from 0, so a 1 seen later comes from a press in this test.
    page().informationPopups().showinfostart = 0;
    page().informationPopups().showinfophoto = 0;
    // A further information window that neither button belongs to. It must still be visible after
    // both help buttons have been pressed, unlike after a press on another control of the page.
    auto sync = openInfoWindow("win_infosync");

    QTest::mouseClick(page().btn_timerstarthelp_mac(), Qt::LeftButton);
    EXPECT_EQ(rec->open, QList<Kind>{Kind::TimerStart});
    EXPECT_EQ(page().informationPopups().showinfostart, 1);
    // The photo-finish pop-up opens beside it; neither press closes another kind.
    page().btn_photofinishhelp_mac()->setVisible(true);
    // The button is shown by hand first because it is hidden after the window opens and no
    // competition is configured here.
    QTest::mouseClick(page().btn_photofinishhelp_mac(), Qt::LeftButton);
    EXPECT_EQ(rec->open, (QList<Kind>{Kind::TimerStart, Kind::PhotoFinish}));
    EXPECT_TRUE(sync->isVisible());
    // The twin closes what the other opened, and the closed pop-up no longer counts as shown.
    page().btn_timerstarthelp_Pressed();
    // The handler of the twin is called directly because that button is hidden. Both buttons
    // toggle the same kind, so the pop-up opened by the first is closed by the second.
    EXPECT_EQ(rec->open, QList<Kind>{Kind::PhotoFinish});
    // The recording pop-ups leave the flag at 1 when they close, so a 0 here shows that the page
    // clears it. The photo finish flag checked next must stay untouched.
    EXPECT_EQ(page().informationPopups().showinfostart, 0);
    EXPECT_EQ(page().informationPopups().showinfophoto, 1);
    page().btn_photofinishhelp_Pressed();
    EXPECT_TRUE(rec->open.isEmpty());
    EXPECT_EQ(page().informationPopups().showinfophoto, 0);
    page().btn_photofinishhelp_mac_Pressed();
    // After a close, the next press opens the pop-up again, so the page holds no leftover state
    // that would swallow it.
    EXPECT_EQ(rec->open, QList<Kind>{Kind::PhotoFinish});
    // Two clicks and three direct calls make five. Each press passes on exactly one toggle,
    // whether it opens or closes.
    EXPECT_EQ(rec->toggles.size(), 5);
}

} // namespace
