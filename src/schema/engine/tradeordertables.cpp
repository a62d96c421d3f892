/*
 * Builds the definitions of the trade module's order, cash-register, work-order, label and
 * web-shop tables and runs three of them on demand. Small functions return each table's columns as
 * a vector of field entries, and makeTable joins such a vector with a code, a base name, a naming
 * and gating shape and an index. tradeOrderTableDefinitions returns those definitions as a list,
 * while the receipt-line table of a single day has a definition of its own, built once and run
 * under a name derived from the date. Table134 and Table135 take the other way in: they find their
 * definition by its code in TableRegistry, so that code has to be registered before they are
 * called.
 */
#include "tradeordertables.h"

#include "definitionbuilder.h"
#include "tableregistry.h"

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/identifiers.h>
#include <core/engine/sylibclserrorhandler.h>

namespace zorvu::schema {

using namespace defs;
using namespace Qt::Literals::StringLiterals;

namespace {

// A field that passes no size: created like size 0, and the structure comparison never
// looks at the size of a number.
constexpr int NoSize = 0;

// The card terminal's transaction record, fields F1 to F73, each with its own width.
void appendTransactionFields(std::vector<FieldEntry> &fields)
{
    // Position decides the column: the first width belongs to F1 and the last to F73. Inserting or
    // removing a value in the middle would shift the width of each later field, so a change has to
    // replace a value in place. Counting by rows of fifteen helps: the second row starts at F16,
    // which makes its 37 and 108 the widths of F21 and F22.
    static constexpr int widths[] = {3,  20, 20, 20, 20, 20, 20,  20, 5,  20, 20, 20, 1,  1,  1,
                                     8,  8,  20, 20, 20, 37, 108, 20, 20, 20, 20, 40, 40, 1,  1,
                                     20, 20, 20, 20, 20, 20, 20,  20, 20, 20, 20, 20, 20, 20, 20,
                                     20, 40, 40, 40, 20, 20, 20,  20, 20, 20, 20, 20, 20, 20, 20,
                                     20, 20, 20, 20, 20, 20, 20,  20, 20, 20, 20, 20, 20};
    // The array length drives the loop, so there is no separate count to keep in step. The index
    // is zero-based and the column number is one-based: i = 0 gives KPRK_TRANSAKCIJA_F1 with width
    // 3, i = 8 gives F9 with width 5, and i = 72 gives F73 with width 20.
    for (std::size_t i = 0; i < std::size(widths); ++i)
        fields.push_back({joined("KPRK_TRANSAKCIJA_F", QByteArray::number(int(i) + 1)), Text,
                          widths[i], Nullable});
}

// Five delivery slots I01 to I05 of a supplier-order line: quantity, date, the delivering
// purchase document ("unit/kind/number/year") and a note.
void appendDeliverySlots(std::vector<FieldEntry> &fields)
{
    // The loop starts at 1 because the slot number goes into the column name as it stands. Five
    // rounds of four columns add twenty columns, grouped by slot and not by kind.
    for (int slot = 1; slot <= 5; ++slot) {
        // The slot number is padded to two digits, so slot 3 yields the prefix DOBPNAR_I03 and the
        // columns DOBPNAR_I03K, I03D, I03I and I03N.
        const QByteArray prefix = "DOBPNAR_I" + twoDigits(slot);
        // All four columns are nullable, since a line delivered in fewer than five parts leaves
        // its later slots without values. The document reference has room for 20 characters, its
        // slashes included.
        append(fields, {
                           {joined(prefix, "K"), Single, 0, Nullable},
                           {joined(prefix, "D"), Date, 0, Nullable},
                           {joined(prefix, "I"), Text, 20, Nullable},
                           {joined(prefix, "N"), Text, 120, Nullable},
                       });
    }
}

// The cash register's turnover book: one row per closing with the amounts by way of payment
// and the counted notes (APKN) and coins (AKKN, AKLP).
std::vector<FieldEntry> turnoverBookFields()
{
    // Money columns are Currency, while the counts of notes and coins are Single; the number at
    // the end of a count's name is the face value. The split by way of payment and the counts may
    // be null, but unit, kind, number, date and text have to be filled in for each row.
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},        {"KPRI_JED", Text, 4, Required},
        {"KPRI_ISP", Text, 3, Required},         {"KPRI_RBR", Integer, 6, Required},
        {"KPRI_DAT", Date, 0, Required},         {"KPRI_TXT", Text, 40, Required},
        {"KPRI_GOT", Currency, 0, Nullable},     {"KPRI_KAR", Currency, 0, Nullable},
        {"KPRI_CEK", Currency, 0, Nullable},     {"KPRI_OST", Currency, 0, Nullable},
        {"KPRI_UK", Currency, 0, Nullable},      {"KPRI_BPI", Text, 20, Nullable},
        {"KPRI_APKN_1000", Single, 0, Nullable}, {"KPRI_APKN_500", Single, 0, Nullable},
        {"KPRI_APKN_200", Single, 0, Nullable},  {"KPRI_APKN_100", Single, 0, Nullable},
        {"KPRI_APKN_50", Single, 0, Nullable},   {"KPRI_APKN_20", Single, 0, Nullable},
        {"KPRI_APKN_10", Single, 0, Nullable},   {"KPRI_APKN_5", Single, 0, Nullable},
        {"KPRI_AKKN_5", Single, 0, Nullable},    {"KPRI_AKKN_2", Single, 0, Nullable},
        {"KPRI_AKKN_1", Single, 0, Nullable},    {"KPRI_AKLP_50", Single, 0, Nullable},
        {"KPRI_AKLP_20", Single, 0, Nullable},   {"KPRI_AKLP_10", Single, 0, Nullable},
        {"KPRI_AKLP_5", Single, 0, Nullable},    {"KPRI_AKLP_2", Single, 0, Nullable},
        {"KPRI_AKLP_1", Single, 0, Nullable},    {"KPRI_STA", SmallInt, 0, Nullable},
        {"KPRI_USR", Text, 20, Nullable},
    };
    return fields;
}

// Card payments of the turnover book with the card terminal's transaction record.
std::vector<FieldEntry> cardPaymentFields()
{
    // KPRK_JED, KPRK_ISP and KPRK_RBR mirror the three key columns of the turnover book, which is
    // how a payment is matched to its closing. Unlike there, they are nullable here, so a row can
    // exist without a closing.
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},   {"KPRK_JED", Text, 4, Nullable},
        {"KPRK_ISP", Text, 3, Nullable},    {"KPRK_RBR", Integer, 0, Nullable},
        {"KPRK_BLR", Integer, 0, Nullable}, {"KPRK_DAT", Date, 0, Nullable},
        {"KPRK_TRID", Text, 40, Nullable},  {"KPRK_POZ", Integer, 0, Nullable},
        {"KPRK_SKAR", Text, 10, Nullable},  {"KPRK_NKAR", Text, 30, Nullable},
        {"KPRK_BKAR", Text, 30, Nullable},  {"KPRK_IKAR", Currency, 0, Nullable},
        {"KPRK_USR", Text, 20, Nullable},
    };
    // The terminal's columns go in after KPRK_USR, at the very end. Thirteen columns of the
    // payment itself plus the 73 of the record make 86 in this table.
    appendTransactionFields(fields);
    return fields;
}

