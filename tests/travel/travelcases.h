#pragma once

#include <core/engine/money.h>
#include <core/engine/result.h>
#include <travel/engine/hours.h>
#include <travel/engine/orderamounts.h>

#include <gtest/gtest.h>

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

// A Croatian company's changeover settings (euros from 2023) in working year `year`.
inline zorvu::travel::EuroSettings euroIn(int year)
{
    zorvu::travel::EuroSettings settings;
    settings.CompanyGod = QString::number(year);
    return settings;
}

inline zorvu::travel::Hours hours(const char16_t *text)
{
    return zorvu::travel::Hours::fromHours(dec(text)).value();
}

// The value of a calculation that has to succeed; a failure fails the test with its texts.
template <typename T> T ok(const zorvu::core::Result<T> &result)
{
    if (!result) {
        ADD_FAILURE() << result.failure().userText.toStdString() << " ("
                      << result.failure().detail.toStdString() << ")";
        return T{};
    }
    return result.value();
}

// A calculation refused because its result does not fit, with the user's text and a detail.
template <typename T>
void expectTooLarge(const zorvu::core::Result<T> &result, const char16_t *userText)
{
    ASSERT_FALSE(result) << "the calculation succeeded";
    EXPECT_EQ(result.failure().userText, QString::fromUtf16(userText));
    EXPECT_FALSE(result.failure().detail.isEmpty());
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
