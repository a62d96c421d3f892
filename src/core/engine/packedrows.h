#pragma once

// The values of a whole read, held compactly.

#include "money.h"

#include <QByteArrayView>
#include <QHash>
#include <QVariant>

#include <cstddef>
#include <memory>
#include <vector>

namespace zorvu::core {

// The values of a whole read, packed: per row an eight-byte slot and a kind for each field,
// then the row's texts, cut from blocks that grow with the read. A read of many rows then
// holds about what the database stored instead of a value object and a text object for every
// cell, and gives its memory back in a few blocks. Each value unpacks to the very value that
// was packed.
class PackedRows
{
public:
    PackedRows() = default;
    PackedRows(const PackedRows &) = delete;
    PackedRows &operator=(const PackedRows &) = delete;

    // Packs the next row of `fields` values, one at a time in field order, then gives where
    // it is held.
    void begin(int fields);
    void add(const QVariant &value);
    // The same for values read straight from a client library.
    void addNull();
    void addInt(int value);
    void addLongLong(qlonglong value);
    void addDouble(double value);
    void addFloat(float value);
    void addBool(bool value);
    void addMoney(Money value);
    void addUtf8(QByteArrayView text); // valid UTF-8 only
    const std::byte *finish();

    QVariant value(const std::byte *row, int fields, int field) const;
    void unpack(const std::byte *row, int fields, std::vector<QVariant> &into) const;

private:
    enum class Kind : unsigned char;
    std::byte *nextSlot(Kind kind);
    void addText(Kind kind, const void *data, size_t bytes, size_t length);
    void reserveRow(size_t bytes);

    std::vector<std::unique_ptr<std::byte[]>> m_blocks;
    size_t m_blockBytes = size_t(64) << 10; // the next block's; doubles up to 4 MB
    std::byte *m_next = nullptr;
    size_t m_left = 0;
    // Values of kinds without a packed form, dates (few and repeated) first of all.
    std::vector<QVariant> m_others;
    QHash<qint64, quint32> m_localDates; // a local date and time (ms) -> its m_others index
    // The row being packed, where it is held: m_next, until it is finished.
    std::byte *m_row = nullptr;
    size_t m_rowBytes = 0;
    int m_fields = 0;
    int m_added = 0;
};

} // namespace zorvu::core