// The receipt's key: business unit, kind, number, receipt number and date.
std::vector<FieldEntry> receiptKeyFields()
{
    // Both the receipt lines of a day and the order records start with these columns after AUTOID,
    // so a change here alters two tables at once. All five are required: a line can't be stored
    // without the receipt it belongs to.
    return {
        {"PPOS_JED", Text, 4, Required},    {"PPOS_ISP", Text, 3, Required},
        {"PPOS_RBR", Integer, 6, Required}, {"PPOS_BLR", Integer, 6, Required},
        {"PPOS_DAT", Date, 0, Required},
    };
}

// The customer of a receipt and the receipt line's article, its names required as `names`
// says, up to the tax rate.
std::vector<FieldEntry> receiptCustomerAndArticleFields(int names)
{
    // The parameter reaches just the last three columns, PPOS_NART, PPOS_KART and PPOS_JART.
    // Receipt lines pass Nullable and order records pass Required; the article code PPOS_ART, the
    // line number PPOS_POZ and the columns PPOS_XX and PPOS_VP are required in both.
    return {
        {"PPOS_PAR", Text, 10, Nullable},    {"PPOS_NPAR", Text, 40, Nullable},
        {"PPOS_APAR", Text, 40, Nullable},   {"PPOS_BPAR", Text, 20, Nullable},
        {"PPOS_RPAR", Text, 40, Nullable},   {"PPOS_PRI", Text, 10, Nullable},
        {"PPOS_VRN", SmallInt, 0, Nullable}, {"PPOS_XX", SmallInt, 0, Required},
        {"PPOS_POZ", Integer, 6, Required},  {"PPOS_VP", Text, 1, Required},
        {"PPOS_ART", Text, 25, Required},    {"PPOS_NART", Text, 120, names},
        {"PPOS_KART", Text, 40, names},      {"PPOS_JART", Text, 4, names},
    };
}

// A receipt line's tax, quantity, prices, values, discount and the amounts paid by way of
// payment.
std::vector<FieldEntry> receiptAmountFields()
{
    // The columns are added in several steps because Single and Currency columns alternate, and
    // each loop can add only one type. The order of the steps is the order of the columns, so
    // merging the loops would move columns in both tables that use this function.
    std::vector<FieldEntry> fields = {
        {"PPOS_POR", Text, 3, Nullable},
        {"PPOS_STP", Single, 0, Nullable},
        {"PPOS_KOL", Single, 0, Nullable},
    };
    // The names carry no prefix here; joining adds it, so NC becomes PPOS_NC and PCBP becomes
    // PPOS_PCBP.
    for (const char *name : {"NC", "NV", "PCBP", "PVBP"})
        fields.push_back({joined("PPOS_", name), Currency, 0, Nullable});
    // A Single between two runs of Currency columns, which is why the run is broken off here and
    // taken up again below.
    fields.push_back({"PPOS_SR", Single, 0, Nullable});
    for (const char *name : {"IR", "CBP", "VBP", "IP", "CPN", "VPN", "CSP", "VSP"})
        fields.push_back({joined("PPOS_", name), Currency, 0, Nullable});
    // PPOS_MSR is a Single as well and splits the second run from the third in the same way.
    fields.push_back({"PPOS_MSR", Single, 0, Nullable});
    // The first four names are further amounts of the line; the six starting with P, from PGOT to
    // PVRA, hold what was paid, one column for each way of payment. A way of payment that wasn't
    // used can stay null.
    for (const char *name :
         {"MIR", "MPVSP", "MPIP", "MPVBP", "PGOT", "PKAR", "PCEK", "PVIR", "POST", "PVRA"})
        fields.push_back({joined("PPOS_", name), Currency, 0, Nullable});
    return fields;
}

// Adds a copy of a whole block of columns behind those already there, keeping their order. The
// block has to be a different vector from the target, because inserting a vector's own range into
// itself is undefined in C++. The callers here pass freshly returned vectors, so that holds.
void appendAll(std::vector<FieldEntry> &fields, const std::vector<FieldEntry> &more)
{
    // Nothing is checked for duplicates: a column that is in both blocks would end up in the list
    // twice.
    fields.insert(fields.end(), more.begin(), more.end());
}

// The receipt lines of one day; the lines of one receipt share its unit, kind, number and
// receipt number.
std::vector<FieldEntry> receiptLineFields()
{
    // The blocks shared with the order records are put together here with columns that only
    // receipts have, such as the time right after the key and the integers PPOS_BF, PPOS_RF and
    // PPOS_DI near the end.
    std::vector<FieldEntry> fields = {{"AUTOID", Integer, 0, Required}};
    appendAll(fields, receiptKeyFields());
    fields.push_back({"PPOS_TIME", Text, 8, Nullable});
    // Nullable lets a receipt line be stored without the article's names, although its code is
    // still required.
    appendAll(fields, receiptCustomerAndArticleFields(Nullable));
    appendAll(fields, receiptAmountFields());
    // These five mirror the paid amounts PGOT, PKAR, PCEK, PVIR and POST for the part not paid.
    // PVRA has no counterpart. They stay out of receiptAmountFields because the order records
    // share that function and don't have them.
    for (const char *name : {"NGOT", "NKAR", "NCEK", "NVIR", "NOST"})
        fields.push_back({joined("PPOS_", name), Currency, 0, Nullable});
    fields.push_back({"PPOS_ADD", Memo, 800, Nullable});
    appendNumbered(fields, "PPOS_V", 10, 2, Single, 0);
    appendNumbered(fields, "PPOS_A", 8, 2, Text, 32);
    // The receipt's JIR and ZASTKOD are nullable text, so a line can be written before they are
    // known and completed later.
    append(fields, {
                       {"PPOS_BF", Integer, 0, Nullable},
                       {"PPOS_RF", Integer, 0, Nullable},
                       {"PPOS_DI", Integer, 0, Nullable},
                       {"PPOS_JIR", Text, 40, Nullable},
                       {"PPOS_ZASTKOD", Text, 40, Nullable},
                       {"PPOS_PICTURE", Text, 120, Nullable},
                       {"PPOS_PICPRINT", SmallInt, 0, Nullable},
                       {"PPOS_USR", Text, 20, Nullable},
                   });
    return fields;
}

