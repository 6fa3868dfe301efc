#pragma once
// The report XML module: the writer, the saving of the report file, the pretty print and the
// loader, over the report session's XML state. Everything runs on the user-interface thread.
#include "services/OrderedMap.h"
#include "services/XmlSupport.h"
#include "xml/XmlWriteResult.h"

#include <QString>
#include <QStringList>

class ClassLog;
class ClassRacesheetCheck;
class ClassSettings;
class FormView;
class ReportSession;
class XmlLoadTarget;
class XmlPreview;
struct ReportXmlState;
struct _xmlDoc;
struct _xmlNode;
namespace UserDialogs {
class Handler;
}

namespace XMLOperation {

// What the module reads beside the session, handed over by its owner (who may fill it after the
// module is made, in its opening). Nothing here is owned; a missing one reads as noted.
struct XmlSources {
    ClassLog* log = nullptr;                      // missing: nothing is logged
    ClassSettings* settings = nullptr;            // the settings file; missing: not read or written
    const ClassRacesheetCheck* checker = nullptr; // the session's checker; missing: a use throws
    UserDialogs::Handler* dialogs = nullptr;      // missing: messages dropped, file dialogs cancelled
    QString versionNumber;                        // the report's program version
    QString osversion;
    QString xmlversion;
};

// The nine sector codes; element names of the report are built from them.
const QStringList& sectorCodes();

// Every line break (CR LF, CR, LF) becomes one blank; nothing else changes.
// A failure is reported through log.
QString ReplaceLinebreaks(const QString& text, const ClassLog* log);

// The document as indented UTF-8 text without the xml prefix's namespace declaration;
// "" for a document without children. Throws when the transform fails.
QString XML_Transform(_xmlDoc* doc);

// Parser messages and the clean-up of values read from a file.
QString XML_Error(qint64 number, const QString& message);
QString XML_DomError(qint64 number, const QString& message);
QString XML_Errorcode(qint64 code);
QString Cleanup_XMLValue(const QString& value);

class Module {
public:
    // Nothing is owned; each outlives the module. The session keeps the module's state.
    Module(ReportSession& session, const XmlSources& sources, XmlPreview& preview);

    ReportXmlState& state();
    const ReportXmlState& state() const;
    qint64 xmlsaved() const;
    QString savefilename() const;
    QString emailattachement() const;
    QString xml_content() const;
    bool view() const;
    void setView(bool view);
    qint64 loadxml() const;
    void setLoadxml(qint64 value);
    bool runset() const;
    void setRunset(bool value);

    // Builds the report from the form (mode 0 complete, 1 draft), pretty-prints it into
    // xml_content and shows it (view) or saves it; returns what it did. Never throws: a failure is
    // logged under "XMLOperation.Write_XML", the user is told, and nothing is shown or saved.
    XmlWriteResult Write_XML(FormView& form, qint64 mode);

    // Save dialog and file (mode 1 draft, every other value complete). With view set the text
    // comes from the preview, which is closed after the file is written. Never throws: a failure
    // is logged under "XMLOperation.Save_XML" and the user is told; an existing file stays as it was.
    XmlWriteResult Save_XML(const FormView& form, qint64 mode);

    // ---- loading a report ----

    // File › "Load RS XML": asks, lets the user choose the file, remembers its folder, reads it and loads it.
    void Open_XML();
    // Loads the report text in xml_content (loadxml 1 or 2 set by the caller) and refreshes the form.
    void Load_XML();
    // Whether the text is a report that may be loaded; may ask about and switch the sector and empty
    // the form's pages first. Tells the user why a file is refused.
    bool Check_XML(const QString& text);
    // Validates xml_content, parses it into xdoc and reads the race header and officials, then the
    // two part readers.
    void Load_XML_raceheader();
    // Part readers of the report's section: timekeeper, devices and connections, and the timing
    // section. Never throw: a failure is reported under "XMLOperation.Load_XML_racesheet1" (2) and
    // the staged values of part 1 are not applied.
    void Read_XML_racesheet1();
    void Load_XML_racesheet1();
    void Load_XML_racesheet2();

    // The main window for the loader (handed over by the window while it lives; not owned;
    // nullptr removes it).
    void setLoadTarget(XmlLoadTarget* target);
    XmlLoadTarget* loadTarget() const;
    // Loads the report text with `target` answering the loader for this load only (the target before it
    // is back afterwards); loadxml and runset end at 0.
    void loadReport(const QString& text, XmlLoadTarget& target);

private:
    void log(qint64 type, const QString& source, const QString& text) const;
    // A caught error, through the log given, else the checker's.
    void reportError(const std::exception& e, const QString& location) const;
    void message(const QString& text) const;
    XmlLoadTarget& target() const;
    const ClassRacesheetCheck& checker() const;
    QString sectorName(const QString& code) const;
    void refuseSyntax(const XmlSupport::Parsed& parsed) const;
    bool checkReport(const QString& text, XmlSupport::DocPtr* keep);
    void readRaceSection(FormView& form, const _xmlNode* section);
    bool readHeaderChildren(FormView& form, const _xmlNode* header);

    ReportSession& session_;
    const XmlSources& sources_;
    XmlPreview& preview_;
    XmlLoadTarget* target_ = nullptr;
};

}
