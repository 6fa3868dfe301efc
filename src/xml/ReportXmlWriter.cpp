/*
 * Builds the XML document of a timing report from the fields, pop-ups, buttons and missed-times
 * list of a form. build() creates the document and calls the writers in the order their elements
 * are to appear; doc_, racesheet_, timing_ and times_ carry the current place in the tree from one
 * writer to the next. Sector and discipline, put to the check object, decide which parts are
 * written. The Timing element comes from writeTiming or else from run 1's part 2, so run 1 must be
 * written before the later runs and the closing fields, which hang on it.
 */
#include "xml/ReportXmlWriter.h"

#include "report/ClassRacesheetCheck.h"
#include "report/FormView.h"
#include "services/ErrorHook.h"
#include "xml/XMLOperation.h"

#include <libxml/tree.h>

namespace {

QString yes(bool b)
{
    return b ? QStringLiteral("yes") : QStringLiteral("no");
}

// Puts the run number into a field name: "grp_run%1" with run 3 gives "grp_run3".
QString field(const char* pattern, int run)
{
    return QString::fromLatin1(pattern).arg(run);
}

} // namespace

ReportXmlWriter::ReportXmlWriter(const FormView& form, const ClassRacesheetCheck& check, const QString& sector,
                                 const QString& discipline, const ReportVersions& versions)
    : form_(form), check_(check), sector_(sector), discipline_(discipline), versions_(versions)
{
}

// ---------------------------------------------------------------------------------------------
// Building blocks: create, append at once, then attributes, then at most one text node.

ReportXmlWriter::Node* ReportXmlWriter::element(Node* parent, const char* name)
{
    // A new node belongs to nobody until it is linked into the tree. Linking it at once means that
    // a later exception cannot leave it behind: it is freed along with the document.
    Node* n = xmlNewDocNode(doc_, nullptr, BAD_CAST name, nullptr);
    if (!n)
        throw RuntimeException(QStringLiteral("cannot create the element ") + QLatin1String(name), 0, "XmlException");
    // No parent means the root element; build() uses this once, for the first element.
    if (parent)
        xmlAddChild(parent, n);
    else
        xmlDocSetRootElement(doc_, n);
    return n;
}

ReportXmlWriter::Node* ReportXmlWriter::element(Node* parent, const QString& name)
{
    // The temporary UTF-8 bytes live until the call returns, which is enough because libxml2
    // copies the name.
    return element(parent, name.toUtf8().constData());
}

void ReportXmlWriter::attribute(Node* node, const char* name, const QString& value)
{
    // Kept in a variable so that the bytes outlive the call below. xmlSetProp replaces an
    // attribute of the same name, and writeRunPart2 relies on that to correct a value it has
    // already written.
    const QByteArray v = XmlSupport::xmlText(value);
    if (!xmlSetProp(node, BAD_CAST name, BAD_CAST v.constData()))
        throw RuntimeException(QStringLiteral("cannot set the attribute ") + QLatin1String(name), 0, "XmlException");
}

// An empty value adds no node: the element is written empty either way.
void ReportXmlWriter::text(Node* node, const QString& value)
{
    const QByteArray v = XmlSupport::xmlText(value);
    if (v.isEmpty())
        return;
    // A text node takes the value literally; characters such as & and < are escaped when the
    // document is serialised, so callers must not escape them beforehand.
    Node* t = xmlNewDocTextLen(doc_, BAD_CAST v.constData(), int(v.size()));
    if (!t)
        throw RuntimeException(QStringLiteral("cannot create a text node"), 0, "XmlException");
    xmlAddChild(node, t);
}

ReportXmlWriter::Node* ReportXmlWriter::textElement(Node* parent, const char* name, const QString& value)
{
    // The element is written even for an empty value. Callers that want it left out have to test
    // before they call.
    Node* n = element(parent, name);
    text(n, value);
    return n;
}