// Work-order headers: the partner and the issuing (I_) and receiving (U_) stock documents.
std::vector<FieldEntry> workOrderHeaderFields()
{
    // Only the order's own unit, kind and number are required, along with AUTOID. Each of the four
    // dates has a text column of eight characters beside it for the time, enough for hh:mm:ss.
    // Both links to stock documents may be null, so an order can be saved before either document
    // exists.
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},     {"ZRNL_JED", Text, 4, Required},
        {"ZRNL_ISP", Text, 3, Required},      {"ZRNL_RBR", Integer, 6, Required},
        {"ZRNL_DAT", Date, 0, Nullable},      {"ZRNL_TIME", Text, 8, Nullable},
        {"ZRNL_DATORN", Date, 0, Nullable},   {"ZRNL_TIMEORN", Text, 8, Nullable},
        {"ZRNL_DATZRN", Date, 0, Nullable},   {"ZRNL_TIMEZRN", Text, 8, Nullable},
        {"ZRNL_DATPRN", Date, 0, Nullable},   {"ZRNL_TIMEPRN", Text, 8, Nullable},
        {"ZRNL_TXT", Memo, 800, Nullable},    {"ZRNL_PAR", Text, 10, Nullable},
        {"ZRNL_NPAR", Text, 80, Nullable},    {"ZRNL_OPAR", Text, 80, Nullable},
        {"ZRNL_UPAR", Text, 80, Nullable},    {"ZRNL_DPAR", Text, 3, Nullable},
        {"ZRNL_PPAR", Text, 5, Nullable},     {"ZRNL_MPAR", Text, 40, Nullable},
        {"ZRNL_I_JED", Text, 4, Nullable},    {"ZRNL_I_ISP", Text, 3, Nullable},
        {"ZRNL_I_RBR", Integer, 6, Nullable}, {"ZRNL_U_JED", Text, 4, Nullable},
        {"ZRNL_U_ISP", Text, 3, Nullable},    {"ZRNL_U_RBR", Integer, 6, Nullable},
        {"ZRNL_TIP", SmallInt, 0, Nullable},  {"ZRNL_OTP", Text, 20, Nullable},
        {"ZRNL_RAC", Text, 20, Nullable},     {"ZRNL_STA", SmallInt, 0, Nullable},
        {"ZRNL_USR", Text, 20, Nullable},
    };
    return fields;
}

// Work-order lines: the item issued from stock (I_) and the item received into it (U_),
// each with its stock document and line up to the quantity, then their prices and values.
std::vector<FieldEntry> workOrderLineFields()
{
    // These names are only the tails of column names and are no use without a prefix. The list is
    // applied once with PRNL_I_ and once with PRNL_U_, so ART becomes PRNL_I_ART and PRNL_U_ART. A
    // column added here appears on both sides, which keeps the issued and the received item alike
    // up to the quantity.
    const std::vector<FieldEntry> stockLine = {
        {"JED", Text, 4, Nullable},   {"ISP", Text, 3, Nullable},   {"RBR", Integer, 6, Nullable},
        {"DAT", Date, 0, Nullable},   {"TIME", Text, 8, Nullable},  {"XX", SmallInt, 0, Nullable},
        {"VP", Text, 1, Nullable},    {"ART", Text, 25, Nullable},  {"NART", Text, 120, Nullable},
        {"KART", Text, 40, Nullable}, {"JART", Text, 4, Nullable},  {"PART", Single, 0, Nullable},
        {"POR", Text, 3, Nullable},   {"STP", Single, 0, Nullable}, {"KOL", Single, 0, Nullable},
    };
    // Adds nullable money columns under a prefix in the order given. It captures nothing and works
    // on the vector it is handed, so it must be called at the point where the columns belong.
    const auto currencies = [](std::vector<FieldEntry> &fields, const char *prefix,
                               std::initializer_list<const char *> names) {
        for (const char *name : names)
            fields.push_back({joined(prefix, name), Currency, 0, Nullable});
    };
    // These seven columns belong to the work-order line itself. Unit, kind and number are required
    // and tie the line to its header; the line number PRNL_POZ may be null.
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},   {"PRNL_JED", Text, 4, Required},
        {"PRNL_ISP", Text, 3, Required},    {"PRNL_RBR", Integer, 6, Required},
        {"PRNL_DAT", Date, 0, Nullable},    {"PRNL_TIME", Text, 8, Nullable},
        {"PRNL_POZ", Integer, 6, Nullable},
    };
    // Each side gets a call of its own instead of one call with both prefixes, because the prices
    // and numbered columns of the issued item have to come before the first column of the received
    // one.
    appendRepeated(fields, stockLine, {"PRNL_I_"});
    currencies(fields, "PRNL_I_", {"NC", "CBP", "CPN", "CSP", "NV", "VBP", "VPN", "VSP"});
    appendNumbered(fields, "PRNL_I_A", 8, 2, Text, 32);
    appendRepeated(fields, stockLine, {"PRNL_U_"});
    // The received side has more columns than the issued one: FC, SZT, FV and IZT exist only here.
    // FC goes in alone because the Single column SZT follows it, and the helper adds nothing but
    // Currency.
    currencies(fields, "PRNL_U_", {"FC"});
    fields.push_back({"PRNL_U_SZT", Single, 0, Nullable});
    // The rest of the received item's money columns, with FV and IZT set among the names that the
    // issued side has too. The two lists therefore can't be shared.
    currencies(fields, "PRNL_U_",
               {"NC", "CBP", "CPN", "CSP", "FV", "IZT", "NV", "VBP", "VPN", "VSP"});
    appendNumbered(fields, "PRNL_U_A", 8, 2, Text, 32);
    append(fields, {
                       {"PRNL_U_TRID", Text, 40, Nullable},
                       {"PRNL_U_JOB", Text, 20, Nullable},
                       {"PRNL_U_DSR", Single, 0, Nullable},
                       {"PRNL_USR", Text, 20, Nullable},
                   });
    return fields;
}

// Assembly records; their prices go on to the price list.
std::vector<FieldEntry> assemblyFields()
{
    // Quantities and the columns SR, SZT and SM are Single, prices and values Currency. The item's
    // name is a Memo of 800 here, where receipt and work-order lines have a Text of 120, so a long
    // name may not fit when copied from here into those tables.
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},     {"PSAS_JED", Text, 4, Required},
        {"PSAS_ISP", Text, 3, Required},      {"PSAS_RBR", Integer, 6, Required},
        {"PSAS_DAT", Date, 0, Required},      {"PSAS_POZ", Integer, 6, Required},
        {"PSAS_VP", Text, 1, Required},       {"PSAS_ART", Text, 25, Required},
        {"PSAS_NART", Memo, 800, Nullable},   {"PSAS_JART", Text, 4, Nullable},
        {"PSAS_POR", Text, 3, Nullable},      {"PSAS_STP", Single, 0, Nullable},
        {"PSAS_KOL", Single, 0, Nullable},    {"PSAS_BFCV", Currency, 0, Nullable},
        {"PSAS_BFVV", Currency, 0, Nullable}, {"PSAS_BFC", Currency, 0, Nullable},
        {"PSAS_BFV", Currency, 0, Nullable},  {"PSAS_SR", Single, 0, Nullable},
        {"PSAS_IR", Currency, 0, Nullable},   {"PSAS_NFC", Currency, 0, Nullable},
        {"PSAS_NFV", Currency, 0, Nullable},  {"PSAS_SZT", Single, 0, Nullable},
        {"PSAS_IZT", Currency, 0, Nullable},  {"PSAS_NC", Currency, 0, Nullable},
        {"PSAS_NV", Currency, 0, Nullable},   {"PSAS_SM", Single, 0, Nullable},
        {"PSAS_IM", Currency, 0, Nullable},   {"PSAS_CBP", Currency, 0, Nullable},
        {"PSAS_VBP", Currency, 0, Nullable},  {"PSAS_IP", Currency, 0, Nullable},
        {"PSAS_CPN", Currency, 0, Nullable},  {"PSAS_VPN", Currency, 0, Nullable},
        {"PSAS_CSP", Currency, 0, Nullable},  {"PSAS_VSP", Currency, 0, Nullable},
        {"PSAS_USR", Text, 20, Nullable},
    };
    return fields;
}

