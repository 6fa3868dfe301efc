// The wizard shell: Next and Back, the page change, the outputs menu, reset and cancel, and the
// navigation-button state and busy phase.
#include "mainwindow/MainWindowDialogs.h"
#include "mainwindow/pages/ClosingPage.h"
#include "mainwindow/pages/EventDataPage.h"
#include "mainwindow/pages/TimingDevicesPage.h"
#include "mainwindow/win_mainwindow.h"

#include "report/ClassRacesheetCheck.h"
#include "services/ClassLog.h"
#include "services/ErrorReporter.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "widgets/Controls.h"

#include <QApplication>

namespace {
// Button text for pages 0 to 3; page 4 names the save action instead.
const QString kNext = QStringLiteral("&Next");

// Focus a control of a page when that page has been built.
void focusIfBuilt(const ControlRegistry& reg, const QString& name)
{
    // The name is looked up first, so a control that isn't registered leaves the focus where it
    // is. The cast skips registered objects that aren't widgets.
    if (reg.contains(name))
        if (auto* w = dynamic_cast<QWidget*>(reg.object(name)))
            w->setFocus(Qt::OtherFocusReason);
}

// The timing part 1 page keeps runs 3 and 4 when they show, else it shows runs 1 and 2.
void runsOneAndTwoUnlessThreeAndFour(const ControlRegistry& reg)
{
    if (!reg.contains(QStringLiteral("page_Timingpart1")))
        return;
    // Panel 1 holds runs 3 and 4 and is left alone; any other selection goes back to panel 0.
    auto* inner = reg.get<PagePanel>(QStringLiteral("page_Timingpart1"));
    if (inner->selectedPanelIndex() != 1)
        inner->setSelectedPanelIndex(0);
}

bool builtAndVisible(const ControlRegistry& reg, const QString& name)
{
    if (!reg.contains(name))
        return false;
    // isHidden looks at the widget's own state, whereas isVisible would also be false for a
    // control whose page isn't on show. The callers ask about controls on pages not yet opened or
    // already left.
    auto* w = dynamic_cast<QWidget*>(reg.object(name));
    return w && !w->isHidden();
}
}

bool win_mainwindow::hasPage4() const
{
    // Worked out afresh from the sector setting and the competition at each call, so Next on page
    // 2 and Back on page 4 both follow the current values.
    return context_.checker.Has_page4(ClassSettings::ItemText(SettingsKey::sector), context_.session.race.competition);
}

void win_mainwindow::focusSupportSystemsPage()
{
    // The order of the names is the order of preference: the first one built and not hidden gets
    // the focus. When none qualifies, the focus stays as it was.
    for (const char* name : {"cbo_transponder_brand", "cbo_heatstartgates_brand", "cbo_videostart_brand"})
        if (builtAndVisible(registry_, QString::fromLatin1(name))) {
            focusIfBuilt(registry_, QString::fromLatin1(name));
            return;
        }
}

