#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::report {
class ReportDocument;
}

namespace zorvu::partners {

// The controller of personal data as the consent prints it.
struct ConsentController
{
    QString name{};
    QString street{};
    QString postalCode{};
    QString place{};
    QString oib{};
    QString phone{};
    QString email{};
};

// The first GDPRVOP row (an empty field prints empty), else `company` (the open company's
// own data), also when the table cannot be read.
ConsentController ReadConsentController(core::SyLibClsDataBase &db,
                                        const ConsentController &company);

// The captions of the six personal-data boxes, in box order ("1. Ime i prezime" ...).
QStringList ConsentChoiceCaptions();
// The item lines of the checked boxes, numbered from 1 in box order under their own caption
// text: boxes 2 and 4 checked give "1. Adresa" and "2. Kontakt telefon".
QStringList ConsentItems(const std::array<bool, 6> &checked);

// The one-page consent form (report "IZV300302") between startDoc and endDoc: portrait,
// margins 1200/960/960/960 twips, text and footer at 10 points, footer "Stranica 1/1".
void PrintConsent(report::ReportDocument &doc, const ConsentController &controller,
                  const QStringList &items, const QString &purpose);

} // namespace zorvu::partners
