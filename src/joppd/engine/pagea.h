#pragma once

#include <QString>

#include <vector>

namespace zorvu::joppd {

// One box of page A: its field of the form row, the caption beside its input, whether it
// counts persons (else an amount) and the tooltip naming the page B sum it holds.
struct PageABox
{
    QString section; // "V", "VI.1", ... "X"
    QString field;
    QString caption;
    bool count = false;
    QString tooltip{};

    QString inputName() const { return QStringLiteral("tdbn_") + field.toLower(); }
};

// The 42 boxes in the order of the form row's fields.
const std::vector<PageABox> &pageABoxes();

// The headings of the sections that have more than one box, by section.
QString pageASectionHeading(const QString &section);

// The box V.1 is the sum of V.1.1 and V.1.2.
inline const QString PageATotalField = QStringLiteral("JOPPDZOBR_PORPRI_P1");
inline const QString PageAPart1Field = QStringLiteral("JOPPDZOBR_PORPRI_P11");
inline const QString PageAPart2Field = QStringLiteral("JOPPDZOBR_PORPRI_P12");

} // namespace zorvu::joppd
