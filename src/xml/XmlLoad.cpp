// Loading a report file: the open command, the load sequence, the validation with its sector
// switch, the race header and officials readers, the parser messages and the value clean-up.
#include "xml/XMLOperation.h"

#include "data/ClassDatabaseOperation.h"
#include "report/ClassRacesheetCheck.h"
#include "report/FormView.h"
#include "report/ReportSession.h"
#include "services/ClassLog.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "services/FileTypes.h"
#include "services/UserDialogs.h"
#include "services/WholeFile.h"
#include "xml/XmlLoadTarget.h"
#include "xml/XmlNodes.h"
#include "report/ValidatorText.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <utility>

namespace XMLOperation {

namespace {

// Throws instead of returning an empty code when the settings hold no sector. Its callers,
// checkReport and Load_XML_raceheader, run it inside their try blocks, so the load stops with a
// reported error.
QString settingsSector()
{
    if (!ClassSettings::HasItem(QStringLiteral("sector")))
        throw RuntimeException(QStringLiteral("the settings hold no sector"), 0, "KeyNotFoundException");
    return ClassSettings::ItemText(QStringLiteral("sector"));
}

using ValidatorText::same;

QString typeMessage(const QString& value)
{
    // At most 200 characters of whatever the file holds there.
    return QStringLiteral("Type '") + value.left(200)
        + QStringLiteral("' is not correct. You may did not load the right XML file. The file can not be loaded.");
}

// Selects the first row from `from` whose tag equals `value` (letter case ignored); the row or -1.
int selectByTag(FormView& form, const QString& popup, const QString& value, int from)
{
    // A miss leaves the current selection as it was and returns -1, so callers test for row >= 0
    // before they use the row. Callers pass 1 for `from` to keep row 0 from ever matching.
    for (int i = from; i < form.rowCount(popup); ++i) {
        if (same(form.rowTag(popup, i).toString(), value)) {
            form.setSelectedIndex(popup, i);
            return i;
        }
    }
    return -1;
}

QString documentsOr(const QString& key)
{
    const QString remembered = ClassSettings::ItemText(key);
    // The remembered folder counts only while it still exists as a directory. A deleted or renamed
    // folder, or an empty setting, falls back to the user's Documents folder.
    if (!remembered.isEmpty() && QFileInfo(QDir::fromNativeSeparators(remembered)).isDir())
        return remembered;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

} // namespace

// ---- officials ----

void Module::readRaceSection(FormView& form, const xmlNode* section)
{
    using namespace XmlNodes;
    for (const xmlNode* official = section->children; official; official = official->next) {
        if (official->type != XML_ELEMENT_NODE)
            continue;
        QString function;
        // FUNCTION is looked up only on an element with content. Without it `function` stays
        // empty, and neither flag below is set.
        if (hasChildren(official)) {
            for (const Attribute& a : attributes(official)) {
                if (a.upperName != QLatin1String("FUNCTION"))
                    continue;
                function = a.value.toUpper();
                // An unknown function doesn't stop the load. It is added to loaderror and logged,
                // and because neither flag below becomes true, all fields of this official are
                // then skipped.
                if (function != QLatin1String("CHIEFOFTIMING") && function != QLatin1String("TECHNICALDELEGATE")) {
                    const QString text = QStringLiteral("Attribut Sector '") + a.value + QStringLiteral("' in ")
                        + name(official) + QLatin1Char('/') + name(section) + QStringLiteral(" is not correct.");
                    state().loaderror.append(text);
                    log(ClassLog::ERROR, QStringLiteral("XMLOperation.Load_XML_raceheader"), text);
                }
            }
        }
        const bool td = function == QLatin1String("TECHNICALDELEGATE");
        const bool cot = function == QLatin1String("CHIEFOFTIMING");
        for (const xmlNode* c = official->children; c; c = c->next) {
            if (!hasChildren(c))
                continue;
            const QString n = upperName(c);
            QString field;
            // The two flags choose the target field. NUMBER exists only for the technical
            // delegate, phone and e-mail only for the chief of timing. LASTNAME, for example, goes
            // to txt_tdlastname or txt_cotlastname. A combination without a field yields an empty
            // name.
            if (n == QLatin1String("NUMBER"))
                field = td ? QStringLiteral("txt_tdnumber") : QString();
            else if (n == QLatin1String("JURYLASTNAME") || n == QLatin1String("LASTNAME"))
                field = td ? QStringLiteral("txt_tdlastname") : cot ? QStringLiteral("txt_cotlastname") : QString();
            else if (n == QLatin1String("JURYFIRSTNAME") || n == QLatin1String("FIRSTNAME"))
                field = td ? QStringLiteral("txt_tdfirstname") : cot ? QStringLiteral("txt_cotfirstname") : QString();
            else if (n == QLatin1String("JURYNATION") || n == QLatin1String("NATION"))
                field = td ? QStringLiteral("txt_tdnation") : cot ? QStringLiteral("txt_cotnation") : QString();
            else if (n == QLatin1String("JURYPHONENBR") || n == QLatin1String("PHONENBR"))
                field = cot ? QStringLiteral("txt_cotphonenbr") : QString();
            else if (n == QLatin1String("JURYEMAIL") || n == QLatin1String("EMAIL"))
                field = cot ? QStringLiteral("txt_cotemail") : QString();
            // An empty field name means that this child has no place on the form for this
            // official, so nothing is written.
            if (!field.isEmpty())
                form.setText(field, value(c));
        }
    }
}

namespace {

// The header's TD element: read up to its first child without content.
void readHeaderDelegate(FormView& form, const xmlNode* td)
{
    using namespace XmlNodes;
    for (const xmlNode* c = td->children; c && hasChildren(c); c = c->next) {
        const QString n = upperName(c);
        QString field;
        if (n == QLatin1String("TDNUMBER"))
            field = QStringLiteral("txt_tdnumber");
        else if (n == QLatin1String("TDLASTNAME") || n == QLatin1String("LASTNAME"))
            field = QStringLiteral("txt_tdlastname");
        else if (n == QLatin1String("TDFIRSTNAME") || n == QLatin1String("FIRSTNAME"))
            field = QStringLiteral("txt_tdfirstname");
        else if (n == QLatin1String("TDNATION") || n == QLatin1String("NATION"))
            field = QStringLiteral("txt_tdnation");
        // These are the same txt_td fields that readRaceSection fills for a technical delegate.
        // When a file holds both, the element that comes later in the document has the last word.
        if (!field.isEmpty())
            form.setText(field, value(c));
    }
}

// ---- race header ----

void readHeaderAttributes(FormView& form, const xmlNode* header)
{
    for (const XmlNodes::Attribute& a : XmlNodes::attributes(header)) {
        if (a.upperName != QLatin1String("SEX") && a.upperName != QLatin1String("GENDER"))
            continue;
        // L and F both stand for the row tagged W, so "f" selects W. Any other value, such as "M",
        // is looked up unchanged.
        const QString code = same(a.value, QStringLiteral("L")) || same(a.value, QStringLiteral("F")) ? QStringLiteral("W")
                                                                                                         : a.value;
        // The search starts at row 0 here, unlike the category and event lists, which start at 1.
        selectByTag(form, QStringLiteral("cbo_gender"), code, 0);
    }
}

} // namespace

// False when the header names another document type: the load stops.
bool Module::readHeaderChildren(FormView& form, const xmlNode* header)
{
    using namespace XmlNodes;
    // Elements are taken in document order and written straight to the form, so a false return
    // leaves the fields read before it already filled.
    for (const xmlNode* c = header->children; c; c = c->next) {
        if (!hasChildren(c))
            continue;
        const QString n = upperName(c);
        if (n == QLatin1String("SEASON")) {
            form.setText(QStringLiteral("txt_season"), value(c));
        } else if (n == QLatin1String("CODEX")) {
            form.setText(QStringLiteral("txt_racecodex"), value(c));
            target().Show_Raceinfo();
        } else if (n == QLatin1String("NAT_CODE")) {
            form.setText(QStringLiteral("txt_NATracecodex"), value(c));
        } else if (n == QLatin1String("CATEGORY")) {
            // The session gets the row's own tag, not the spelling in the file. For an unknown
            // category both the selection and the session value stay unchanged.
            const int row = selectByTag(form, QStringLiteral("cbo_category"), value(c), 1);
            if (row >= 0)
                session_.race.category = form.rowTag(QStringLiteral("cbo_category"), row).toString();
        } else if (n == QLatin1String("TYPE")) {
            // checkReport has already applied this test to the same document before the form was
            // touched. Here it guards the reader itself, and the two must accept the same values.
            if (Cleanup_XMLValue(rawValue(c).toUpper()) != QLatin1String("RS")) {
                message(typeMessage(rawValue(c)));
                return false;
            }
        } else if (n == QLatin1String("DISCIPLINE")) {
            static const QList<QPair<QString, QString>> aliases{
                {"SBX", "SBXF"}, {"SX", "SXF"}, {"SXQ", "SXQF"}, {"SBXQ", "SBXQF"}};
            QString code = value(c);
            // The loop has no break and needs none: no replacement is itself a key of the table,
            // so at most one entry applies. "sx" becomes "SXF", while "SXF" passes unchanged.
            for (const auto& [from, to] : aliases)
                if (same(code, from))
                    code = to;
            const int row = selectByTag(form, QStringLiteral("cbo_event"), code, 1);
            if (row >= 0)
                session_.race.competition = form.rowTag(QStringLiteral("cbo_event"), row).toString();
        } else if (n == QLatin1String("RACEDATE")) {
            // The text is built in the order of the child elements, which must be DAY, MONTH,
            // YEAR, since DAY starts it afresh and the others append. Values 5, 2 and 2024 give
            // "5.2.2024"; no zeros are added here.
            QString date;
            for (const xmlNode* d = c->children; d; d = d->next) {
                if (!hasChildren(d))
                    continue;
                const QString dn = upperName(d);
                if (dn == QLatin1String("DAY"))
                    date = value(d) + QLatin1Char('.');
                else if (dn == QLatin1String("MONTH"))
                    date += value(d) + QLatin1Char('.');
                else if (dn == QLatin1String("YEAR"))
                    date += value(d);
            }
            form.setText(QStringLiteral("txt_date"), date);
        } else if (n == QLatin1String("EVENTNAME")) {
            form.setText(QStringLiteral("txt_eventname"), value(c));
        } else if (n == QLatin1String("PLACE")) {
            form.setText(QStringLiteral("txt_location"), value(c));
        } else if (n == QLatin1String("NATION")) {
            form.setText(QStringLiteral("txt_nation"), value(c));
        } else if (n == QLatin1String("TD")) {
            readHeaderDelegate(form, c);
        }
    }
    return true;
}

XmlLoadTarget& Module::target() const
{
    // Turns a missing window into an exception, so callers can use the returned reference without
    // testing it.
    if (!target_)
        throw RuntimeException(QStringLiteral("no main window for loading"), 0, "NilObjectException");
    return *target_;
}

// The sector's name from the checker's table, letter case ignored; "" when unknown.
QString Module::sectorName(const QString& code) const
{
    // checkReport relies on the empty result to refuse a sector the checker doesn't know.
    for (const auto& [key, name] : checker().sectors_racesheett)
        if (same(key, code))
            return name;
    return QString();
}

// The syntax message for a text the parser refused.
void Module::refuseSyntax(const XmlSupport::Parsed& parsed) const
{
    const int number = parsed.code;
    reportError(RuntimeException(parsed.message, number, "XmlException"), QStringLiteral("XMLOperation.Check_XML"));
    // An oversized document takes row 303 directly; otherwise the row is derived from the parser's
    // code. The message shows both the code with the parser's text and the text of that row.
    const qint64 row = parsed.tooLarge ? 303 : XmlSupport::messageRow(number);
    message(QStringLiteral("XML syntax error !\n\nFollowing error happened while parsing the XML:\n")
            + XML_Error(number, parsed.message) + QLatin1Char('\n') + XML_Errorcode(row)
            + QStringLiteral("\nThe file can not be imported because is not a valid Racesheet XML"));
}

void Module::setLoadTarget(XmlLoadTarget* h)
{
    // Only the pointer is kept and nothing here deletes it, so the window must outlive its use or
    // be replaced first. With null, target() throws.
    target_ = h;
}

XmlLoadTarget* Module::loadTarget() const
{
    return target_;
}

void Module::loadReport(const QString& text, XmlLoadTarget& h)
{
    // Loads a text that is already in memory, without the file dialog. loadxml is not set here, so
    // checkReport acts on the value the caller left in the state, and it is reset only after the
    // load.
    ReportXmlState& s = state();
    s.xml_content = text;
    // Puts the previous target back on every way out, including an exception, so `h` is never kept
    // beyond this call. The braces are evaluated left to right: the reference is bound first, then
    // exchange hands over the old pointer and installs the new one.
    struct OwnTarget {
        XmlLoadTarget*& current;
        XmlLoadTarget* previous;
        ~OwnTarget() { current = previous; }
    } own{target_, std::exchange(target_, &h)};
    Load_XML_raceheader();
    s.loadxml = 0;
    s.runset = false;
}

void Module::Load_XML_racesheet1()
{
    Read_XML_racesheet1();
}

QString XML_Error(qint64 number, const QString& message)
{
    // Number and text on two lines, for the message box: 76 and "tag mismatch" give "76", a line
    // break, then "tag mismatch".
    return QString::number(number) + QLatin1Char('\n') + message;
}

QString XML_DomError(qint64 number, const QString& message)
{
    // The same parts on one line, separated by a space: "76 tag mismatch".
    return QString::number(number) + QLatin1Char(' ') + message;
}

QString XML_Errorcode(qint64 code)
{
    // Takes a row of the message table, not the parser's own number; refuseSyntax converts with
    // messageRow first.
    return XmlSupport::parserMessage(code);
}

QString Cleanup_XMLValue(const QString& value)
{
    return ClassDatabaseOperation::Cleanup_Value(value);
}

// Check_XML; on True the parsed document goes to `keep` when one is given, so that the loader
// reads the document that was checked instead of parsing the text again.
bool Module::checkReport(const QString& text, XmlSupport::DocPtr* keep)
{
    const QString source = QStringLiteral("XMLOperation.Check_XML");
    try {
        using namespace XmlNodes;
        XmlSupport::Parsed parsed = XmlSupport::parseDocument(text.toUtf8());
        // No document and no doctype means a syntax error. A text with a doctype goes on with no
        // root instead, so that the sector check below refuses it and can name the doctype.
        if (!parsed.doc && !parsed.doctype) {
            refuseSyntax(parsed);
            return false;
        }

        // A declared document type counts as a wrong first child: nothing of it is read.
        const xmlNode* root = parsed.doc ? parsed.doc->children : nullptr;
        QString sector;
        QStringList types;
        // The very first node of the document has to be the ZEVRESULTS element. Anything else
        // leaves `sector` empty, and the file is refused below.
        if (root && root->type == XML_ELEMENT_NODE && upperName(root) == QLatin1String("ZEVRESULTS")) {
            for (const xmlNode* c = root->children; c; c = c->next) {
                if (upperName(c) != QLatin1String("RACEHEADER"))
                    continue;
                // The break ends only the attribute search. If there are several RACEHEADER
                // elements, the last one with a SECTOR attribute decides, while the TYPE values of
                // all of them are collected.
                for (const Attribute& a : attributes(c)) {
                    if (a.upperName == QLatin1String("SECTOR")) {
                        sector = a.rawValue.trimmed();
                        break;
                    }
                }
                for (const xmlNode* t = c->children; t; t = t->next)
                    if (hasChildren(t) && upperName(t) == QLatin1String("TYPE"))
                        types << rawValue(t);
            }
        }
        log(ClassLog::DEBUG, source, QStringLiteral("XML file check finished."));

        // A missing code, "0" and a code unknown to the checker all end here with the same
        // message.
        if (sector.isEmpty() || sector == QLatin1String("0") || sectorName(sector).isEmpty()) {
            QString text = QStringLiteral(
                "The file does not contain a valid ZEV sector code to verify the file as valid ZEV Racesheet XML file.");
            if (parsed.doctype)
                text += QStringLiteral("\n\nThe file holds a document type declaration (DOCTYPE ") + parsed.doctypeName
                    + QStringLiteral("), which this program does not read.");
            message(text);
            return false;
        }
        // Another document type is refused before anything of the form changes.
        for (const QString& type : types) {
            if (Cleanup_XMLValue(type.toUpper()) != QLatin1String("RS")) {
                message(typeMessage(type));
                return false;
            }
        }

        XmlLoadTarget& window = target();
        // Read before the settings change, because the comparisons below need the old sector.
        const QString current = settingsSector();
        const QString name = sectorName(sector);
        // open() == 1 or loadxml == 2 allows the switch without a question. With loadxml == 1, as
        // set by Open_XML, a differing sector is put to the user first. In the remaining cases the
        // settings keep their sector.
        bool switchSector = window.open() == 1;
        const qint64 loadxml = state().loadxml;
        if (loadxml == 1 && !same(current, sector)) {
            const bool go = window.askContinue(
                QStringLiteral("You try to load a XML file containing data for '") + name + QStringLiteral("'."),
                QStringLiteral("Do you want to change the program settings to  '") + name + QStringLiteral("' ?\n\n")
                    + QStringLiteral("Continue: program settings will be changed to '") + name
                    + QStringLiteral("' and the file will be loaded\nCancel: file will not be loaded"));
            // Cancel leaves before any page is cleared or any setting is changed.
            if (!go)
                return false;
            switchSector = true;
        } else if (loadxml == 2) {
            switchSector = true;
        }

        // Clearing comes after every refusal above, so a rejected file leaves the entered data in
        // place. Open_XML sets loaddefault to 0 and therefore always gets here with clearing on.
        if (window.loaddefault() == 0 || window.loaddefault() == 2)
            for (int page = 0; page < window.pageCount(); ++page)
                window.ClearFormDataOnPage(page);

        // switchSector may be true although the file has the sector already set; the second test
        // then avoids a needless save and discipline change.
        if (switchSector && !same(current, sector)) {
            const QString code = sector.toUpper(); // the settings keep the upper-case code
            ClassSettings::SetItem(QStringLiteral("sector"), code);
            // Without a settings object the new code is still set, but not saved here.
            if (ClassSettings* settings = sources_.settings)
                settings->SavePrefs(3);
            FormView& form = window.form();
            const QString sectors = QStringLiteral("cbo_discipline");
            // An exact comparison, as `code` is already upper case. The row is selected before
            // Set_DisciplineParameter runs, so that call finds both the setting and the list on
            // the new sector.
            for (int i = 0; i < form.rowCount(sectors); ++i) {
                if (form.rowTag(sectors, i).toString() == code) {
                    form.setSelectedIndex(sectors, i);
                    break;
                }
            }
            window.Set_DisciplineParameter();
        }
        // Reached only on success, so after a refusal the caller's pointer is still as it was.
        // parsed.doc must not be used after this.
        if (keep)
            *keep = std::move(parsed.doc);
        return true;
    } catch (const std::exception& e) {
        // An exception counts as a refusal: callers see false and don't go on to load.
        reportError(e, source);
        return false;
    }
}

bool Module::Check_XML(const QString& text)
{
    // More than a test: an accepted text can clear the form's pages and switch the program's
    // sector, just as in a load. Only the parsed document is dropped.
    return checkReport(text, nullptr);
}

void Module::Load_XML_raceheader()
{
    const QString source = QStringLiteral("XMLOperation.Load_XML_raceheader");
    ReportXmlState& s = state();
    try {
        // Emptied for each load, so that the messages readRaceSection appends belong to this file
        // alone.
        s.loaderror.clear();
        XmlSupport::DocPtr doc;
        if (!checkReport(s.xml_content, &doc))
            return;
        if (!doc) // a declared document type passes no check: never here
            throw RuntimeException(QStringLiteral("the report cannot be read"), 0, "XmlException");
        // The previous document is replaced only once the new one has passed. The state has to own
        // it before the loop, which walks raw node pointers into it.
        s.xdoc = std::move(doc);
        XmlLoadTarget& window = target();
        FormView& form = window.form();
        // Must come after checkReport, which may have switched the sector. Element names are
        // upper-cased but this text is not, so the match depends on the settings holding the code
        // in upper case. A code "AB" would look for AB_RACE.
        const QString raceSection = settingsSector() + QStringLiteral("_RACE");
        for (const xmlNode* c = s.xdoc->children ? s.xdoc->children->children : nullptr; c; c = c->next) {
            const QString n = XmlNodes::upperName(c);
            if (n == QLatin1String("RACEHEADER")) {
                readHeaderAttributes(form, c);
                // A refused header ends the whole load: no run selection and no race sheets
                // follow.
                if (!readHeaderChildren(form, c))
                    return;
            } else if (n == raceSection) {
                readRaceSection(form, c);
            }
        }
        log(ClassLog::DEBUG, source, QStringLiteral("XML file loading race header finished."));
        // The run selection is set once header and officials are on the form, and before the two
        // race sheet steps.
        window.Set_Run_Selection();
        Load_XML_racesheet1();
        Load_XML_racesheet2();
    } catch (const std::exception& e) {
        // Reported and not passed on, so callers still carry out their own steps after the load.
        reportError(e, source);
    }
}

void Module::Load_XML()
{
    // Expects xml_content and loadxml to be set already. A missing window throws to the caller
    // here, before anything has changed.
    XmlLoadTarget& window = target();
    ReportXmlState& s = state();
    window.form().setPanelIndex(QStringLiteral("page_Racesheet"), 0);
    s.runset = false;
    Load_XML_raceheader();
    // From here on the steps run even after a refused or failed load, since Load_XML_raceheader
    // returns no result and handles its own exceptions.
    window.Reset_all_Textfield_Backgorund_Colors();
    window.Set_Warning_TimeChecks();
    for (qint64 page = 2; page <= 5; ++page)
        window.EnableDisable_PageControls(page);
    // Back to 0, so that the mode chosen for this load doesn't affect the sector question of the
    // next one.
    s.loadxml = 0;
    s.runset = false;
}

void Module::Open_XML()
{
    const QString source = QStringLiteral("XMLOperation.Open_XML");
    try {
        XmlLoadTarget& window = target();
        if (!window.askContinue(QStringLiteral("Load a Racesheet XML file?"),
                                QStringLiteral("All entered data will be deleted.\nDo you want to continue?")))
            return;
        // Done after the user has agreed and before the remembered folder is read for the dialog.
        if (ClassSettings* settings = sources_.settings)
            settings->LoadPrefs();
        const FileType* type = FileTypes::Xml();
        UserDialogs::Handler* dialogs = sources_.dialogs;
        // Without a dialog handler the name stays empty, which is treated like a cancelled dialog.
        const QString chosen = dialogs ? dialogs->openFile(QStringLiteral("Open Racesheet XML file"),
                                                           documentsOr(QStringLiteral("xmlsavepath")),
                                                           type ? type->filter() : QStringLiteral("XML File (*.xml)"))
                                       : QString();
        if (chosen.isEmpty()) {
            log(ClassLog::DEBUG, source, QStringLiteral("Open XML file canceled"));
            return;
        }
        const QFileInfo file(QDir::fromNativeSeparators(chosen));
        // Only the folder is logged and remembered, not the file name. It is saved before the file
        // is read, so the next dialog opens there even if this load fails.
        const QString folder = QDir::toNativeSeparators(file.absolutePath());
        log(ClassLog::INFO, source, QStringLiteral("open XML file: ") + folder);
        ClassSettings::SetItem(QStringLiteral("xmlsavepath"), folder);
        if (ClassSettings* settings = sources_.settings)
            settings->SavePrefs(4);

        // Never more than the largest report read into memory; a pipe or a device is not read.
        QByteArray bytes;
        QString reason;
        const WholeFile::Result read =
            WholeFile::read(file.absoluteFilePath(), XmlSupport::maxDocumentSize, &bytes, &reason);
        // The exception goes to the handler below, which reports it; the form and the state
        // haven't been touched yet.
        if (read == WholeFile::Result::NotAFile || read == WholeFile::Result::Unreadable)
            throw RuntimeException(QStringLiteral("cannot open ") + chosen + QStringLiteral(": ") + reason, 0,
                                   "IOException");
        if (read == WholeFile::Result::TooLarge) {
            // A result built by hand, as nothing was parsed. The flag makes refuseSyntax choose
            // the row for oversized documents, so the user gets the same kind of message as for a
            // syntax error.
            XmlSupport::Parsed tooLarge;
            tooLarge.tooLarge = true;
            tooLarge.message = QStringLiteral("document larger than 10 MiB");
            refuseSyntax(tooLarge);
            return;
        }
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString text = utf8(bytes);
        // Bytes that aren't valid UTF-8 are refused instead of being loaded with replacement
        // characters in names and other values.
        if (utf8.hasError()) {
            // The parser's own verdict on the bytes as they are.
            refuseSyntax(XmlSupport::parseDocument(bytes));
            return;
        }
        // A byte order mark left at the front would stand before the markup when checkReport
        // encodes the text again, so it is dropped.
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        ReportXmlState& s = state();
        // The state changes only now, so each earlier exit leaves the previous report text in
        // place. loadxml 1 makes checkReport ask before it switches the sector, and loaddefault 0
        // makes it clear the pages; both must be set before Load_XML.
        s.xml_content = text;
        s.loadxml = 1;
        window.setLoaddefault(0);
        Load_XML();
    } catch (const std::exception& e) {
        reportError(e, source);
    }
}

}