QString ReportXmlWriter::trimmed(const QString& f) const
{
    return form_.text(f).trimmed();
}

QString ReportXmlWriter::freeText(const QString& f) const
{
    // Trimming comes first, so line breaks at either end are gone before the replacement sees the
    // text.
    return XMLOperation::ReplaceLinebreaks(form_.text(f).trimmed(), check_.Log.get());
}

bool ReportXmlWriter::chosen(const QString& popup) const
{
    // Row 0 counts as no choice, just like -1 for no selection; real entries start at row 1.
    return form_.selectedIndex(popup) >= 1;
}

QString ReportXmlWriter::chosenText(const QString& popup) const
{
    // Without a choice the result is empty, so the text of row 0 never reaches the report.
    return chosen(popup) ? form_.selectedText(popup).trimmed() : QString();
}

QString ReportXmlWriter::chosenTag(const QString& popup) const
{
    return chosen(popup) ? form_.selectedTag(popup).toString() : QString();
}

// The device category: third field of a model row's tag "codex,season,category".
QString ReportXmlWriter::categoryType(const QString& model, bool lastRowIsOther) const
{
    // With lastRowIsOther the last row has no category either: of 5 rows, indexes 1 to 3 are
    // looked up and 4 gives an empty string.
    const int i = form_.selectedIndex(model);
    if (i < 1 || (lastRowIsOther && i >= form_.rowCount(model) - 1))
        return QString();
    // A tag "123,24,B" gives "B". A tag with more or fewer than three fields gives an empty string
    // rather than a wrong field.
    const QStringList fields = form_.rowTag(model, i).toString().split(QLatin1Char(','));
    return fields.size() == 3 ? fields[2] : QString();
}

// The run selector always has a selected row; without one the read throws.
QString ReportXmlWriter::runsTag() const
{
    const QString runs = QStringLiteral("cbo_runs");
    return form_.rowTag(runs, form_.selectedIndex(runs)).toString().trimmed();
}

// Open when the run has hand timing, or when its hand timing is optional.
bool ReportXmlWriter::handTimingOpen(int run) const
{
    return !check_.Has_no_hand_timing(sector_, discipline_, run) || handTimingOptional(run);
}

// True at once when the run has no hand timing, else when the run's optional table lists it.
bool ReportXmlWriter::handTimingOptional(int run) const
{
    try {
        if (check_.Has_no_hand_timing(sector_, discipline_, run))
            return true;
        // Runs 1 and 4 share the first table, while runs 2 and 3 have one each.
        switch (run) {
        case 1:
        case 4: return check_.disciplines_handtiming_optional.holds(sector_, discipline_);
        case 2: return check_.disciplines_handtiming_optional_2.holds(sector_, discipline_);
        case 3: return check_.disciplines_handtiming_optional_3.holds(sector_, discipline_);
        default: return false;
        }
    } catch (const std::exception& e) {
        // A failed lookup is reported under this name and then counts as not optional.
        check_.Errorhandler(e, QStringLiteral("ClassRacesheetCheck.Has_hand_timing_optional"));
        return false;
    }
}

bool ReportXmlWriter::singleStartDevice() const
{
    try {
        // A failure is reported and answered with false; in writeStartDevices a discipline with
        // two courses then gets its second start device.
        return check_.disciplines_with_single_startdevice.holds(sector_, discipline_);
    } catch (const std::exception& e) {
        check_.Errorhandler(e, QStringLiteral("ClassRacesheetCheck.Has_single_startdevice"));
        return false;
    }
}

// ---------------------------------------------------------------------------------------------

