// The first part of a report's section back into the form: the timekeeper, the timing devices and
// the connections to the start. The timekeeper, the not-used boxes and reasons and the connection
// pop-ups are written during the walk; brands, models, serial and homologation numbers, video
// specifications and the software version are staged and applied after it, in an order that leaves
// the file's values behind the pop-ups' cascades.
#include "xml/XMLOperation.h"

#include "report/FormView.h"
#include "report/ReportSession.h"
#include "services/ClassLog.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "xml/XmlLoadTarget.h"
#include "xml/XmlNodes.h"
#include "report/ValidatorText.h"

namespace XMLOperation {

namespace {

using namespace XmlNodes;

// Serves as the source of the reader's log entries and as the location of a caught error, so both
// appear under one name in the log.
const QString kSource = QStringLiteral("XMLOperation.Load_XML_racesheet1");

void log(ClassLog* l, qint64 type, const QString& text)
{
    if (l)
        l->LogDispatcher(type, kSource, text);
}

using ValidatorText::same;

// The controls of one device row.
struct Row {
    // Control names, not values. An empty serial or homologation tells readRow that the row has no
    // such field; brand and model are not tested there and must be filled.
    QString brand, model, serial, homologation;
};

// Builds the names from a device and an optional course number: row("startdevice", "1") gives
// cbo_startdevice_brand1 and txt_startdevice_serial1, row("timerA") gives cbo_timerA_brand. With
// homologation false that name stays empty.
Row row(const QString& d, const QString& course = QString(), bool homologation = true)
{
    return {QStringLiteral("cbo_%1_brand%2").arg(d, course), QStringLiteral("cbo_%1_model%2").arg(d, course),
            QStringLiteral("txt_%1_serial%2").arg(d, course),
            homologation ? QStringLiteral("txt_%1_homologation%2").arg(d, course) : QString()};
}

// Made for a single read(): the walk over the document fills the staging maps in the report state
// and writes a few controls directly, then apply() moves the staged values into the form. Both
// steps rely on the maps being emptied first.
class DevicesReader {
public:
    DevicesReader(FormView& form, ReportXmlState& s, ClassLog* log) : form_(form), s_(s), log_(log) {}

    void read()
    {
        // The maps live in the session's state and outlast this reader. Without the reset, values
        // staged by an earlier load would be applied again for devices the new file does not
        // mention.
        s_.brands = OrderedMap();
        s_.models = OrderedMap();
        s_.serials = OrderedMap();
        s_.homologations = OrderedMap();
        s_.specifications = OrderedMap();
        s_.version = OrderedMap();

        const xmlDoc* doc = s_.xdoc.get();
        if (!doc)
            throw RuntimeException(QStringLiteral("no report document"), 0, "NilObjectException");
        const xmlNode* root = doc->children;
        if (!root)
            throw RuntimeException(QStringLiteral("the report document is empty"), 0, "NilObjectException");
        // Names are compared in upper case, so the spelling in the file may vary in case. Under a
        // different root nothing is staged, and apply() then runs over empty maps and leaves the
        // form untouched.
        if (upperName(root) == QLatin1String("ZEVRESULTS")) {
            if (!ClassSettings::HasItem(QStringLiteral("sector")))
                throw RuntimeException(QStringLiteral("the settings hold no sector"), 0, "KeyNotFoundException");
            // The section is looked up by the sector in the settings, not by what the file offers:
            // with sector AL, AL_RACESHEET is read and the section of another sector is passed
            // over.
            const QString section = ClassSettings::ItemText(QStringLiteral("sector")).toUpper() + QStringLiteral("_RACESHEET");
            for (const xmlNode* s = root->children; s; s = s->next)
                if (upperName(s) == section)
                    readSection(s);
        }
        // Reached when the whole walk came through. An exception before this point skips it, so
        // staged values stay out of the form, while controls written during the walk keep what
        // they were given.
        apply();
        log(log_, ClassLog::DEBUG, QStringLiteral("XML file loading part 1 finished."));
    }

private:
    void readSection(const xmlNode* section)
    {
        for (const xmlNode* c = section->children; c; c = c->next) {
            // A child without content is skipped, so an empty TIMEKEEPER or DEVICES element leaves
            // the form's present values as they are.
            if (!hasChildren(c))
                continue;
            // Sections with other names are passed over without a message. The order here does not
            // matter for the staged values, because they reach the form later in apply().
            const QString n = upperName(c);
            if (n == QLatin1String("TIMEKEEPER"))
                readTimekeeper(c);
            else if (n == QLatin1String("DEVICES"))
                readDevices(c, section);
            else if (n == QLatin1String("CONNECTIONS"))
                readConnections(c, section);
        }
    }

