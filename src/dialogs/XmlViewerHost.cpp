/*
 * Keeps one process-wide pointer to a host it does not delete; host() throws until install has set
 * one.
 */
#include "dialogs/XmlViewerHost.h"

#include "services/ErrorHook.h"

namespace {
XmlViewerHost* g_host = nullptr;
}

void XmlViewerHosting::install(XmlViewerHost* host)
{
    g_host = host;
}

XmlViewerHost& XmlViewerHosting::host()
{
    if (!g_host)
        throw RuntimeException(QStringLiteral("No main window for the XML viewers"), 0, "NilObjectException");
    return *g_host;
}
