// A pattern compiled for UTF-8 text with the options of a QRegularExpression, for the
// symbol and block rules that run over every line: matching converts nothing and allocates
// nothing (each thread keeps its match data), and the compiled pattern is shared by all
// threads without contention.
#pragma once

#include <QByteArrayView>
#include <QRegularExpression>
#include <QString>

#include <memory>
#include <vector>

namespace editor {

class Utf8Regex {
public:
    Utf8Regex() = default;
    Utf8Regex(const QString& pattern, QRegularExpression::PatternOptions options);
    bool isValid() const { return mCode != nullptr; }

    // Byte offsets (start, end) of the whole match and of each group, -1 for a group that
    // took no part; groups after the last one that took part are left out. From byte from
    // on; false for no match, and for a match the engine gives up on (one that runs away)
    // or text that is not UTF-8. checked: the text is known to be UTF-8.
    bool match(QByteArrayView text, qsizetype from, std::vector<qsizetype>* offsets = nullptr, bool checked = false) const;

private:
    struct Code;
    std::shared_ptr<const Code> mCode;
};

} // namespace editor