    // ---- shared steps ----

    void report(const QString& message)
    {
        // Collects the message in loaderror as well as in the log and returns normally: a bad
        // attribute costs its own value, not the rest of the file.
        s_.loaderror.append(message);
        log(log_, ClassLog::ERROR, message);
    }

    void invalidValue(const Attribute& a, const xmlNode* e)
    {
        // For a known attribute with a value outside its list. SYSTEM="x" on a TIMER element
        // reads: value X for attribute SYSTEM element TIMER is not valid.
        report(QStringLiteral("value ") + a.value.toUpper() + QStringLiteral(" for attribute ") + a.upperName
               + QStringLiteral(" element ") + upperName(e) + QStringLiteral(" is not valid."));
    }

    static QString path(const xmlNode* e, const xmlNode* parent, const xmlNode* section)
    {
        // Runs from the element outwards, the reverse of the usual path order, for example
        // TIMER/DEVICES/AL_RACESHEET.
        return name(e) + QLatin1Char('/') + name(parent) + QLatin1Char('/') + name(section);
    }

    void unlisted(const Attribute& a, const xmlNode* e, const xmlNode* parent, const xmlNode* section)
    {
        // For attributes whose name the element's reader does not handle; the message quotes the
        // attribute's value and the place where it stood.
        report(QStringLiteral("Attribut Sector '") + a.value + QStringLiteral("' in ") + path(e, parent, section)
               + QStringLiteral(" is not correct."));
    }

    static void stage(OrderedMap& into, const QString& control, const xmlNode* child)
    {
        // The key is the control's name, so apply() needs no knowledge of the element the value
        // came from. Nothing touches the form here.
        into.insert(control, value(child));
    }

    // Brand, model, serial and homologation children of a device row; an empty key is read into nothing.
    void readRow(const xmlNode* e, const Row& r)
    {
        for (const xmlNode* c = e->children; c; c = c->next) {
            if (!hasChildren(c))
                continue;
            const QString n = upperName(c);
            if (n == QLatin1String("BRAND"))
                stage(s_.brands, r.brand, c);
            else if (n == QLatin1String("MODEL"))
                stage(s_.models, r.model, c);
            else if (n == QLatin1String("SERIAL")) {
                if (!r.serial.isEmpty())
                    stage(s_.serials, r.serial, c);
            } else if (n == QLatin1String("HOMOLOGATION")) {
                // Start clock and photo finish rows arrive with an empty name here. Their
                // HOMOLOGATION child is dropped instead of being staged under a control name that
                // does not exist.
                if (!r.homologation.isEmpty())
                    stage(s_.homologations, r.homologation, c);
            }
        }
    }

    // ---- timekeeper ----

    void readTimekeeper(const xmlNode* e)
    {
        // Maps child elements to text fields. A new timekeeper field needs just a pair here; the
        // element name must be in upper case, since it is compared with the upper-cased name from
        // the file.
        static const QList<QPair<QString, QString>> fields{
            {"COMPANY", "txt_timekeepercompany"}, {"LASTNAME", "txt_timekeeperlastname"},
            {"FIRSTNAME", "txt_timekeeperfirstname"}, {"NATION", "txt_timekeepernation"},
            {"EMAIL", "txt_timekeeperemail"}, {"PHONENBR", "txt_timekeeperphonenbr"}};
        for (const xmlNode* c = e->children; c; c = c->next) {
            if (!hasChildren(c))
                continue;
            // A child that matches no pair falls through the inner loop and is ignored without a
            // message.
            const QString n = upperName(c);
            for (const auto& [child, field] : fields) {
                if (n == child) {
                    form_.setText(field, value(c));
                    break;
                }
            }
        }
    }

