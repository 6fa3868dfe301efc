// The report XML module: its state, the writer's run, the line-break rule and the pretty print.
#include "xml/XMLOperation.h"

#include "report/FormView.h"
#include "report/ReportSession.h"
#include "services/AppState.h"
#include "services/ClassLog.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "services/UserDialogs.h"
#include "xml/ReportXmlWriter.h"
#include "xml/XmlPreview.h"

#include <libxml/tree.h>

namespace XMLOperation {

namespace {

XmlPreview* currentPreview = nullptr;

// Seven lines joined by carriage returns: XML output, indented, one template copying the document.
const char reportSheet[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r"
    "<xsl:transform version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\r"
    "   <xsl:output method=\"xml\" indent=\"yes\" />\r"
    "   <xsl:template match=\"/\">\r"
    "      <xsl:copy-of select=\"/\" />\r"
    "   </xsl:template>\r"
    "</xsl:transform>";

void debug(const QString& source, const QString& text)
{
    if (ClassLog* log = appState().Log)
        log->LogDispatcher(ClassLog::DEBUG, source, text);
}

} // namespace

ModuleState& state()
{
    static ModuleState s;
    return s;
}

const QStringList& sectorCodes()
{
    static const QStringList codes{QStringLiteral("AL"), QStringLiteral("CC"), QStringLiteral("NK"),
                                   QStringLiteral("FS"), QStringLiteral("SB"), QStringLiteral("TM"),
                                   QStringLiteral("MA"), QStringLiteral("GS"), QStringLiteral("SS")};
    return codes;
}

void setPreview(XmlPreview* p)
{
    currentPreview = p;
}

XmlPreview* preview()
{
    return currentPreview;
}

QString ReplaceLinebreaks(const QString& text)
{
    try {
        QString s = text;
        s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        s.replace(QLatin1Char('\r'), QLatin1Char(' '));
        s.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return s;
    } catch (const std::exception& e) {
        ErrorHook::report(e, QStringLiteral("XMLOperation.ReplaceLinebreaks"));
        return QString();
    }
}

QString XML_Transform(_xmlDoc* doc)
{
    if (!doc || !doc->children)
        return QString();
    QString text = XmlSupport::identityTransform(doc, QByteArray(reportSheet, sizeof reportSheet - 1));
    const QString xmlNs = QStringLiteral(" xmlns:xml=\"http://www.w3.org/XML/1998/namespace\"");
    if (const qsizetype at = text.indexOf(xmlNs); at >= 0)
        text.remove(at, xmlNs.size());
    return text;
}

XmlWriteResult Write_XML(FormView& form, qint64 mode)
{
    const QString source = QStringLiteral("XMLOperation.Write_XML");
    ModuleState& s = state();
    s.xmlsaved = 0; // a failed run never leaves the success of an earlier save behind
    try {
        if (!ClassSettings::HasItem(QStringLiteral("sector")))
            throw RuntimeException(QStringLiteral("the settings hold no sector"), 0, "KeyNotFoundException");
        const QString sector = ClassSettings::ItemText(QStringLiteral("sector"));
        if (!sectorCodes().contains(sector))
            throw RuntimeException(QStringLiteral("the settings' sector \"") + sector
                                       + QStringLiteral("\" is not a sector code"),
                                   0, "UnsupportedFormatException");
        const AppState& app = appState();
        if (!app.RacesheetCheck)
            throw RuntimeException(QStringLiteral("no report checker"), 0, "NilObjectException");

        ReportXmlWriter writer(form, *app.RacesheetCheck, sector, app.session->race.competition,
                               {app.versionNumber, app.osversion, app.xmlversion});
        const XmlSupport::DocPtr doc = writer.build(mode);
        s.xml_content = XML_Transform(doc.get());

        if (s.view) {
            XmlPreview* window = preview();
            if (!window)
                throw RuntimeException(QStringLiteral("no XML display window"), 0, "NilObjectException");
            debug(source, QStringLiteral("Show XML."));
            XmlWriteResult shown{XmlWriteResult::Shown, s.xml_content, {}, {}};
            window->showModal(s.xml_content);
            s.view = false;
            return shown;
        }
        debug(source, QStringLiteral("XML content written. Start saving XML."));
        return Save_XML(form, mode);
    } catch (const std::exception& e) {
        s.view = false; // the next save must not end in a preview nobody asked for
        ErrorHook::report(e, source);
        UserDialogs::message(QStringLiteral("The XML could not be created. Please see the log file for details."));
        return XmlWriteResult{XmlWriteResult::Failed, {}, {}, QString::fromUtf8(e.what())};
    }
}

}
