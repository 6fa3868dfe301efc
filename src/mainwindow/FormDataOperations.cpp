// Form data operations of the main window: moving the times of one run into another.
#include "mainwindow/win_mainwindow.h"

#include "services/ClassLog.h"
#include "services/ErrorHook.h"

#include <QLineEdit>

namespace {

// The single-line field named `name` (letter case ignored), or nullptr.
QLineEdit* field(const QList<QLineEdit*>& fields, const QString& name)
{
    for (QLineEdit* f : fields)
        if (f->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

}

void win_mainwindow::CopyTimes(const QString& fromRun, const QString& toRun)
{
    const QString source = QStringLiteral("win_mainwindow.CopyTimes");
    try {
        const QList<QLineEdit*> fields = findChildren<QLineEdit*>();
        const auto move = [&](const QString& from, const QString& to) {
            QLineEdit* s = field(fields, from);
            QLineEdit* t = field(fields, to);
            if (!s || !t)
                return;
            log(ClassLog::DEBUG, source,
                QStringLiteral("copy from ") + s->objectName() + QStringLiteral(" to ") + t->objectName()
                    + QStringLiteral(": ") + s->text());
            t->setText(s->text());
            s->setText(QString());
        };
        for (const char* part : {"startTOD", "finishTOD", "finish"})
            for (const char* position : {"first", "last"})
                for (const char* column : {"A", "B", "Hand", "net", "BIB"}) {
                    const QString name = QStringLiteral("txt_%1_%2%3_%4");
                    move(name.arg(QLatin1String(part), QLatin1String(position), fromRun, QLatin1String(column)),
                         name.arg(QLatin1String(part), QLatin1String(position), toRun, QLatin1String(column)));
                }
        move(QStringLiteral("txt_bestBIB") + fromRun, QStringLiteral("txt_bestBIB") + toRun);
        move(QStringLiteral("txt_besttime") + fromRun, QStringLiteral("txt_besttime") + toRun);
    } catch (const std::exception& e) {
        ErrorHook::report(e, source);
    }
}