// Import and export dispositions.
std::vector<FieldEntry> dispositionFields()
{
    // UITDIS_ZAK may be null but its date UITDIS_DATZAK is required, so code that adds a row has
    // to supply a date in any case. The five supporting documents are flat columns: RDOK1 to RDOK5
    // for the text and DDOK1 to DDOK5 for the date, matched by their digit.
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},      {"UITDIS_X", Integer, 6, Required},
        {"UITDIS_RBR", Integer, 6, Required},  {"UITDIS_DAT", Date, 0, Required},
        {"UITDIS_ZAK", Integer, 8, Nullable},  {"UITDIS_DATZAK", Date, 0, Required},
        {"UITDIS_PARZAK", Text, 10, Nullable}, {"UITDIS_NPARZAK", Text, 40, Nullable},
        {"UITDIS_NPAR", Text, 80, Nullable},   {"UITDIS_REF", Text, 4, Nullable},
        {"UITDIS_NREF", Text, 40, Nullable},   {"UITDIS_TREF", Text, 40, Nullable},
        {"UITDIS_VAL", Text, 3, Nullable},     {"UITDIS_IUV", Currency, 0, Nullable},
        {"UITDIS_PRT", Text, 40, Nullable},    {"UITDIS_TNR", Memo, 800, Nullable},
        {"UITDIS_JMJ", Text, 40, Nullable},    {"UITDIS_BRK", Text, 40, Nullable},
        {"UITDIS_BRT", Text, 40, Nullable},    {"UITDIS_DIM", Text, 40, Nullable},
        {"UITDIS_MJC", Text, 80, Nullable},    {"UITDIS_VTR", Text, 80, Nullable},
        {"UITDIS_OSI", SmallInt, 0, Nullable}, {"UITDIS_REL", Text, 80, Nullable},
        {"UITDIS_RIZ", Text, 80, Nullable},    {"UITDIS_OVR", Text, 80, Nullable},
        {"UITDIS_OBP", Text, 80, Nullable},    {"UITDIS_DPRE", Date, 0, Nullable},
        {"UITDIS_MPRE", Text, 80, Nullable},   {"UITDIS_ZPOD", Text, 80, Nullable},
        {"UITDIS_ZUVO", Text, 80, Nullable},   {"UITDIS_ZPLA", Text, 80, Nullable},
        {"UITDIS_PUCV", Text, 80, Nullable},   {"UITDIS_COLA", Text, 80, Nullable},
        {"UITDIS_VCP", Text, 80, Nullable},    {"UITDIS_SPE", Text, 10, Nullable},
        {"UITDIS_NSPE", Text, 80, Nullable},   {"UITDIS_RDOK1", Text, 80, Nullable},
        {"UITDIS_RDOK2", Text, 80, Nullable},  {"UITDIS_RDOK3", Text, 80, Nullable},
        {"UITDIS_RDOK4", Text, 80, Nullable},  {"UITDIS_RDOK5", Text, 80, Nullable},
        {"UITDIS_DDOK1", Date, 0, Nullable},   {"UITDIS_DDOK2", Date, 0, Nullable},
        {"UITDIS_DDOK3", Date, 0, Nullable},   {"UITDIS_DDOK4", Date, 0, Nullable},
        {"UITDIS_DDOK5", Date, 0, Nullable},   {"UITDIS_PDOK", Text, 80, Nullable},
        {"UITDIS_EDOK", Text, 80, Nullable},   {"UITDIS_ODOK", Text, 80, Nullable},
        {"UITDIS_STA", SmallInt, 0, Nullable}, {"UITDIS_USR", Text, 20, Nullable},
    };
    return fields;
}

// Closing-note lines.
std::vector<FieldEntry> closingNoteLineFields()
{
    // The partner UITDIS-style details are not repeated on these lines; only the code ZAKPZAK_PAR
    // is kept, and it may be null. The article's code and ZAKPZAK_KART are both required, while
    // its name may be missing.
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},        {"ZAKPZAK_JED", Text, 4, Required},
        {"ZAKPZAK_ISP", Text, 3, Required},      {"ZAKPZAK_RBR", Integer, 6, Required},
        {"ZAKPZAK_DAT", Date, 0, Required},      {"ZAKPZAK_PAR", Text, 10, Nullable},
        {"ZAKPZAK_XX", SmallInt, 0, Required},   {"ZAKPZAK_POZ", Integer, 6, Required},
        {"ZAKPZAK_VP", Text, 1, Required},       {"ZAKPZAK_ART", Text, 25, Required},
        {"ZAKPZAK_NART", Memo, 800, Nullable},   {"ZAKPZAK_KART", Text, 40, Required},
        {"ZAKPZAK_JART", Text, 4, Nullable},     {"ZAKPZAK_DART", Text, 10, Nullable},
        {"ZAKPZAK_PART", Single, 0, Nullable},   {"ZAKPZAK_POR", Text, 3, Nullable},
        {"ZAKPZAK_STP", Single, 0, Nullable},    {"ZAKPZAK_PAK", Single, 0, Nullable},
        {"ZAKPZAK_KOL", Single, 0, Nullable},    {"ZAKPZAK_KIK", Single, 0, Nullable},
        {"ZAKPZAK_KOK", Single, 0, Nullable},    {"ZAKPZAK_NC", Currency, 0, Nullable},
        {"ZAKPZAK_NV", Currency, 0, Nullable},   {"ZAKPZAK_PCBP", Currency, 0, Nullable},
        {"ZAKPZAK_PVBP", Currency, 0, Nullable}, {"ZAKPZAK_SR", Single, 0, Nullable},
        {"ZAKPZAK_IR", Currency, 0, Nullable},   {"ZAKPZAK_SSR", Single, 0, Nullable},
        {"ZAKPZAK_ISR", Currency, 0, Nullable},  {"ZAKPZAK_CBP", Currency, 0, Nullable},
        {"ZAKPZAK_VBP", Currency, 0, Nullable},  {"ZAKPZAK_IP", Currency, 0, Nullable},
        {"ZAKPZAK_CPN", Currency, 0, Nullable},  {"ZAKPZAK_VPN", Currency, 0, Nullable},
        {"ZAKPZAK_CSP", Currency, 0, Nullable},  {"ZAKPZAK_VSP", Currency, 0, Nullable},
        {"ZAKPZAK_MSR", Single, 0, Nullable},    {"ZAKPZAK_MPVSP", Currency, 0, Nullable},
        {"ZAKPZAK_MPIP", Single, 0, Nullable},   {"ZAKPZAK_MPVBP", Currency, 0, Nullable},
        {"ZAKPZAK_ADD", Memo, 800, Nullable},
    };
    // The numbered V and A columns have the same types and sizes as those of the receipt lines,
    // Single and Text of 32, so values can go from one to the other without being cut.
    appendNumbered(fields, "ZAKPZAK_V", 10, 2, Single, 0);
    appendNumbered(fields, "ZAKPZAK_A", 8, 2, Text, 32);
    append(fields, {
                       {"ZAKPZAK_TRID", Text, 40, Nullable},
                       {"ZAKPZAK_USR", Text, 20, Nullable},
                   });
    return fields;
}