XmlSupport::DocPtr ReportXmlWriter::build(qint64 mode)
{
    // This pointer owns the whole tree and frees it if a writer throws. doc_ is only a loan to the
    // building blocks for the length of the build.
    XmlSupport::DocPtr doc(xmlNewDoc(BAD_CAST "1.0"));
    if (!doc)
        throw RuntimeException(QStringLiteral("cannot create an XML document"), 0, "XmlException");
    doc_ = doc.get();
    // The run writers test timing_ and times_ for null to learn what exists already, so nodes of
    // an earlier build must not remain here.
    racesheet_ = timing_ = times_ = nullptr;

    Node* root = element(nullptr, "Zevresults");
    textElement(root, "Racesheetversion", versions_.program);
    textElement(root, "OSversion", versions_.os);
    textElement(root, "XMLversion", versions_.format);
    textElement(root, "Draft", QString::number(mode));

    writeRaceheader(root);
    racesheet_ = writeOfficials(root);
    Node* devices = writeTimers(racesheet_);
    writeStartDevices(devices);
    writeFinishDevices(devices);
    writeSupportDevices(devices);
    writeConnections(racesheet_);
    writeTiming(racesheet_);
    // For each run the times come first: part 2 appends to the Times element that writeRunTimes
    // leaves in times_. Run 1 has to lead, since its part 2 makes sure that timing_ is set for the
    // others.
    for (int run = 1; run <= 4; ++run) {
        writeRunTimes(run);
        writeRunPart2(run);
    }
    writeClosing();
    // The caller owns the document from here on, so the loan ends.
    doc_ = nullptr;
    return doc;
}

void ReportXmlWriter::writeRaceheader(Node* root)
{
    Node* header = element(root, "Raceheader");
    attribute(header, "Sector", sector_);
    const QString gender = QStringLiteral("cbo_gender");
    // Read without the chosen() test that Category goes through: the tag of row 0 is written too
    // when that row is selected.
    attribute(header, "Gender", form_.rowTag(gender, form_.selectedIndex(gender)).toString());
    textElement(header, "Season", trimmed(QStringLiteral("txt_season")));
    textElement(header, "Category", chosenTag(QStringLiteral("cbo_category")));
    textElement(header, "Discipline", discipline_);
    textElement(header, "Codex", trimmed(QStringLiteral("txt_racecodex")));
    textElement(header, "NAT_code", trimmed(QStringLiteral("txt_NATracecodex")));
    textElement(header, "Type", QStringLiteral("RS"));
    // The date is split at its dots and not checked. "7.2" gives Day 7, Month 2 and an empty Year,
    // because value() returns an empty string past the end of the list.
    const QStringList date = trimmed(QStringLiteral("txt_date")).split(QLatin1Char('.'));
    Node* racedate = element(header, "Racedate");
    textElement(racedate, "Day", date.value(0));
    textElement(racedate, "Month", date.value(1));
    textElement(racedate, "Year", date.value(2));
    textElement(header, "Place", freeText(QStringLiteral("txt_location")));
    textElement(header, "Nation", trimmed(QStringLiteral("txt_nation")));
    textElement(header, "Eventname", freeText(QStringLiteral("txt_eventname")));
}

