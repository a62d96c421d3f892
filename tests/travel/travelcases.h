#pragma once

#include <core/engine/money.h>
#include <travel/engine/hours.h>

#include <QDate>
#include <QString>
#include <QTime>

#include <ostream>

// Short builders for the travel tables, and readable values in failure messages.
namespace travelcases {

inline zorvu::core::Decimal dec(const char16_t *text)
{
    return *zorvu::core::Decimal::parse(QString::fromUtf16(text));
}

inline zorvu::core::Money money(const char16_t *text)
{
    return *zorvu::core::Money::parse(QString::fromUtf16(text));
}

inline zorvu::travel::Hours hours(const char16_t *text)
{
    return zorvu::travel::Hours::fromHours(dec(text));
}

// "dd.mm.yyyy"; empty text gives the empty date.
inline QDate date(const char16_t *text)
{
    return QDate::fromString(QString::fromUtf16(text), QStringLiteral("dd.MM.yyyy"));
}

// "hh:mm"; empty text gives the empty time.
inline QTime time(const char16_t *text)
{
    return QTime::fromString(QString::fromUtf16(text), QStringLiteral("hh:mm"));
}

} // namespace travelcases

namespace zorvu::core {
inline void PrintTo(const Decimal &d, std::ostream *os)
{
    *os << d.toString().toStdString();
}
inline void PrintTo(const Money &m, std::ostream *os)
{
    *os << m.toPlain(4).toStdString();
}
} // namespace zorvu::core

namespace zorvu::travel {
inline void PrintTo(const Hours &h, std::ostream *os)
{
    *os << h.minutes().toString().toStdString() << " min";
}
} // namespace zorvu::travel
