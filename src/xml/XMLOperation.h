#pragma once
// The report XML module: the writer, the saving of the report file, the pretty print and the
// module state that the writer and the loader share. Everything runs on the user-interface thread.
#include "services/OrderedMap.h"
#include "services/XmlSupport.h"
#include "xml/XmlWriteResult.h"

#include <QString>
#include <QStringList>
#include <functional>

class FormView;
class XmlLoadHost;
class XmlPreview;
struct _xmlDoc;

namespace XMLOperation {

// Shared properties of the module. One instance for the whole run; no locking (UI thread only).
struct ModuleState {
    QString xml_content;     // last pretty-printed report text, or the text of the last file read
    qint64 loadxml = 0;      // 0 idle, 1 menu load, 2 load from the review window
    bool runset = false;     // the part-2 reader has set the run selection
    QStringList loaderror;   // messages collected while a file is read
    XmlSupport::DocPtr xdoc; // the parsed report of the last load
    OrderedMap brands, models, serials, homologations, specifications, version; // part-1 reader
    bool view = false;       // the next writer run ends in the preview
    qint64 xmlsaved = 0;     // 1 after a written file, 0 otherwise
    QString savefilename;    // codex of the last suggested file name (the e-mail subject)
};
ModuleState& state();

// The nine sector codes; element names of the report are built from them.
const QStringList& sectorCodes();

// Builds the report from the form (mode 0 complete, 1 draft), pretty-prints it into
// xml_content and shows it (view) or saves it; returns what it did. Never throws: a failure is
// logged under "XMLOperation.Write_XML", the user is told, and nothing is shown or saved.
XmlWriteResult Write_XML(FormView& form, qint64 mode);

// Save dialog and file (mode 1 draft, every other value complete). With view set the text
// comes from the preview, which is closed after the file is written. Never throws: a failure
// is logged under "XMLOperation.Save_XML" and the user is told; an existing file stays as it was.
XmlWriteResult Save_XML(const FormView& form, qint64 mode);

// Every line break (CR LF, CR, LF) becomes one blank; nothing else changes.
QString ReplaceLinebreaks(const QString& text);

// The document as indented UTF-8 text without the xml prefix's namespace declaration;
// "" for a document without children. Throws when the transform fails.
QString XML_Transform(_xmlDoc* doc);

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
// Part readers of the report's section: timekeeper, devices and connections (Read_XML_racesheet1
// unless a caller installs another), and the timing section.
void setRacesheet1Reader(std::function<void()> reader);
// Never throws: a failure is reported under "XMLOperation.Load_XML_racesheet1" and the staged
// values are not applied.
void Read_XML_racesheet1();
void Load_XML_racesheet1();
void Load_XML_racesheet2();

// Parser messages and the clean-up of values read from a file.
QString XML_Error(qint64 number, const QString& message);
QString XML_DomError(qint64 number, const QString& message);
QString XML_Errorcode(qint64 code);
QString Cleanup_XMLValue(const QString& value);

// The main window for the loader (installed by the window layer; not owned; nullptr removes it).
void setLoadHost(XmlLoadHost* host);
XmlLoadHost* loadHost();
// Loads the report text with `host` answering the loader for this load only (the host before it
// is back afterwards); loadxml and runset end at 0.
void loadReport(const QString& text, XmlLoadHost& host);

// The XML display window (installed by the window layer; not owned; nullptr removes it).
void setPreview(XmlPreview* preview);
XmlPreview* preview();

}
