/*
 * Holds the fixed descriptions of the page A boxes: which field of the form row a box shows, in
 * which section, with which caption and tooltip, and whether it is a count or an amount. The
 * section text of a box from pageABoxes() is the key that pageASectionHeading() turns into a
 * heading, so the texts in the two functions must match character for character. Nothing is
 * calculated here: the sums that the tooltips describe are made by computePageA() in pageb.cpp and
 * reach the form row under the same JOPPDZOBR_ field names.
 */
#include "pagea.h"

using namespace Qt::Literals::StringLiterals;

namespace zorvu::joppd {

// The table is built once, at the first call, and the same vector is returned by reference from
// then on, so a caller may keep pointers to its boxes. The field text also makes the name of the
// input: inputName() puts it in lower case behind "tdbn_", so JOPPDZOBR_MIO1_P1 becomes
// tdbn_joppdzobr_mio1_p1, and renaming a field here renames its input. A box with no fifth value
// gets an empty tooltip. JOPPDZOBR_X_P1 is the one box marked as a count of persons; the others
// are amounts. The tooltips are display text, so editing a code range in them changes no sum.
const std::vector<PageABox> &pageABoxes()
{
    // clang-format off
    static const std::vector<PageABox> boxes{
        {u"V"_s, u"JOPPDZOBR_PORPRI_P1"_s,
         u"1. Ukupan iznos predujma poreza i prireza:"_s, false, u"Zbroj redaka pod 1.1. i pod 1.2. sa stranice A."_s},
        {u"V"_s, u"JOPPDZOBR_PORPRI_P11"_s,
         u"1.1. Uk.zbr.st. 14.1. i 14.2. sa str.B - plaća"_s, false, u"Zbroj stupaca 14.1. i 14.2. sa stranice B pod oznakom stjecatelja 0001-0039, 0201, 5403"_s},
        {u"V"_s, u"JOPPDZOBR_PORPRI_P12"_s,
         u"1.2. Uk.zbr.st. 14.1. i 14.2. sa str.B - mirovina"_s, false, u"Zbroj stupaca 14.1. i 14.2. sa stranice B pod oznakom stjecatelja 0101-0119, 0121"_s},
        {u"V"_s, u"JOPPDZOBR_PORPRI_P2"_s,
         u"2. Uk.izn.poreza i prireza  - dohodak od  kapitala"_s, false, u"Zbroj stupaca 14.1. i 14.2. sa stranice B pod oznakom stjecatelja 1001-1009"_s},
        {u"V"_s, u"JOPPDZOBR_PORPRI_P3"_s,
         u"3. Uk.izn.poreza i prireza  - dohodak od  imov.prava"_s, false, u"Zbroj stupaca 14.1. i 14.2. sa stranice B pod oznakom stjecatelja 2001-2009"_s},
        {u"V"_s, u"JOPPDZOBR_PORPRI_P4"_s,
         u"4. Uk.izn.poreza i prireza  - dohodak od  osiguranja"_s, false, u"Zbroj stupaca 14.1. i 14.2. sa stranice B pod oznakom stjecatelja 3001-3009"_s},
        {u"V"_s, u"JOPPDZOBR_PORPRI_P5"_s,
         u"5. Uk.izn.poreza i prireza  - drugi dohodak"_s, false, u"Zbroj stupaca 14.1. i 14.2. sa stranice B pod oznakom stjecatelja 4001-4009, 5501"_s},
        {u"V"_s, u"JOPPDZOBR_PORPRI_P6"_s,
         u"6. Uk.izn.poreza i prireza  - dohodak od kamata"_s, false},
        {u"VI.1"_s, u"JOPPDZOBR_MIO1_P1"_s,
         u"1. Uk.izn.dop. MIO I STUP - radni odnos"_s, false, u"Zbroj stupca 12.1. sa stranice B za oznake stjecatelja 0001-0003, 0005-0009, 0021-0029, 5701-5799"_s},
        {u"VI.1"_s, u"JOPPDZOBR_MIO1_P2"_s,
         u"2. Uk.izn.dop. MIO I STUP - drugi dohodak"_s, false, u"Zbroj stupca 12.1. sa stranice B za oznake stjecatelja 0201,i 4002"_s},
        {u"VI.1"_s, u"JOPPDZOBR_MIO1_P3"_s,
         u"3. Uk.izn.dop. MIO I STUP - poduzetnička plaća"_s, false, u"Zbroj stupca 12.1. sa stranice B za oznake stjecatelja 0031-0039"_s},
        {u"VI.1"_s, u"JOPPDZOBR_MIO1_P4"_s,
         u"4. Uk.izn.dop. MIO I STUP - posebni propisi"_s, false, u"Zbroj stupca 12.1. sa stranice B za oznake stjecatelja 5401-5403, 5608"_s},
        {u"VI.1"_s, u"JOPPDZOBR_MIO1_P5"_s,
         u"5. Uk.izn.dop. MIO I STUP - određene okolnosti"_s, false, u"Zbroj stupca 12.1. sa stranice B za oznake stjecatelja 5302, 5501, 5604, 5606, 5607"_s},
        {u"VI.1"_s, u"JOPPDZOBR_MIO1_P6"_s,
         u"6. Uk.izn.dop. MIO I STUP - povećano trajanje"_s, false, u"Zbroj stupca 12.6. sa stranice B"_s},
        {u"VI.1"_s, u"JOPPDZOBR_MIO1_P7"_s,
         u"7. Uk.izn.dop. MIO I STUP - samostalni obrač.doprinosa"_s, false},
        {u"VI.2"_s, u"JOPPDZOBR_MIO2_P1"_s,
         u"1. Uk.izn.dop. MIO II STUP - radni odnos"_s, false, u"Zbroj stupca 12.2. sa stranice B za oznake stjecatelja 0001-0003, 0005-0009, 0021-0029, 5701-5799"_s},
        {u"VI.2"_s, u"JOPPDZOBR_MIO2_P2"_s,
         u"2. Uk.izn.dop. MIO II STUP - drugi dohodak"_s, false, u"Zbroj stupca 12.2. sa stranice B za oznake stjecatelja 0201, 4002"_s},
        {u"VI.2"_s, u"JOPPDZOBR_MIO2_P3"_s,
         u"3. Uk.izn.dop. MIO II STUP - poduzetnička plaća"_s, false, u"Zbroj stupca 12.2. sa stranice B za oznake stjecatelja 0031-0039"_s},
        {u"VI.2"_s, u"JOPPDZOBR_MIO2_P4"_s,
         u"4. Uk.izn.dop. MIO II STUP - posebni propisi"_s, false, u"Zbroj stupca 12.2. sa stranice B za oznake stjecatelja 5101-5103, 5201-5299, 5301, 5401-5403, 5608"_s},
        {u"VI.2"_s, u"JOPPDZOBR_MIO2_P5"_s,
         u"5. Uk.izn.dop. MIO II STUP - povećano trajanje"_s, false, u"Zbroj stupca 12.7. sa stranice B"_s},
        {u"VI.2"_s, u"JOPPDZOBR_MIO2_P6"_s,
         u"6. Uk.izn.dop. MIO II STUP - samostalni obrač.doprinosa"_s, false},
        {u"VI.3"_s, u"JOPPDZOBR_ZO_P1"_s,
         u"1. Uk.izn.dop. ZDO -  radni odnos"_s, false, u"Zbroj stupca 12.3. sa stranice B pod oznakom stjecatelja 0001, 0005, 0008, 0009, 0021-0029, 5701-5799"_s},
        {u"VI.3"_s, u"JOPPDZOBR_ZO_P2"_s,
         u"2. Uk.izn.dop. ZNR -  radni odnos"_s, false, u"Zbroj stupca 12.4. sa stranice B pod oznakom stjecatelja 0001, 0005, 0008, 0009, 0021-0029, 5701-5799"_s},
        {u"VI.3"_s, u"JOPPDZOBR_ZO_P3"_s,
         u"3. Uk.izn.dop. ZDO -  poduzetnička plaća"_s, false, u"Zbroj stupca 12.3. sa stranice B pod oznakom stjecatelja 0031-0039"_s},
        {u"VI.3"_s, u"JOPPDZOBR_ZO_P4"_s,
         u"4. Uk.izn.dop. ZNR -  poduzetnička plaća"_s, false, u"Zbroj stupca 12.4. sa stranice B pod oznakom stjecatelja 0031-0039"_s},
        {u"VI.3"_s, u"JOPPDZOBR_ZO_P5"_s,
         u"5. Uk.izn.dop. ZDO -  drugi dohodak"_s, false, u"Zbroj stupca 12.3. sa stranice B pod oznakom stjecatelja 0201, 4002"_s},
        {u"VI.3"_s, u"JOPPDZOBR_ZO_P6"_s,
         u"6. Uk.izn.pos.dop. ZDO - zdrav.zaštita u inozemstvu"_s, false, u"Zbroj stupca 12.3. sa stranice B pod oznakom stjecatelja 0101-0119"_s},
        {u"VI.3"_s, u"JOPPDZOBR_ZO_P7"_s,
         u"7. Uk.izn.pos.dop. ZDO -  korisnik mirovine"_s, false, u"Zbroj stupca 12.3. sa stranice B pod oznakom stjecatelja 0101-0119"_s},
        {u"VI.3"_s, u"JOPPDZOBR_ZO_P8"_s,
         u"8. Uk.izn.dop. ZDO - posebni propisi"_s, false, u"Zbroj stupca 12.3. sa stranice B pod oznakom stjecatelja 5401, 5403, 5601, 5602, 5603, 5605, 5608"_s},
        {u"VI.3"_s, u"JOPPDZOBR_ZO_P9"_s,
         u"9. Uk.izn.dop. ZNR - posebni propisi"_s, false, u"Zbroj stupca 12.4. sa stranice B pod oznakom stjecatelja 5401, 5403, 5608"_s},
        {u"VI.3"_s, u"JOPPDZOBR_ZO_P10"_s,
         u"10. Uk.izn.pos.dop. ZNR - određene okolnosti"_s, false, u"Zbroj stupca 12.4. sa stranice B pod oznakom stjecatelja 5302, 5501, 5604, 5606, 5607"_s},
        {u"VI.3"_s, u"JOPPDZOBR_ZO_P11"_s,
         u"11. Uk.izn.dop. ZDO - samostalni obrač.doprinosa"_s, false},
        {u"VI.3"_s, u"JOPPDZOBR_ZO_P12"_s,
         u"12. Uk.izn.dop. ZNR - samostalni obrač.doprinosa"_s, false},
        {u"VI.4"_s, u"JOPPDZOBR_DZ_P1"_s,
         u"1. Uk.izn.dop. za zapošljavanje"_s, false, u"Zbroj stupca 12.5. sa stranice B Obrasca JOPPD"_s},
        {u"VI.4"_s, u"JOPPDZOBR_DZ_P2"_s,
         u"2. Uk.izn.pos.dop. za zapošljavanje osoba s invaliditetom"_s, false, u"Ukupan iznos posebnog doprinosa za zapošljavanje osoba s invaliditetom-zbroj stupca 12.9. sa stranice B Obrasca JOPPD"_s},
        {u"VI.4"_s, u"JOPPDZOBR_DZ_P3"_s,
         u"3. Uk.izn.dop. za zapošljavanje prema poduz.plaći"_s, false, u"Ukupan iznos doprinosa za zapošljavanje prema pod.plaći-zbroj stupca 12.5. sa stranice B Obrasca JOPPD (Za stjecatelje 0031,0032,0033)"_s},
        {u"VI.4"_s, u"JOPPDZOBR_DZ_P4"_s,
         u"4. Uk.izn.dop. za zapošljavanje - samostalni obrač.doprinosa"_s, false},
        {u"VII"_s, u"JOPPDZOBR_NP_P1"_s,
         u"VII. ISPLAĆENI NEOPOREZIVI PRIMICI"_s, false, u"Zbroj stupca 15.2. sa stranice B Obrasca JOPPD"_s},
        {u"VIII"_s, u"JOPPDZOBR_NKMIO2_P1"_s,
         u"VIII. NAPLAĆENA KAMATA ZA MIO NA TEM. IND. KAP. ŠTEDNJE"_s, false},
        {u"IX"_s, u"JOPPDZOBR_IX_P1"_s,
         u"IX. UK.IZNOS NEOPOR.PRIMITAKA NEREZIDENATA KOJE ISPLAĆUJU NEPROFITNE ORGANIZACIJE"_s, false},
        {u"X"_s, u"JOPPDZOBR_X_P1"_s,
         u"1. Broj osoba s invaliditetom koje je obveznik bio dužan zaposliti"_s, true},
        {u"X"_s, u"JOPPDZOBR_X_P2"_s,
         u"2. Iznos obracunane naknade"_s, false},
    };
    // clang-format on
    return boxes;
}

// The match is exact and case-sensitive, so "VI.1" finds its heading while "vi.1" or "VI.1 " does
// not. VII, VIII and IX have one box each in pageABoxes(), and the caption of that box already
// begins with the section number, so these three have no branch here. A section that gets a second
// box in the table needs a branch here as well.
QString pageASectionHeading(const QString &section)
{
    // Besides the separate kinds of income, this section holds the total JOPPDZOBR_PORPRI_P1 and
    // its two parts, JOPPDZOBR_PORPRI_P11 and JOPPDZOBR_PORPRI_P12.
    if (section == u"V"_s)
        return u"V. PODACI O UKUPNOM PREDUJMU POREZU I PRIREZA"_s;
    // The four parts of VI are keys of their own; a plain "VI" is not a section of the table and
    // finds no heading.
    if (section == u"VI.1"_s)
        return u"VI.1. DOPRINOS ZA MIO NA TEM. GENER. SOLIDARNOSTI"_s;
    if (section == u"VI.2"_s)
        return u"VI.2. DOPRINOS ZA MIO NA TEM. INDIV. KAPITAL. ŠTEDNJE"_s;
    if (section == u"VI.3"_s)
        return u"VI.3. DOPRINOS ZA ZDRAVSTVENO OSIGURANJE"_s;
    if (section == u"VI.4"_s)
        return u"VI.4. DOPRINOS ZA ZAPOŠLJAVANJE"_s;
    // The two boxes of X differ in kind, the first a number of persons and the second an amount.
    // The heading ends in a space, which counts in an exact comparison.
    if (section == u"X"_s)
        return u"X. PODACI O BROJU OSOBA S INVALIDITETOM  I NAKNADI "_s;
    // An empty text is the normal answer for VII, VIII and IX, not an error, so a caller can test
    // isEmpty() to leave the heading out. An unknown section ends here too, which means that a
    // mistyped key shows only by its missing heading.
    return {};
}

} // namespace zorvu::joppd
