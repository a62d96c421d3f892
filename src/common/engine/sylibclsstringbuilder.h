#pragma once

#include <QString>

namespace zorvu::common {

// A growable text buffer: appending costs one block copy of the new text and, once per
// chunk, one reallocation. Sizes and positions count UTF-16 code units; Insert and Remove
// take 0-based positions, Find takes and returns 1-based ones.
class syLibClsStringBuilder
{
public:
    // The out-of-range error number returned by Insert and Remove.
    static constexpr int ErrorOutOfRange = 9;
    static constexpr int DefaultChunkSize = 8192;

    int Length() const { return m_length; }
    int Capacity() const { return int(m_buffer.size()); }
    int ChunkSize() const { return m_chunkSize; }
    // A chunk size below one character is refused and the old one stays.
    void setChunkSize(int iChunkSize);

    // The held text; empty when nothing is held.
    QString toString() const { return m_buffer.left(m_length); }
    // Replaces the whole content; an empty text frees the buffer, any other text never
    // lowers the capacity.
    void setTheString(const QString &sThis);

    void Clear();
    void Append(const QString &sThis);
    void AppendByVal(const QString &sThis) { Append(sThis); }
    // Appends the text, then CR LF.
    void AppendNL(const QString &sThis);
    // Inserts at a 0-based position (the length appends). Returns 0, or ErrorOutOfRange
    // with the content unchanged when the position lies beyond the held text.
    int Insert(int iIndex, const QString &sThis);
    int InsertByVal(int iIndex, const QString &sThis) { return Insert(iIndex, sThis); }
    // Removes `length` characters from a 0-based position. Returns 0, or ErrorOutOfRange with
    // the content unchanged when the range does not lie within the held text.
    int Remove(int iIndex, int length);
    // 1-based position of the first match that lies wholly within the held text, starting at
    // the 1-based `lStartIndex` (0 or less: the first character); 0 when there is none.
    int Find(const QString &sToFind, int lStartIndex = 0,
             Qt::CaseSensitivity mode = Qt::CaseSensitive) const;
    // Gives back spare room beyond one chunk, in whole chunks.
    void HeapMinimize();

private:
    void ensureRoomFor(int extra);

    QString m_buffer; // its size is the capacity; spare room is blanks
    int m_length = 0;
    int m_chunkSize = DefaultChunkSize;
};

} // namespace zorvu::common
