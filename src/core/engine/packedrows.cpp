#include "packedrows.h"

#include <QDateTime>

#include <algorithm>
#include <cstring>

namespace zorvu::core {

enum class PackedRows::Kind : unsigned char {
    Null,
    Int,
    LongLong,
    Double,
    Float,
    Bool,
    Money,
    Text,     // UTF-16: the slot holds its place in the row and its length
    Utf8,     // as Text, in UTF-8 as a client library gave it
    NullText, // a text without a value, as a driver gives one
    Other,    // the slot holds its index in m_others
};

namespace {

// A row: a slot per field, then a kind per field, then its texts from an even place on.
constexpr size_t SlotBytes = 8;
constexpr size_t LargestBlock = size_t(4) << 20;

template <typename T> void putSlot(std::byte *slot, T value)
{
    static_assert(sizeof(T) <= SlotBytes);
    std::memcpy(slot, &value, sizeof(T));
}

template <typename T> T slotValue(const std::byte *slot)
{
    T value;
    std::memcpy(&value, slot, sizeof(T));
    return value;
}

} // namespace

void PackedRows::reserveRow(size_t bytes)
{
    // A row is packed where it will be held: at the free end of the last block. One that does
    // not fit there moves to a new block, with what it holds so far.
    if (m_row && bytes <= m_left)
        return;
    const size_t size = std::max(m_blockBytes, (bytes + SlotBytes - 1) & ~(SlotBytes - 1));
    m_blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
    std::byte *block = m_blocks.back().get();
    if (m_row && m_rowBytes)
        std::memcpy(block, m_row, m_rowBytes);
    m_row = block;
    m_next = block;
    m_left = size;
    m_blockBytes = std::min(m_blockBytes * 2, LargestBlock);
}

void PackedRows::begin(int fields)
{
    m_fields = fields;
    m_added = 0;
    m_rowBytes = 0;
    m_row = m_next;
    const size_t fixed = (size_t(fields) * (SlotBytes + 1) + 1) & ~size_t(1);
    reserveRow(fixed);
    m_rowBytes = fixed;
}

std::byte *PackedRows::nextSlot(Kind kind)
{
    m_row[size_t(m_fields) * SlotBytes + size_t(m_added)] = std::byte(kind);
    return m_row + size_t(m_added++) * SlotBytes;
}

void PackedRows::addText(Kind kind, const void *data, size_t bytes, size_t length)
{
    // Texts start at even places, so that UTF-16 is read where it is aligned.
    const size_t at = (m_rowBytes + 1) & ~size_t(1);
    reserveRow(at + bytes);
    if (bytes)
        std::memcpy(m_row + at, data, bytes);
    m_rowBytes = at + bytes;
    std::byte *slot = nextSlot(kind);
    putSlot(slot, quint32(at));
    putSlot(slot + 4, quint32(length));
}

void PackedRows::addNull()
{
    nextSlot(Kind::Null);
}

void PackedRows::addInt(int value)
{
    putSlot(nextSlot(Kind::Int), value);
}

void PackedRows::addLongLong(qlonglong value)
{
    putSlot(nextSlot(Kind::LongLong), value);
}

void PackedRows::addDouble(double value)
{
    putSlot(nextSlot(Kind::Double), value);
}

void PackedRows::addFloat(float value)
{
    putSlot(nextSlot(Kind::Float), value);
}

void PackedRows::addBool(bool value)
{
    putSlot(nextSlot(Kind::Bool), value);
}

void PackedRows::addMoney(Money value)
{
    putSlot(nextSlot(Kind::Money), value.raw());
}

void PackedRows::addUtf8(QByteArrayView text)
{
    addText(Kind::Utf8, text.data(), size_t(text.size()), size_t(text.size()));
}

void PackedRows::add(const QVariant &value)
{
    static const int moneyType = QMetaType::fromType<Money>().id();
    const int type = value.metaType().id();
    const void *data = value.constData();
    if (!value.isValid())
        return addNull();
    if (!value.isNull()) {
        switch (type) {
        case QMetaType::QString: {
            const auto *text = static_cast<const QString *>(data);
            if (text->isNull()) {
                nextSlot(Kind::NullText);
                return;
            }
            return addText(Kind::Text, text->constData(), size_t(text->size()) * sizeof(QChar),
                           size_t(text->size()));
        }
        case QMetaType::Int:
            return addInt(*static_cast<const int *>(data));
        case QMetaType::LongLong:
            return addLongLong(*static_cast<const qlonglong *>(data));
        case QMetaType::Double:
            return addDouble(*static_cast<const double *>(data));
        case QMetaType::Float:
            return addFloat(*static_cast<const float *>(data));
        case QMetaType::Bool:
            return addBool(*static_cast<const bool *>(data));
        default:
            if (type == moneyType)
                return addMoney(*static_cast<const Money *>(data));
        }
    }
    // Anything else is kept as it is; a list holds few distinct dates, each local one once.
    auto index = quint32(m_others.size());
    if (type == QMetaType::QDateTime) {
        const auto *dt = static_cast<const QDateTime *>(data);
        if (dt->isValid() && dt->timeSpec() == Qt::LocalTime) {
            const qint64 at =
                dt->date().toJulianDay() * 86400000 + dt->time().msecsSinceStartOfDay();
            const auto known = m_localDates.constFind(at);
            if (known != m_localDates.constEnd())
                index = *known;
            else
                m_localDates.insert(at, index);
        }
    }
    if (index == m_others.size())
        m_others.push_back(value);
    putSlot(nextSlot(Kind::Other), index);
}

const std::byte *PackedRows::finish()
{
    // The row stays where it was packed; the next one starts after it, at a slot's boundary.
    const size_t bytes = (m_rowBytes + SlotBytes - 1) & ~(SlotBytes - 1);
    std::byte *row = m_row;
    m_next = row + bytes;
    m_left -= std::min(bytes, m_left);
    m_row = nullptr;
    m_rowBytes = 0;
    return row;
}

QVariant PackedRows::value(const std::byte *row, int fields, int field) const
{
    const std::byte *slot = row + size_t(field) * SlotBytes;
    switch (Kind(row[size_t(fields) * SlotBytes + size_t(field)])) {
    case Kind::Null:
        return QVariant();
    case Kind::Int:
        return slotValue<int>(slot);
    case Kind::LongLong:
        return slotValue<qlonglong>(slot);
    case Kind::Double:
        return slotValue<double>(slot);
    case Kind::Float:
        return slotValue<float>(slot);
    case Kind::Bool:
        return slotValue<bool>(slot);
    case Kind::Money:
        return QVariant::fromValue(Money::fromRaw(slotValue<qint64>(slot)));
    case Kind::Text:
        return QString(reinterpret_cast<const QChar *>(row + slotValue<quint32>(slot)),
                       qsizetype(slotValue<quint32>(slot + 4)));
    case Kind::Utf8:
        return QString::fromUtf8(reinterpret_cast<const char *>(row + slotValue<quint32>(slot)),
                                 qsizetype(slotValue<quint32>(slot + 4)));
    case Kind::NullText:
        return QVariant(QString());
    case Kind::Other:
        break;
    }
    return m_others[slotValue<quint32>(slot)];
}

void PackedRows::unpack(const std::byte *row, int fields, std::vector<QVariant> &into) const
{
    into.clear();
    into.reserve(size_t(fields));
    for (int i = 0; i < fields; ++i)
        into.push_back(value(row, fields, i));
}

} // namespace zorvu::core