    // ---- devices ----

    void readDevices(const xmlNode* devices, const xmlNode* section)
    {
        for (const xmlNode* d = devices->children; d; d = d->next) {
            if (!hasChildren(d))
                continue;
            // Exact names decide, so TIMER does not catch TIMER_START. STARTGATE and STARTDEVICE
            // are two names for the same first row. Support devices derive their controls from the
            // element name: TRANSPONDER_DECODER becomes the prefix cbo_transponder_decoder, to
            // which readSupport adds _brand or _model. Unlisted devices are ignored.
            const QString n = upperName(d);
            if (n == QLatin1String("TIMER"))
                readTimer(d, devices, section);
            else if (n == QLatin1String("TIMER_START"))
                readTimerStart(d, devices, section);
            else if (n == QLatin1String("STARTGATE") || n == QLatin1String("STARTDEVICE"))
                readRow(d, row(QStringLiteral("startdevice"), QStringLiteral("1")));
            else if (n == QLatin1String("STARTDEVICE2"))
                readRow(d, row(QStringLiteral("startdevice"), QStringLiteral("2")));
            else if (n == QLatin1String("STARTCLOCK"))
                readRow(d, row(QStringLiteral("startclock"), QString(), false));
            else if (n == QLatin1String("FINISHCELLS"))
                readFinishcells(d, devices, section);
            else if (n == QLatin1String("PHOTOFINISH"))
                readPhotofinish(d, devices, section);
            else if (n == QLatin1String("TRANSPONDER") || n == QLatin1String("TRANSPONDER_DECODER")
                     || n == QLatin1String("HEATSTARTGATES"))
                readSupport(d, QStringLiteral("cbo_") + n.toLower(), false);
            else if (n == QLatin1String("VIDEOSTART") || n == QLatin1String("VIDEOFINISH"))
                readSupport(d, QStringLiteral("cbo_") + n.toLower(), true);
            else if (n == QLatin1String("SOFTWARE"))
                readSoftware(d);
        }
    }

    void readTimer(const xmlNode* e, const xmlNode* devices, const xmlNode* section)
    {
        // Two passes, because attributes may come in either order. For USED="NO" SYSTEM="B" the
        // first pass finds B, so the second can tick chk_systemB_notused although USED is met
        // before SYSTEM.
        const QList<Attribute> attrs = attributes(e);
        // The system USED speaks of: the element's SYSTEM attribute, found by name.
        QString system;
        for (const Attribute& a : attrs) {
            if (a.upperName == QLatin1String("SYSTEM")) {
                system = a.value.toUpper();
                break;
            }
        }
        for (const Attribute& a : attrs) {
            if (a.upperName == QLatin1String("SYSTEM")) {
                const QString v = a.value.toUpper();
                // The children are read from within the SYSTEM attribute, as their control names
                // depend on it. A TIMER without SYSTEM, or with a value other than A or B,
                // therefore stages no brand, model or numbers.
                if (v == QLatin1String("A") || v == QLatin1String("B"))
                    readTimerChildren(e, v);
                else
                    invalidValue(a, e);
            } else if (a.upperName == QLatin1String("USED")) {
                const QString v = a.value.toUpper();
                const bool valid = v == QLatin1String("YES") || v == QLatin1String("NO");
                // Reports the bad value but does not leave the branch: the box below is still set,
                // and since the value is not NO it ends up unticked.
                if (!valid)
                    invalidValue(a, e);
                // Without a system A or B there is no box to name, so USED is then checked for
                // validity and otherwise has no effect.
                if (system == QLatin1String("A") || system == QLatin1String("B"))
                    form_.setChecked(QStringLiteral("chk_system%1_notused").arg(system), v == QLatin1String("NO"));
            } else {
                unlisted(a, e, devices, section);
            }
        }
    }