// Order records: the receipt line's columns in an order of their own, the article's names
// required, without the fiscal numbers and the amounts not paid.
std::vector<FieldEntry> orderRecordFields()
{
    // The columns are named PPOS_ like those of the receipts although the table's base name is
    // PUGO. A query that joins both tables has to qualify the column names.
    std::vector<FieldEntry> fields = {{"AUTOID", Integer, 0, Required}};
    appendAll(fields, receiptKeyFields());
    // Required is the one difference in this block from the receipt lines: an order record without
    // the article's three names is refused by the database.
    appendAll(fields, receiptCustomerAndArticleFields(Required));
    appendAll(fields, receiptAmountFields());
    // The time comes after the amounts here, while on receipt lines it follows the key. Code that
    // reads both tables should go by column name, not by position.
    append(fields, {
                       {"PPOS_TIME", Text, 8, Nullable},
                       {"PPOS_ADD", Memo, 800, Nullable},
                   });
    appendNumbered(fields, "PPOS_V", 10, 2, Single, 0);
    appendNumbered(fields, "PPOS_A", 8, 2, Text, 32);
    append(fields, {
                       {"PPOS_PICTURE", Text, 120, Nullable},
                       {"PPOS_PICPRINT", SmallInt, 0, Nullable},
                       {"PPOS_JIR", Text, 40, Nullable},
                       {"PPOS_ZASTKOD", Text, 40, Nullable},
                       {"PPOS_USR", Text, 20, Nullable},
                   });
    return fields;
}

// Price labels: the article, its price row and the document line it was printed for.
std::vector<FieldEntry> priceLabelFields()
{
    // The prefixes show where a value is taken from: ECIJ_DART_ for the article, ECIJ_DCIJ_ for
    // the price row and ECIJ_PDOK_ for the document line. The values are copied into the label
    // row, so a label keeps what it was filled with. Only ECIJ_SART is required besides AUTOID,
    // and it is also the index column.
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},
        {"ECIJ_SART", Text, 60, Required},
        {"ECIJ_NART", Text, 60, Nullable},
        {"ECIJ_JART", Text, 60, Nullable},
        {"ECIJ_BISP", Text, 60, Nullable},
        {"ECIJ_DISP", Text, 60, Nullable},
        {"ECIJ_CART", Text, 60, Nullable},
        {"ECIJ_DART_SIF", Text, 25, Nullable},
        {"ECIJ_DART_NAZ", Text, 120, Nullable},
        {"ECIJ_DART_JM", Text, 4, Nullable},
        {"ECIJ_DART_2SJM", Text, 4, Nullable},
        {"ECIJ_DART_2KJM", Single, 0, Nullable},
        {"ECIJ_DART_GRU", Text, 10, Nullable},
        {"ECIJ_DART_EAN", Text, 20, Nullable},
        {"ECIJ_DART_BCX", Binary, 0, Nullable},
        {"ECIJ_DART_KAT", Text, 80, Nullable},
        {"ECIJ_DART_NART", Text, 120, Nullable},
        {"ECIJ_DART_NPRO", Text, 120, Nullable},
        {"ECIJ_DART_ZPOR", Text, 60, Nullable},
        {"ECIJ_DART_ZUVO", Text, 60, Nullable},
        {"ECIJ_DART_NUV1", Text, 60, Nullable},
        {"ECIJ_DART_NUV2", Text, 60, Nullable},
        {"ECIJ_DART_NUV3", Text, 60, Nullable},
        {"ECIJ_DART_VPN", SmallInt, 0, Nullable},
        {"ECIJ_DART_LOK", Text, 20, Nullable},
        {"ECIJ_DART_WEBTXT", Memo, 800, Nullable},
        {"ECIJ_DART_TEZINA", Single, 0, Nullable},
        {"ECIJ_DART_CUVAL", SmallInt, 0, Nullable},
        {"ECIJ_DCIJ_ISP", Text, 3, Nullable},
        {"ECIJ_DCIJ_RBR", Single, 0, Nullable},
        {"ECIJ_DCIJ_POZ", Single, 0, Nullable},
        {"ECIJ_DCIJ_DAT", Date, 0, Nullable},
        {"ECIJ_DCIJ_POR", Text, 3, Nullable},
        {"ECIJ_DCIJ_STP", Single, 0, Nullable},
        {"ECIJ_DCIJ_KOL", Single, 0, Nullable},
        {"ECIJ_DCIJ_NC", Currency, 0, Nullable},
        {"ECIJ_DCIJ_CBP", Currency, 0, Nullable},
        {"ECIJ_DCIJ_CPN", Currency, 0, Nullable},
        {"ECIJ_DCIJ_CSP", Currency, 0, Nullable},
        {"ECIJ_DCIJ_NEW", SmallInt, 0, Nullable},
        {"ECIJ_DCIJ_OLD_CBP", Currency, 0, Nullable},
        {"ECIJ_DCIJ_OLD_CSP", Currency, 0, Nullable},
        {"ECIJ_DCIJ_VALUTA", Text, 3, Nullable},
        {"ECIJ_PDOK_NART", Memo, 800, Nullable},
        {"ECIJ_PDOK_KOL", Single, 0, Nullable},
        {"ECIJ_PDOK_MPC", Currency, 0, Nullable},
        {"ECIJ_PDOK_MPR", Single, 0, Nullable},
        {"ECIJ_PDOK_20250502_MPC", Currency, 0, Nullable},
        {"ECIJ_KOL", Single, 0, Nullable},
        {"ECIJ_PERIODINDEURO", SmallInt, 0, Nullable},
        {"ECIJ_PERIODINDEURO_TECAJ", Text, 40, Nullable},
        {"ECIJ_PERIODINDEURO_VALUTA", Text, 3, Nullable},
        {"ECIJ_PERIODINDEURO_IZNOS", Currency, 0, Nullable},
        {"ECIJ_AKT", SmallInt, 0, Nullable},
    };
    return fields;
}

