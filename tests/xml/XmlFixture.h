/*
 * Lets tests drive the XML module without a user or a real window: dialogs and previews are
 * answered by recording objects, and errors end up in the lists reports and errors. SetUp fills
 * the settings, the sources and the session; a test then chooses sector and discipline with race,
 * and previewText runs the writer and returns what the preview was handed. That text can be
 * compared with a stored file from golden or queried through Xml. The module works on the
 * application's own session, so SetUp resets what earlier tests left there.
 */
#pragma once
// A writer run's surroundings: settings with a sector, the application's version texts, the real
// rule checker, and scripted save dialog, messages and XML display window, handed to the module.
#include "ReportForm.h"
#include "support/TestDatabase.h"

#include "data/ClassDatabaseOperation.h"
#include "report/ClassRacesheetCheck.h"
#include "report/ReportSession.h"
#include "services/AppState.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "support/TestErrors.h"
#include "services/UserDialogs.h"
#include "xml/XMLOperation.h"
#include "xml/XmlPreview.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <libxml/parser.h>
#include <libxml/xpath.h>

struct ScriptedDialogs : UserDialogs::Handler {
    QString answer; // the path the user picks; "" cancels
    struct Asked {
        QString title, folder, name, filter;
    };
    QList<Asked> asked;
    QStringList messages;

    void message(const QString& text) override { messages << text; }
    QString saveFile(const QString& title, const QString& folder, const QString& name, const QString& filter) override
    {
        asked.append({title, folder, name, filter});
        return answer;
    }
    // Acts like a user who cancels; the request is not recorded in asked.
    QString openFile(const QString&, const QString&, const QString&) override { return QString(); }
};

struct ScriptedPreview : XmlPreview {
    QStringList shown;
    int closed = 0;
    std::function<void()> whileOpen; // what the user does before the window closes
    QString text_;

    // The text is stored before whileOpen runs, so the callback can already read it through
    // text(). Returning stands for the window having been closed.
    void showModal(XMLOperation::Module&, const QString& text) override
    {
        shown << text;
        text_ = text;
        if (whileOpen)
            whileOpen();
    }
    QString text() const override { return text_; }
    void close() override { ++closed; }
};

class XmlFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ClassSettings::SetItems(OrderedMap{{"sector", "AL"}, {"xmlsavepath", ""}});
        AppState& app = appState();
        app.session->race.competition.clear();
        check = std::make_unique<ClassRacesheetCheck>(
            std::make_unique<ClassDatabaseOperation>(testDatabaseSources(&errorHandler)), &errorHandler);
        app.RacesheetCheck = check.get();
        // Replaces the whole struct, so a derived fixture must add its own sources after calling
        // this SetUp.
        sources = {nullptr, nullptr, check.get(), &dialogs, QStringLiteral("6.4.3"),
                   QStringLiteral("Linux 6.1 x86_64"), QStringLiteral("1.16")};
        errorHandler.handler = [this](const std::exception& e, const QString& location) {
            reports << location;
            errors << QString::fromUtf8(e.what());
        };
        // The session belongs to the application, not to the fixture, so the state of an earlier
        // test has to be replaced.
        appState().session->xml = ReportXmlState();
    }
    void TearDown() override
    {
        errorHandler.handler = nullptr;
        // The checker is destroyed with the fixture, so the application must not keep its pointer.
        appState().RacesheetCheck = nullptr;
    }

    void race(const QString& sector, const QString& discipline)
    {
        ClassSettings::SetItem(QStringLiteral("sector"), sector);
        appState().session->race.competition = discipline;
    }

    // The report text of a preview run.
    QString previewText(ReportForm& form, qint64 mode = 0)
    {
        xml.setView(true);
        xml.Write_XML(form, mode);
        // Takes the last text shown. A run that shows nothing gives the text of an earlier run
        // unless shown was cleared in between.
        return preview.shown.isEmpty() ? QString() : preview.shown.last();
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    static QByteArray read(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static QByteArray golden(const char* name)
    {
        return read(QStringLiteral(RACESHEET_TEST_FIXTURES "/xml/") + QLatin1String(name));
    }

    QTemporaryDir dir;
    TestErrors errorHandler; // the checker's error handler
    std::unique_ptr<ClassRacesheetCheck> check;
    ScriptedDialogs dialogs;
    ScriptedPreview preview;
    XMLOperation::XmlSources sources;
    // Declared after sources and preview, because members are built in declaration order and the
    // module is built from both.
    XMLOperation::Module xml{*appState().session, sources, preview};
    QStringList reports;
    QStringList errors;
};

// XPath over a report text: the string value of the first match, or the number of matches.
class Xml {
public:
    explicit Xml(const QString& text)
    {
        const QByteArray b = text.toUtf8();
        doc_ = xmlReadMemory(b.constData(), int(b.size()), nullptr, "UTF-8", XML_PARSE_NONET | XML_PARSE_NOBLANKS);
    }
    ~Xml() { xmlFreeDoc(doc_); }
    // A copy would free the same document twice.
    Xml(const Xml&) = delete;
    Xml& operator=(const Xml&) = delete;

    bool ok() const { return doc_ != nullptr; }
    QString value(const char* expr) const { return eval(QStringLiteral("string(%1)").arg(QLatin1String(expr))); }
    // An unreadable document gives 0 here, as the marker text from eval is not a number; value
    // returns the marker itself.
    int count(const char* expr) const { return eval(QStringLiteral("count(%1)").arg(QLatin1String(expr))).toInt(); }

private:
    QString eval(const QString& expr) const
    {
        if (!doc_)
            return QStringLiteral("<unreadable>");
        xmlXPathContextPtr ctx = xmlXPathNewContext(doc_);
        xmlXPathObjectPtr r = xmlXPathEvalExpression(BAD_CAST expr.toUtf8().constData(), ctx);
        QString out;
        if (r) {
            // The cast allocates a new string, which has to be freed separately from the XPath
            // object.
            xmlChar* s = xmlXPathCastToString(r);
            out = QString::fromUtf8(reinterpret_cast<const char*>(s));
            xmlFree(s);
            xmlXPathFreeObject(r);
        }
        xmlXPathFreeContext(ctx);
        return out;
    }
    xmlDoc* doc_ = nullptr;
};
