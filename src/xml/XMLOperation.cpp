// The report XML module: its state, the writer's run, the line-break rule and the pretty print.
#include "xml/XMLOperation.h"

#include "report/ClassRacesheetCheck.h"
#include "report/FormView.h"
#include "report/ReportSession.h"
#include "services/ClassLog.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "services/UserDialogs.h"
#include "xml/ReportXmlWriter.h"
#include "xml/XmlPreview.h"

#include <libxml/tree.h>

namespace XMLOperation {

namespace {

// Seven lines joined by carriage returns: XML output, indented, one template copying the document.
const char reportSheet[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r"
    "<xsl:transform version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\r"
    "   <xsl:output method=\"xml\" indent=\"yes\" />\r"
    "   <xsl:template match=\"/\">\r"
    "      <xsl:copy-of select=\"/\" />\r"
    "   </xsl:template>\r"
    "</xsl:transform>";

} // namespace

// Binds references and copies nothing, so a log, checker or dialog handler put into sources after
// construction is picked up the next time a method reads it.
Module::Module(ReportSession& session, const XmlSources& sources, XmlPreview& preview)
    : session_(session), sources_(sources), preview_(preview)
{
}

// Hands out the session's own record by reference: a write through it lands in the session, and
// the getters and setters below hold no copy that could go stale.
ReportXmlState& Module::state()
{
    return session_.xml;
}

const ReportXmlState& Module::state() const
{
    return session_.xml;
}

qint64 Module::xmlsaved() const
{
    return state().xmlsaved;
}

QString Module::savefilename() const
{
    return state().savefilename;
}

QString Module::emailattachement() const
{
    return state().emailattachement;
}

QString Module::xml_content() const
{
    return state().xml_content;
}

bool Module::view() const
{
    return state().view;
}

void Module::setView(bool view)
{
    state().view = view;
}

qint64 Module::loadxml() const
{
    return state().loadxml;
}

void Module::setLoadxml(qint64 value)
{
    state().loadxml = value;
}

bool Module::runset() const
{
    return state().runset;
}

void Module::setRunset(bool value)
{
    state().runset = value;
}

void Module::log(qint64 type, const QString& source, const QString& text) const
{
    if (ClassLog* l = sources_.log)
        l->LogDispatcher(type, source, text);
}

void Module::reportError(const std::exception& e, const QString& location) const
{
    // The log handed over wins, then the checker's own Log; with neither, a null log is passed on.
    // The leading :: below is needed because the plain name would find this two-argument member
    // and not compile.
    const ClassLog* log = sources_.log ? sources_.log : sources_.checker ? sources_.checker->Log.get() : nullptr;
    ::reportError(log, e, location);
}

void Module::message(const QString& text) const
{
    if (UserDialogs::Handler* dialogs = sources_.dialogs)
        dialogs->message(text);
}

const ClassRacesheetCheck& Module::checker() const
{
    // Throwing here lets callers use the reference without a null test. Write_XML asks for the
    // checker inside its try block, so a missing one ends as a Failed result.
    if (!sources_.checker)
        throw RuntimeException(QStringLiteral("no report checker"), 0, "NilObjectException");
    return *sources_.checker;
}

const QStringList& sectorCodes()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The codes are upper case and contains() compares case-sensitively: "AL" is accepted
    // by Write_XML, "al" is refused.
    static const QStringList codes{QStringLiteral("AL"), QStringLiteral("CC"), QStringLiteral("NK"),
                                   QStringLiteral("FS"), QStringLiteral("SB"), QStringLiteral("TM"),
                                   QStringLiteral("MA"), QStringLiteral("GS"), QStringLiteral("SS")};
    return codes;
}

QString ReplaceLinebreaks(const QString& text, const ClassLog* log)
{
    try {
        QString s = text;
        // The pair must go first: "a\r\nb" becomes "a b", while replacing the single characters
        // first would leave two blanks. Two breaks in a row still give two blanks, since blanks
        // are not merged.
        s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        s.replace(QLatin1Char('\r'), QLatin1Char(' '));
        s.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return s;
    } catch (const std::exception& e) {
        ::reportError(log, e, QStringLiteral("XMLOperation.ReplaceLinebreaks"));
        // After a failure the caller gets an empty string, not the half-replaced text.
        return QString();
    }
}

QString XML_Transform(_xmlDoc* doc)
{
    // A null document or one without a root gives empty text here, before the transform is asked
    // to work on it.
    if (!doc || !doc->children)
        return QString();
    // sizeof counts the terminating zero of the literal, so one is taken off; otherwise the
    // stylesheet would end in a zero byte that is not XML.
    QString text = XmlSupport::identityTransform(doc, QByteArray(reportSheet, sizeof reportSheet - 1));
    const QString xmlNs = QStringLiteral(" xmlns:xml=\"http://www.w3.org/XML/1998/namespace\"");
    // Cuts out the first occurrence and leaves the text alone when there is none. The xml prefix
    // is bound by the XML namespace standard itself, so xml: attributes stay valid without the
    // declaration.
    if (const qsizetype at = text.indexOf(xmlNs); at >= 0)
        text.remove(at, xmlNs.size());
    return text;
}

XmlWriteResult Module::Write_XML(FormView& form, qint64 mode)
{
    const QString source = QStringLiteral("XMLOperation.Write_XML");
    ReportXmlState& s = state();
    s.xmlsaved = 0; // a failed run never leaves the success of an earlier save behind
    try {
        if (!ClassSettings::HasItem(QStringLiteral("sector")))
            throw RuntimeException(QStringLiteral("the settings hold no sector"), 0, "KeyNotFoundException");
        const QString sector = ClassSettings::ItemText(QStringLiteral("sector"));
        // Element names are built from the sector, so an unknown code is stopped before the writer
        // exists.
        if (!sectorCodes().contains(sector))
            throw RuntimeException(QStringLiteral("the settings' sector \"") + sector
                                       + QStringLiteral("\" is not a sector code"),
                                   0, "UnsupportedFormatException");
        ReportXmlWriter writer(form, checker(), sector, session_.race.competition,
                               {sources_.versionNumber, sources_.osversion, sources_.xmlversion});
        // xml_content is assigned after both the build and the transform have succeeded; a throw
        // in either leaves the text of the previous run in the state.
        const XmlSupport::DocPtr doc = writer.build(mode);
        s.xml_content = XML_Transform(doc.get());

        if (s.view) {
            log(ClassLog::DEBUG, source, QStringLiteral("Show XML."));
            // The result takes its text before the modal preview is handed the module, so changes
            // made to the state while the preview is open do not alter what is returned.
            XmlWriteResult shown{XmlWriteResult::Shown, s.xml_content, {}, {}};
            preview_.showModal(*this, s.xml_content);
            // Cleared after the preview has closed, not before, because Save_XML looks at view to
            // decide where its text comes from. The next Write_XML then goes on to saving unless
            // view is set again.
            s.view = false;
            return shown;
        }
        log(ClassLog::DEBUG, source, QStringLiteral("XML content written. Start saving XML."));
        return Save_XML(form, mode);
    } catch (const std::exception& e) {
        s.view = false; // the next save must not end in a preview nobody asked for
        reportError(e, source);
        message(QStringLiteral("The XML could not be created. Please see the log file for details."));
        return XmlWriteResult{XmlWriteResult::Failed, {}, {}, QString::fromUtf8(e.what())};
    }
}

}