// Declaration labels: the article's declaration texts (EDL, EDT) and prices.
std::vector<FieldEntry> declarationLabelFields()
{
    // Apart from AUTOID each column may be null, including EDEK_NART, on which the table is
    // indexed. New and old prices stand side by side, so a label can show both.
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},
        {"EDEK_NART", Text, 120, Nullable},
        {"EDEK_NPRO", Text, 120, Nullable},
        {"EDEK_ZPOR", Text, 60, Nullable},
        {"EDEK_ZUVO", Text, 60, Nullable},
        {"EDEK_NUV1", Text, 60, Nullable},
        {"EDEK_NUV2", Text, 60, Nullable},
        {"EDEK_NUV3", Text, 60, Nullable},
        {"EDEK_DART_SIF", Text, 25, Nullable},
        {"EDEK_DART_NAZ", Text, 120, Nullable},
        {"EDEK_DART_JM", Text, 4, Nullable},
        {"EDEK_DART_GRU", Text, 10, Nullable},
        {"EDEK_DART_EAN", Text, 20, Nullable},
        {"EDEK_DART_KAT", Text, 80, Nullable},
        {"EDEK_DART_BCX", Binary, 0, Nullable},
        {"EDEK_DART_JED", Text, 4, Nullable},
        {"EDEK_DART_ISP", Text, 3, Nullable},
        {"EDEK_DART_RBR", Single, 0, Nullable},
        {"EDEK_DART_POZ", Single, 0, Nullable},
        {"EDEK_DART_DAT", Date, 0, Nullable},
        {"EDEK_DART_CBP", Currency, 0, Nullable},
        {"EDEK_DART_CSP", Currency, 0, Nullable},
        {"EDEK_DART_OLD_CBP", Currency, 0, Nullable},
        {"EDEK_DART_OLD_CSP", Currency, 0, Nullable},
        {"EDEK_KOL", Single, 0, Nullable},
    };
    // Two parallel series with the same numbering: EDL with 20 characters and EDT with 60. They
    // have to be given the same count, or one series would have entries without a partner in the
    // other.
    appendNumbered(fields, "EDEK_DART_EDL", 10, 1, Text, 20);
    appendNumbered(fields, "EDEK_DART_EDT", 10, 1, Text, 60);
    append(fields, {
                       {"EDEK_DART_LOK", Text, 20, Nullable},
                       {"EDEK_DART_KOL", Single, 0, Nullable},
                       {"EDEK_DART_WEBTXT", Memo, 800, Nullable},
                       {"EDEK_DART_TEZINA", Single, NoSize, Nullable},
                       {"EDEK_PERIODINDEURO", SmallInt, 0, Nullable},
                       {"EDEK_PERIODINDEURO_TECAJ", Text, 40, Nullable},
                       {"EDEK_PERIODINDEURO_VALUTA", Text, 3, Nullable},
                       {"EDEK_PERIODINDEURO_IZNOS", Currency, 0, Nullable},
                       {"EDEK_AKT", SmallInt, 0, Nullable},
                   });
    return fields;
}

// Web-shop order headers with the shop's own order data (WEB_).
std::vector<FieldEntry> webOrderHeaderFields()
{
    // The columns up to WEBZNAR_TIMESTAMP are the program's own view of the order, and those
    // starting with WEBZNAR_WEB_ keep what the shop delivered. The shop's dates are stored as text
    // of 20 characters, not as Date, so they can't be compared with WEBZNAR_DAT without
    // conversion. Only AUTOID, the number and the date are required, so an order with missing
    // customer data can still be stored.
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},
        {"WEBZNAR_RBR", Integer, 0, Required},
        {"WEBZNAR_DAT", Date, 0, Required},
        {"WEBZNAR_TIME", Text, 8, Nullable},
        {"WEBZNAR_PAR", Text, 10, Nullable},
        {"WEBZNAR_NPAR", Text, 80, Nullable},
        {"WEBZNAR_OPAR", Text, 80, Nullable},
        {"WEBZNAR_UPAR", Text, 80, Nullable},
        {"WEBZNAR_DPAR", Text, 3, Nullable},
        {"WEBZNAR_PPAR", Text, 5, Nullable},
        {"WEBZNAR_MPAR", Text, 40, Nullable},
        {"WEBZNAR_NDPAR", Text, 20, Nullable},
        {"WEBZNAR_EPAR", Text, 40, Nullable},
        {"WEBZNAR_TPAR", Text, 40, Nullable},
        {"WEBZNAR_PRI", Text, 10, Nullable},
        {"WEBZNAR_NPRI", Text, 80, Nullable},
        {"WEBZNAR_OPRI", Text, 80, Nullable},
        {"WEBZNAR_UPRI", Text, 40, Nullable},
        {"WEBZNAR_DPRI", Text, 3, Nullable},
        {"WEBZNAR_PPRI", Text, 5, Nullable},
        {"WEBZNAR_MPRI", Text, 40, Nullable},
        {"WEBZNAR_NDPRI", Text, 20, Nullable},
        {"WEBZNAR_NV", Currency, 0, Nullable},
        {"WEBZNAR_VBP", Currency, 0, Nullable},
        {"WEBZNAR_VPN", Currency, 0, Nullable},
        {"WEBZNAR_VSP", Currency, 0, Nullable},
        {"WEBZNAR_VPL", Text, 30, Nullable},
        {"WEBZNAR_OPL", Text, 80, Nullable},
        {"WEBZNAR_NOTP", Text, 80, Nullable},
        {"WEBZNAR_TXT", Text, 10, Nullable},
        {"WEBZNAR_NAP", Memo, 800, Nullable},
        {"WEBZNAR_OTP", Text, 20, Nullable},
        {"WEBZNAR_RAC", Text, 20, Nullable},
        {"WEBZNAR_PIS", Text, 20, Nullable},
        {"WEBZNAR_STATUS", Text, 20, Nullable},
        {"WEBZNAR_STA", SmallInt, 0, Nullable},
        {"WEBZNAR_USR", Text, 20, Nullable},
        {"WEBZNAR_TIMESTAMP", Text, 20, Nullable},
        {"WEBZNAR_WEB_ID", Integer, 0, Nullable},
        {"WEBZNAR_WEB_ORDER_KEY", Text, 40, Nullable},
        {"WEBZNAR_WEB_STATUS", Text, 20, Nullable},
        {"WEBZNAR_WEB_DATE_CREATED", Text, 20, Nullable},
        {"WEBZNAR_WEB_DATE_MODIFIED", Text, 20, Nullable},
        {"WEBZNAR_WEB_DATE_COMPLETED", Text, 20, Nullable},
        {"WEBZNAR_WEB_DATE_PAID", Text, 20, Nullable},
        {"WEBZNAR_WEB_CUSTOMER_ID", Integer, 0, Nullable},
        {"WEBZNAR_WEB_BILLING_FIRST_NAME", Text, 20, Nullable},
        {"WEBZNAR_WEB_BILLING_LAST_NAME", Text, 20, Nullable},
        {"WEBZNAR_WEB_BILLING_COMPANY", Text, 40, Nullable},
        {"WEBZNAR_WEB_BILLING_ADDRESS_1", Text, 40, Nullable},
        {"WEBZNAR_WEB_BILLING_ADDRESS_2", Text, 40, Nullable},
        {"WEBZNAR_WEB_BILLING_CITY", Text, 40, Nullable},
        {"WEBZNAR_WEB_BILLING_STATE", Text, 40, Nullable},
        {"WEBZNAR_WEB_BILLING_POSTCODE", Text, 20, Nullable},
        {"WEBZNAR_WEB_BILLING_COUNTRY", Text, 40, Nullable},
        {"WEBZNAR_WEB_BILLING_EMAIL", Text, 40, Nullable},
        {"WEBZNAR_WEB_BILLING_PHONE", Text, 40, Nullable},
        {"WEBZNAR_WEB_SHIPPING_FIRST_NAME", Text, 20, Nullable},
        {"WEBZNAR_WEB_SHIPPING_LAST_NAME", Text, 20, Nullable},
        {"WEBZNAR_WEB_SHIPPING_COMPANY", Text, 40, Nullable},
        {"WEBZNAR_WEB_SHIPPING_ADDRESS_1", Text, 40, Nullable},
        {"WEBZNAR_WEB_SHIPPING_ADDRESS_2", Text, 40, Nullable},
        {"WEBZNAR_WEB_SHIPPING_CITY", Text, 40, Nullable},
        {"WEBZNAR_WEB_SHIPPING_STATE", Text, 40, Nullable},
        {"WEBZNAR_WEB_SHIPPING_POSTCODE", Text, 20, Nullable},
        {"WEBZNAR_WEB_SHIPPING_COUNTRY", Text, 40, Nullable},
        {"WEBZNAR_WEB_TOTAL", Currency, 0, Nullable},
        {"WEBZNAR_WEB_PAYMENT_METHOD", Text, 30, Nullable},
        {"WEBZNAR_WEB_PAYMENT_METHOD_TITLE", Text, 80, Nullable},
        {"WEBZNAR_WEB_PAYMENT_PAYBYLINK", Text, 255, Nullable},
        {"WEBZNAR_WEB_SHIPPING_METHOD_TITLE", Text, 80, Nullable},
        {"WEBZNAR_WEB_CURRENCY", Text, 3, Nullable},
        {"WEBZNAR_WEB_CREATED_VIA", Text, 50, Nullable},
        {"WEBZNAR_WEB_CART_HASH", Text, 50, Nullable},
        {"WEBZNAR_WEB_PRICES_INCLUDE_TAX", Integer, 0, Nullable},
    };
    return fields;
}

