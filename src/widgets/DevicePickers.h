#pragma once
// The device and company pickers shared by the main window and the settings window: brand pop-ups
// filled from the brand list, model pop-ups from a company's models (brand -> model cascade), the
// homologation status of a chosen model and the result-software pop-up. They take any PopupMenu;
// what they need of the windows and the reference lists comes through PickerContext.
// Each operation reports a run-time error under "App.<operation>" and returns normally.
#include "report/ReferenceLists.h"
#include "services/OrderedMap.h"
#include "widgets/PickerState.h"

#include <QList>
#include <QString>

class Canvas;
class ClassLog;
class ClassRacesheetCheck;
class Label;
class PopupMenu;
class QWidget;

class PickerContext {
public:
    // The shared picker state, the log (may be missing) and the report rules (may be missing: a
    // homologation status then fails as a run-time error).
    PickerContext(PickerState& state, ClassLog* log, const ClassRacesheetCheck* checker)
        : state_(state), log_(log), checker_(checker)
    {
    }
    virtual ~PickerContext() = default;
    PickerState& state() const { return state_; }
    ClassLog* log() const { return log_; }
    const ClassRacesheetCheck* checker() const { return checker_; }
    // The main window's form state: 0 editing, 1 opening, 2 lists refreshed, 99 a page cleared.
    virtual qint64 formState() const = 0;
    // The main window's group boxes that hold its device model pop-ups.
    virtual bool isMainDeviceGroup(const QWidget* container) const = 0;
    // The main window's start-clock homologation field, whose enabled state the enabling keeps.
    virtual const QWidget* mainStartClockHomologation() const = 0;
    // The reference-list queries: rebuild a company's model list for the categories; reload the
    // result-software list. True when the list is ready.
    virtual bool setTimingDeviceModel(const QList<qint64>& typeIds, const QString& companyId) = 0;
    virtual bool setResultCompany() = 0;
    // The settings window's open flag (win_settings_open): 1 while it is open.
    virtual qint64 settingsWindowOpen() const = 0;
    // The reference lists the two queries above fill.
    virtual const ReferenceLists& lists() const = 0;
    // The current season, a four-digit year; "" when it cannot be determined.
    virtual QString currentSeason() const;
    // A report file is being loaded into the main window's form.
    virtual bool loadingReport() const { return false; }

private:
    PickerState& state_;
    ClassLog* log_;
    const ClassRacesheetCheck* checker_;
};

namespace DevicePickers {

// Refills a brand pop-up from the brand list and selects the last row whose text is `selected`
// (any letter case), else row 0; cbo_oldindex holds that row when it is selected.
void Load_timingdevicebrand(PickerContext& context, PopupMenu* popup, const QString& selected);

// Brand -> model cascade of one device row: no brand disables the row; otherwise the company's
// model list is rebuilt and the model pop-up refilled with `selectedModel` chosen, then enabled.
void Change_timingdevicemodel(PickerContext& context, const QList<qint64>& typeIds, PopupMenu* brand,
                              PopupMenu* model, const QString& selectedModel, QWidget* serial,
                              QWidget* homologation, QWidget* statusCanvas, QWidget* warningLabel);
// Refills a model pop-up from the group list of typeIds' first code and selects `selectedModel`.
void Load_timingdevicemodel(PickerContext& context, const QList<qint64>& typeIds, PopupMenu* popup, const QString& selectedModel,
                            bool resetIndex);
// Enables or disables a model pop-up with its serial and homologation fields; moves the focus
// while the user edits the form.
void Enable_timingdevicemodel(PickerContext& context, PopupMenu* popup, bool enable, QWidget* serial,
                              QWidget* homologation);

// The homologation number of the chosen model row and, where the sector needs homologated devices
// (always for "_pref_" pop-ups), its status for the current season; no status when the season is
// unknown. A change by hand empties the serial number and focuses it.
void Change_timingdevicehomologation(PickerContext& context, PopupMenu* model, QWidget* serial,
                                     QWidget* homologation, Label* warning, Canvas* status);

// Refills a result-software pop-up: "Select...", the companies, a separator before "Other".
// False only after a run-time error.
bool Load_resultcompany(PickerContext& context, PopupMenu* popup, const QString& selected);

// The specification of a support-device row by the first category code: the word of a transponder,
// decoder or heat-start-gate model into the label and the report; for video (130) the resolution
// and frame-rate pop-ups, enabled with a model and set to the saved defaults while the program
// fills the form or the settings window is open. The words and defaults of the form's own rows go
// into `report` when one is given.
void Change_timingsupportdevicespecification(PickerContext& context, const QList<qint64>& typeIds, PopupMenu* model,
                                             const QList<PopupMenu*>& specPopups, Label* specLabel,
                                             OrderedMap* report = nullptr);
// Append the video resolution / frame-rate rows ("Select ..." with an empty tag first) and select
// row 0.
void Get_Resolutions(PopupMenu* popup);
void Get_Frequencies(PopupMenu* popup);

// The two two-line texts of the status label.
QString expiredText(const QString& season);
QString contactZevText();

}
