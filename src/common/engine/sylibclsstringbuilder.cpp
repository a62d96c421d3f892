/*
 * Keeps text in an over-allocated QString whose size is the capacity, while m_length says how much
 * of it counts. Append and Insert first have ensureRoomFor grow the buffer in whole chunks, then
 * copy into place. Remove shifts the tail and lowers the length only, so capacity is given back
 * just by Clear, an empty setTheString or HeapMinimize.
 */
#include "sylibclsstringbuilder.h"

#include <algorithm>

namespace zorvu::common {

void syLibClsStringBuilder::setChunkSize(int iChunkSize)
{
    // The chunk size is the divisor in ensureRoomFor and the loop step in setTheString and
    // HeapMinimize, so it must stay above zero.
    if (iChunkSize >= 1)
        m_chunkSize = iChunkSize;
}

void syLibClsStringBuilder::ensureRoomFor(int extra)
{
    const qsizetype needed = qsizetype(m_length) + extra - m_buffer.size();
    if (needed <= 0)
        return;
    // Rounds up to whole chunks: with 8190 characters held in 8192 and 10 more to come, 8 are
    // lacking, which adds one chunk and gives 16384.
    const qsizetype chunks = (needed + m_chunkSize - 1) / m_chunkSize;
    m_buffer.resize(m_buffer.size() + chunks * m_chunkSize, u' ');
}

void syLibClsStringBuilder::setTheString(const QString &sThis)
{
    if (sThis.isEmpty()) {
        Clear();
        return;
    }
    qsizetype capacity = m_buffer.size();
    while (capacity < sThis.size())
        capacity += m_chunkSize;
    if (capacity != m_buffer.size())
        m_buffer.resize(capacity, u' ');
    std::copy(sThis.cbegin(), sThis.cend(), m_buffer.begin());
    m_length = int(sThis.size());
}

void syLibClsStringBuilder::Clear()
{
    m_buffer = QString();
    m_length = 0;
}

void syLibClsStringBuilder::Append(const QString &sThis)
{
    if (sThis.isEmpty())
        return;
    ensureRoomFor(int(sThis.size()));
    std::copy(sThis.cbegin(), sThis.cend(), m_buffer.begin() + m_length);
    m_length += int(sThis.size());
}

void syLibClsStringBuilder::AppendNL(const QString &sThis)
{
    Append(sThis);
    Append(QStringLiteral("\r\n"));
}

int syLibClsStringBuilder::Insert(int iIndex, const QString &sThis)
{
    if (iIndex < 0 || iIndex > m_length)
        return ErrorOutOfRange;
    if (sThis.isEmpty())
        return 0;
    const int n = int(sThis.size());
    ensureRoomFor(n);
    // Taken after ensureRoomFor, since growing may move the buffer. The tail is then copied from
    // its end backwards, because source and target overlap.
    QChar *data = m_buffer.data();
    std::copy_backward(data + iIndex, data + m_length, data + m_length + n);
    std::copy(sThis.cbegin(), sThis.cend(), data + iIndex);
    m_length += n;
    return 0;
}

int syLibClsStringBuilder::Remove(int iIndex, int length)
{
    // Comparing with the remaining length avoids the sum iIndex + length, which could overflow an
    // int.
    if (iIndex < 0 || length < 0 || iIndex > m_length || length > m_length - iIndex)
        return ErrorOutOfRange;
    if (length == 0)
        return 0;
    QChar *data = m_buffer.data();
    std::copy(data + iIndex + length, data + m_length, data + iIndex);
    m_length -= length;
    return 0;
}

int syLibClsStringBuilder::Find(const QString &sToFind, int lStartIndex,
                                Qt::CaseSensitivity mode) const
{
    if (sToFind.isEmpty())
        return 0;
    const qsizetype from = lStartIndex >= 1 ? lStartIndex - 1 : 0;
    if (from >= m_length)
        return 0;
    // Only the held text is searched, never the spare room behind it.
    const qsizetype found = QStringView(m_buffer).left(m_length).indexOf(sToFind, from, mode);
    return found < 0 ? 0 : int(found + 1);
}

void syLibClsStringBuilder::HeapMinimize()
{
    qsizetype capacity = m_buffer.size();
    // With capacity 24576, 5000 characters and chunks of 8192, this steps down to 16384 and stops
    // at 8192.
    while (capacity - m_length > m_chunkSize)
        capacity -= m_chunkSize;
    if (capacity != m_buffer.size()) {
        m_buffer.truncate(capacity);
        m_buffer.squeeze();
    }
}

} // namespace zorvu::common