    void readTimerChildren(const xmlNode* e, const QString& system)
    {
        // The device's own children are staged under names such as cbo_timerA_brand and
        // txt_timerA_serial.
        readRow(e, row(QStringLiteral("timer") + system));
        // Second walk over the same children, because readRow knows nothing of NOTUSED. The reason
        // goes straight into txt_systemA_notused or its B counterpart and is not staged.
        for (const xmlNode* c = e->children; c; c = c->next)
            if (hasChildren(c) && upperName(c) == QLatin1String("NOTUSED"))
                form_.setText(QStringLiteral("txt_system%1_notused").arg(system), value(c));
    }

    void readTimerStart(const xmlNode* e, const xmlNode* devices, const xmlNode* section)
    {
        // One pass is enough here, unlike in readTimer, because USED has no effect that would
        // depend on the system.
        for (const Attribute& a : attributes(e)) {
            if (a.upperName == QLatin1String("SYSTEM")) {
                const QString v = a.value.toUpper();
                // The system letter sits inside the device name: SYSTEM="A" stages under
                // cbo_timerAstart_brand, apart from the timer's own cbo_timerA_brand.
                if (v == QLatin1String("A") || v == QLatin1String("B"))
                    readRow(e, row(QStringLiteral("timer%1start").arg(v)));
                else
                    invalidValue(a, e);
            } else if (a.upperName != QLatin1String("USED")) {
                // The start timer's USED is recognised and sets nothing.
                report(QStringLiteral("Attribut '") + a.name + QStringLiteral(": ") + a.value + QStringLiteral("' in ")
                       + path(e, devices, section) + QStringLiteral(" is not correct."));
            }
        }
    }

    void readFinishcells(const xmlNode* e, const xmlNode* devices, const xmlNode* section)
    {
        // The attribute selects both the system and the course row, so the row is read when SYSTEM
        // is met; cells without that attribute stage nothing.
        for (const Attribute& a : attributes(e)) {
            if (a.upperName != QLatin1String("SYSTEM")) {
                unlisted(a, e, devices, section);
                continue;
            }
            // A plain letter means the first row: "b" and "B1" both lead to
            // cbo_finishcellsB_brand1, "b2" to cbo_finishcellsB_brand2. Another value matches no
            // branch and is skipped without a message.
            const QString v = a.value.toUpper();
            if (v == QLatin1String("A") || v == QLatin1String("A1"))
                readRow(e, row(QStringLiteral("finishcellsA"), QStringLiteral("1")));
            else if (v == QLatin1String("B") || v == QLatin1String("B1"))
                readRow(e, row(QStringLiteral("finishcellsB"), QStringLiteral("1")));
            else if (v == QLatin1String("A2"))
                readRow(e, row(QStringLiteral("finishcellsA"), QStringLiteral("2")));
            else if (v == QLatin1String("B2"))
                readRow(e, row(QStringLiteral("finishcellsB"), QStringLiteral("2")));
        }
    }

    void readPhotofinish(const xmlNode* e, const xmlNode* devices, const xmlNode* section)
    {
        for (const Attribute& a : attributes(e)) {
            if (a.upperName != QLatin1String("SYSTEM")) {
                unlisted(a, e, devices, section);
                continue;
            }
            // As for the finish cells, but with one row per system and no homologation field:
            // SYSTEM="A" stages cbo_photofinishA_brand, cbo_photofinishA_model and
            // txt_photofinishA_serial. A value other than A or B is skipped without a message.
            const QString v = a.value.toUpper();
            if (v == QLatin1String("A") || v == QLatin1String("B"))
                readRow(e, row(QStringLiteral("photofinish") + v, QString(), false));
        }
    }

