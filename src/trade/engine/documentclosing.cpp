/*
 * Sets the status of one document header to 1 and answers small lookups about document kinds, tax
 * group rates and discount rates. The four closing functions differ only in the header prefix they
 * hand to one shared routine, which finds the row by unit, kind and number and passes a failed
 * read or write back to the caller. The kind getters read a constant table and need no database.
 * The two rate lookups read a single row and return a plain value, so no failure travels through
 * them.
 */
#include "documentclosing.h"

#include "tradebasics.h"

#include <core/engine/fieldtype.h>
#include <core/engine/recordset.h>
#include <core/engine/recordsetmodel.h>
#include <core/engine/sylibclsdatabase.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::trade {

namespace {

const QString DocumentCloseFailed = u"Zaključivanje isprave nije uspjelo."_s;

// The stored unit and kind fit their columns (4 and 3 characters), so they are compared
// whole, as the padded code keys.
core::Status closeDocument(core::SyLibClsDataBase &db, const QString &header, int year,
                           const QString &unit, const QString &kind, int number)
{
    const QString table = tradeYearTable(header, year);
    // An empty name has to stop here, because the table name goes into the SQL as text and the
    // statement would have no table to read.
    if (table.isEmpty())
        return core::Failure{DocumentCloseFailed, u"no working year"_s};
    core::Recordset rs;
    // The prefix names the columns as well as the yearly table: ZOTP gives ZOTP_STA, filtered on
    // ZOTP_JED, ZOTP_ISP and ZOTP_RBR. Names cannot be bound as parameters, so they are inserted,
    // while the three key values are bound.
    const QString sql = u"SELECT AUTOID,%1_STA FROM %2 WHERE %1_JED = ? AND %1_ISP = ? AND "
                        u"%1_RBR = ?"_s.arg(header, table);
    if (!rs.open(db, sql, {codeKey(unit, 4), codeKey(kind, 3), number}, core::LockType::Optimistic))
        return core::recordsetFailure(rs.lastError(), DocumentCloseFailed);
    if (rs.recordCount() == 0)
        return {};
    rs.moveFirst();
    if (!rs.setValue(header + u"_STA"_s, 1) || !rs.update())
        return core::recordsetFailure(rs.lastError(), DocumentCloseFailed);
    return {};
}

// Points at string literals, so the table can be constexpr; each getter makes its own QString from
// them.
struct AuxDocumentKind
{
    const char16_t *code;
    const char16_t *mnemonic;
    const char16_t *title;
};

constexpr AuxDocumentKind kAuxDocumentKinds[] = {
    {u"191", u"PON", u"PONUDE"},           {u"192", u"PRN", u"PREDRAČUNI"},
    {u"193", u"OTC", u"OTPREMNICE"},       {u"194", u"RCN", u"RAČUNI"},
    {u"195", u"NAR", u"NARUDŽBENICE"},     {u"196", u"UPT", u"UPITI"},
    {u"197", u"ZPI", u"ZAPISNICI"},        {u"198", u"PNL", u"PRODAJNI NALOZI"},
    {u"199", u"PNA", u"POTVRDE NARUDŽBI"},
};

// Turns an index counted from 1 into an array place: 1 gives "191" and 9 gives "199". The pointer
// leads into the constant table and stays valid; nullptr becomes an empty text in the getters.
const AuxDocumentKind *auxDocumentKind(int index)
{
    if (index < 1 || index > int(std::size(kAuxDocumentKinds)))
        return nullptr;
    return &kAuxDocumentKinds[index - 1];
}

} // namespace

core::Status ClosePurchaseDocument(core::SyLibClsDataBase &db, int year, const QString &unit,
                                   const QString &kind, int number)
{
    return closeDocument(db, u"ZNAB"_s, year, unit, kind, number);
}

core::Status CloseDeliveryNote(core::SyLibClsDataBase &db, int year, const QString &unit,
                               const QString &kind, int number)
{
    return closeDocument(db, u"ZOTP"_s, year, unit, kind, number);
}

core::Status CloseInvoice(core::SyLibClsDataBase &db, int year, const QString &unit,
                          const QString &kind, int number)
{
    return closeDocument(db, u"ZPRO"_s, year, unit, kind, number);
}

core::Status CloseAuxDocument(core::SyLibClsDataBase &db, int year, const QString &unit,
                              const QString &kind, int number)
{
    return closeDocument(db, u"ZPIS"_s, year, unit, kind, number);
}

QString GetAuxDocumentKindCode(int index)
{
    const AuxDocumentKind *k = auxDocumentKind(index);
    return k ? QString::fromUtf16(k->code) : QString();
}

QString GetAuxDocumentKindMnemonic(int index)
{
    const AuxDocumentKind *k = auxDocumentKind(index);
    return k ? QString::fromUtf16(k->mnemonic) : QString();
}

QString GetAuxDocumentKindTitle(int index)
{
    const AuxDocumentKind *k = auxDocumentKind(index);
    return k ? QString::fromUtf16(k->title) : QString();
}

QString GetTaxGroupRatesText(core::SyLibClsDataBase &db, const QString &taxGroup)
{
    core::Recordset rs;
    if (!rs.open(db, u"SELECT DPOR_SIF,DPOR_SP1,DPOR_SP2 FROM DPOR WHERE DPOR_SIF = ?"_s,
                 {codeKey(taxGroup, 3)}) ||
        rs.recordCount() == 0)
        return QString();
    rs.moveFirst();
    // A null rate is formatted as 0, so the text has both halves around the plus sign even when
    // one column is empty.
    const auto rate = [&rs](const QString &name) {
        return core::formatGridValue(rs.isNull(name) ? QVariant(0.0f) : rs.value(name),
                                     core::FieldType::Single, u"##0.00"_s);
    };
    return rate(u"DPOR_SP1"_s) + u'+' + rate(u"DPOR_SP2"_s);
}

float GetArticleGroupDiscountRate(core::SyLibClsDataBase &db, const QString &articleGroup,
                                  int discountGroup)
{
    if (discountGroup < 1 || discountGroup > 20)
        return 0;
    core::Recordset rs;
    if (!rs.open(db, u"SELECT * FROM DGRU WHERE DGRU_SIF = ?"_s, {codeKey(articleGroup, 10)}) ||
        rs.recordCount() == 0)
        return 0;
    rs.moveFirst();
    // The number is padded to two digits, so group 3 reads DGRU_R03 and group 20 reads DGRU_R20.
    // The range check above keeps the name within those columns.
    return toSingle(singleOf(rs.value(u"DGRU_R%1"_s.arg(discountGroup, 2, 10, QChar(u'0')))));
}

} // namespace zorvu::trade