ReportXmlWriter::Node* ReportXmlWriter::writeOfficials(Node* root)
{
    // The sector is part of the element name: "AL" gives AL_race here and AL_racesheet below. It
    // must therefore be usable as the start of an XML name.
    Node* race = element(root, sector_ + QStringLiteral("_race"));
    Node* td = element(race, "Jury");
    attribute(td, "Function", QStringLiteral("TECHNICALDELEGATE"));
    // Elsewhere the Number element is missing altogether, not written empty.
    if (check_.sector_with_TDnumber.contains(sector_))
        textElement(td, "Number", freeText(QStringLiteral("txt_tdnumber")));
    textElement(td, "Lastname", freeText(QStringLiteral("txt_tdlastname")));
    textElement(td, "Firstname", freeText(QStringLiteral("txt_tdfirstname")));
    textElement(td, "Nation", trimmed(QStringLiteral("txt_tdnation")));

    Node* cot = element(race, "Jury");
    attribute(cot, "Function", QStringLiteral("CHIEFOFTIMING"));
    textElement(cot, "Lastname", freeText(QStringLiteral("txt_cotlastname")));
    textElement(cot, "Firstname", freeText(QStringLiteral("txt_cotfirstname")));
    textElement(cot, "Nation", trimmed(QStringLiteral("txt_cotnation")));
    textElement(cot, "Email", freeText(QStringLiteral("txt_cotemail")));
    textElement(cot, "Phonenbr", freeText(QStringLiteral("txt_cotphonenbr")));

    // A sibling of the race element, not its child. It is returned because devices, connections
    // and timing all go under it.
    Node* racesheet = element(root, sector_ + QStringLiteral("_racesheet"));
    Node* keeper = element(racesheet, "Timekeeper");
    textElement(keeper, "Company", freeText(QStringLiteral("txt_timekeepercompany")));
    textElement(keeper, "Lastname", freeText(QStringLiteral("txt_timekeeperlastname")));
    textElement(keeper, "Firstname", freeText(QStringLiteral("txt_timekeeperfirstname")));
    textElement(keeper, "Nation", trimmed(QStringLiteral("txt_timekeepernation")));
    textElement(keeper, "Email", freeText(QStringLiteral("txt_timekeeperemail")));
    textElement(keeper, "Phonenbr", freeText(QStringLiteral("txt_timekeeperphonenbr")));
    return racesheet;
}

// Brand and model from their pop-ups; serial and homologation only with a brand chosen.
void ReportXmlWriter::writeDeviceRow(Node* device, const QString& brand, const QString& model, const QString& serial,
                                     const QString& homologation)
{
    // Serial and homologation may still hold text when no brand is chosen. That text is dropped,
    // but both elements stay, so each row written here has the same four children.
    const bool withBrand = chosen(brand);
    textElement(device, "Brand", chosenText(brand));
    textElement(device, "Model", chosenText(model));
    textElement(device, "Serial", withBrand ? freeText(serial) : QString());
    textElement(device, "Homologation", withBrand ? freeText(homologation) : QString());
}

ReportXmlWriter::Node* ReportXmlWriter::writeTimers(Node* racesheet)
{
    Node* devices = element(racesheet, "Devices");
    // Both systems are written even when one is marked as not used; the attribute then says "no"
    // and the row's values still follow.
    for (const char* system : {"A", "B"}) {
        const QString s = QLatin1String(system);
        // The letter completes the field names: for "A" this is chk_systemA_notused.
        const QString notUsed = QStringLiteral("chk_system%1_notused").arg(s);
        Node* timer = element(devices, "Timer");
        attribute(timer, "System", s);
        attribute(timer, "used", yes(!form_.checked(notUsed)));
        writeDeviceRow(timer, QStringLiteral("cbo_timer%1_brand").arg(s), QStringLiteral("cbo_timer%1_model").arg(s),
                       QStringLiteral("txt_timer%1_serial").arg(s), QStringLiteral("txt_timer%1_homologation").arg(s));
        // The reason is added only for a system marked as not used.
        if (form_.checked(notUsed))
            textElement(timer, "Notused", freeText(QStringLiteral("txt_system%1_notused").arg(s)));
    }

    Node* startA = element(devices, "Timer_start");
    attribute(startA, "System", QStringLiteral("A"));
    writeDeviceRow(startA, QStringLiteral("cbo_timerAstart_brand"), QStringLiteral("cbo_timerAstart_model"),
                   QStringLiteral("txt_timerAstart_serial"), QStringLiteral("txt_timerAstart_homologation"));

    // System B's start timer writes serial and homologation whatever its brand shows.
    Node* startB = element(devices, "Timer_start");
    // Written out by hand because writeDeviceRow would tie serial and homologation to the brand.
    attribute(startB, "System", QStringLiteral("B"));
    textElement(startB, "Brand", chosenText(QStringLiteral("cbo_timerBstart_brand")));
    textElement(startB, "Model", chosenText(QStringLiteral("cbo_timerBstart_model")));
    textElement(startB, "Serial", freeText(QStringLiteral("txt_timerBstart_serial")));
    textElement(startB, "Homologation", freeText(QStringLiteral("txt_timerBstart_homologation")));
    return devices;
}

