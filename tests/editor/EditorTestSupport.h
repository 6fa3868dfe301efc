// A text with its line table and a receiver that records the table's messages.
#pragma once

#include "editor/GapBuffer.h"
#include "editor/LineManager.h"
#include "editor/Message.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include <ostream>

// Gives tests a text buffer, the line table over it and a readable log of the table's messages.
// Doc passes a load or an edit first to the buffer and then to the table, so that both describe
// the same text, while its Recorder turns delivered messages into strings that a test collects
// with take(). PrintTo stands in the global namespace, where QStringList lives, so that GoogleTest
// finds it by argument-dependent lookup.
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '"' << l.join(QStringLiteral("\", \"")).toStdString() << '"'; }

namespace editor_test {

struct Line {
    qint64 offset, length;
    int delimiter;
    bool operator==(const Line&) const = default;
};

// Puts one group per line in the order offset, length, delimiter: {0,2,1} and {2,1,0} give
// "(0,2,1)(2,1,0)".
inline std::string show(const std::vector<Line>& lines)
{
    std::string s;
    for (const Line& l : lines)
        s += "(" + std::to_string(l.offset) + "," + std::to_string(l.length) + "," + std::to_string(l.delimiter) + ")";
    return s;
}

// Opens the table's internal operations to the tests.
class ProbeTable : public editor::LineManager {
public:
    using LineManager::LineManager;
    using LineManager::findLineNumberForOffset;
    using LineManager::getNumberOfAffectedLines;
    using LineManager::linesInRange;
    using LineManager::RemoveLineSlice;
    using LineManager::RemoveLineSymbols;
};

// Records each message of the table as text: "count N", "changed F+C", "longest I",
// "symbols i,j" (indexes of the lines at delivery).
class Recorder : public editor::MessageReceiver {
public:
    explicit Recorder(const void* type) { editor::MessageCenter::registerForMessage(this, type); }
    void receiveMessage(editor::Message& m) override
    {
        // Info(1) selects the kind of message, and the meaning of the later entries depends on it.
        const qint64 kind = m.Info(1).toLongLong();
        switch (kind) {
        case 1:
            log << QStringLiteral("count %1").arg(m.Info(2).toLongLong());
            break;
        case 2:
            log << QStringLiteral("changed %1+%2").arg(m.Info(2).toLongLong()).arg(m.Info(3).toLongLong());
            break;
        case 3:
            log << QStringLiteral("longest %1").arg(m.Info(2).toLongLong());
            break;
        case 4: {
            QStringList at;
            for (const editor::TextLine& l : m.Info(2).value<editor::TextLineList>())
                at << QString::number(l.index());
            log << QStringLiteral("symbols ") + at.join(QLatin1Char(','));
            break;
        }
        // Other kinds are logged too, so an unexpected message upsets a comparison instead of
        // vanishing.
        default:
            log << QStringLiteral("kind %1").arg(kind);
        }
    }
    // Empties the log, so the next call returns only what arrived in between.
    QStringList take()
    {
        QStringList out = log;
        log.clear();
        return out;
    }
    QStringList log;
};

struct Doc {
    // The body runs once all members exist, so rec is already registered during this first load.
    explicit Doc(const QString& text = {}) { load(text); }
    void load(const QString& text)
    {
        buffer.setText(text);
        table.setText(buffer.Length());
    }
    void edit(qint64 offset, qint64 removed, const QString& text, bool reindent = true)
    {
        buffer.replace(offset, removed, text);
        table.replace(offset, removed, text, reindent);
    }
    std::vector<Line> lines() const
    {
        std::vector<Line> out;
        for (qint64 i = 0; i < table.Count(); ++i)
            out.push_back({table.lineOffset(i), table.lineLength(i), table.lineDelimiterLength(i)});
        return out;
    }
    // The order of these members matters: table is built on buffer, and rec takes the table's
    // address.
    editor::GapBuffer buffer;
    ProbeTable table{buffer, 4};
    Recorder rec{&table};
};

} // namespace editor_test