    // Transponder, decoder, heat start gates and the video systems; a serial is read into nothing.
    void readSupport(const xmlNode* e, const QString& prefix, bool video)
    {
        for (const xmlNode* c = e->children; c; c = c->next) {
            if (!hasChildren(c))
                continue;
            // The video flag keeps RESOLUTION and FREQUENCY of a non-video device from being
            // staged. They go to specifications rather than models because they are matched by row
            // tag and must be applied last.
            const QString n = upperName(c);
            if (n == QLatin1String("BRAND"))
                stage(s_.brands, prefix + QStringLiteral("_brand"), c);
            else if (n == QLatin1String("MODEL"))
                stage(s_.models, prefix + QStringLiteral("_model"), c);
            else if (video && n == QLatin1String("RESOLUTION"))
                stage(s_.specifications, prefix + QStringLiteral("_resolution"), c);
            else if (video && n == QLatin1String("FREQUENCY"))
                stage(s_.specifications, prefix + QStringLiteral("_frequency"), c);
        }
    }

    void readSoftware(const xmlNode* e)
    {
        for (const xmlNode* c = e->children; c; c = c->next) {
            if (!hasChildren(c))
                continue;
            // The brand joins the other pop-up brands; the version is a text field with its own
            // map, so that it is written after the brands have been selected.
            const QString n = upperName(c);
            if (n == QLatin1String("BRAND"))
                stage(s_.brands, QStringLiteral("cbo_software_brand"), c);
            else if (n == QLatin1String("VERSION"))
                stage(s_.version, QStringLiteral("txt_software_version"), c);
        }
    }

    // ---- connections ----

    // The row of a connection text; row 0 when the text is not listed.
    static int connectionRow(const QString& text, bool voice)
    {
        // One text leads to a different row in each pop-up, so both row numbers are kept side by
        // side: mode for the cbo_connectionA and cbo_connectionB pop-ups, voice for
        // cbo_connectionVoice.
        struct Entry {
            const char* text;
            int mode, voice;
        };
        // The numbers are row positions handed to setSelectedIndex, so a change to the rows of a
        // connection pop-up needs the matching change here. CABLE is row 1 for mode and row 2 for
        // voice; NO CONNECTION is 7 and 0; WAN and WLAN share a row in both.
        static const Entry table[] = {{"CABLE", 1, 2},  {"RADIO", 2, 3}, {"LAN", 3, 4},           {"WAN", 4, 5},
                                      {"WLAN", 4, 5},   {"MOBILE", 5, 6}, {"USB", 6, 7},          {"NO CONNECTION", 7, 0},
                                      {"NOT USED", 0, 1}, {"OTHER", 8, 8}};
        for (const Entry& e : table)
            if (same(text, QLatin1String(e.text)))
                return voice ? e.voice : e.mode;
        // An unknown text is not reported. Row 0 is also the regular result for NOT USED as a mode
        // and for NO CONNECTION as voice, so a caller cannot tell these cases apart.
        return 0;
    }

    static int connectionRow(const xmlNode* e, bool voice)
    {
        // An element without content counts as row 0. As the callers select whatever comes back,
        // an empty VOICE element resets its pop-up instead of leaving it alone.
        return hasChildren(e) ? connectionRow(Cleanup_XMLValue(rawValue(e).toUpper()), voice) : 0;
    }

    void readConnections(const xmlNode* connections, const xmlNode* section)
    {
        // Stops at the first child with neither content nor attributes.
        for (const xmlNode* c = connections->children; c && (hasChildren(c) || hasAttributes(c)); c = c->next) {
            const QString n = upperName(c);
            if (n == QLatin1String("MODE")) {
                // A MODE needs its SYSTEM attribute to say which pop-up it is for; without
                // attributes it sets nothing.
                for (const Attribute& a : attributes(c)) {
                    if (a.upperName != QLatin1String("SYSTEM")) {
                        unlisted(a, c, connections, section);
                        continue;
                    }
                    const QString v = a.value.toUpper();
                    // SYSTEM="a" with the text RADIO selects row 2 of cbo_connectionA. Systems
                    // other than A and B are passed over without a message.
                    if (v == QLatin1String("A") || v == QLatin1String("B"))
                        form_.setSelectedIndex(QStringLiteral("cbo_connection") + v, connectionRow(c, false));
                }
            } else if (n == QLatin1String("VOICE")) {
                // There is a single voice connection, so no SYSTEM is looked for and attributes on
                // this element are not checked.
                form_.setSelectedIndex(QStringLiteral("cbo_connectionVoice"), connectionRow(c, true));
            }
        }
    }