void ReportXmlWriter::writeStartDevices(Node* devices)
{
    // A start gun is reported in the same element as a start device, so either one is enough.
    const bool startDevice = check_.Has_startdevice(sector_, discipline_) || check_.Has_startgun(sector_, discipline_);
    if (startDevice) {
        Node* first = element(devices, "Startdevice");
        // The last row of this model list counts as "other" and gives an empty Type; the second
        // device below passes false, so there the last row's tag is read like the rest.
        attribute(first, "Type", categoryType(QStringLiteral("cbo_startdevice_model1"), true));
        writeDeviceRow(first, QStringLiteral("cbo_startdevice_brand1"), QStringLiteral("cbo_startdevice_model1"),
                       QStringLiteral("txt_startdevice_serial1"), QStringLiteral("txt_startdevice_homologation1"));

        // Two courses call for a second device unless one device serves both. Has_startdeviceB
        // asks for it by itself, whatever the number of courses.
        const bool twoCourses = check_.Has_2Courses(sector_, discipline_) && !singleStartDevice();
        if (twoCourses || check_.Has_startdeviceB(sector_, discipline_)) {
            Node* second = element(devices, "Startdevice2");
            attribute(second, "Type", categoryType(QStringLiteral("cbo_startdevice_model2"), false));
            writeDeviceRow(second, QStringLiteral("cbo_startdevice_brand2"), QStringLiteral("cbo_startdevice_model2"),
                           QStringLiteral("txt_startdevice_serial2"), QStringLiteral("txt_startdevice_homologation2"));
        }
    }

    if (check_.Has_startclock(sector_, discipline_)) {
        // Every text of the start clock depends on its model pop-up.
        const bool withModel = chosen(QStringLiteral("cbo_startclock_model"));
        Node* clock = element(devices, "Startclock");
        // The brand's own selection is not tested: once a model is chosen, the text the brand
        // pop-up shows is written, row 0 included.
        textElement(clock, "Brand",
                    withModel ? form_.selectedText(QStringLiteral("cbo_startclock_brand")).trimmed() : QString());
        textElement(clock, "Model", withModel ? form_.selectedText(QStringLiteral("cbo_startclock_model")).trimmed() : QString());
        textElement(clock, "Serial", withModel ? freeText(QStringLiteral("txt_startclock_serial")) : QString());
    }
}

void ReportXmlWriter::writeFinishDevices(Node* devices)
{
    // The system attribute and the field names are given apart, since the second course is
    // reported as "A2" but its fields are named by letter and course, as in
    // cbo_finishcellsA_brand2.
    const auto cells = [&](const char* system, const QString& s, const QString& course) {
        Node* el = element(devices, "Finishcells");
        attribute(el, "System", QLatin1String(system));
        writeDeviceRow(el, QStringLiteral("cbo_finishcells%1_brand%2").arg(s, course),
                       QStringLiteral("cbo_finishcells%1_model%2").arg(s, course),
                       QStringLiteral("txt_finishcells%1_serial%2").arg(s, course),
                       QStringLiteral("txt_finishcells%1_homologation%2").arg(s, course));
    };
    cells("A", QStringLiteral("A"), QStringLiteral("1"));
    cells("B", QStringLiteral("B"), QStringLiteral("1"));
    // The second course repeats both systems with the fields ending in 2.
    if (check_.Has_2Courses(sector_, discipline_)) {
        cells("A2", QStringLiteral("A"), QStringLiteral("2"));
        cells("B2", QStringLiteral("B"), QStringLiteral("2"));
    }

    if (check_.Has_photofinish(sector_, discipline_)) {
        for (const char* system : {"A", "B"}) {
            const QString s = QLatin1String(system);
            Node* photo = element(devices, "Photofinish");
            attribute(photo, "System", s);
            textElement(photo, "Brand", chosenText(QStringLiteral("cbo_photofinish%1_brand").arg(s)));
            textElement(photo, "Model", chosenText(QStringLiteral("cbo_photofinish%1_model").arg(s)));
            const QString serial = QStringLiteral("txt_photofinish%1_serial").arg(s);
            // A hidden serial field leaves the element out, whereas a visible but empty one writes
            // it empty.
            if (form_.visible(serial))
                textElement(photo, "Serial", freeText(serial));
        }
    }
}

