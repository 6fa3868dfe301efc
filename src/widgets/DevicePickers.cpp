/*
 * Fills the pop-up menus for timing device brands, models, result software companies and video
 * settings, and keeps the fields that depend on them in step. A chosen brand leads to
 * Change_timingdevicemodel, which reloads the models and enables their menu. Each model row
 * carries a comma-separated tag, which Change_timingdevicehomologation splits and compares with
 * the season to set the number, the warning and the status picture. Assigning a row raises
 * selectionChanged even if the index stays the same, so connected handlers can run in the middle
 * of these functions; shared state such as cbo_oldindex must be right before that. Functions that
 * take a PickerContext catch standard exceptions and pass them to reportError.
 */
#include "widgets/DevicePickers.h"

#include "report/ClassRacesheetCheck.h"
#include "services/AppResources.h"
#include "services/ClassLog.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "services/Season.h"
#include "widgets/Controls.h"

#include <QLineEdit>
#include <stdexcept>

QString PickerContext::currentSeason() const
{
    return Season::GetCurrentseason(log_);
}

namespace DevicePickers {

namespace {

const QString kNoValid = QStringLiteral("no valid homologation");

void log(const PickerContext& context, const char* source, const QString& text)
{
    // Without a log in the context the message is dropped.
    if (ClassLog* l = context.log())
        l->LogDispatcher(ClassLog::DEBUG, QLatin1String(source), text);
}

void setText(QWidget* w, const QString& text)
{
    // The target may be an input field or a label. A null pointer fails both casts and nothing
    // happens, so callers can pass optional widgets unchecked.
    if (auto* f = qobject_cast<QLineEdit*>(w))
        f->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
}

// The status picture by name ("check_20", "attention_20"; "" removes it). The name stays on the
// canvas as its "picture" property.
void setPicture(Canvas* c, const QString& name)
{
    if (!c)
        return;
    c->setProperty("picture", name);
    // Canvas skips a null pixmap, which is how an empty name removes the picture.
    c->setBackdrop(name.isEmpty() ? QPixmap() : QPixmap::fromImage(AppResources::picture(name)));
}

void setLabel(Label* l, const QString& text)
{
    if (l)
        l->setText(text);
}

// A text's leading number, 0 when it does not begin with one.
double leadingNumber(const QString& text)
{
    qsizetype n = 0;
    if (n < text.size() && (text[n] == QLatin1Char('-') || text[n] == QLatin1Char('+')))
        ++n;
    // "2025/26" stops at the slash and gives 2025. Digits and points are gathered without counting
    // the points, so "1.2.3" is taken whole, fails to convert and gives 0.
    while (n < text.size() && (text[n].isDigit() || text[n] == QLatin1Char('.')))
        ++n;
    bool ok = false;
    const double v = text.left(n).toDouble(&ok);
    return ok ? v : 0.0;
}

// Returns a reference into the caller's list, which must outlive it. The message counts from 1:
// index 2 is reported as field 3.
const QString& field(const QStringList& fields, qsizetype i)
{
    if (i < 0 || i >= fields.size())
        throw std::out_of_range("the model tag has no field " + std::to_string(i + 1));
    return fields[i];
}

bool needHomologation(const PickerContext& context, const QString& popupName)
{
    // Menus of the settings window need it whatever the sector is, so the checker is not asked.
    // For the others a missing checker is an error and is not taken as "not needed".
    if (popupName.contains(QStringLiteral("_pref_")))
        return true;
    const ClassRacesheetCheck* check = context.checker();
    if (!check)
        throw RuntimeException(QStringLiteral("the report checker does not exist"), 0, "NilObjectException");
    return check->Need_homologation(ClassSettings::Get(SettingsKey::sector));
}

}

QString expiredText(const QString& season)
{
    return QStringLiteral("homologation\nexpired (") + season + QStringLiteral(")");
}

QString contactZevText()
{
    return QStringLiteral("contact ZEV for\nhomologation");
}

void Load_timingdevicebrand(PickerContext& context, PopupMenu* popup, const QString& selected)
{
    try {
        PickerState& s = context.state();
        const ReferenceLists& lists = context.lists();
        // Read before the rows go, because removing them drops the selection to -1.
        s.cbo_oldindex = popup->selectedRowIndex();
        popup->removeAllRows();
        log(context, "App.Load_timingdevicebrand",
            QStringLiteral("load: ") + popup->objectName() + QStringLiteral(" - ") + selected);
        // Row 0 stands if no brand matches, and Change_timingdevicemodel treats row 0 as no brand
        // chosen.
        int row = 0;
        int i = 0;
        for (const auto& [key, value] : lists.timingdevicebrand) {
            const QString text = value.toString();
            popup->addRow(text, key);
            // Case is ignored, and the loop runs on after a match, so of two equal names the later
            // one wins.
            if (text.compare(selected, Qt::CaseInsensitive) == 0)
                row = i;
            log(context, "App.Load_timingdevicebrand", key + QStringLiteral(" => ") + text);
            ++i;
        }
        if (popup->rowCount() > 0)
            log(context, "App.Load_timingdevicebrand",
                popup->objectName() + QStringLiteral(" selected item ") + popup->rowText(row));
        // Must come before the selection is assigned, since handlers run inside that call and
        // Enable_timingdevicemodel compares the row with this value.
        s.cbo_oldindex = row;
        if (popup->rowCount() > 0)
            popup->setSelectedRowIndex(row);
    } catch (const std::exception& e) {
        reportError(context.log(), e, QStringLiteral("App.Load_timingdevicebrand"));
    }
}

void Change_timingdevicemodel(PickerContext& context, const QList<qint64>& typeIds, PopupMenu* brand,
                              PopupMenu* model, const QString& selectedModel, QWidget* serial,
                              QWidget* homologation, QWidget*, QWidget*)
{
    try {
        // Covers both the first row and -1 for an empty menu: without a brand the model menu and
        // its fields are switched off.
        if (brand->selectedRowIndex() <= 0) {
            Enable_timingdevicemodel(context, model, false, serial, homologation);
            return;
        }
        QString wanted = selectedModel;
        // "Other" shown in the main window while the user edits: start again from "Select ...".
        if (context.isMainDeviceGroup(model->parentWidget()) && model->selectedRowIndex() == model->lastRowIndex()
            && context.formState() == 0) {
            // An empty menu gets here too, as its selected and last rows are both -1. Selecting
            // row 0 would then throw.
            if (model->rowCount() > 0)
                model->setSelectedRowIndex(0);
            wanted.clear();
        }
        // The brand's tag is the list key stored by Load_timingdevicebrand. This call comes before
        // the reload, which reads the model list from the context; if it returns false, the menu
        // keeps its present rows.
        if (context.setTimingDeviceModel(typeIds, brand->selectedRowTag().toString()))
            Load_timingdevicemodel(context, typeIds, model, wanted, false);
        // Comes after the reload, which leaves the former row in cbo_oldindex; the focus rule in
        // there compares the new row with it.
        Enable_timingdevicemodel(context, model, true, serial, homologation);
    } catch (const std::exception& e) {
        reportError(context.log(), e, QStringLiteral("App.Change_timingdevicemodel"));
    }
}

void Load_timingdevicemodel(PickerContext& context, const QList<qint64>& typeIds, PopupMenu* popup,
                            const QString& selectedModel, bool resetIndex)
{
    try {
        // The former row must be noted before the menu is emptied. With resetIndex it counts as 0,
        // so any model selected below looks like a change.
        context.state().cbo_oldindex = resetIndex ? 0 : popup->selectedRowIndex();
        int row = 0;
        // Without a type the rows stay as they are, but row 0 is still selected at the end.
        if (!typeIds.isEmpty()) {
            popup->removeAllRows();
            log(context, "App.Load_timingdevicemodel", QStringLiteral("load: ") + popup->objectName() + QStringLiteral(", type: ")
                                                  + QString::number(typeIds.first()) + QStringLiteral(", ")
                                                  + selectedModel);
            // A copy: a nested refill may replace the group's list.
            const OrderedMap* list = context.lists().modelListOf(typeIds.first());
            // A type without a list gives an empty map: the menu ends up with no rows and no
            // selection is assigned.
            const OrderedMap models = list ? *list : OrderedMap();
            int i = 0;
            for (const auto& [key, value] : models) {
                const QString name = value.toString();
                popup->addRow(name, key);
                if (name.compare(selectedModel, Qt::CaseInsensitive) == 0)
                    row = i;
                log(context, "App.Load_timingdevicemodel",
                    key + QStringLiteral(" => ") + name + QStringLiteral(" | ") + QString::number(i));
                ++i;
            }
        }
        // Comes after all rows are in, so a handler that reads the menu sees it complete.
        if (popup->rowCount() > 0)
            popup->setSelectedRowIndex(row);
    } catch (const std::exception& e) {
        reportError(context.log(), e, QStringLiteral("App.Load_timingdevicemodel"));
    }
}

void Enable_timingdevicemodel(PickerContext& context, PopupMenu* popup, bool enable, QWidget* serial,
                              QWidget* homologation)
{
    try {
        popup->setEnabled(enable);
        // The homologation field of the main start clock is exempt and keeps its present state,
        // both on enabling and on disabling.
        if (homologation && homologation != context.mainStartClockHomologation())
            homologation->setEnabled(enable);
        if (serial) {
            serial->setEnabled(enable);
            const int row = popup->selectedRowIndex();
            const qint64 state = context.formState();
            // The focus moves only in form states 0 and 99, and only if the row differs from the
            // one before the reload or is 0. Going from 3 to 5 puts the cursor in the serial
            // field; from 3 to 3 leaves it alone; row 0 empties the serial and returns to the
            // menu.
            if ((row != context.state().cbo_oldindex || row == 0) && (state == 0 || state == 99)) {
                if (row > 0) {
                    serial->setFocus(Qt::OtherFocusReason);
                } else {
                    setText(serial, QString());
                    popup->setFocus(Qt::OtherFocusReason);
                }
            }
        }
        // A disabled menu goes back to its first row. This raises selectionChanged, so it comes
        // last, when the fields are already set.
        if (!enable && popup->rowCount() > 0)
            popup->setSelectedRowIndex(0);
    } catch (const std::exception& e) {
        reportError(context.log(), e, QStringLiteral("App.Enable_timingdevicemodel"));
    }
}

void Change_timingdevicehomologation(PickerContext& context, PopupMenu* model, QWidget* serial,
                                     QWidget* homologation, Label* warning, Canvas* status)
{
    try {
        PickerState& s = context.state();
        const QString season = context.currentSeason();
        const int i = model->selectedRowIndex();
        QStringList fields;
        if (i > 0 && i <= model->lastRowIndex()) {
            fields = model->rowTag(i).toString().split(QLatin1Char(','));
            // A tag with one field gets an empty second one, so that fields[1] can be read below.
            if (fields.size() == 1)
                fields.append(QString());
            // The first field is the number to show. A second field of 9999 marks a model without
            // homologation, and the number box is emptied instead.
            if (!fields.isEmpty() && homologation && fields[1] != QStringLiteral("9999")) {
                setText(homologation, fields[0]);
                homologation->setEnabled(true);
            } else if (homologation) {
                setText(homologation, QString());
            }
        } else {
            // Nothing is chosen, so whatever an earlier model left in the fields, the picture and
            // the warning has to go.
            setText(serial, QString());
            setText(homologation, QString());
            setPicture(status, QString());
            setLabel(warning, QString());
        }

        const qint64 state = context.formState();
        // A serial number belongs to the former device, so it is dropped when the user picked
        // another model, but kept when the program set the row.
        if (serial && s.manualChange && (state == 0 || state == 99)) {
            setText(serial, QString());
            serial->setFocus(Qt::OtherFocusReason);
        }
        // The flag counts for one change only. It is reset even if the serial was left alone, or a
        // later change by the program would pass for the user's.
        s.manualChange = false;

        // Where the sector needs no homologation, and while the season is unknown, no status.
        if (!needHomologation(context, model->objectName()) || season.isEmpty()) {
            setPicture(status, QString());
            setLabel(warning, QString());
            return;
        }
        if (i <= 0)
            return;

        // Only the leading number of the season counts, so it can be compared with the one in the
        // tag.
        const double current = leadingNumber(season);
        if (i < model->rowCount() - 1) {
            // The status of the row chosen now only: what an earlier row showed goes first.
            setPicture(status, QString());
            setLabel(warning, QString());
            const bool none = fields.size() >= 2 && fields[1] == QStringLiteral("9999");
            // For season 2025, a tag "T1,2024,10" has expired, as 2025 > 2024, while "T1,2025,10"
            // still holds. 9999 would pass as valid far into the future, so it is tested by
            // itself.
            const bool notValid = fields.size() >= 2 && (none || current > leadingNumber(fields[1]));
            if (notValid) {
                // Read only for a model that is not valid; such a tag must have a third field, or
                // field() throws and the error is reported.
                const bool startClock = field(fields, 2) == QStringLiteral("40");
                // With 40 in the third field, a model without homologation gets the contact text
                // and an expired one gets no text; neither gets a picture. Other models get "no
                // valid homologation" or the expired text, both with the attention picture.
                if (none) {
                    setLabel(warning, startClock ? contactZevText() : kNoValid);
                    setText(homologation, QString());
                } else if (!startClock) {
                    setLabel(warning, expiredText(fields[1]));
                }
                if (!startClock)
                    setPicture(status, QStringLiteral("attention_20"));
            } else if (fields.size() >= 2 && leadingNumber(fields[1]) >= current) {
                setPicture(status, QStringLiteral("check_20"));
            }
        } else if (i == model->lastRowIndex()) {
            // The last row is judged by its first field, where 999 means no number. The third
            // field may be absent here, so the size is checked first.
            const QStringList last = model->rowTag(i).toString().split(QLatin1Char(','));
            if (!last.isEmpty() && last[0] == QStringLiteral("999")) {
                const bool special = last.size() >= 3 && last[2] == QStringLiteral("40");
                setPicture(status, QString());
                setLabel(warning, special ? contactZevText() : kNoValid);
                // The code above may have put the 999 itself into the number box; it must not stay
                // there.
                setText(homologation, QString());
                if (!special)
                    setPicture(status, QStringLiteral("attention_20"));
            }
        }
    } catch (const std::exception& e) {
        reportError(context.log(), e, QStringLiteral("App.Change_timingdevicehomologation"));
    }
}

bool Load_resultcompany(PickerContext& context, PopupMenu* popup, const QString& selected)
{
    try {
        popup->removeAllRows();
        // Added before the companies are read, so the menu has a row 0 to select even if reading
        // them fails.
        popup->addRow(QStringLiteral("Select..."));
        const bool read = context.setResultCompany();
        int row = 0;
        if (read) {
            log(context, "App.Load_resultcompany",
                QStringLiteral("load: ") + popup->objectName() + QStringLiteral(", ") + selected);
            for (const QString& name : context.lists().resultsoftwarecompany) {
                if (name.compare(QStringLiteral("Other"), Qt::CaseInsensitive) == 0)
                    popup->addSeparator();
                // Qt counts the separator as a row: the tag goes on the row that shows the name.
                popup->addRow(name, name);
                // Taken from the menu and not from a counter, because the separator uses up a row.
                // With two companies in rows 1 and 2, the line is row 3 and "Other" is row 4.
                if (name.compare(selected, Qt::CaseInsensitive) == 0)
                    row = popup->lastRowIndex();
                log(context, "App.Load_resultcompany", name + QStringLiteral(" | ") + QString::number(row));
            }
        }
        popup->setSelectedRowIndex(row);
        // True means that no exception came up, also when the company list could not be read and
        // the menu holds just its first row.
        return true;
    } catch (const std::exception& e) {
        reportError(context.log(), e, QStringLiteral("App.Load_resultcompany"));
        return false;
    }
}

void Change_timingsupportdevicespecification(PickerContext& context, const QList<qint64>& typeIds, PopupMenu* model,
                                             const QList<PopupMenu*>& specPopups, Label* specLabel,
                                             OrderedMap* report)
{
    try {
        // Thrown inside the try, so it ends as a reported error and does not reach the caller.
        if (typeIds.isEmpty())
            throw std::out_of_range("no device category");
        const qint64 code = typeIds.first();
        struct Word {
            qint64 code;
            const char* text;
            const char* key;
        };
        // The heat start gates' key is the report model's own spelling.
        static const Word words[] = {
            {100, "active", "Transponder_category"},       {101, "passive", "Transponder_category"},
            {102, "active", "Transponder_decoder_category"}, {103, "passive", "Transponder_decoder_category"},
            {110, "with wand", "Heatstartgates_category"},   {111, "with photo cell", "Heatstartgates_category"},
        };
        for (const Word& w : words) {
            // The codes in the table differ, so at most one word fits. For other codes, or without
            // a label, the loop changes nothing.
            if (w.code != code || !specLabel)
                continue;
            specLabel->setText(QLatin1String(w.text));
            // The settings window's labels are defaults, not the report's.
            if (report && !specLabel->objectName().contains(QStringLiteral("_pref_"), Qt::CaseInsensitive))
                report->insert(QLatin1String(w.key), specLabel->text());
        }
        if (specPopups.isEmpty())
            return;
        const bool chosen = model->selectedRowIndex() > 0;
        // While a report is loading, the menus of a chosen device are only enabled and keep their
        // selection. Those without a device are reset and switched off.
        if (context.loadingReport()) {
            for (PopupMenu* p : specPopups) {
                if (chosen) {
                    p->setEnabled(true);
                } else {
                    // An empty menu accepts only -1; row 0 would throw.
                    p->setSelectedRowIndex(p->rowCount() > 0 ? 0 : -1);
                    p->setEnabled(false);
                }
            }
            return;
        }
        if (code != 130)
            return;
        for (PopupMenu* p : specPopups) {
            // Every menu first goes back to its first row, which stands if no wanted value is
            // found below.
            p->setSelectedRowIndex(p->rowCount() > 0 ? 0 : -1);
            if (!chosen) {
                p->setEnabled(false);
                continue;
            }
            p->setEnabled(true);
            // The user's own choice starts from "Select ..."; the program restores the defaults.
            QString wanted;
            // Menus of the settings window and the main window share one key:
            // "cbo_pref_videostart_resolution" becomes "cbo_videostart_resolution", and cutting
            // four characters leaves "videostart_resolution".
            const QString name = p->objectName().toLower().replace(QStringLiteral("cbo_pref_"), QStringLiteral("cbo_"));
            static const QStringList keys = {"videostart_resolution", "videostart_frequency",
                                             "videofinish_resolution", "videofinish_frequency"};
            const QString key = name.mid(4);
            const bool known = name.startsWith(QStringLiteral("cbo_")) && keys.contains(key);
            if ((context.formState() == 1 || context.settingsWindowOpen() == 1) && known)
                wanted = ClassSettings::ItemText(key);
            if (p->rowCount() == 0)
                continue;
            // The report's key begins with a capital, as in "Videostart_resolution". Menus of the
            // settings window hold defaults and do not write to the report.
            if (report && known && !p->objectName().contains(QStringLiteral("_pref_"), Qt::CaseInsensitive))
                report->insert(key.left(1).toUpper() + key.mid(1), wanted);
            for (int row = 0; row < p->rowCount(); ++row) {
                // The tag is compared, not the caption: a setting of "2160p" finds the row that
                // reads "2160p (4K)". The first match ends the search.
                if (p->rowTag(row).toString().compare(wanted, Qt::CaseInsensitive) == 0) {
                    p->setSelectedRowIndex(row);
                    break;
                }
            }
        }
    } catch (const std::exception& e) {
        reportError(context.log(), e, QStringLiteral("App.Change_timingsupportdevicespecification"));
    }
}

namespace {

void appendRows(PopupMenu* popup, std::initializer_list<std::pair<const char*, const char*>> rows)
{
    for (const auto& [text, tag] : rows) {
        // Rows are added after those already there and nothing is cleared, so a second call on the
        // same menu would double them.
        popup->addRow(QString::fromUtf8(text));
        popup->setRowTag(popup->lastRowIndex(), QString::fromLatin1(tag));
    }
    // Adding rows leaves none selected, so the first is chosen here, which raises
    // selectionChanged. The table must not be empty if the menu is, or this throws.
    popup->setSelectedRowIndex(0);
}

}

void Get_Resolutions(PopupMenu* popup)
{
    // Change_timingsupportdevicespecification looks for the stored setting among these tags.
    // Captions can be reworded freely, but a changed tag would no longer match settings already
    // saved.
    appendRows(popup, {{"Select ...", ""}, {"480p", "480p"}, {"576p", "576p"}, {"720p", "720p"}, {"1080p", "1080p"},
                       {"2160p (4K)", "2160p"}, {"3072p (5K)", "3072p"}, {"4320p (8K)", "4320p"}});
}

void Get_Frequencies(PopupMenu* popup)
{
    // Tags are compared as whole texts, so "100" and "100+" stay two separate choices.
    appendRows(popup, {{"Select ...", ""}, {"24 fps", "24"}, {"25 fps", "25"}, {"30 fps", "30"}, {"60 fps", "60"},
                       {"100 fps", "100"}, {">100 fps", "100+"}});
}

}
