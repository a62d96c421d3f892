/*
 * Carries the prices on a saved document's lines into the DCIJ rows of their unit and article.
 * Five PostingTable descriptions hold what differs between the document kinds: table, column
 * prefix, posting rule and copied fields. A public function picks one and calls postDocument,
 * which runs a PriceListPosting in a trade transaction and logs a failure. Each line goes through
 * postLine, which finds or adds the row and applies the rule, and then copyFields, which writes
 * it. Composite articles are recomputed only after the whole document is posted, because they read
 * the rows just written.
 */
#include "pricelistposting.h"

#include <common/engine/textconversion.h>
#include <core/engine/recordset.h>
#include <core/engine/sqlstatement.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/transactionguard.h>

#include <QDateTime>

#include <array>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::trade {

namespace {

// When an existing price-list row takes a line.
enum class PostingRule {
    QuantityOrOwnDocument, // quantity > 0, and the date rule holds or the row is the document's
    Quantity,              // quantity > 0 and the date rule holds
    Date,                  // the date rule alone
};

// When a copied field is set.
enum class CopyWhen {
    Always,
    NewRowOnly,
    NewRowOrQuantity, // an existing row only for a quantity above 0
    AllowedDiscount,  // DcfgTrgDsr 1 and a rate other than 0
};

// One column copied from a line to the price-list row. The names are kept as bare pointers, so
// they must outlive the table; string literals do.
struct CopiedField
{
    const char *priceList;
    const char *line; // after the table's prefix
    // Copied only when selling prices are to be updated (m_sales), for new and existing rows
    // alike.
    bool salesGroup;
    CopyWhen when;
};

// One kind of line table and what its lines carry into the price list.
struct PostingTable
{
    // The name a failure is logged under.
    const char *procedure;
    // Table name without the year, which tradeYearTable adds from the settings.
    const char *base;
    const char *prefix; // of the key and copied columns: "PNAB_", the receiving side "PPRE_U_"
    PostingRule rule;
    bool stockKindsOnly; // only lines of the kinds that hold a price-list row
    bool priceChange;    // a changed tax group goes into the article
    bool composites;     // recomputes composite articles under ScfgTrgprocijsloart 2
    std::vector<CopiedField> fields;
};

// Builds the copy list that the kinds share. A null bfc, nfc or discount leaves that field out,
// and the row keeps its value. With prices "NEW_" the price and tax columns come from the NEW_
// columns, so DCIJ_CBP is read from PZAP_NEW_CBP, while ISP, RBR and DAT still come from the plain
// ones. The two net fields, the purchase price and the discount take their conditions from the
// caller.
std::vector<CopiedField> postedFields(const char *bfc, const char *nfc, CopyWhen netWhen,
                                      CopyWhen purchaseWhen, const char *discount,
                                      CopyWhen discountWhen, const char *prices)
{
    // As a QByteArray the == below compares characters; on two char pointers it would compare
    // addresses.
    const QByteArray p(prices);
    std::vector<CopiedField> fields = {
        {"DCIJ_ISP", "ISP", false, CopyWhen::Always},
        {"DCIJ_RBR", "RBR", false, CopyWhen::Always},
        {"DCIJ_DAT", "DAT", false, CopyWhen::Always},
        {"DCIJ_POR", p == "NEW_" ? "NEW_POR" : "POR", false, CopyWhen::Always},
        {"DCIJ_STP", p == "NEW_" ? "NEW_STP" : "STP", false, CopyWhen::Always},
    };
    if (bfc)
        fields.push_back({"DCIJ_BFC", bfc, false, netWhen});
    if (nfc)
        fields.push_back({"DCIJ_NFC", nfc, false, netWhen});
    fields.push_back({"DCIJ_NC", p == "NEW_" ? "NEW_NC" : "NC", false, purchaseWhen});
    fields.push_back({"DCIJ_CBP", p == "NEW_" ? "NEW_CBP" : "CBP", true, CopyWhen::Always});
    fields.push_back({"DCIJ_CPN", p == "NEW_" ? "NEW_CPN" : "CPN", true, CopyWhen::Always});
    fields.push_back({"DCIJ_CSP", p == "NEW_" ? "NEW_CSP" : "CSP", true, CopyWhen::Always});
    if (discount)
        fields.push_back({"DCIJ_DSR", discount, true, discountWhen});
    return fields;
}

// The one table whose rule also accepts the row's own document, so a receipt saved again can
// correct what it posted before. The static is built at the first call and lives on, which lets
// PriceListPosting hold a reference to it.
const PostingTable &receiptTable()
{
    static const PostingTable t{"PostReceiptToPriceList",
                                "PNAB",
                                "PNAB_",
                                PostingRule::QuantityOrOwnDocument,
                                false,
                                false,
                                true,
                                postedFields("BFC", "NFC", CopyWhen::Always, CopyWhen::Always,
                                             "DSR", CopyWhen::Always, "")};
    return t;
}

// The null discount means DCIJ_DSR is not touched; the CopyWhen after it then has no effect.
const PostingTable &assemblyTable()
{
    static const PostingTable t{"PostAssemblyToPriceList",
                                "PSAS",
                                "PSAS_",
                                PostingRule::Quantity,
                                false,
                                false,
                                false,
                                postedFields("BFC", "NFC", CopyWhen::Always, CopyWhen::Always,
                                             nullptr, CopyWhen::Always, "")};
    return t;
}

// The prefix reaches the key columns too, so the document is looked up by PPRE_U_JED, PPRE_U_ISP
// and PPRE_U_RBR. One column, PPRE_U_FC, fills both DCIJ_BFC and DCIJ_NFC.
const PostingTable &reassignmentTable()
{
    static const PostingTable t{
        "PostReassignmentToPriceList",
        "PPRE",
        "PPRE_U_",
        PostingRule::Quantity,
        false,
        false,
        false,
        postedFields("FC", "FC", CopyWhen::Always, CopyWhen::Always, "DSR", CopyWhen::Always, "")};
    return t;
}

// Needs no quantity, only a date that is not older than the row's. The new purchase price also
// fills DCIJ_BFC and DCIJ_NFC, but only in a new row; an existing row keeps its own.
const PostingTable &priceChangeTable()
{
    static const PostingTable t{"PostPriceChangeToPriceList",
                                "PZAP",
                                "PZAP_",
                                PostingRule::Date,
                                false,
                                true,
                                true,
                                postedFields("NEW_NC", "NEW_NC", CopyWhen::NewRowOnly,
                                             CopyWhen::Always, "NEW_DSR", CopyWhen::AllowedDiscount,
                                             "NEW_")};
    return t;
}

// The date rule lets lines with a zero or negative quantity through, but on an existing row those
// leave DCIJ_NC as it is and change only the other fields. DCIJ_BFC and DCIJ_NFC are not copied.
const PostingTable &stockDocumentTable()
{
    static const PostingTable t{"PostStockDocumentToPriceList",
                                "PDOK",
                                "PDOK_",
                                PostingRule::Date,
                                true,
                                false,
                                false,
                                postedFields(nullptr, nullptr, CopyWhen::Always,
                                             CopyWhen::NewRowOrQuantity, "DSR", CopyWhen::Always,
                                             "")};
    return t;
}

// "PPRE_U_" and "JED" give PPRE_U_JED; "PZAP_" and "NEW_NC" give PZAP_NEW_NC.
QString column(const PostingTable &table, const char *name)
{
    return QString::fromLatin1(table.prefix) + QString::fromLatin1(name);
}

// The old engines' zero date and a missing date both mean "never set".
bool isNoDate(const QVariant &value)
{
    const QDateTime when = value.toDateTime();
    return value.isNull() || !when.isValid() || when.date() == QDate(1899, 12, 30);
}

Status recordsetWriteFailure(const core::Recordset &rs)
{
    return core::recordsetFailure(rs.lastError(), PriceListUpdateFailed);
}

Status setField(core::Recordset &rs, const QString &name, const QVariant &value)
{
    return setRowValue(rs, name, value, PriceListUpdateFailed);
}

// Posts one document and holds only references, so the database, settings and table must outlive
// it. Its methods return at the first failed Status, which travels up to run and ends the posting.
class PriceListPosting
{
public:
    PriceListPosting(core::SyLibClsDataBase &db, const TradeSettings &settings,
                     const PostingTable &table, bool updateSellingPrices)
        : m_db(db)
        , m_settings(settings)
        , m_table(table)
        , m_sales(updateSellingPrices || settings.DcfgTrgAacij != 0)
    {}

