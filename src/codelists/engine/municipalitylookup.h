#pragma once

#include "codelistarray.h"

#include <core/engine/money.h>

#include <QString>

#include <optional>

namespace zorvu::codelists {

// A municipality of the built-in matrix as the municipality register takes it over: the
// three rates in percent (the stored hundredths of a percent divided by 100, exactly, two
// places), each also written "#0.00" in Croatian separators, and the note "NN " followed by
// the decision reference ("NN 075/25"; "NN 000/00" where there is none).
struct MunicipalityEntry
{
    QString code;
    QString name;
    core::Decimal lowerRate;
    core::Decimal higherRate;
    core::Decimal surtaxRate;
    QString lowerRateText;
    QString higherRateText;
    QString surtaxRateText;
    QString note;
};

// The first cell, row by row and column by column, whose first three characters equal
// `code`; none when no cell does (an empty code matches no cell). A rate part that is not a
// number counts as 0.
std::optional<MunicipalityEntry> findMunicipality(const CodeListArray &municipalities,
                                                  const QString &code);

} // namespace zorvu::codelists
