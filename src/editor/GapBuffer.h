// The text of one editor field: UTF-8 bytes with a gap at the last edit.
//
// Every public offset and length counts characters (code points). Inside, the text is
// UTF-8 with a gap of free bytes; a block index (byte and character starts of blocks of
// at most 8 KiB) maps characters to bytes. While the text holds only ASCII the mapping is
// the identity and the index is not consulted.
//
// A load converts a large text in pieces on a few threads and notes the line breaks it
// passes, so that the line table need not read the text again.
#pragma once

#include "Partitioning.h"
#include "SplitVector.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringConverter>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>
#include <stdexcept>

namespace editor {

// Raised for bytes handed in without an encoding.
class TextHasNoEncodingException : public std::runtime_error {
public:
    TextHasNoEncodingException() : std::runtime_error("text has no encoding") {}
};

class GapBuffer {
public:
    GapBuffer() = default;
    GapBuffer(const GapBuffer&) = delete;
    GapBuffer& operator=(const GapBuffer&) = delete;
    GapBuffer(GapBuffer&&) = default;
    GapBuffer& operator=(GapBuffer&&) = default;

    // Replace the whole text; the gap sits at character Length / 2.
    void setText(const QString& text);
    // Invalid UTF-8 sequences become U+FFFD.
    void setTextUtf8(QByteArrayView utf8);
    // Bytes in the given encoding; without one, TextHasNoEncodingException and the text stays.
    void setTextBytes(QByteArrayView bytes, std::optional<QStringConverter::Encoding> encoding);

    // Characters offset .. offset + length - 1 as UTF-8, clipped to the end of the text.
    // Empty for length <= 0 or an empty text; otherwise an offset outside 0..Length throws.
    QByteArray getText(qint64 offset, qint64 length) const;
    // The character at offset as UTF-8; empty outside the text.
    QByteArray getCharAt(qint64 offset) const;

    void insert(qint64 offset, QByteArrayView utf8) { replace(offset, 0, utf8); }
    void insert(qint64 offset, const QString& text) { replace(offset, 0, text); }
    // Deletes length characters at offset (up to the end of the text); false when the offset
    // lies outside 0..Length or the text is empty, and then nothing changes.
    bool remove(qint64 offset, qint64 length);
    // Deletes length characters at offset and inserts text there. Throws std::out_of_range
    // for an offset outside 0..Length before anything changes.
    void replace(qint64 offset, qint64 length, QByteArrayView utf8);
    void replace(qint64 offset, qint64 length, const QString& text) { replace(offset, length, QByteArrayView(text.toUtf8())); }

    qint64 Length() const { return charLength; }
    // Internal sizes in bytes, for tests and memory reports.
    qint64 GapLength() const { return gapEnd - gapStart; }
    qint64 storageSize() const { return size; }
    qint64 gapPosition() const { return charOffset(gapStart); }

    // Byte-level access for the line table.
    bool isAscii() const { return nonAsciiBytes == 0; }
    qint64 byteLength() const { return size - GapLength(); }
    qint64 byteOffset(qint64 charOffset) const;
    qint64 charOffset(qint64 byteOffset) const;
    qint64 charsBetween(qint64 fromByte, qint64 toByte) const { return countChars(fromByte, toByte); }
    unsigned char byteAt(qint64 bytePos) const { return static_cast<unsigned char>(bytes()[physical(bytePos)]); }
    // Calls f(const char* data, qint64 count, qint64 bytePos) for the one or two contiguous
    // pieces of the byte range [from, to).
    template <typename F>
    void forSpans(qint64 from, qint64 to, F&& f) const
    {
        if (from < gapStart) {
            const qint64 e = to < gapStart ? to : gapStart;
            if (e > from)
                f(bytes() + from, e - from, from);
            from = e;
        }
        if (to > from)
            f(bytes() + from + GapLength(), to - from, from);
    }
    std::size_t memoryBytes() const;

    // The line breaks the last load passed, piece by piece: in each piece where every next
    // line starts (characters from the piece's start) and the length of the delimiter before
    // it (1 or 2). The last line, without a delimiter, ends where the last piece ends.
    struct LinePiece {
        BulkVector<Partitioning::Pos> next;
        BulkVector<std::uint8_t> delimiter;
        qint64 chars = 0;   // characters of the piece
    };
    struct Lines {
        std::vector<LinePiece> pieces;
        int threads = 1;   // how many threads may handle them
    };
    // Hands them over once; empty after an edit or when they were taken.
    std::optional<Lines> takeLoadedLines()
    {
        std::optional<Lines> out = std::move(loadedLines);
        loadedLines.reset();
        return out;
    }

    // How loads of this buffer share a text among threads: up to `threads` threads (0: one per
    // core, at most 4) take pieces of at least `minPiece` units, a few pieces per thread. Tests
    // shrink the pieces to reach their seams.
    struct LoadSplit {
        qint64 minPiece = qint64(1) << 20;
        int threads = 0;
    };
    void setLoadSplit(LoadSplit split);
    LoadSplit loadSplit() const { return mSplit; }

private:
    LoadSplit mSplit;
    const char* bytes() const { return buf.get(); }
    qint64 physical(qint64 bytePos) const { return bytePos < gapStart ? bytePos : bytePos + GapLength(); }
    void checkBounds(qint64 offset) const;
    bool loadUtf8(const char* data, qint64 n);
    static qint64 reserveFor(qint64 n);
    void placeGap(qint64 bytePos);
    void ensureBufferSize(qint64 required);
    qint64 advance(qint64 bytePos, qint64 chars) const;
    qint64 countChars(qint64 from, qint64 to) const;
    void rebuildBlocks(std::ptrdiff_t block);
    void indexInsert(qint64 bytePos, qint64 bytes, qint64 chars);
    void indexErase(qint64 bytePos, qint64 bytes, qint64 chars);

    struct Free {
        void operator()(char* p) const;
    };
    using Bytes = std::unique_ptr<char[], Free>;
    static Bytes allocate(qint64 n);
    struct Load;
    void install(Bytes fresh, Load& load);

    Bytes buf;
    qint64 size = 0;          // bytes of buf, gap included
    qint64 gapStart = 0;      // 0 <= gapStart <= gapEnd <= size
    qint64 gapEnd = 0;
    qint64 charLength = 0;
    qint64 nonAsciiBytes = 0; // bytes >= 0x80 in the text
    Partitioning blockBytes;  // blocks of the logical bytes, at character boundaries
    Partitioning blockChars;  // the same blocks in characters
    std::optional<Lines> loadedLines;
};

} // namespace editor