    Status run(const QString &unit, const QString &kind, int number)
    {
        return inTradeTransaction(m_db, PriceListUpdateFailed,
                                  [&]() -> Status { return post(unit, kind, number); });
    }

private:
    Status post(const QString &unit, const QString &kind, int number)
    {
        const QString table = tradeYearTable(QString::fromLatin1(m_table.base), m_settings.year);
        core::Recordset lines;
        const QString jed = column(m_table, "JED"), isp = column(m_table, "ISP"),
                      rbr = column(m_table, "RBR");
        // The order decides the result when an article stands on two lines: both have the
        // document's date, the second passes the date rule because equal dates count, and its
        // prices overwrite the first's. AUTOID settles equal positions.
        if (Status s = openTradeRead(
                lines, m_db, table,
                u"SELECT * FROM "_s + table + u" WHERE "_s + jed + u" = ? AND "_s + isp +
                    u" = ? AND "_s + rbr + u" = ? ORDER BY "_s + jed + u","_s + isp + u","_s + rbr +
                    u","_s + column(m_table, "POZ") + u",AUTOID"_s,
                {codeKey(unit, 4), codeKey(kind, 3), number}, PriceListUpdateFailed);
            !s)
            return s;
        // A document without lines, or a table that was not opened, is a success with nothing to
        // do.
        if (!lines.isOpen() || lines.recordCount() == 0)
            return {};
        for (lines.moveFirst(); !lines.isEOF(); lines.moveNext()) {
            if (m_table.stockKindsOnly && !isPriceListKind(lines.text(column(m_table, "VP"))))
                continue;
            if (Status s = postLine(lines); !s)
                return s;
            // postLine also returns success for a line its rule turned down, so the article's tax
            // group is moved either way.
            if (m_table.priceChange)
                if (Status s = moveTaxGroup(lines); !s)
                    return s;
        }
        // A second pass over the same lines, so that the sums read the prices of the whole
        // document. A composite reached through two of its components is computed twice; the
        // second time nothing differs and nothing is written.
        if (m_table.composites && m_settings.ScfgTrgprocijsloart == 2)
            for (lines.moveFirst(); !lines.isEOF(); lines.moveNext())
                if (Status s = recomputeComposites(lines.text(column(m_table, "JED")),
                                                   lines.text(column(m_table, "ART")));
                    !s)
                    return s;
        return {};
    }