// Web-shop order lines.
std::vector<FieldEntry> webOrderLineFields()
{
    // A line is tied to its header by WEBPNAR_RBR, and the header's date, time and partner are
    // repeated on it. Changing one of these on the header therefore means changing the lines too.
    // WEBPNAR_WEB_ID and the other WEB_ columns are nullable, which leaves room for lines that
    // didn't come with shop data.
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},
        {"WEBPNAR_RBR", Integer, 0, Required},
        {"WEBPNAR_DAT", Date, 0, Required},
        {"WEBPNAR_TIME", Text, 8, Nullable},
        {"WEBPNAR_PAR", Text, 10, Nullable},
        {"WEBPNAR_POZ", Integer, 0, Nullable},
        {"WEBPNAR_VP", Text, 1, Nullable},
        {"WEBPNAR_ART", Text, 25, Nullable},
        {"WEBPNAR_NART", Memo, 800, Nullable},
        {"WEBPNAR_JART", Text, 4, Nullable},
        {"WEBPNAR_KART", Text, 40, Nullable},
        {"WEBPNAR_PART", Single, 0, Nullable},
        {"WEBPNAR_POR", Text, 3, Nullable},
        {"WEBPNAR_STP", Single, 0, Nullable},
        {"WEBPNAR_PAK", Single, 0, Nullable},
        {"WEBPNAR_KOL", Single, 0, Nullable},
        {"WEBPNAR_KIK", Single, 0, Nullable},
        {"WEBPNAR_KOK", Single, 0, Nullable},
        {"WEBPNAR_NC", Currency, 0, Nullable},
        {"WEBPNAR_NV", Currency, 0, Nullable},
        {"WEBPNAR_PCSP", Currency, 0, Nullable},
        {"WEBPNAR_PVSP", Currency, 0, Nullable},
        {"WEBPNAR_SMPR", Single, 0, Nullable},
        {"WEBPNAR_IMPR", Currency, 0, Nullable},
        {"WEBPNAR_CBP", Currency, 0, Nullable},
        {"WEBPNAR_VBP", Currency, 0, Nullable},
        {"WEBPNAR_IP", Currency, 0, Nullable},
        {"WEBPNAR_CPN", Currency, 0, Nullable},
        {"WEBPNAR_VPN", Currency, 0, Nullable},
        {"WEBPNAR_CSP", Currency, 0, Nullable},
        {"WEBPNAR_VSP", Currency, 0, Nullable},
        {"WEBPNAR_MSR", Single, 0, Nullable},
        {"WEBPNAR_MPVSP", Currency, 0, Nullable},
        {"WEBPNAR_MPIP", Currency, 0, Nullable},
        {"WEBPNAR_MPVBP", Currency, 0, Nullable},
        {"WEBPNAR_NAP", Text, 250, Nullable},
        {"WEBPNAR_USR", Text, 20, Nullable},
        {"WEBPNAR_TIMESTAMP", Text, 20, Nullable},
        {"WEBPNAR_WEB_ID", Integer, 0, Nullable},
        {"WEBPNAR_WEB_PRODUCT_ID", Integer, 0, Nullable},
        {"WEBPNAR_WEB_TAX_CLASS", Text, 20, Nullable},
        {"WEBPNAR_WEB_TAXES_ID", Integer, 0, Nullable},
        {"WEBPNAR_TRID", Text, 40, Nullable},
        {"WEBPNAR_JOB", Text, 20, Nullable},
    };
    return fields;
}

// Lines of orders to suppliers with their five delivery slots.
std::vector<FieldEntry> supplierOrderLineFields()
{
    // Apart from AUTOID nothing is required, not even the order number and line number that form
    // the index. Code that looks up a line by these two has to reckon with null in either.
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},       {"DOBPNAR_RBR", Integer, 0, Nullable},
        {"DOBPNAR_DAT", Date, 0, Nullable},     {"DOBPNAR_PAR", Text, 10, Nullable},
        {"DOBPNAR_POZ", Integer, 6, Nullable},  {"DOBPNAR_ART", Text, 25, Nullable},
        {"DOBPNAR_NART", Text, 120, Nullable},  {"DOBPNAR_JART", Text, 4, Nullable},
        {"DOBPNAR_TART", Text, 1, Nullable},    {"DOBPNAR_KOL", Single, 0, Nullable},
        {"DOBPNAR_CIJ", Currency, 0, Nullable}, {"DOBPNAR_IZN", Currency, 0, Nullable},
        {"DOBPNAR_NAP", Text, 120, Nullable},   {"DOBPNAR_IUKK", Single, 0, Nullable},
    };
    // The slots come last, after the fourteen columns of the line itself, and bring the table to
    // 34 columns.
    appendDeliverySlots(fields);
    return fields;
}

