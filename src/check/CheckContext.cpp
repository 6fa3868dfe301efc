#include "check/CheckContext.h"

#include "report/ClassRacesheetCheck.h"
#include "services/AppState.h"
#include "services/ClassLog.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"

void CheckContext::internalError(const std::exception& e, const QString& tag, int page)
{
    ErrorHook::report(e, tag);
    record(internalErrorKey(page), InternalErrorMessage);
}

QString CheckContext::internalErrorKey(int page)
{
    return QStringLiteral("Internal error page %1").arg(page);
}

ClassRacesheetCheck& CheckContext::checker()
{
    ClassRacesheetCheck* c = appState().RacesheetCheck;
    if (!c)
        throw RuntimeException(QStringLiteral("the report checker does not exist"), 0, "NilObjectException");
    return *c;
}

QString CheckContext::sector()
{
    if (!ClassSettings::HasItem(QStringLiteral("sector")))
        throw RuntimeException(QStringLiteral("the settings hold no sector"), 0, "KeyNotFoundException");
    return ClassSettings::ItemText(QStringLiteral("sector"));
}

QString CheckContext::competition() { return appState().competition; }
QString CheckContext::category() { return appState().category; }

void CheckContext::log(qint64 type, const QString& text)
{
    static const QString source = QStringLiteral("win_mainwindow.Check_Data");
    if (ClassLog* l = appState().Log) {
        l->LogDispatcher(type, source, text);
        return;
    }
    static ClassLog fallback;
    fallback.LogDispatcher(type, source, text);
}