    Status openPriceListRow(core::Recordset &row, const QString &unit, const QString &article)
    {
        return openPriceListRowForUpdate(row, m_db, unit, article);
    }

    // Tells whether the row was last posted by this line's document. A row without a document
    // number belongs to none, and counts as the line's own.
    bool ownDocument(const core::Recordset &row, const core::Recordset &line) const
    {
        if (row.isNull(u"DCIJ_RBR"_s))
            return true;
        const QString rowKey = priceListDocumentKey(
            row.text(u"DCIJ_JED"_s), row.text(u"DCIJ_ISP"_s), row.value(u"DCIJ_RBR"_s).toInt());
        const QString lineKey = priceListDocumentKey(line.text(column(m_table, "JED")),
                                                     line.text(column(m_table, "ISP")),
                                                     line.value(column(m_table, "RBR")).toInt());
        return rowKey.compare(lineKey, Qt::CaseInsensitive) == 0;
    }

    Status postLine(const core::Recordset &line)
    {
        const QString unit = line.text(column(m_table, "JED"));
        const QString article = line.text(column(m_table, "ART"));
        core::Recordset row;
        if (Status s = openPriceListRow(row, unit, article); !s)
            return s;
        const bool positive = !singleOf(line.value(column(m_table, "KOL"))).isNegative() &&
                              !singleOf(line.value(column(m_table, "KOL"))).isZero();
        // The posting rule guards existing rows only. An article with no row in the unit gets one
        // even from a line with quantity 0, and copyFields is told that it is new.
        if (row.recordCount() == 0) {
            if (Status s = addEmptyRow(row, PriceListUpdateFailed); !s)
                return s;
            // The keys are stored in the codeKey form that the reads of DCIJ bind, with the widths
            // 4 and 25.
            if (Status s = setField(row, u"DCIJ_JED"_s, codeKey(unit, 4)); !s)
                return s;
            if (Status s = setField(row, u"DCIJ_ART"_s, codeKey(article, 25)); !s)
                return s;
            return copyFields(row, line, true, positive);
        }
        row.moveFirst();
        const QVariant rowDate = row.value(u"DCIJ_DAT"_s);
        // Equal dates pass: a row dated 10 May takes a line of 10 May or later and refuses one of
        // 9 May. A row never dated takes any.
        const bool dateRule =
            isNoDate(rowDate) ||
            line.value(column(m_table, "DAT")).toDateTime() >= rowDate.toDateTime();
        bool apply = false;
        switch (m_table.rule) {
        case PostingRule::QuantityOrOwnDocument:
            // A receipt first posted on 10 May and then redated to 5 May fails the date rule, yet
            // still updates the row because the row names it. Another document of 5 May is
            // refused. A quantity of 0 or less is refused in both cases.
            apply = positive && (dateRule || ownDocument(row, line));
            break;
        case PostingRule::Quantity:
            apply = positive && dateRule;
            break;
        case PostingRule::Date:
            apply = dateRule;
            break;
        }
        if (!apply)
            return {};
        return copyFields(row, line, false, positive);
    }

