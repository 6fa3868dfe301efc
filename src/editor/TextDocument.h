// The text of one editor field without any view: the character storage, the line table over
// it and the undo history of both. Every change of the text goes through replace and remove;
// a listener (the field) hears of each change and keeps the caret. Usable without a listener.
#pragma once

#include "GapBuffer.h"
#include "LineManager.h"
#include "UndoManager.h"

#include <QList>
#include <QString>

#include <QStringConverter>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace editor {

// One change of the text as the listener hears it.
struct TextChange {
    qint64 offset = 0;
    qint64 removedLength = 0;   // characters
    QString removed;            // the text the range held
    QString inserted;           // line ends already the text's own
    qint64 firstLine = 0;       // the first line touched
    qint64 lineDelta = 0;       // lines gained (negative: lost)
    bool removal = false;       // made by remove: the listener hears it whole under the lock
    bool keepSelection = false; // replace only: the selection stays where it was
    bool skipBracketMatching = false;
    bool moveCaret = false;     // remove only: the caret goes back by the removed length
    bool undoing = false;       // made by an undo or redo step

    // The host hears of it as a change of the text; an undo step's replacements are told once,
    // at the step's end.
    bool heard() const { return removal || !undoing; }
    // The host hears what was removed and inserted.
    bool reported() const { return !removal && !undoing; }
};

class DocumentListener {
public:
    virtual ~DocumentListener() = default;
    // False refuses an edit; the text stays as it is.
    virtual bool mayEdit() = 0;
    // The caret recorded with an undo step and set back by one.
    virtual qint64 caret() = 0;
    virtual void setCaret(qint64 pos) = 0;
    // The text is shorter by a removal; the line table does not know yet.
    virtual void textRemoving(qint64 offset, const QString& removed) = 0;
    // Under the table's lock: text, table and history changed.
    virtual void textChanged(const TextChange& change) = 0;
    // After a replacement, once the lock is released (a removal holds it throughout).
    virtual void textChangeDone(const TextChange& change) = 0;
};

class TextDocument {
public:
    TextDocument() = default;
    TextDocument(const TextDocument&) = delete;
    TextDocument& operator=(const TextDocument&) = delete;

    void setListener(DocumentListener* listener) { mListener = listener; }

    // Storage, table and history are made on first use; the table with the tab width set.
    bool hasStorage() const { return mStorage != nullptr; }
    bool hasLines() const { return mLines != nullptr; }
    GapBuffer& storage();
    LineManager& lines();
    LineManager* linesIfMade() { return mLines.get(); }
    // Every line's segments, to be made again (a table not made yet has none).
    void dropWords();
    // A line's segments if it has none yet: coloured by the definition from the line above's
    // context, or plain in the given colour without one.
    void ensureWords(const TextLine& line, const HighlightDefinition* definition, Color plain);
    // The table goes first (it refers to the storage).
    void dropLines() { mLines.reset(); }
    qint64 tabWidth() const { return mTabWidth; }
    void setTabWidth(qint64 width);
    UndoManager& undo();
    void setUndoManager(std::unique_ptr<UndoManager> manager) { mUndo = std::move(manager); }

    qint64 length() { return storage().Length(); }
    QString text();
    // "" for a negative offset or an empty range.
    QString text(qint64 offset, qint64 length);
    static qint64 charCount(const QString& s);
    // The line with its delimiter ("" for no such line); its offset (0 for none).
    QString lineText(qint64 line);
    qint64 lineOffset(qint64 line);
    // The first occurrence of what (literal) at or after start: its offset and length, or
    // offset -1. The text is searched in pieces, never copied whole.
    std::pair<qint64, qint64> find(const QString& what, bool ignoreCase, qint64 start);
    // As find; with wrapAround a search that finds nothing after start is made again from 0,
    // and wrapped (optional) tells that it was.
    std::pair<qint64, qint64> find(const QString& what, bool ignoreCase, qint64 start, bool wrapAround, bool* wrapped);
    // Line ends (and character 3) in text as the text's own delimiter.
    QString withOwnLineEnds(const QString& text);

    // A new text from fill; with asOneStep one undoable replacement of the old text (event
    // eventID), else a new history.
    void load(const std::function<void(GapBuffer&)>& fill, bool asOneStep, qint64 eventID);
    // Replaces length characters at offset by text (its line ends converted), recorded for
    // undo under eventID. Refused (false) when the listener refuses; out_of_range for a range
    // outside the text.
    bool replace(qint64 offset, qint64 length, const QString& text, bool markDirty, qint64 eventID, bool keepSelection = false,
                 bool skipBracketMatching = false);
    // Undoes (back) or redoes the newest step of the history, under the table's lock.
    void undoStep(bool back);
    // Removes up to length characters at offset (nothing outside the text), recorded for undo.
    bool remove(qint64 offset, qint64 length, qint64 eventID, bool moveCaret);
    // Writes the whole text to path in encoding (none: UTF-8), without a byte order mark, in
    // place of the old file only when complete; then the text counts as unchanged (history and
    // changed-line marks). A failed write throws std::runtime_error and leaves the file as it was.
    void save(const QString& path, std::optional<QStringConverter::Encoding> encoding);
    // The lines of a restored range get their recorded attributes back (as many as recorded).
    void restoreLineAttributes(qint64 offset, qint64 length, const QList<std::shared_ptr<TextLineAttributes>>& attrs);

    qint64 caret() { return mListener ? mListener->caret() : 0; }
    void setCaret(qint64 pos)
    {
        if (mListener)
            mListener->setCaret(pos);
    }

private:
    std::unique_ptr<GapBuffer> mStorage;
    std::unique_ptr<LineManager> mLines;   // refers to *mStorage
    std::unique_ptr<UndoManager> mUndo;
    qint64 mTabWidth = 4;
    DocumentListener* mListener = nullptr;
};

// One removal of characters (originalText empty) or one replacement of a range, undone and
// redone on the document.
class UndoableReplace : public UndoableAction {
public:
    UndoableReplace(TextDocument& document, qint64 offset, qint64 length, QString originalText, QString text,
                    QList<std::shared_ptr<TextLineAttributes>> attrs, qint64 oldCaretPos, qint64 eventID, bool deletion);
    qint64 EventID() const override { return EventDesc; }
    void setEventID(qint64 id) override { EventDesc = id; }
    void Redo() override;
    void Undo() override;
    qint64 bytes() const override { return 96 + 2 * (originalText.size() + text.size()) + 16 * attrs.size(); }

private:
    TextDocument& document;
    qint64 offset, length;
    QString originalText;   // what the range held before the edit
    QString text;           // what stands there after it
    QList<std::shared_ptr<TextLineAttributes>> attrs;
    qint64 oldCaretPos;
    qint64 EventDesc = 0;
    bool deletion;
};

} // namespace editor