void ReportXmlWriter::writeSupportDevices(Node* devices)
{
    // The model pop-up serves twice: its tag gives the Type attribute and its text the Model
    // element.
    const auto typed = [&](const char* name, const QString& prefix) {
        Node* el = element(devices, name);
        attribute(el, "Type", categoryType(prefix + QStringLiteral("_model"), true));
        textElement(el, "Brand", chosenText(prefix + QStringLiteral("_brand")));
        textElement(el, "Model", chosenText(prefix + QStringLiteral("_model")));
    };
    // Resolution and frequency are taken from the rows' tags, not from the texts the user sees.
    const auto video = [&](const char* name, const QString& prefix) {
        Node* el = element(devices, name);
        textElement(el, "Brand", chosenText(prefix + QStringLiteral("_brand")));
        textElement(el, "Model", chosenText(prefix + QStringLiteral("_model")));
        textElement(el, "Resolution", chosenTag(prefix + QStringLiteral("_resolution")));
        textElement(el, "Frequency", chosenTag(prefix + QStringLiteral("_frequency")));
    };

    if (check_.Has_transponder(sector_, discipline_)) {
        typed("Transponder", QStringLiteral("cbo_transponder"));
        typed("Transponder_decoder", QStringLiteral("cbo_transponder_decoder"));
    }
    if (check_.Has_heatstartgate(sector_, discipline_))
        typed("Heatstartgates", QStringLiteral("cbo_heatstartgates"));
    if (check_.Has_videostart(sector_, discipline_))
        video("Videostart", QStringLiteral("cbo_videostart"));
    // Follows the same answer that decides the Photofinish elements.
    if (check_.Has_photofinish(sector_, discipline_))
        video("Videofinish", QStringLiteral("cbo_videofinish"));

    Node* software = element(devices, "Software");
    textElement(software, "Brand", chosenText(QStringLiteral("cbo_software_brand")));
    textElement(software, "Version", freeText(QStringLiteral("txt_software_version")));
}

void ReportXmlWriter::writeConnections(Node* racesheet)
{
    Node* connections = element(racesheet, "Connections");
    // One Mode per system, written even without a choice and then empty.
    for (const char* system : {"A", "B"}) {
        Node* mode = element(connections, "Mode");
        attribute(mode, "System", QLatin1String(system));
        text(mode, chosenText(QStringLiteral("cbo_connection") + QLatin1String(system)));
    }
    textElement(connections, "Voice", chosenText(QStringLiteral("cbo_connectionVoice")));
}

// With the timing part 1 page: Timing and its synchronisation. Without it, Timing is made at the
// start of run 1's part 2.
void ReportXmlWriter::writeTiming(Node* racesheet)
{
    if (!check_.Has_page4(sector_, discipline_))
        return;
    // writeRunTimes takes a set timing_ as the sign that run 1 may write its times there.
    timing_ = element(racesheet, "Timing");
    attribute(timing_, "Runs", runsTag());
    writeSynchronisation();
}