    // Inside the switch, break goes on to the copy and continue skips to the next field. Skipped
    // fields keep what the row holds. The row is saved once, after the last field, so a failed
    // field leaves it unsaved.
    Status copyFields(core::Recordset &row, const core::Recordset &line, bool newRow, bool positive)
    {
        for (const CopiedField &f : m_table.fields) {
            if (f.salesGroup && !m_sales)
                continue;
            const QString source = column(m_table, f.line);
            switch (f.when) {
            case CopyWhen::Always:
                break;
            case CopyWhen::NewRowOnly:
                if (!newRow)
                    continue;
                break;
            case CopyWhen::NewRowOrQuantity:
                if (!newRow && !positive)
                    continue;
                break;
            case CopyWhen::AllowedDiscount:
                // A rate of 0 does not clear a stored discount: a row with 5 keeps 5. The
                // condition holds for new rows too.
                if (m_settings.DcfgTrgDsr != 1 || singleOf(line.value(source)).isZero())
                    continue;
                break;
            }
            if (Status s = setField(row, QString::fromLatin1(f.priceList), line.value(source)); !s)
                return s;
        }
        // Set on each posted row, even if the copied values equal the old ones.
        if (Status s = setField(row, u"DCIJ_TIMESTAMP"_s, priceListTimestamp()); !s)
            return s;
        return saveRow(row, PriceListUpdateFailed);
    }

