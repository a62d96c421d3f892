#pragma once

#include <core/engine/fieldproblem.h>

#include <QString>

#include <span>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::partners {

// One colour an item of a general code list (DSIF) may carry: its name and its colour
// number (blue × 65536 + green × 256 + red).
struct ItemColour
{
    const char16_t *name;
    qint64 number;
};

// The sixteen colours in the order the colour combo offers them; "White" is the last.
std::span<const ItemColour> ItemColours();
// The position of the colour whose number, as trimmed text, equals the stored value; the
// position of "White" when none does.
int ItemColourIndex(const QString &stored);

// An item of a DSIF list as its editor saves it.
struct CodeListItem
{
    QString kind; // DSIF_VRS
    QString code; // DSIF_SIF
    QString name; // DSIF_NAZ
};

// The item's checks before its save: a code, a name and, when added, a code not yet in its
// kind (both compared as the table compares them, cut to 10 characters). A failing look-up
// is reported as such. Reads `db` only when adding.
core::Validation ValidateCodeListItem(core::SyLibClsDataBase *db, const CodeListItem &item,
                                      bool adding);

} // namespace zorvu::partners
