#include "tradeworksets.h"

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/fieldtype.h>
#include <core/engine/sylibclserrorhandler.h>

#include <initializer_list>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::trade {

namespace {

using core::FieldType::Currency;
using core::FieldType::Date;
using core::FieldType::Integer;
using core::FieldType::Single;
using core::FieldType::SmallInt;
using core::FieldType::Text;

struct WorkField
{
    const char16_t *name;
    int type;
    int size;
};

// Article codes hold 25 characters, so the article fields do too.
// clang-format off
constexpr WorkField kRost[] = {
    {u"AUTOID", Integer, 0}, {u"ROST_TRID", Text, 40}, {u"ROST_JED", Text, 4},
    {u"ROST_ISP", Text, 3}, {u"ROST_RBR", Integer, 0}, {u"ROST_POZ", Integer, 0},
    {u"ROST_DAT", Date, 0}, {u"ROST_PAR", Text, 10}, {u"ROST_XX", SmallInt, 0},
    {u"ROST_ART", Text, 25}, {u"ROST_UKOL", Single, 0}, {u"ROST_IKOL", Single, 0},
    {u"ROST_SKOL", Single, 0}, {u"ROST_NC", Currency, 0}, {u"ROST_JOB", Text, 20},
    {u"ROST_NAP", Text, 80}, {u"ROST_USR", Text, 20},
};
constexpr WorkField kLost[] = {
    {u"AUTOID", Integer, 0}, {u"LOST_JED", Text, 4}, {u"LOST_ISP", Text, 3},
    {u"LOST_RBR", Integer, 0}, {u"LOST_POZ", Integer, 0}, {u"LOST_DAT", Date, 0},
    {u"LOST_PAR", Text, 10}, {u"LOST_XX", SmallInt, 0}, {u"LOST_ART", Text, 25},
    {u"LOST_UKOL", Single, 0}, {u"LOST_IKOL", Single, 0}, {u"LOST_SKOL", Single, 0},
    {u"LOST_LOT", Text, 20}, {u"LOST_NAP", Text, 80}, {u"LOST_USR", Text, 20},
};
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
    auto set = std::make_unique<core::Recordset>();
    for (const WorkField &f : fields) {
        if (set->appendField(QString::fromUtf16(f.name), f.type, f.size))
            continue;
        const core::RecordsetError &e = set->lastError();
        if (core::AppServices::exists() && core::app().ErrorLog)
            core::app().ErrorLog->Log(
                -1, e.isSet() ? e.description : u"Radni skup podataka nije moguće složiti."_s,
                core::programTitle(), e.source, procedure, u"sy_tmprs"_s, true);
        return nullptr;
    }
    return set;
}

} // namespace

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

} // namespace zorvu::trade