    // Reads PZAP columns by their full names, so it fits only the table with priceChange set. Both
    // groups are compared in codeKey form and without case, so "a" to "A" is no change. The UPDATE
    // names no unit: the group changes for the article as a whole, and finding no article is not a
    // failure.
    Status moveTaxGroup(const core::Recordset &line)
    {
        const QString newGroup = codeKey(line.text(u"PZAP_NEW_POR"_s), 3);
        if (codeKey(line.text(u"PZAP_OLD_POR"_s), 3).compare(newGroup, Qt::CaseInsensitive) == 0)
            return {};
        core::SqlStatement update(m_db);
        if (!update.prepare(u"UPDATE DART SET DART_POR = ? WHERE DART_SIF = ?"_s))
            return update.failure(PriceListUpdateFailed);
        update.addBindValue(newGroup);
        update.addBindValue(codeKey(line.text(u"PZAP_ART"_s), 25));
        if (!update.exec())
            return update.failure(PriceListUpdateFailed);
        return {};
    }

    // Finds the composites (DNOR_SIF) that contain the article (DNOR_ART). DISTINCT keeps a
    // composite that lists the article on several lines from being computed more than once.
    Status recomputeComposites(const QString &unit, const QString &article)
    {
        core::Recordset composites;
        if (Status s = openTradeRead(composites, m_db, u"DNOR"_s,
                                     u"SELECT DISTINCT DNOR_SIF FROM DNOR WHERE DNOR_ART = ? "
                                     u"ORDER BY DNOR_SIF"_s,
                                     {codeKey(article, 25)}, PriceListUpdateFailed);
            !s)
            return s;
        if (!composites.isOpen())
            return {};
        for (composites.moveFirst(); !composites.isEOF(); composites.moveNext())
            if (Status s = recomputeComposite(unit, composites.text(u"DNOR_SIF"_s)); !s)
                return s;
        return {};
    }

    // Adds up the components' prices in the unit, weighted by DNOR_KOL: 2 of one at 3.00 and 1 of
    // another at 4.00 give 10.00. The three prices are summed separately, and the composite's row
    // is opened only after all sums succeed.
    Status recomputeComposite(const QString &unit, const QString &composite)
    {
        core::Recordset norm;
        if (!norm.open(m_db,
                       u"SELECT DNOR_ART,DNOR_KOL FROM DNOR WHERE DNOR_SIF = ? ORDER BY "
                       u"DNOR_SIF,AUTOID"_s,
                       {codeKey(composite, 25)}))
            return recordsetWriteFailure(norm);
        // Index i means the same price here and in sums, for reading, comparing and writing. The
        // component SELECT below must name these columns as well.
        static const QStringList priced = {u"DCIJ_NC"_s, u"DCIJ_CBP"_s, u"DCIJ_CSP"_s};
        std::array<Money, 3> sums{};
        bool anyComponent = false;
        for (norm.moveFirst(); !norm.isEOF(); norm.moveNext()) {
            core::Recordset component;
            if (!component.open(m_db,
                                u"SELECT DCIJ_NC,DCIJ_CBP,DCIJ_CSP FROM DCIJ WHERE DCIJ_JED = ? "
                                u"AND DCIJ_ART = ? ORDER BY AUTOID"_s,
                                {codeKey(unit, 4), codeKey(norm.text(u"DNOR_ART"_s), 25)}))
                return recordsetWriteFailure(component);
            // A component without a row in the unit adds nothing, and the sums go on with the
            // others.
            if (component.recordCount() == 0)
                continue;
            anyComponent = true;
            // Should several rows match, the one with the lowest AUTOID counts.
            component.moveFirst();
            const Decimal quantity = singleOf(norm.value(u"DNOR_KOL"_s));
            for (std::size_t i = 0; i < sums.size(); ++i) {
                // An empty result from either step means the amount does not fit Money; the
                // posting then fails instead of storing a wrong sum.
                const std::optional<Money> part =
                    valueAt(quantity, component.money(priced[qsizetype(i)]));
                const std::optional<Money> sum =
                    part ? Money::checkedAdd(sums[i], *part) : std::nullopt;
                if (!sum)
                    return core::amountTooLarge(u"recomputeComposite: "_s + composite);
                sums[i] = *sum;
            }
        }
        // A composite none of whose components is priced in the unit keeps its prices: sums
        // of nothing are no price.
        if (!anyComponent)
            return {};
        core::Recordset row;
        if (Status s = openPriceListRow(row, unit, composite); !s)
            return s;
        // Unlike postLine, no row is added here: a composite without a price in the unit stays
        // without one.
        if (row.recordCount() == 0)
            return {};
        row.moveFirst();
        bool differs = false;
        for (std::size_t i = 0; i < sums.size(); ++i)
            differs = differs || row.money(priced[qsizetype(i)]) != sums[i];
        // Unchanged sums leave the row unwritten, so its timestamp moves only with a real price
        // change.
        if (!differs)
            return {};
        for (std::size_t i = 0; i < sums.size(); ++i)
            if (Status s = setField(row, priced[qsizetype(i)], QVariant::fromValue(sums[i])); !s)
                return s;
        if (Status s = setField(row, u"DCIJ_TIMESTAMP"_s, priceListTimestamp()); !s)
            return s;
        return saveRow(row, PriceListUpdateFailed);
    }