// Moves one page on from the current index, except that page 2 leads to page 4 when hasPage4 is
// false. On page 4 there is no further page, so the same button starts the output.
void win_mainwindow::btn_wizard_continue_ok_Pressed()
{
    try {
        Close_InfoWindow();
        // An earlier "View XML" leaves the view flag on; it is cleared here so that the write on
        // page 4 isn't treated as a preview.
        services_.xml->setView(false);
        switch (page_Racesheet()->selectedPanelIndex()) {
        case 0:
            page_Racesheet()->setSelectedPanelIndex(1);
            focusIfBuilt(registry_, QStringLiteral("cbo_timerA_brand"));
            break;
        case 1:
            page_Racesheet()->setSelectedPanelIndex(2);
            focusSupportSystemsPage();
            break;
        case 2:
            if (hasPage4()) {
                page_Racesheet()->setSelectedPanelIndex(3);
                runsOneAndTwoUnlessThreeAndFour(registry_);
                focusIfBuilt(registry_, QStringLiteral("txt_synctime1"));
            } else {
                page_Racesheet()->setSelectedPanelIndex(4);
                closing().rd_resultA_yes()->setFocus(Qt::OtherFocusReason);
            }
            break;
        case 3:
            page_Racesheet()->setSelectedPanelIndex(4);
            closing().rd_resultA_yes()->setFocus(Qt::OtherFocusReason);
            // Page 3 has been left by now, but grp_run3 still counts as visible unless it was
            // hidden itself, so the button follows the group's own state.
            closing().btn_run3comment()->setVisible(builtAndVisible(registry_, QStringLiteral("grp_run3")));
            break;
        case 4:
            lastPageOutput();
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        context_.errors.report(e, QStringLiteral("win_mainwindow.btn_wizard_continue_ok.Pressed"));
    }
}

// Checks, writes and then offers the email, each step only if the one before succeeded. Exceptions
// go to the handler in btn_wizard_continue_ok_Pressed, the method the log entry names too.
void win_mainwindow::lastPageOutput()
{
    if (!Check_Data(QStringLiteral("XML")))
        return;
    log(ClassLog::DEBUG, QStringLiteral("win_mainwindow.btn_wizard_continue_ok.Pressed"),
        QStringLiteral("All data checked. Start writing XML."));
    if (!services_.xml->Write_XML(form(), 0).saved())
        return;
    const QString codex = eventData().txt_racecodex()->text().trimmed();
    const qint64 emailsend = ClassSettings::Get(SettingsKey::emailsend);
    const qint64 emailsettings = ClassSettings::Get(SettingsKey::emailsettings);
    const qint64 guideline = ClassSettings::Get(SettingsKey::showemailguideline);
    // Without a competition codex the report stays saved and the method ends with no email window
    // and no message.
    if (codex.isEmpty())
        return;
    // With emailsettings at 1, emailsend 1 opens the email window and 0 opens the question. Other
    // combinations open the guideline only while showemailguideline is 0: emailsend 1,
    // emailsettings 0 and showemailguideline 1 open nothing.
    if (emailsend == 1 && emailsettings == 1)
        services_.email->open(EmailWindows::Window::Email);
    else if (emailsend == 0 && emailsettings == 1)
        services_.email->open(EmailWindows::Window::Question);
    else if (guideline == 0)
        services_.email->open(EmailWindows::Window::Guideline);
}

// Reverses the path of Next, so page 4 returns to page 3 only if hasPage4 still holds, else to
// page 2. Page 0 has no case and stays.
void win_mainwindow::btn_back_Pressed()
{
    try {
        Close_InfoWindow();
        switch (page_Racesheet()->selectedPanelIndex()) {
        case 1:
            page_Racesheet()->setSelectedPanelIndex(0);
            eventData().cbo_discipline()->setFocus(Qt::OtherFocusReason);
            break;
        case 2:
            page_Racesheet()->setSelectedPanelIndex(1);
            focusIfBuilt(registry_, QStringLiteral("cbo_timerA_brand"));
            break;
        case 3:
            page_Racesheet()->setSelectedPanelIndex(2);
            focusSupportSystemsPage();
            break;
        case 4:
            if (hasPage4()) {
                runsOneAndTwoUnlessThreeAndFour(registry_);
                page_Racesheet()->setSelectedPanelIndex(3);
                focusIfBuilt(registry_, QStringLiteral("txt_synctime1"));
            } else {
                page_Racesheet()->setSelectedPanelIndex(2);
            }
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        context_.errors.report(e, QStringLiteral("win_mainwindow.btn_back.Pressed"));
    }
}

void win_mainwindow::page_Racesheet_PanelChanged()
{
    try {
        const int page = page_Racesheet()->selectedPanelIndex();
        // Next and Back change only the page index; the button texts and states that go with it
        // are set here.
        Set_NavigationButton(page);
        if (page == 3) {
            if (registry().contains(QStringLiteral("cbo_runs"))) {
                auto* runs = registry().get<PopupMenu>(QStringLiteral("cbo_runs"));
                // The row index starts at 0, so this asks for at least two rows. With fewer, the
                // move menu is left as it is.
                if (runs->lastRowIndex() > 0) {
                    qint64 largest = 0;
                    // Takes the highest tag whatever the row order: tags 1, 4 and 2 give 4. A tag
                    // that isn't a number converts to 0 and can't raise the result.
                    for (int i = 0; i <= runs->lastRowIndex(); ++i)
                        largest = std::max<qint64>(largest, runs->rowTag(i).toLongLong());
                    ShowHide_OptionMoveMenu(true, largest);
                }
            }
        } else {
            ShowHide_OptionMoveMenu(false, 0);
        }
    } catch (const std::exception& e) {
        context_.errors.report(e, QStringLiteral("win_mainwindow.page_Racesheet.PanelChanged"));
    }
}

void win_mainwindow::btn_outputs_MenuSelected(const QString& item)
{
    try {
        Close_InfoWindow();
        // kind is both the argument for Check_Data and the switch for the branches below. The item
        // must match a menu text exactly; anything else returns before any check.
        QString kind, text;
        if (item == QStringLiteral("Save PDF")) {
            kind = QStringLiteral("PDF");
            text = QStringLiteral("All data checked. Start processing PDF.");
        } else if (item == QStringLiteral("View XML")) {
            kind = QStringLiteral("PREVIEW");
            text = QStringLiteral("All data checked. Open XML view.");
        } else if (item == QStringLiteral("Save XML and Email")) {
            kind = QStringLiteral("XML");
            text = QStringLiteral("All data checked. Start writing XML.");
        } else {
            return;
        }
        if (!Check_Data(kind))
            return;
        log(ClassLog::DEBUG, QStringLiteral("win_mainwindow.btn_outputs.MenuSelected"), text);
        if (kind == QStringLiteral("PDF")) {
            SavePDF();
            return;
        }
        // Set on both XML routes, so a save after a preview turns the view off again. The PDF
        // route has returned already and leaves the flag alone.
        services_.xml->setView(kind == QStringLiteral("PREVIEW"));
        const XMLOperation::XmlWriteResult written = services_.xml->Write_XML(form(), 0);
        // A preview ends here whatever the write returned; only a saved XML goes on to the email
        // step.
        if (kind != QStringLiteral("XML") || !written.saved())
            return;
        // Unlike lastPageOutput, this doesn't read the email settings, because the user picked the
        // email entry. The XML is already saved when the codex turns out to be empty.
        if (!eventData().txt_racecodex()->text().trimmed().isEmpty())
            services_.email->open(EmailWindows::Window::Email);
        else
            dialogs_->message(this, QStringLiteral("You can not send the XML to ZEV without a ZEV competition codex."));
    } catch (const std::exception& e) {
        context_.errors.report(e, QStringLiteral("win_mainwindow.btn_outputs.MenuSelected"));
    }
}

void win_mainwindow::btn_reset_Pressed()
{
    Close_InfoWindow();
    // Passes on only the index of the page on show, not those of the other pages.
    ClearFormDataOnPage(page_Racesheet()->selectedPanelIndex());
}

void win_mainwindow::btn_discard_Pressed()
{
    Close_InfoWindow();
    const auto answer = dialogs_->ask(this, QStringLiteral("Are you sure to cancel and close the Racesheet?"),
                                   QStringLiteral("If you don't save the report your entered data will be lost. "),
                                   QStringLiteral("Close"), QStringLiteral("Cancel"));
    // Any answer but Action keeps the program running with the entered data.
    if (answer != MainWindowDialogs::Answer::Action)
        return;
    // Set before quit, so code that runs during the shutdown already finds it at 1.
    exitprog = 1;
    services_.application->quit();
}

// ---- navigation state and busy phase ----

void win_mainwindow::Set_NavigationButton(qint64 page)
{
    try {
        // An index outside 0 to 4 matches no branch and leaves all three buttons unchanged.
        if (page == 0) {
            btn_back()->setEnabled(false);
            btn_wizard_continue_ok()->setText(kNext);
            btn_outputs()->setVisible(false);
        } else if (page >= 1 && page <= 3) {
            btn_back()->setEnabled(true);
            btn_wizard_continue_ok()->setText(kNext);
            btn_outputs()->setVisible(false);
        } else if (page == 4) {
            // Both settings must be 1, the same pair that makes lastPageOutput open the email
            // window directly. With emailsend 0 and emailsettings 1 the text is "Save XML",
            // although a question about email may follow the save.
            const bool mail = ClassSettings::Get(SettingsKey::emailsend) == 1
                && ClassSettings::Get(SettingsKey::emailsettings) == 1;
            btn_wizard_continue_ok()->setText(mail ? QStringLiteral("Save XML and Email") : QStringLiteral("Save XML"));
            btn_back()->setEnabled(true);
            btn_outputs()->setVisible(true);
        }
    } catch (const std::exception& e) {
        context_.errors.report(e, QStringLiteral("win_mainwindow.Set_NavigationButton"));
    }
}

void win_mainwindow::Close_InfoWindow()
{
    try {
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget* w : windows) {
            // The information windows are recognised by object name among the application's
            // top-level widgets. Hidden ones are passed over.
            const QString n = w->objectName();
            if (w->isVisible()
                && (n == QStringLiteral("win_infosync") || n == QStringLiteral("win_infotimerstart")
                    || n == QStringLiteral("win_infophotofinish"))) {
                w->close();
                // All three flags are cleared whichever window matched, and the search ends with
                // the first match. When none is visible, the flags keep their values.
                InformationPopups& popups = timingDevices().informationPopups();
                popups.showinfophoto = 0;
                popups.showinfostart = 0;
                popups.showinfosync = 0;
                return;
            }
        }
    } catch (const std::exception& e) {
        context_.errors.report(e, QStringLiteral("win_mainwindow.Close_InfoWindow"));
    }
}

void win_mainwindow::Disable_Controls()
{
    try {
        // A caller picks the message by setting loading beforehand, as Get_RaceData does with 2.
        // Called while loading is 0, this counts as a database load; values other than 1 to 3 give
        // "Check data...".
        if (loading == 0)
            loading = 2;
        QString text;
        switch (loading.load()) {
        case 1:
            text = QStringLiteral("Initialize application. Please wait...");
            break;
        case 2:
            text = QStringLiteral("Load data from ZEV database...");
            break;
        case 3:
            text = QStringLiteral("Update data from ZEV database...");
            break;
        default:
            text = QStringLiteral("Check data...");
            break;
        }
        dialogs_->showProcessing(text);
    } catch (const std::exception& e) {
        context_.errors.report(e, QStringLiteral("win_mainwindow.Disable_Controls"));
    }
}

void win_mainwindow::Enable_Controls()
{
    try {
        dialogs_->closeProcessing();
        // Back to 0, which ends the busy phase. If a 3 stayed here, the next Disable_Controls
        // without a value of its own would show the update text instead of falling back to 2.
        loading = 0;
    } catch (const std::exception& e) {
        context_.errors.report(e, QStringLiteral("win_mainwindow.Enable_Controls"));
    }
}
