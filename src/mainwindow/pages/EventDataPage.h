#pragma once
// Page 1 of the form: event data (sector, date, season, codex, location, category, event,
// gender), the technical delegate, the chief of timing and the timekeeper.
#include "mainwindow/pages/FormPage.h"
#include "services/OrderedMap.h"

#include <QDateTime>

class BevelButton;
class GroupBox;
class Label;
class PopupMenu;
class PushButton;
class TextField;

class EventDataPage : public FormPage {
public:
    using FormPage::FormPage;

    QList<ControlSpec> controls() const override;
    void bind() override;
    void open() override;

    // ---- race selection ----
    // Refill the category / event pop-up from the reference lists of the settings' sector, the
    // choice made before kept; true unless a run-time failure ended it.
    bool Load_Category();
    bool Load_Event();
    void Set_Event();
    void Reset_Event();
    // The race line under the window's title: category, event, gender and codex.
    void Show_Raceinfo();
    void Show_Calendar();
    // The date field (day.month.year) and the application's "now".
    void setDateField(const QDateTime& when);
    // Fills the race and delegate fields from the competition data received from the server; a
    // missing key leaves its field as it was. Ends with the focus where typing goes on.
    void fillFromCompetitionData(const OrderedMap& data);
    // Follows the race: "Get comp. data" once codex, sector and season are given, the TD number
    // for the sectors whose reports carry it. Throws on a run-time error (no settings sector, no
    // checker); the button is decided before.
    void Configure();

    // ---- handlers ----
    void cbo_discipline_SelectionChanged();
    void cbo_category_SelectionChanged();
    void cbo_event_SelectionChanged();
    void cbo_gender_SelectionChanged();
    bool txt_racecodex_KeyDown(const QString& key);
    void txt_racecodex_FocusLost();
    void txt_season_TextChanged();

    // ---- controls ----
    GroupBox* grp_event() const;
    Label* lbl_codex() const;
    Label* lbl_location() const;
    Label* lbl_eventname() const;
    Label* lbl_event() const;
    PopupMenu* cbo_event() const;
    Label* lbl_race_date() const;
    TextField* txt_date() const;
    TextField* txt_racecodex() const;
    TextField* txt_location() const;
    TextField* txt_eventname() const;
    Label* lbl_gender() const;
    Label* lbl_nation() const;
    TextField* txt_nation() const;
    BevelButton* btn_calendar() const;
    Label* lbl_season() const;
    TextField* txt_season() const;
    Label* lbl_category() const;
    PopupMenu* cbo_category() const;
    PopupMenu* cbo_gender() const;
    Label* lbl_NATcodex() const;
    Label* lbl_optional() const;
    TextField* txt_NATracecodex() const;
    PopupMenu* cbo_discipline() const;
    Label* lbl_sector() const;
    PushButton* btn_getcompetitiondata() const;
    GroupBox* grp_technicaldelegate() const;
    TextField* txt_tdnation() const;
    Label* lbl_tdnation() const;
    Label* lbl_tdfirstname() const;
    Label* lbl_tdlastname() const;
    TextField* txt_tdnumber() const;
    Label* lbl_tdnumber() const;
    TextField* txt_tdlastname() const;
    TextField* txt_tdfirstname() const;
    GroupBox* grp_chiefoftiming() const;
    Label* lbl_cotemail() const;
    Label* lbl_cotphonenbr() const;
    TextField* txt_cotnation() const;
    Label* lbl_cotnation() const;
    Label* lbl_cotfirstname() const;
    Label* lbl_cotlastname() const;
    TextField* txt_cotemail() const;
    TextField* txt_cotphonenbr() const;
    TextField* txt_cotfirstname() const;
    TextField* txt_cotlastname() const;
    GroupBox* grp_timekeeper() const;
    TextField* txt_timekeepernation() const;
    Label* lbl_timekeeperemail() const;
    Label* lbl_timekeeperphonenbr() const;
    Label* lbl_timekeepernation() const;
    Label* lbl_timekeeperfirstname() const;
    Label* lbl_timekeeperlastname() const;
    Label* lbl_timekeepercompany() const;
    TextField* txt_timekeepercompany() const;
    TextField* txt_timekeeperlastname() const;
    TextField* txt_timekeeperfirstname() const;
    TextField* txt_timekeeperphonenbr() const;
    TextField* txt_timekeeperemail() const;

private:
    // Selections made while a list is refilled restore the choice already made; they must not
    // start another refill (RefillGuard marks that time).
    struct RefillGuard;
    int refilling_ = 0;
};