void ReportXmlWriter::writeSynchronisation()
{
    // The block is written when the check demands it for run 1 or when one of the four fields
    // holds more than blanks. The two start confirmation fields do not count: text in them alone
    // does not bring the block about.
    bool wanted = check_.Need_timing(sector_, discipline_, 1);
    for (const char* f : {"txt_synctime1", "txt_synctime1_hand", "txt_syncconfirm1_A", "txt_syncconfirm1_B"}) {
        if (wanted)
            break;
        wanted = !trimmed(QLatin1String(f)).isEmpty();
    }
    if (!wanted)
        return;
    Node* sync = element(timing_, "Synchronisation");
    textElement(sync, "Sync", trimmed(QStringLiteral("txt_synctime1")));
    if (handTimingOpen(1))
        textElement(sync, "Handsync", trimmed(QStringLiteral("txt_synctime1_hand")));
    // With onlyVisible a hidden field drops its element. The two main confirmations pass false and
    // are written in every case, if need be empty.
    const auto check = [&](const char* system, const QString& f, bool onlyVisible) {
        if (onlyVisible && !form_.visible(f))
            return;
        Node* el = element(sync, "Synccheck");
        attribute(el, "System", QLatin1String(system));
        text(el, trimmed(f));
    };
    check("A", QStringLiteral("txt_syncconfirm1_A"), false);
    check("B", QStringLiteral("txt_syncconfirm1_B"), false);
    check("AStart", QStringLiteral("txt_syncconfirm1_A_start"), true);
    check("BStart", QStringLiteral("txt_syncconfirm1_B_start"), true);
}

void ReportXmlWriter::writeCompetitor(const char* name, int run, const char* which, bool trimBib)
{
    // Fills in the competitor first and the run second: "first" and 2 turn txt_finish_%1%2_BIB
    // into txt_finish_first2_BIB.
    const auto f = [&](const char* pattern) { return QString::fromLatin1(pattern).arg(QLatin1String(which)).arg(run); };
    Node* bib = element(times_, name);
    const QString bibText = form_.text(f("txt_finish_%1%2_BIB"));
    // Only the first competitor of run 1 has the bib trimmed, as the call in writeRunTimes asks;
    // the others keep their blanks as entered.
    attribute(bib, "no", trimBib ? bibText.trimmed() : bibText);
    // Each time gets an element of its own with the system as attribute; an empty field still
    // yields the element.
    const auto timeOfDay = [&](const char* el, const char* system, const QString& fieldName) {
        Node* n = element(bib, el);
        attribute(n, "System", QLatin1String(system));
        text(n, trimmed(fieldName));
    };
    timeOfDay("Start", "A", f("txt_startTOD_%1%2_A"));
    timeOfDay("Start", "B", f("txt_startTOD_%1%2_B"));
    if (handTimingOpen(run))
        timeOfDay("Start", "Hand", f("txt_startTOD_%1%2_hand"));
    timeOfDay("Finish", "A", f("txt_finishTOD_%1%2_A"));
    timeOfDay("Finish", "B", f("txt_finishTOD_%1%2_B"));
    if (handTimingOpen(run))
        timeOfDay("Finish", "Hand", f("txt_finishTOD_%1%2_hand"));
    textElement(bib, "Net", trimmed(f("txt_finish_%1%2_net")));
}

// Times of run n with its first, last and best competitor.
void ReportXmlWriter::writeRunTimes(int run)
{
    // Without the timing part 1 page timing_ is still null here, and run 1's Times element is left
    // to writeRunPart2.
    if (run == 1) {
        if (!timing_ || !form_.visible(QStringLiteral("grp_run1")))
            return;
    } else if (!form_.visible(field("grp_run%1", run))) {
        return;
    }
    // For runs 2 to 4 timing_ is set by now, because run 1's part 2 creates it when it is missing.
    times_ = element(timing_, "Times");
    attribute(times_, "Run", QString::number(run));
    // Leaves after the Times element is made, not before: part 2 needs it as parent even where no
    // single times are reported.
    if (run > 1 && !check_.Has_page4(sector_, discipline_))
        return;
    writeCompetitor("Bibfirst", run, "first", run == 1);
    writeCompetitor("Biblast", run, "last", false);
    // Where the check reports no best time for the run, BestA is missing as a whole.
    if (!check_.Has_no_besttime(sector_, discipline_, run)) {
        Node* best = element(times_, "BestA");
        textElement(best, "Bib", trimmed(field("txt_bestBIB%1", run)));
        textElement(best, "Time", trimmed(field("txt_besttime%1", run)));
    }
}