    // ---- apply phase ----

    // Row 0 first; a pop-up the pickers left without rows (a brand not in the local list) keeps
    // nothing to select, and the rest of the file is still applied.
    void selectFirstRow(const QString& popup)
    {
        // Selecting row 0 in a pop-up without rows would be out of range, hence the test.
        if (form_.rowCount(popup) > 0)
            form_.setSelectedIndex(popup, 0);
    }

    void selectByText(const QString& popup, const QString& text, bool nonEmpty)
    {
        // Starting from row 0 drops an earlier selection, so a text the pop-up does not list ends
        // at row 0 and not at a value left from before the load.
        selectFirstRow(popup);
        for (int r = 0; r < form_.rowCount(popup); ++r) {
            const QString t = form_.rowText(popup, r);
            // With nonEmpty set, a row without text cannot match, so an empty brand from the file
            // stays at row 0. Models pass false and may match an empty row.
            if ((!nonEmpty || !t.isEmpty()) && same(t, text)) {
                // Stops at the first match, so with duplicate row texts the upper one is chosen.
                form_.setSelectedIndex(popup, r);
                return;
            }
        }
    }

    void apply()
    {
        // Brands refill their models, models rewrite homologation and serial, and video models reset
        // their specifications: so brands, models, then the texts, then the specifications.
        for (const auto& [popup, text] : s_.brands.entries())
            selectByText(popup, text.toString(), true);
        // Needs the brands in place: a model's row can be found only once its brand has filled the
        // model pop-up. Run the other way round, the refill would discard the selection.
        for (const auto& [popup, text] : s_.models.entries())
            selectByText(popup, text.toString(), false);
        // Written after the models, since selecting a model rewrites homologation and serial; the
        // file's own numbers must come last to survive.
        for (const OrderedMap* texts : {&s_.serials, &s_.version, &s_.homologations})
            for (const auto& [field, text] : texts->entries())
                form_.setText(field, text.toString());
        // Last step, because choosing a video model above resets these pop-ups. Row 0 is selected
        // first and stays when no tag matches.
        for (const auto& [popup, tag] : s_.specifications.entries()) {
            selectFirstRow(popup);
            for (int r = 0; r < form_.rowCount(popup); ++r) {
                // Compared with the row's tag and not its visible text, so the file has to hold
                // the coded value.
                if (same(form_.rowTag(popup, r).toString(), tag.toString())) {
                    form_.setSelectedIndex(popup, r);
                    break;
                }
            }
        }
    }

    FormView& form_;
    // The session's state, not a copy: staged maps and collected messages remain there after the
    // reader is gone, the maps until the next read() empties them.
    ReportXmlState& s_;
    // May be null; the log helper above then drops the entry, and messages passed to report() are
    // still kept in loaderror.
    ClassLog* log_;
};

} // namespace

void Module::Read_XML_racesheet1()
{
    try {
        // Fetched inside the try block, so a missing window is reported like other failures and
        // does not reach the caller as an exception.
        XmlLoadTarget* window = loadTarget();
        if (!window)
            throw RuntimeException(QStringLiteral("no main window for loading"), 0, "NilObjectException");
        // The reader is a temporary that lives for this one call, which is why it can hold plain
        // references to the form and the state. It gets sources_.log alone: without that log its
        // messages are not logged, whereas an exception caught below can still reach the checker's
        // log.
        DevicesReader(window->form(), state(), sources_.log).read();
    } catch (const std::exception& e) {
        reportError(e, kSource);
    }
}

}
