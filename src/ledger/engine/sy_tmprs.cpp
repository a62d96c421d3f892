/*
 * Builds the empty in-memory work sets from constant field tables. Each TmpRs function hands its
 * table and its own name to one shared template, which appends the fields in table order and
 * reports the first one refused. The layout of a set is therefore changed in its table alone, and
 * the order of the entries there decides the position of each field.
 */
#include "sy_tmprs.h"

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/fieldtype.h>
#include <core/engine/sylibclserrorhandler.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::ledger::sy_tmprs {

namespace {

using core::FieldType::Currency;
using core::FieldType::Date;
using core::FieldType::Integer;
using core::FieldType::Single;
using core::FieldType::SmallInt;
using core::FieldType::Text;

// One column of a work set. The size is given for Text fields only, as a number of characters, and
// is 0 for the other types. Names are plain UTF-16 literals so that the tables can be constexpr;
// build turns them into QString.
struct WorkField
{
    const char16_t *name;
    int type;
    int size;
};

// clang-format off
constexpr WorkField kFost[] = {
    {u"AUTOID", Integer, 0}, {u"FOST_ISP", Text, 3}, {u"FOST_RBR", Integer, 0},
    {u"FOST_POZ", Integer, 0}, {u"FOST_DAT", Date, 0}, {u"FOST_VPR", SmallInt, 0},
    {u"FOST_KON", Text, 8}, {u"FOST_ANS", Text, 10}, {u"FOST_RTV", Text, 20},
    {u"FOST_RAC", Text, 20}, {u"FOST_DVO", Date, 0}, {u"FOST_VAL", Date, 0},
    {u"FOST_KOM", Text, 4}, {u"FOST_MJT", Text, 10}, {u"FOST_TXT", Text, 40},
    {u"FOST_DUG", Currency, 0}, {u"FOST_POT", Currency, 0}, {u"FOST_DDUG", Currency, 0},
    {u"FOST_DPOT", Currency, 0}, {u"FOST_DVAL", Text, 3}, {u"FOST_DTEC", Single, 0},
    {u"FOST_IRAC", Currency, 0}, {u"FOST_IPLA", Currency, 0}, {u"FOST_DPLA", Date, 0},
    {u"FOST_DIRAC", Currency, 0}, {u"FOST_DIPLA", Currency, 0}, {u"FOST_PDV", Text, 1},
    {u"FOST_PRE", Single, 0}, {u"FOST_USR", Text, 20}, {u"FOST_NAP", Text, 25},
    {u"SLOG_SEL", SmallInt, 0},
};
// The amounts come in DUG and POT pairs, in the order PS, PR, UK, SA. kSpar repeats the same pairs
// at the same positions, from the fifth field on, so a change to one layout should be weighed
// against the other.
constexpr WorkField kBbil[] = {
    {u"AUTOID", Integer, 0}, {u"BBIL_KON", Text, 8}, {u"BBIL_ANS", Text, 10},
    {u"BBIL_NKON", Text, 120},
    {u"BBIL_PS_DUG", Currency, 0}, {u"BBIL_PS_POT", Currency, 0},
    {u"BBIL_PR_DUG", Currency, 0}, {u"BBIL_PR_POT", Currency, 0},
    {u"BBIL_UK_DUG", Currency, 0}, {u"BBIL_UK_POT", Currency, 0},
    {u"BBIL_SA_DUG", Currency, 0}, {u"BBIL_SA_POT", Currency, 0},
};
// Here the code and name stand before the account, the other way round from kBbil, although the
// amount columns line up.
constexpr WorkField kSpar[] = {
    {u"AUTOID", Integer, 0}, {u"SPAR_SIF", Text, 10}, {u"SPAR_NAZ", Text, 80},
    {u"SPAR_KON", Text, 8},
    {u"SPAR_PS_DUG", Currency, 0}, {u"SPAR_PS_POT", Currency, 0},
    {u"SPAR_PR_DUG", Currency, 0}, {u"SPAR_PR_POT", Currency, 0},
    {u"SPAR_UK_DUG", Currency, 0}, {u"SPAR_UK_POT", Currency, 0},
    {u"SPAR_SA_DUG", Currency, 0}, {u"SPAR_SA_POT", Currency, 0},
};
// GFI_AOP is text, so a value such as 001 keeps its leading zeros, while GFI_SIF and GFI_TIP are
// numbers.
constexpr WorkField kGfi[] = {
    {u"AUTOID", Integer, 0}, {u"GFI_SIF", SmallInt, 0}, {u"GFI_AOP", Text, 3},
    {u"GFI_TIP", SmallInt, 0}, {u"GFI_NAZ", Text, 160},
    {u"GFI_BSPG", Currency, 0}, {u"GFI_NSPG", Currency, 0},
    {u"GFI_BSTG", Currency, 0}, {u"GFI_NSTG", Currency, 0},
};
// Article codes hold 25 characters, so the article fields do too.
constexpr WorkField kRost[] = {
    {u"AUTOID", Integer, 0}, {u"ROST_TRID", Text, 40}, {u"ROST_JED", Text, 4},
    {u"ROST_ISP", Text, 3}, {u"ROST_RBR", Integer, 0}, {u"ROST_POZ", Integer, 0},
    {u"ROST_DAT", Date, 0}, {u"ROST_PAR", Text, 10}, {u"ROST_XX", SmallInt, 0},
    {u"ROST_ART", Text, 25}, {u"ROST_UKOL", Single, 0}, {u"ROST_IKOL", Single, 0},
    {u"ROST_SKOL", Single, 0}, {u"ROST_NC", Currency, 0}, {u"ROST_JOB", Text, 20},
    {u"ROST_NAP", Text, 80}, {u"ROST_USR", Text, 20},
};
// Follows kRost without the TRID, NC and JOB columns and with LOST_LOT added. LOST_ART has to stay
// as wide as ROST_ART, since both hold article codes.
constexpr WorkField kLost[] = {
    {u"AUTOID", Integer, 0}, {u"LOST_JED", Text, 4}, {u"LOST_ISP", Text, 3},
    {u"LOST_RBR", Integer, 0}, {u"LOST_POZ", Integer, 0}, {u"LOST_DAT", Date, 0},
    {u"LOST_PAR", Text, 10}, {u"LOST_XX", SmallInt, 0}, {u"LOST_ART", Text, 25},
    {u"LOST_UKOL", Single, 0}, {u"LOST_IKOL", Single, 0}, {u"LOST_SKOL", Single, 0},
    {u"LOST_LOT", Text, 20}, {u"LOST_NAP", Text, 80}, {u"LOST_USR", Text, 20},
};
// The eight attribute columns share one width, and there is no article or partner column: a row is
// told apart by its attribute values and document fields.
constexpr WorkField kRoat[] = {
    {u"AUTOID", Integer, 0}, {u"ROAT_JED", Text, 4}, {u"ROAT_ISP", Text, 3},
    {u"ROAT_RBR", Integer, 0}, {u"ROAT_POZ", Integer, 0}, {u"ROAT_DAT", Date, 0},
    {u"ROAT_XX", SmallInt, 0},
    {u"ROAT_A01", Text, 32}, {u"ROAT_A02", Text, 32}, {u"ROAT_A03", Text, 32},
    {u"ROAT_A04", Text, 32}, {u"ROAT_A05", Text, 32}, {u"ROAT_A06", Text, 32},
    {u"ROAT_A07", Text, 32}, {u"ROAT_A08", Text, 32},
    {u"ROAT_ULAZ", Single, 0}, {u"ROAT_IZLAZ", Single, 0}, {u"ROAT_STANJE", Single, 0},
    {u"ROAT_USR", Text, 20},
};
// clang-format on

template <std::size_t N>
std::unique_ptr<core::Recordset> build(const WorkField (&fields)[N], const QString &procedure)
{
    // N is deduced from the array, so a field added to a table needs no count changed anywhere.
    auto set = std::make_unique<core::Recordset>();
    for (const WorkField &f : fields) {
        if (set->appendField(QString::fromUtf16(f.name), f.type, f.size))
            continue;
        // The reference points into the set, which stays alive until the return below, so the
        // error can still be read while it is being logged.
        const core::RecordsetError &e = set->lastError();
        // The services are tested before app() is used, so a program running without them gets
        // only the null result. If the set reports no error of its own, the general Croatian text
        // stands in.
        if (core::AppServices::exists() && core::app().ErrorLog)
            core::app().ErrorLog->Log(
                -1, e.isSet() ? e.description : u"Radni skup podataka nije moguće složiti."_s,
                core::programTitle(), e.source, procedure, u"sy_tmprs"_s, true);
        // The half-built set is destroyed here, so a caller gets either the full layout or nothing
        // and must test the pointer.
        return nullptr;
    }
    return set;
}

} // namespace

// The name passed on is typed by hand and ends up in the error log as the procedure, so it has to
// follow a renaming of the function. SLOG_SEL in this set is the one column besides AUTOID without
// the FOST_ prefix.
std::unique_ptr<core::Recordset> TmpRs901()
{
    return build(kFost, u"TmpRs901"_s);
}

std::unique_ptr<core::Recordset> TmpRs902()
{
    return build(kBbil, u"TmpRs902"_s);
}

std::unique_ptr<core::Recordset> TmpRs903()
{
    return build(kSpar, u"TmpRs903"_s);
}

std::unique_ptr<core::Recordset> TmpRs904()
{
    return build(kGfi, u"TmpRs904"_s);
}

std::unique_ptr<core::Recordset> TmpRs905()
{
    return build(kRost, u"TmpRs905"_s);
}

std::unique_ptr<core::Recordset> TmpRs906()
{
    return build(kLost, u"TmpRs906"_s);
}

std::unique_ptr<core::Recordset> TmpRs921()
{
    return build(kRoat, u"TmpRs921"_s);
}

} // namespace zorvu::ledger::sy_tmprs