// All results from System A, the missed times of the run and its comment.
void ReportXmlWriter::writeRunPart2(int run)
{
    if (run == 1) {
        // Comes before the returns below, so that Timing exists for the later runs and for
        // writeClosing even when run 1 itself writes nothing more.
        if (!timing_) {
            timing_ = element(racesheet_, "Timing");
            attribute(timing_, "Runs", runsTag());
        }
        // The group's visibility counts only together with the timing part 1 page. In that case
        // writeRunTimes made no Times element either, and times_ is still null.
        if (check_.Has_page4(sector_, discipline_) && !form_.visible(QStringLiteral("grp_run1")))
            return;
        // Null here means that writeRunTimes skipped run 1 for want of a Timing element; otherwise
        // its Times element is carried on.
        if (!times_) {
            times_ = element(timing_, "Times");
            attribute(times_, "Run", QStringLiteral("1"));
        }
    } else if (!form_.visible(field("grp_run%1", run))) {
        return;
    }

    // For runs 2 to 4 the test above is the same as in writeRunTimes, so times_ belongs to this
    // run and not to the one before.
    Node* all = element(times_, "Allresults");
    if (form_.checked(QStringLiteral("rd_resultA_yes"))) {
        attribute(all, "SystemA", QStringLiteral("yes"));
    } else {
        // A first answer, which stands when the list is empty. When it has rows, the count below
        // decides and replaces it.
        attribute(all, "SystemA", QStringLiteral("no"));
        const QString list = QStringLiteral("lst_missed");
        const int rows = form_.listRowCount(list);
        if (rows > 0) {
            int count = 0;
            const QString runText = QString::number(run);
            for (int row = 0; row < rows; ++row) {
                // The tag in column 1 tells which run a row belongs to; rows without a tag or with
                // another run's number are passed over.
                const QVariant tag = form_.cellTag(list, row, 1);
                if (!tag.isValid() || tag.toString() != runText)
                    continue;
                ++count;
                Node* missed = element(all, "MissedA");
                textElement(missed, "Bib", form_.cellText(list, row, 0));
                // Text in column 3 takes the place of the reason in column 2.
                const QString other = form_.cellText(list, row, 3);
                textElement(missed, "Reason",
                            XMLOperation::ReplaceLinebreaks(other.isEmpty() ? form_.cellText(list, row, 2) : other, check_.Log.get()));
                textElement(missed, "Timefrom", form_.cellText(list, row, 4));
            }
            // The list is shared by all runs, so "no" holds only for runs with rows of their own:
            // two rows tagged 2 give run 1 "yes" without entries, and run 2 "no" with two MissedA
            // elements.
            attribute(all, "SystemA", yes(count == 0));
        }
    }
    // Written for each run that gets this far, whichever answer was given for System A.
    textElement(times_, "Comment", freeText(field("txt_comment%1", run)));
}

void ReportXmlWriter::writeClosing()
{
    if (check_.Has_delayed_startdoor(sector_, discipline_)) {
        // Stays empty when neither button is chosen, so an open question can be told from a "no".
        QString value;
        if (form_.checked(QStringLiteral("rd_delayed_startdoor_used_yes")))
            value = QStringLiteral("yes");
        else if (form_.checked(QStringLiteral("rd_delayed_startdoor_used_no")))
            value = QStringLiteral("no");
        textElement(timing_, "Delayedstartdoor", value);
    }
    // timing_ is set here in either case, by writeTiming or by run 1's part 2. Anything but a
    // chosen "yes" button is written as "no".
    textElement(timing_, "CertifyZEV", yes(form_.checked(QStringLiteral("rd_verifyZEVrules_yes"))));
}