// Runs a registered definition under its own name with the caller's choice to force. The code must
// be one the registry knows, because the result of the lookup is dereferenced at once.
bool runForced(const QString &code, core::SyLibClsDataBase &db, std::int16_t flag,
               const TableRunSettings &settings)
{
    // The empty string means that no table name is given. The flag counts as set for each value
    // but zero, so 1 and -1 both force and 0 does not.
    return runTableDefinition(*TableRegistry::instance().byCode(code), db, QString(), flag != 0,
                              settings);
}

} // namespace

// Each call builds the whole list afresh and hands it over to the caller, so changes to a returned
// list don't affect later calls. The index expressions repeat column names as plain text joined by
// plus signs; renaming a column in its field function means renaming it here as well, since the
// compiler can't notice a mismatch.
std::vector<TableDefinition> tradeOrderTableDefinitions()
{
    // The three shapes name only the setting that differs, and the remaining members keep their
    // defaults. This one is for tables that exist once for each business year.
    const TableShape perYear{.nameRule = TableNameRule::PerYear};
    // For tables with one fixed name that a caller may replace by passing another.
    const TableShape unlessGiven{.nameRule = TableNameRule::FixedUnlessGiven};
    // For the two label tables, whose callers pass a flag to force and no table name; Table134 and
    // Table135 below rely on this.
    const TableShape forced{.arguments = TableArguments::Force};
    std::vector<TableDefinition> list;
    list.push_back(makeTable("TABLE251", "KPRI", perYear, turnoverBookFields(),
                             {{"1", "KPRI_JED+KPRI_ISP+KPRI_RBR", false, false}}));
    // The same three columns index the payments as index the turnover book, so the payments of a
    // closing can be fetched by its key.
    list.push_back(makeTable("TABLE252", "KPRK", perYear, cardPaymentFields(),
                             {{"1", "KPRK_JED+KPRK_ISP+KPRK_RBR", false, false}}));
    // Both index flags are true here and for UITDIS and WEBZNAR, the tables with one row for each
    // document. Line tables pass false twice, as several of their rows share the same document
    // number.
    list.push_back(makeTable("TABLE248", "ZRNL", perYear, workOrderHeaderFields(),
                             {{"1", "ZRNL_JED+ZRNL_ISP+ZRNL_RBR", true, true}}));
    list.push_back(makeTable("TABLE249", "PRNL", perYear, workOrderLineFields(),
                             {{"1", "PRNL_JED+PRNL_ISP+PRNL_RBR", false, false}}));
    list.push_back(makeTable("TABLE259", "PSAS", perYear, assemblyFields(),
                             {{"1", "PSAS_JED+PSAS_ISP+PSAS_RBR", false, false}}));
    list.push_back(makeTable("TABLE275", "UITDIS", perYear, dispositionFields(),
                             {{"1", "UITDIS_X+UITDIS_RBR", true, true}}));
    // The index covers the document and leaves out the line number, so it finds all lines of a
    // closing note together but doesn't put them in order.
    list.push_back(makeTable("TABLE282", "ZAKPZAK", perYear, closingNoteLineFields(),
                             {{"1", "ZAKPZAK_JED+ZAKPZAK_ISP+ZAKPZAK_RBR", false, false}}));
    // Order records are checked on every call and keep their name whatever is passed.
    list.push_back(makeTable("TABLE258", "PUGO", {.gate = TableGate::Ungated}, orderRecordFields(),
                             {{"1", "PPOS_PRI", false, false}}));
    // The code TABLE134 is repeated as a literal in Table134 below, which finds the definition by
    // it; the two have to stay the same.
    list.push_back(makeTable("TABLE134", "ECIJ", forced, priceLabelFields(),
                             {{"1", "ECIJ_SART", false, false}}));
    list.push_back(makeTable("TABLE135", "EDEK", forced, declarationLabelFields(),
                             {{"1", "EDEK_NART", false, false}}));
    // The statement that marks the order key as secret works on the last element of the list, so
    // it has to follow this entry directly. A table added between the two would receive the
    // marking in place of this one.
    list.push_back(makeTable("TABLE295", "WEBZNAR", unlessGiven, webOrderHeaderFields(),
                             {{"1", "WEBZNAR_RBR", true, true}}));
    // The shop's order key opens the order's page to whoever holds it.
    list.back().secretFields = {QStringLiteral("WEBZNAR_WEB_ORDER_KEY")};
    list.push_back(makeTable("TABLE296", "WEBPNAR", unlessGiven, webOrderLineFields(),
                             {{"1", "WEBPNAR_RBR", false, false}}));
    // The line number is part of this index, unlike those of the other line tables, so a single
    // line of an order can be looked up directly.
    list.push_back(makeTable("TABLE294", "DOBPNAR", unlessGiven, supplierOrderLineFields(),
                             {{"1", "DOBPNAR_RBR+DOBPNAR_POZ", false, false}}));
    return list;
}

// Kept apart from the list above because its real name depends on a day that only the caller
// knows. The definition is built at the first call and lives until the program ends, so the
// reference can be held without copying.
const TableDefinition &dayTableDefinition()
{
    // TYYMMDD is only a base name, and FixedUnlessGiven lets the day's name take its place. The
    // initialisation of a local static is thread-safe in C++, so two first calls at the same time
    // still build it once.
    static const TableDefinition def = makeTable(
        "TABLE245", "TYYMMDD",
        {.nameRule = TableNameRule::FixedUnlessGiven, .gate = TableGate::Ungated},
        receiptLineFields(), {{"1", "PPOS_JED+PPOS_ISP+PPOS_RBR+PPOS_BLR", false, false}});
    return def;
}

// Sets up the receipt-line table for the day of the given moment. The time of day plays no part:
// 08:00 and 23:59 of one date lead to the same table. Returns false for an invalid date and
// otherwise the result of the run.
bool Table245(core::SyLibClsDataBase &db, const QDateTime &day, const TableRunSettings &settings)
{
    // Fetched before the date is checked, because the error entry takes the procedure name from
    // it.
    const TableDefinition &def = dayTableDefinition();
    // The empty name is the only sign of an unusable date, so it must be tested before the run,
    // where an empty name would stand for the base name.
    const QString table = core::dayTableName(day.date());
    if (table.isEmpty()) {
        // An invalid date names no table; creating one under the base name would hide the
        // fault.
        if (core::AppServices::exists() && core::app().ErrorLog)
            core::app().ErrorLog->Log(5, u"Neispravan datum dnevne tabele"_s, core::programTitle(),
                                      def.procedure, def.procedure, u"sy_table"_s, true);
        return false;
    }
    // The run is never forced from here, and the caller has no flag to ask for it.
    return runTableDefinition(def, db, table, false, settings);
}

// Sets up the price-label table; a flag other than zero forces the run. The result is that of the
// run itself.
bool Table134(core::SyLibClsDataBase &db, std::int16_t flag, const TableRunSettings &settings)
{
    return runForced(u"TABLE134"_s, db, flag, settings);
}

// The same for the declaration labels. Only the code differs, and it must match the one given to
// makeTable for EDEK.
bool Table135(core::SyLibClsDataBase &db, std::int16_t flag, const TableRunSettings &settings)
{
    return runForced(u"TABLE135"_s, db, flag, settings);
}

} // namespace zorvu::schema
