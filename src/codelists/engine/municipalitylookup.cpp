/*
 * Finds a municipality by code in a matrix the caller has already built and cuts its
 * fixed-position cell into rates, texts and a note. The codes with placeholder rates are gathered
 * separately from the list definition, because buildCodeList copies only texts into the array and
 * leaves the unconfirmed mark behind.
 */
#include "municipalitylookup.h"

namespace zorvu::codelists {

using namespace Qt::Literals::StringLiterals;

namespace {

// The cell's fixed positions (from 0): code 0-2, the rates 4-7, 9-12 and 14-17, the decision
// reference 19-24, the name from 26.
core::Decimal rateAt(const QString &cell, int start)
{
    // The digits are hundredths of a percent: "2350" becomes 23.50. A cell too short for the
    // position gives an empty view, which toInt reads as 0.
    return core::Decimal::fromScaled(QStringView(cell).mid(start, 4).toInt(), 2);
}

} // namespace

std::optional<MunicipalityEntry> findMunicipality(const CodeListArray &municipalities,
                                                  const QString &code)
{
    if (code.isEmpty())
        return std::nullopt;
    for (const QString &cell : filledCells(municipalities, 0)) {
        // The whole code must match, leading zeros included: "12" does not find "012".
        if (cell.left(3) != code)
            continue;
        MunicipalityEntry entry{cell.left(3),
                                cell.mid(26),
                                rateAt(cell, 4),
                                rateAt(cell, 9),
                                rateAt(cell, 14),
                                {},
                                {},
                                {},
                                u"NN "_s + cell.mid(19, 6)};
        // "#0.00": at least one whole digit, two places, no grouping.
        entry.lowerRateText = entry.lowerRate.toCroatian(2, false);
        entry.higherRateText = entry.higherRate.toCroatian(2, false);
        entry.surtaxRateText = entry.surtaxRate.toCroatian(2, false);
        return entry;
    }
    return std::nullopt;
}

QSet<QString> unconfirmedMunicipalityCodes(const CodeListDefinition &municipalities)
{
    QSet<QString> codes;
    if (municipalities.matrixColumns == 0 || municipalities.variants.isEmpty())
        return codes;
    // The definition keeps all matrix rows end to end, so one pass covers every cell without
    // rowStarts.
    for (const CodeListRow &cell : municipalities.variants.front().rows)
        if (cell.unconfirmed)
            codes.insert(cell.text.left(municipalities.shape.codeWidth));
    return codes;
}

QSet<QString> unconfirmedMunicipalityCodes()
{
    const CodeListDefinition *list = codeListDefinition(u"MunicipalityList");
    return list ? unconfirmedMunicipalityCodes(*list) : QSet<QString>();
}

} // namespace zorvu::codelists