    core::SyLibClsDataBase &m_db;
    const TradeSettings &m_settings;
    const PostingTable &m_table;
    bool m_sales;
};

// Logs only after run has returned, so the logging happens outside the work passed to the
// transaction. The caller gets what logTradeFailure returns.
Status postDocument(core::SyLibClsDataBase &db, const TradeSettings &settings,
                    const PostingTable &table, const QString &unit, const QString &kind, int number,
                    bool updateSellingPrices)
{
    Status s = PriceListPosting(db, settings, table, updateSellingPrices).run(unit, kind, number);
    if (!s)
        return logTradeFailure(QString::fromLatin1(table.procedure), s.failure());
    return s;
}

} // namespace

// The fixed widths keep the parts apart: unit "1" with kind "23" and unit "12" with kind "3" would
// both begin "123" without padding. ownDocument builds both of its keys here, so they stay
// comparable.
QString priceListDocumentKey(const QString &unit, const QString &kind, int number)
{
    return common::sy_util::PadRight(unit, 4) + common::sy_util::PadRight(kind, 3) +
           common::sy_util::PadLeft(QString::number(number), 6);
}

// Can be run again for the same document. It also recomputes composites under ScfgTrgprocijsloart
// 2, which of the five only this and the price change do.
Status PostReceiptToPriceList(core::SyLibClsDataBase &db, const TradeSettings &settings,
                              const QString &unit, const QString &kind, int number,
                              bool updateSellingPrices)
{
    return postDocument(db, settings, receiptTable(), unit, kind, number, updateSellingPrices);
}

Status PostAssemblyToPriceList(core::SyLibClsDataBase &db, const TradeSettings &settings,
                               const QString &unit, const QString &kind, int number,
                               bool updateSellingPrices)
{
    return postDocument(db, settings, assemblyTable(), unit, kind, number, updateSellingPrices);
}

// The unit, kind and number must be those of the receiving side.
Status PostReassignmentToPriceList(core::SyLibClsDataBase &db, const TradeSettings &settings,
                                   const QString &unit, const QString &kind, int number,
                                   bool updateSellingPrices)
{
    return postDocument(db, settings, reassignmentTable(), unit, kind, number, updateSellingPrices);
}

// Changes DART as well as DCIJ when a line brings a new tax group.
Status PostPriceChangeToPriceList(core::SyLibClsDataBase &db, const TradeSettings &settings,
                                  const QString &unit, const QString &kind, int number,
                                  bool updateSellingPrices)
{
    return postDocument(db, settings, priceChangeTable(), unit, kind, number, updateSellingPrices);
}

// Lines whose kind (PDOK_VP) holds no price-list row are passed over, so a document made up of
// such lines succeeds without writing.
Status PostStockDocumentToPriceList(core::SyLibClsDataBase &db, const TradeSettings &settings,
                                    const QString &unit, const QString &kind, int number,
                                    bool updateSellingPrices)
{
    return postDocument(db, settings, stockDocumentTable(), unit, kind, number,
                        updateSellingPrices);
}

} // namespace zorvu::trade
