// The libxslt functions the program calls, forwarding to the library opened on first use (the
// identity transform of a saved report). Without the library compiling a stylesheet fails.
#include "services/SharedLibrary.h"

#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

namespace {
SharedLibrary& lib()
{
    static SharedLibrary xslt(RACESHEET_XSLT_SONAME);
    return xslt;
}
}

RACESHEET_FORWARD(lib(), xsltStylesheetPtr, xsltParseStylesheetDoc, (xmlDocPtr doc), (doc), nullptr)
RACESHEET_FORWARD_VOID(lib(), xsltFreeStylesheet, (xsltStylesheetPtr sheet), (sheet))
RACESHEET_FORWARD(lib(), xmlDocPtr, xsltApplyStylesheet, (xsltStylesheetPtr sheet, xmlDocPtr doc, const char** params),
                  (sheet, doc, params), nullptr)
RACESHEET_FORWARD(lib(), int, xsltSaveResultToString,
                  (xmlChar** text, int* length, xmlDocPtr result, xsltStylesheetPtr sheet),
                  (text, length, result, sheet), -1)
