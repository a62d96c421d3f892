#pragma once

#include "codelistarray.h"
#include "codelistdata.h"

#include <core/engine/money.h>

#include <QSet>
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

// The codes of the cells of a municipality matrix whose data is marked `unconfirmed`: their
// rates are placeholders, not the published ones. The first variant is read; none for a list
// that is not a matrix.
QSet<QString> unconfirmedMunicipalityCodes(const CodeListDefinition &municipalities);
// The same for the built-in MunicipalityList.
QSet<QString> unconfirmedMunicipalityCodes();

} // namespace zorvu::codelists
