/*
 * Builds a separate in-memory copy of document lines, tags each line with its article's goods
 * group, and folds lines of the same group, rate and prices into one. The work runs in three
 * passes over the copy: fill it, merge it, renumber it. The order matters, since merging compares
 * the group codes written by the first pass and deletes rows, which leaves gaps in the numbering
 * that the last pass closes. The database is only read, and a failure at any step drops the
 * half-built copy and returns the failure instead.
 */
#include "goodsgroups.h"

#include "tradebasics.h"

#include <common/engine/recordhelpers.h>
#include <core/engine/fieldtype.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>

#include <QHash>

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::trade {

namespace {

const QString GroupingFailed = u"Grupiranje stavki po grupama artikala nije uspjelo."_s;
const QString GroupCodeField = u"PPOZ_DGSA_SIF"_s;
const QString GroupNameField = u"PPOZ_DGSA_NAZ"_s;

// Both texts are empty for an article that is not found or has no group; the name alone is empty
// when the group code has no row in DGSA.
struct GoodsGroup
{
    QString code;
    QString name;
};

// Reads the article for its group code, then the group for its name. A missing row is not a
// failure; only a failed read is.
core::Result<GoodsGroup> goodsGroupOf(core::SyLibClsDataBase &db, const QString &article)
{
    core::Recordset rs;
    if (!rs.open(db, u"SELECT DART_SIF,DART_SN FROM DART WHERE DART_SIF = ?"_s,
                 {codeKey(article, 25)}))
        return core::recordsetFailure(rs.lastError(), GroupingFailed);
    GoodsGroup group;
    if (rs.recordCount() > 0) {
        rs.moveFirst();
        group.code = rs.text(u"DART_SN"_s).trimmed();
    }
    if (group.code.isEmpty())
        return group;
    // The same recordset is opened again for the second query, so the group code had to be taken
    // out of it first.
    if (!rs.open(db, u"SELECT DGSA_SIF,DGSA_NAZ FROM DGSA WHERE DGSA_SIF = ?"_s,
                 {codeKey(group.code, 20)}))
        return core::recordsetFailure(rs.lastError(), GroupingFailed);
    if (rs.recordCount() > 0) {
        rs.moveFirst();
        group.name = rs.text(u"DGSA_NAZ"_s);
    }
    return group;
}

} // namespace

core::Result<std::unique_ptr<core::Recordset>> GroupLinesByGoodsGroup(core::SyLibClsDataBase &db,
                                                                      const QString &family,
                                                                      const core::Recordset &lines)
{
    if (family != u"OTP"_s && family != u"PRO"_s && family != u"PIS"_s)
        return core::Failure{GroupingFailed, u"unknown line family '%1'"_s.arg(family)};
    const QString prefix = u'P' + family + u'_';
    // Builds a column name for the current family: with "OTP", f(u"KOL") is POTP_KOL. This lets
    // one routine serve all three line tables.
    const auto f = [&prefix](const char16_t *suffix) {
        return prefix + QString::fromUtf16(suffix);
    };
    const auto fail = [](const core::Recordset &rs) {
        return core::recordsetFailure(rs.lastError(), GroupingFailed);
    };

    auto result = std::make_unique<core::Recordset>();
    QStringList copied;
    for (const core::RecordsetField &field : lines.fields()) {
        // Group columns already present in the source are left out, because both are appended
        // below and filled from the lookup. Their old values are not carried over.
        if (field.name == GroupCodeField || field.name == GroupNameField)
            continue;
        if (!result->appendField(field.name, field.type, field.definedSize))
            return fail(*result);
        // AUTOID stays as a column of the copy, but the source row's value is not copied into it.
        if (field.name.compare(u"AUTOID"_s, Qt::CaseInsensitive) != 0)
            copied << field.name;
    }
    if (!result->appendField(GroupCodeField, core::FieldType::Text, 20) ||
        !result->appendField(GroupNameField, core::FieldType::Text, 40) || !result->openInMemory())
        return fail(*result);

    // Copy through a clone: the caller's set keeps its position.
    if (lines.isOpen() && lines.recordCount() > 0) {
        const std::unique_ptr<core::Recordset> walk = lines.clone();
        // Remembers the group per article, so ten lines of one article cost one lookup. An article
        // without a group is remembered too.
        QHash<QString, GoodsGroup> groups;
        for (walk->moveFirst(); !walk->isEOF(); walk->moveNext()) {
            if (!result->addNew() || !common::sy_util::InitRecordFields(*result))
                return fail(*result);
            for (const QString &name : std::as_const(copied))
                if (!result->setValue(name, walk->value(name)))
                    return fail(*result);
            const QString article = walk->text(f(u"ART"));
            if (!groups.contains(article)) {
                auto group = goodsGroupOf(db, article);
                if (!group)
                    return group.failure();
                groups.insert(article, group.value());
            }
            const GoodsGroup &group = groups[article];
            if (!result->setValue(GroupCodeField, group.code) ||
                !result->setValue(GroupNameField, group.name) || !result->update())
                return fail(*result);
        }
    }

    // Rows by bookmark in the set's order; a merged row leaves the list.
    std::vector<core::Recordset::Bookmark> rows;
    for (result->moveFirst(); !result->isEOF(); result->moveNext())
        rows.push_back(result->bookmark());
    // Two lines merge only when all five members are equal. The rate and prices are compared as
    // decimal and money values, so a difference in any one price keeps the lines apart.
    struct MergeKey
    {
        QString code;
        core::Decimal rate;
        core::Money pcbp, cbp, csp;
        bool operator==(const MergeKey &) const = default;
    };
    const auto keyOf = [&](core::Recordset &rs) {
        return MergeKey{rs.text(GroupCodeField), singleOf(rs.value(f(u"STP"))),
                        amountField(rs, f(u"PCBP")), amountField(rs, f(u"CBP")),
                        amountField(rs, f(u"CSP"))};
    };
    // The columns to sum, split by type: the first list is added as decimals and stored as
    // singles, the second as money with an overflow check. The sum vectors below follow the order
    // of these lists, so index k must mean the same column in both.
    const char16_t *const singles[] = {u"PAK", u"KOL"};
    const char16_t *const amounts[] = {u"PVBP", u"IR", u"ISR", u"VBP", u"IP", u"VPN", u"VSP"};
    // Each remaining row is compared with all rows after it, so equal lines need not be
    // neighbours. For lines with keys A, B, A and quantities 2, 5, 3, the first becomes A with 5,
    // B keeps 5 and the third is deleted.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!result->setBookmark(rows[i]))
            return fail(*result);
        const MergeKey key = keyOf(*result);
        // Lines without a group code stay separate, even when their rates and prices are equal.
        if (key.code.isEmpty())
            continue;
        std::vector<core::Decimal> singleSums;
        for (const char16_t *s : singles)
            singleSums.push_back(singleOf(result->value(f(s))));
        std::vector<core::Money> amountSums;
        for (const char16_t *a : amounts)
            amountSums.push_back(amountField(*result, f(a)));
        std::vector<std::size_t> merged;
        for (std::size_t j = i + 1; j < rows.size(); ++j) {
            if (!result->setBookmark(rows[j]))
                return fail(*result);
            if (!(keyOf(*result) == key))
                continue;
            for (std::size_t k = 0; k < std::size(singles); ++k)
                singleSums[k] = singleSums[k] + singleOf(result->value(f(singles[k])));
            for (std::size_t k = 0; k < std::size(amounts); ++k) {
                const auto sum =
                    core::Money::checkedAdd(amountSums[k], amountField(*result, f(amounts[k])));
                // A sum that does not fit ends the whole grouping with a failure naming the
                // column, so no cut-off amount gets into the result.
                if (!sum)
                    return core::amountTooLarge(f(amounts[k]));
                amountSums[k] = *sum;
            }
            merged.push_back(j);
        }
        if (merged.empty())
            continue;
        // The search above moved the current record, so the set must return to row i before the
        // sums are written.
        if (!result->setBookmark(rows[i]))
            return fail(*result);
        // The group name replaces the line's own text only here, after a real merge; a line that
        // found no partner keeps its text.
        bool ok = result->setValue(f(u"NART"), result->value(GroupNameField));
        for (std::size_t k = 0; k < std::size(singles); ++k)
            ok = ok && result->setValue(f(singles[k]), toSingle(singleSums[k]));
        for (std::size_t k = 0; k < std::size(amounts); ++k)
            ok = ok && setAmountField(*result, f(amounts[k]), amountSums[k]);
        if (!ok || !result->update())
            return fail(*result);
        // Goes from the last index to the first, because erasing an entry shifts those behind it.
        // With 2 and 4 to remove, taking 4 first leaves 2 pointing at the right row. All of them
        // lie after i, so the outer loop's place is unaffected.
        for (auto j = merged.rbegin(); j != merged.rend(); ++j) {
            if (!result->setBookmark(rows[*j]) || !result->deleteRecord())
                return fail(*result);
            rows.erase(rows.begin() + std::ptrdiff_t(*j));
        }
    }

    // Numbers the remaining rows in set order and writes only those whose number differs. When the
    // third of four lines was merged away, the fourth changes from 4 to 3.
    int position = 0;
    for (result->moveFirst(); !result->isEOF(); result->moveNext()) {
        ++position;
        if (result->value(f(u"POZ")).toInt() == position && !result->isNull(f(u"POZ")))
            continue;
        if (!result->setValue(f(u"POZ"), position) || !result->update())
            return fail(*result);
    }
    result->moveFirst();
    return result;
}

} // namespace zorvu::trade
