#pragma once
// Shared helpers of the PDF tests: a scripted dialog host, the outside PDF tools, the log.
#include "pdf/PdfDialogs.h"
#include "services/ClassLog.h"
#include "support/PrintQString.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>

// Readable texts in failure messages.
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << "{\n";
    for (const QString& s : l)
        *os << "  \"" << s.toStdString() << "\"\n";
    *os << "}";
}

namespace pdftest {

struct ScriptedDialogs;
// The scripted host that lives (the latest made; nullptr when none): writers made by the
// fixtures ask it.
inline ScriptedDialogs*& liveDialogs()
{
    static ScriptedDialogs* live = nullptr;
    return live;
}

// Records every dialog and answers from a script (Closed when the script is used up).
struct ScriptedDialogs : PdfDialogs::Host {
    ScriptedDialogs() { liveDialogs() = this; }
    ~ScriptedDialogs() override
    {
        if (liveDialogs() == this)
            liveDialogs() = nullptr;
    }
    void message(const QString& text) override { messages << text; }
    PdfDialogs::Answer ask(const PdfDialogs::Question& q) override
    {
        questions.push_back(q);
        if (answers.empty())
            return PdfDialogs::Answer::Closed;
        const auto a = answers.front();
        answers.pop_front();
        return a;
    }
    QStringList messages;
    std::vector<PdfDialogs::Question> questions;
    std::deque<PdfDialogs::Answer> answers;
};

struct Tool {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs one of the outside PDF tools (poppler-utils, qpdf); they must be installed.
inline Tool run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    Tool t;
    if (!p.waitForFinished(60000)) {
        ADD_FAILURE() << "could not run " << program.toStdString();
        return t;
    }
    t.exitCode = p.exitCode();
    t.out = QString::fromUtf8(p.readAllStandardOutput());
    t.err = QString::fromUtf8(p.readAllStandardError());
    return t;
}

// Text lines of a PDF in layout mode, runs of blanks made one, blank lines dropped; pages
// separated by a line "<page>".
inline QStringList layoutText(const QString& pdf)
{
    const Tool t = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QStringList lines;
    const QStringList pages = t.out.split(QLatin1Char('\f'));
    for (qsizetype p = 0; p < pages.size(); ++p) {
        if (p > 0 && p < pages.size() - 1)
            lines << QStringLiteral("<page>");
        for (QString line : pages[p].split(QLatin1Char('\n'))) {
            line = line.simplified();
            if (!line.isEmpty())
                lines << line;
        }
    }
    return lines;
}

struct Word {
    QString text;
    double xMin, yMin, xMax, yMax;
    int page;
};

// Words with their boxes (pdftotext -bbox), y from the top of the page.
inline std::vector<Word> words(const QString& pdf)
{
    const Tool t = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    std::vector<Word> out;
    int page = 0;
    static const QRegularExpression re(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (const QString& line : t.out.split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String("<page ")))
            ++page;
        const auto m = re.match(line);
        if (m.hasMatch())
            out.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                           m.captured(3).toDouble(), m.captured(4).toDouble(), page});
    }
    return out;
}

// Page n (from 1) rendered at 72 dpi: one pixel per point.
inline QImage render(const QString& pdf, int page, const QString& folder)
{
    const QString base = folder + QStringLiteral("/page");
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"), QString::number(page),
                                     QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"),
                                     QStringLiteral("-png"), pdf, base});
    return QImage(base + QStringLiteral(".png"));
}

// What the log file got after a mark.
struct LogMark {
    qint64 start = QFile(ClassLog::logFile()).size();
    QString since() const
    {
        QFile f(ClassLog::logFile());
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        f.seek(start);
        return QString::fromUtf8(f.readAll());
    }
};

}
