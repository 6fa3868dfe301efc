/*
 * Gives the page checks their access to the owner's data and the settings, and carries their log
 * lines and failures. The pointers in sources are followed at each call, so a check sees the value
 * of that moment. A missing checker, database or set of formats throws a RuntimeException, while a
 * missing competition, category or discipline map reads as empty.
 */
#include "check/CheckContext.h"

#include "report/ClassRacesheetCheck.h"
#include "services/ClassFormats.h"
#include "services/ClassLog.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"

ClassLog* CheckSources::checkLog() const
{
    if (log)
        return log;
    return checker ? checker->Log.get() : nullptr;
}

void CheckContext::internalError(const std::exception& e, const QString& tag, int page)
{
    reportError(sources.checkLog(), e, tag);
    // The key holds the page, so page 3 gives "Internal error page 3" and a second failure there
    // replaces the first. firstIssuePage is not touched here.
    record(internalErrorKey(page), InternalErrorMessage);
}

QString CheckContext::internalErrorKey(int page)
{
    return QStringLiteral("Internal error page %1").arg(page);
}

ClassRacesheetCheck& CheckContext::checker() const
{
    if (!sources.checker)
        throw RuntimeException(QStringLiteral("the report checker does not exist"), 0, "NilObjectException");
    return *sources.checker;
}

QString CheckContext::sector()
{
    if (!ClassSettings::HasItem(QStringLiteral("sector")))
        throw RuntimeException(QStringLiteral("the settings hold no sector"), 0, "KeyNotFoundException");
    return ClassSettings::ItemText(QStringLiteral("sector"));
}

QString CheckContext::competition() const { return sources.competition ? *sources.competition : QString(); }
QString CheckContext::category() const { return sources.category ? *sources.category : QString(); }

ClassFormats& CheckContext::formats() const
{
    if (sources.formats)
        return *sources.formats;
    if (ClassFormats* f = checker().Formats.get())
        return *f;
    throw RuntimeException(QStringLiteral("the value formats do not exist"), 0, "NilObjectException");
}

ClassDatabaseOperation& CheckContext::database() const
{
    if (!sources.database)
        throw RuntimeException(QStringLiteral("the database service does not exist"), 0, "NilObjectException");
    return *sources.database;
}

const OrderedMap& CheckContext::disciplines() const
{
    // The function returns a reference, so the empty map has to outlive the call.
    static const OrderedMap none;
    return sources.disciplines ? *sources.disciplines : none;
}

void CheckContext::log(qint64 type, const QString& text) const
{
    static const QString source = QStringLiteral("win_mainwindow.Check_Data");
    if (ClassLog* l = sources.checkLog())
        l->LogDispatcher(type, source, text);
    else
        ClassLog().LogDispatcher(type, source, text); // joins the program's one log
}
