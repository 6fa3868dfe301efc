#pragma once
// Surroundings of the XML viewer windows in tests: a scripted main window and dialogs, a light or
// dark palette, the log of the run and waiting for the view's colouring.
#include "dialogs/OneWindow.h"
#include "dialogs/XmlView.h"
#include "dialogs/XmlViewerHost.h"
#include "dialogs/win_attachement_review.h"
#include "report/ReportSession.h"
#include "services/AppState.h"
#include "services/ClassLog.h"
#include "services/ClassSettings.h"
#include "services/UserDialogs.h"
#include "support/TestErrors.h"
#include "xml/ReportForm.h"
#include "xml/XMLOperation.h"
#include "xml/XmlPreview.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QPalette>
#include <QTimer>
#include <functional>
#include <memory>

struct FakeXmlViewerHost : XmlViewerHost {
    QRect frame{100, 80, 1201, 900};
    ReportForm reportForm;
    qint64 issues = 0;
    QList<bool> answers; // next answers to ask(); none left: the cancel button
    QStringList asked;
    QStringList calls;

    QRect mainWindowFrame() const override { return frame; }
    FormView& form() override { return reportForm; }
    qint64 openIssueCount() const override { return issues; }
    void showEventDataPage() override { calls << QStringLiteral("page 0"); }
    void showMainWindow() override { calls << QStringLiteral("show main"); }
    bool ask(const QString& message, const QString& action, const QString& cancel) override
    {
        asked << message + QLatin1Char('|') + action + QLatin1Char('|') + cancel;
        return !answers.isEmpty() && answers.takeFirst();
    }
    void setWindowPosition(QWidget* window, qint64 top, qint64 left, qint64 height, qint64 width) override
    {
        calls << QStringLiteral("place %1 %2 %3 %4").arg(top).arg(left).arg(height).arg(width);
        window->move(int(left), int(top));
    }
};

// The report XML module of a viewer test over the test program's session: the sources are the
// test's to fill (nothing at first).
struct ViewerXml {
    explicit ViewerXml(XmlPreview& preview) : module(*appState().session, sources, preview) {}
    XMLOperation::XmlSources sources;
    XMLOperation::Module module;
};

// The review window as the application opens it: the open one, else a new one over host and the
// report XML module, shown.
struct ReviewWindowSlot {
    XmlViewerHost& host;
    XMLOperation::Module& xml;
    OneWindow<win_attachement_review> slot;
    win_attachement_review* instance()
    {
        if (win_attachement_review* w = slot.find())
            return w;
        win_attachement_review* w = slot.get([this] {
            return new win_attachement_review(host, xml, appState().Settings, appState().RacesheetCheck,
                                              appState().Log, appState().Databaseoperation);
        });
        w->show();
        return w;
    }
    bool exists() const { return slot.find() != nullptr; }
};

struct ScriptedUserDialogs : UserDialogs::Handler {
    QString answer; // the file the user picks; "" cancels
    int saveAsked = 0;
    QStringList messages;
    void message(const QString& text) override { messages << text; }
    QString saveFile(const QString&, const QString&, const QString&, const QString&) override
    {
        ++saveAsked;
        return answer;
    }
    QString openFile(const QString&, const QString&, const QString&) override { return QString(); }
};

// A light or a dark palette for the scope.
struct ViewerAppearance {
    QPalette old = QApplication::palette();
    explicit ViewerAppearance(bool dark)
    {
        QPalette p = old;
        p.setColor(QPalette::Window, dark ? QColor(40, 40, 40) : QColor(236, 236, 236));
        p.setColor(QPalette::WindowText, dark ? QColor(230, 230, 230) : QColor(20, 20, 20));
        p.setColor(QPalette::Base, dark ? QColor(30, 30, 30) : Qt::white);
        p.setColor(QPalette::Text, dark ? QColor(230, 230, 230) : Qt::black);
        p.setColor(QPalette::Button, dark ? QColor(60, 60, 60) : QColor(230, 230, 230));
        p.setColor(QPalette::ButtonText, dark ? QColor(230, 230, 230) : Qt::black);
        QApplication::setPalette(p);
    }
    ~ViewerAppearance() { QApplication::setPalette(old); }
};

// The run's log and settings with the sector AL, for the scope.
struct ViewerRun {
    TestErrors errors; // the run's error handler
    std::unique_ptr<ClassLog> log = std::make_unique<ClassLog>(QStringLiteral("Racesheet"), QString(), nullptr, LogClock{}, &errors);
    ViewerRun()
    {
        appState().Log = log.get();
        ClassLog::setWriteToLogFile(1);
        ClassSettings::SetItems(OrderedMap{{"sector", "AL"}, {"xmlsavepath", ""}});
    }
    ~ViewerRun() { appState().Log = nullptr; }
};

// Log lines written from now on, without time stamps.
struct LogReader {
    qint64 offset = 0;
    LogReader()
    {
        QFile f(ClassLog::logFile());
        offset = f.exists() ? f.size() : 0;
    }
    QStringList lines(const QString& source = QString())
    {
        QFile f(ClassLog::logFile());
        QStringList out;
        if (!f.open(QIODevice::ReadOnly))
            return out;
        f.seek(offset);
        while (!f.atEnd()) {
            const QString line = QString::fromUtf8(f.readLine()).trimmed();
            const qsizetype i = line.indexOf(QStringLiteral(" | ["));
            const QString l = i < 0 ? line : line.mid(i + 3);
            if (!l.isEmpty() && (source.isEmpty() || l.contains(QStringLiteral("| ") + source + QStringLiteral(" ||"))))
                out << l;
        }
        return out;
    }
};

inline void waitForColouring(editor::ZideruVodeVidaz& view)
{
    QApplication::processEvents();
    if (view.HighLighterTaskBusy()) {
        QEventLoop loop;
        QObject::connect(&view, &editor::ZideruVodeVidaz::HighlightingComplete, &loop, &QEventLoop::quit);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        if (view.HighLighterTaskBusy())
            loop.exec();
    }
    QApplication::processEvents();
}

// Many lines, one of them long: both bars of a view have a range.
inline QString bigText(int lines, int longLine)
{
    QString t;
    for (int i = 0; i < lines; ++i)
        t += QStringLiteral("<Line n=\"%1\">").arg(i) + (i == 0 ? QString(longLine, QLatin1Char('x')) : QString())
            + QStringLiteral("</Line>\n");
    return t;
}

// Waits until pending deletions have run.
inline void settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}
