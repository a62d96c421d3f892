/*
 * Assembles, purely as data, the definitions of the side-book, payment-order and work tables; no
 * database is touched here. The single public function appends one definition after another to a
 * list and returns it by value. Field lists that repeat a block or follow a pattern come from the
 * helpers in the unnamed namespace, while the irregular ones are written out in place. Each list
 * is handed to makeTable with a code, a base name, a shape (naming, gate, creation) and the
 * indexes, whose columns are joined by a plus sign and must be spelled exactly like the fields.
 */
#include "sidebooktables.h"

#include "definitionbuilder.h"

#include <QByteArray>

namespace zorvu::schema {

using namespace defs;

namespace {

// "01" ... "99": the two-digit numbers of numbered fields.
// The book of receivables and payables: a partner head, a receivables block (POT) and a
// payables block (OBV) of one shape, each a document, a date, an amount and thirteen
// (date, amount) pairs, then status and user.
std::vector<FieldEntry> receivablesBookFields()
{
    // AUTOID opens the list, as in every definition built here; helpers that cannot write it first
    // insert it at the front afterwards.
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},     {"KPIO_DAT", Text, 8, Nullable},
        {"KPIO_RBR", Single, 0, Nullable},    {"KPIO_PAR", Text, 10, Nullable},
        {"KPIO_NAZPAR", Text, 120, Nullable}, {"KPIO_OIBPAR", Text, 11, Nullable},
    };
    // These names are only endings. The prefixes given to appendRepeated complete them, so DOK
    // stands in the table as KPIO_POT_DOK and KPIO_OBV_DOK.
    std::vector<FieldEntry> block = {
        {"DOK", Text, 120, Nullable},
        {"DAT", Date, 0, Nullable},
        {"IZN", Currency, 0, Nullable},
    };
    // The loop runs through 13 inclusive and adds DP01, IP01 up to DP13, IP13. With the three
    // fields above that makes 3 + 26 = 29 per block, 58 for both blocks, and 6 + 58 + 2 = 66
    // fields for the whole table.
    for (int n = 1; n <= 13; ++n) {
        // A name put together at run time goes through madeName, unlike the literals elsewhere in
        // the list. The date is pushed before its amount so that the two fields of a pair stay
        // neighbours.
        block.push_back({madeName("DP" + twoDigits(n)), Date, 0, Nullable});
        block.push_back({madeName("IP" + twoDigits(n)), Currency, 0, Nullable});
    }
    // The block has to be complete before this call, since a field pushed to it later would reach
    // neither half. Status and user follow afterwards because they belong to the row and must not
    // be repeated per block.
    appendRepeated(fields, block, {"KPIO_POT_", "KPIO_OBV_"});
    fields.push_back({"KPIO_STA", SmallInt, 0, Nullable});
    fields.push_back({"KPIO_USR", Text, 20, Nullable});
    return fields;
}

// Compensation lines; the suppliers' and the customers' tables differ only in prefix.
TableDefinition compensationLines(const char *code, const char *base)
{
    std::vector<FieldEntry> fields;
    // A single prefix is enough here: appendRepeated serves to put the base before each ending, so
    // FDKM gives FDKM_ISP, FDKM_RBR and so on. A field added to this list appears in both line
    // tables.
    appendRepeated(fields,
                   {{"_ISP", Text, 3, Required},
                    {"_RBR", Integer, 6, Required},
                    {"_POZ", Integer, 6, Required},
                    {"_RAC", Text, 20, Nullable},
                    {"_VAL", Date, 0, Nullable},
                    {"_DUG", Currency, 8, Nullable},
                    {"_POT", Currency, 8, Nullable},
                    {"_SAL", Currency, 8, Nullable},
                    {"_KOM", Currency, 8, Nullable},
                    {"_USR", Text, 20, Nullable}},
                   {base});
    // The row key is inserted after the prefixing because inside the list above it would take the
    // base as well and become FDKMAUTOID. With it the table has 11 fields.
    fields.insert(fields.begin(), {"AUTOID", Integer, 0, Required});
    // For FDKM the index columns read FDKM_ISP+FDKM_RBR. The chain starts with a QByteArray
    // because two plain C strings cannot be added. POZ, which tells the lines of one compensation
    // apart, is not part of the index, and both flags are false, unlike those of the FZKM header.
    return makeTable(code, base, {.nameRule = TableNameRule::PerYear}, std::move(fields),
                     {{"1", madeName(QByteArray(base) + "_ISP+" + base + "_RBR"), false, false}});
}

// Payment orders: identification, amount, the two parties' blocks of one shape (U the
// first, P the second), descriptions and dates.
std::vector<FieldEntry> paymentOrderFields()
{
    // The list is built in three steps, head, party blocks and tail, because the repeated blocks
    // stand in the middle of the field order.
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},     {"PNZP_SIF", Text, 20, Nullable},
        {"PNZP_GRU", Text, 20, Nullable},     {"PNZP_SZB", SmallInt, 0, Nullable},
        {"PNZP_HNZP", SmallInt, 0, Nullable}, {"PNZP_VNZP", SmallInt, 0, Nullable},
        {"PNZP_VPNZP", Text, 3, Nullable},    {"PNZP_IZNOS", Currency, 0, Nullable},
    };
    // Both prefixes end in the party's letter with no underscore after it, unlike KPIO_POT_, so
    // any separator has to come from the endings in paymentPartyFields. A change to that shared
    // list alters both parties at once.
    appendRepeated(fields, paymentPartyFields(), {"PNZP_U", "PNZP_P"});
    const std::vector<FieldEntry> tail = {
        {"PNZP_STOB", Text, 4, Nullable},    {"PNZP_SOPL", Text, 4, Nullable},
        {"PNZP_OPIS", Text, 140, Nullable},  {"PNZP_OPIS2", Text, 140, Nullable},
        {"PNZP_DVAL", Date, 0, Nullable},    {"PNZP_DPOD", Date, 0, Nullable},
        {"PNZP_OBR", Text, 20, Nullable},    {"PNZP_SEL", SmallInt, 0, Nullable},
        {"PNZP_AKT", SmallInt, 0, Nullable}, {"PNZP_USR", Text, 20, Nullable},
    };
    // Inserting at the end keeps the tail in the order written above. The tail is const, so its
    // entries are copied.
    fields.insert(fields.end(), tail.begin(), tail.end());
    return fields;
}

// Payment orders abroad: every box of the form is a text named by its two-digit number and
// a mnemonic (PN14_01_NN1), 40 characters unless the box says otherwise.
std::vector<FieldEntry> foreignPaymentOrderFields()
{
    // One line of the table below; the number and the mnemonic together make the field name, so
    // the pair must not occur twice. The mnemonic alone may: MBR stands in boxes 1 and 2, DRZ in
    // boxes 7 and 8.
    struct Box
    {
        int number;
        const char *mnemonic;
        int size;
    };
    // The order of the 35 entries is the order of the fields in the table. Being static, the array
    // is built once and shared by all calls; the sizes other than 40 are all 20.
    static const Box boxes[] = {
        {1, "NN1", 40},  {1, "NN2", 40},  {1, "TEL", 20},  {1, "REF", 20},  {1, "MBR", 20},
        {2, "NB1", 40},  {2, "NB2", 40},  {2, "MBR", 20},  {3, "NBR", 40},  {4, "IPL", 40},
        {5, "SPL", 40},  {5, "OPL", 40},  {5, "IPL", 40},  {6, "TBA", 40},  {7, "BK1", 40},
        {7, "BK2", 40},  {7, "BK3", 40},  {7, "DRZ", 40},  {8, "NK1", 40},  {8, "NK2", 40},
        {8, "RIK", 40},  {8, "KOR", 40},  {8, "DRZ", 40},  {9, "NOP", 40},  {9, "SOP", 40},
        {10, "TVP", 40}, {11, "POP", 40}, {12, "BNK", 40}, {12, "GNK", 40}, {13, "BKP", 40},
        {14, "BVP", 40}, {15, "PNT", 40}, {16, "NAP", 40}, {17, "OVN", 40}, {18, "MID", 40},
    };
    std::vector<FieldEntry> fields = {{"AUTOID", Integer, 0, Required},
                                      {"PN14_SIF", Text, 20, Nullable}};
    // The entry {1, "TEL", 20} becomes PN14_01_TEL, a text of 20, and {10, "TVP", 40} becomes
    // PN14_10_TVP. Padding to two digits gives every box prefix the same length. With two fields
    // before the loop and two after it the table has 39.
    for (const auto &box : boxes)
        fields.push_back({madeName("PN14_" + twoDigits(box.number) + '_' + box.mnemonic), Text,
                          box.size, Nullable});
    fields.push_back({"PN14_AKT", SmallInt, 0, Nullable});
    fields.push_back({"PN14_USR", Text, 20, Nullable});
    return fields;
}

// The amounts of the partner balance work tables (T901, T902).
const std::vector<FieldEntry> kBalanceAmounts = {
    {"_DUG", Currency, 0, Nullable},   {"_POT", Currency, 0, Nullable},
    {"_SDUG", Currency, 0, Nullable},  {"_SPOT", Currency, 0, Nullable},
    {"_DDUG", Currency, 0, Nullable},  {"_DPOT", Currency, 0, Nullable},
    {"_SDDUG", Currency, 0, Nullable}, {"_SDPOT", Currency, 0, Nullable},
};

// The goods-movement work tables share their head and differ in the names of the five
// price fields (amount, ratio, amount, ratio, amount).
TableDefinition goodsMovement(const char *code, const char *base,
                              std::initializer_list<const char *> prices)
{
    std::vector<FieldEntry> fields;
    // The endings take the base as their prefix in the same way as the compensation lines, so a
    // field added here reaches T903 and T904 alike. Only the partner is required.
    appendRepeated(fields,
                   {{"_PAR", Text, 10, Required},
                    {"_ISP", Text, 20, Nullable},
                    {"_DAT", Date, 8, Nullable},
                    {"_ART", Text, 25, Nullable},
                    {"_NART", Text, 60, Nullable},
                    {"_KOL", Single, 0, Nullable}},
                   {base});
    // The row key goes in front once the prefixes are in place, as it must not carry one.
    fields.insert(fields.begin(), {"AUTOID", Integer, 0, Required});
    // Counts the price fields from 0; its parity alone decides their type.
    int position = 0;
    // Even positions become Currency and odd ones Single. For T903 that gives _BFC Currency, _SR
    // Single, _NFC Currency, _SZT Single and _NC Currency. The names are not looked at, so
    // swapping two neighbours in a call also swaps their types, and an extra name in the middle
    // shifts the type of all that follow.
    for (const char *price : prices)
        fields.push_back(
            {joined(base, price), position++ % 2 == 0 ? Currency : Single, 0, Nullable});
    // The shape sets the gate and leaves the naming rule at its default, so these tables are not
    // named per year. The index covers the partner alone, with both flags false.
    return makeTable(code, base, {.gate = TableGate::Ungated}, std::move(fields),
                     {{"1", joined(base, "_PAR"), false, false}});
}

} // namespace

// Every call builds all 18 definitions anew, and the caller owns the result. The entries are
// grouped by book and not sorted by code: TABLE883 and TABLE884 stand with the other
// compensations.
std::vector<TableDefinition> sideBookTableDefinitions()
{
    // Sets the naming rule and nothing else; the gate and the creation keep the defaults of
    // TableShape. A definition that also needs a special creation, such as OPZZ, spells out its
    // own shape and has to repeat the naming rule there.
    const TableShape perYear{.nameRule = TableNameRule::PerYear};
    std::vector<TableDefinition> list;

    // KPIO_DAT is a text of 8 characters, not a Date like the dates in the two blocks, so this
    // index orders it as text.
    list.push_back(makeTable("TABLE206", "KPIO", perYear, receivablesBookFields(),
                             {{"1", "KPIO_DAT", false, false}}));

    // The compensation header, identified by ISP and RBR. The line tables FDKM and FKKM repeat
    // these two fields with the same types and sizes, Text 3 and Integer 6; change them in all
    // three together, or a value that fits the header may not fit its lines.
    list.push_back(makeTable("TABLE215", "FZKM", perYear,
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"FZKM_ISP", Text, 3, Required},
                                 {"FZKM_RBR", Integer, 6, Required},
                                 {"FZKM_DAT", Date, 0, Required},
                                 {"FZKM_D_KON", Text, 8, Nullable},
                                 {"FZKM_D_PAR", Text, 10, Nullable},
                                 {"FZKM_D_NPAR", Text, 80, Nullable},
                                 {"FZKM_K_KON", Text, 8, Nullable},
                                 {"FZKM_K_PAR", Text, 10, Nullable},
                                 {"FZKM_K_NPAR", Text, 80, Nullable},
                                 {"FZKM_IKOM", Currency, 0, Nullable},
                                 {"FZKM_STA", SmallInt, 0, Nullable},
                                 {"FZKM_USR", Text, 20, Nullable},
                             },
                             {{"1", "FZKM_ISP+FZKM_RBR", true, true}}));
    // Both line tables come from one helper, so they cannot drift apart in fields or index; only
    // the code and the base are chosen here.
    list.push_back(compensationLines("TABLE216", "FDKM"));
    list.push_back(compensationLines("TABLE217", "FKKM"));

    // Unlike every other note of these books, the multilateral header's note is required.
    list.push_back(makeTable("TABLE883", "FZVK", perYear,
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"FZVK_ISP", Text, 3, Required},
                                 {"FZVK_RBR", Integer, 6, Required},
                                 {"FZVK_DAT", Date, 0, Required},
                                 {"FZVK_IKOM", Currency, 0, Nullable},
                                 {"FZVK_NAP", Text, 255, Required},
                                 {"FZVK_STA", SmallInt, 0, Nullable},
                                 {"FZVK_USR", Text, 20, Nullable},
                             },
                             {{"1", "FZVK_ISP+FZVK_RBR", true, true}}));
    // The lines of the multilateral compensation repeat the ISP and RBR of FZVK and add POZ. The
    // index stops at ISP and RBR, with both flags false, so it gathers all lines of one document
    // without setting their order by POZ.
    list.push_back(makeTable("TABLE884", "FPVK", perYear,
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"FPVK_ISP", Text, 3, Required},
                                 {"FPVK_RBR", Integer, 6, Required},
                                 {"FPVK_POZ", Integer, 6, Required},
                                 {"FPVK_PAR", Text, 10, Nullable},
                                 {"FPVK_NPAR", Text, 80, Nullable},
                                 {"FPVK_MPAR", Text, 80, Nullable},
                                 {"FPVK_TPAR", Text, 80, Nullable},
                                 {"FPVK_FPAR", Text, 80, Nullable},
                                 {"FPVK_EPAR", Text, 80, Nullable},
                                 {"FPVK_NAP", Text, 255, Nullable},
                                 {"FPVK_USR", Text, 20, Nullable},
                             },
                             {{"1", "FPVK_ISP+FPVK_RBR", false, false}}));

    // The header of an interest calculation. Its ISP and RBR return, with the same types and
    // sizes, in KPOK, KUOK and KOOK, so a change to either has to be made in all four. KZOK_MTXT
    // is the one Memo field among these tables; the other texts are Text fields with a fixed size.
    list.push_back(
        makeTable("TABLE225", "KZOK", perYear,
                  {
                      {"AUTOID", Integer, 0, Required},     {"KZOK_ISP", Text, 3, Required},
                      {"KZOK_RBR", Integer, 6, Required},   {"KZOK_DAT", Date, 0, Nullable},
                      {"KZOK_PARSTR", Text, 1, Nullable},   {"KZOK_KON", Text, 8, Nullable},
                      {"KZOK_PAR", Text, 10, Nullable},     {"KZOK_NPAR", Text, 80, Nullable},
                      {"KZOK_UPAR", Text, 80, Nullable},    {"KZOK_PPAR", Text, 20, Nullable},
                      {"KZOK_MPAR", Text, 40, Nullable},    {"KZOK_NSTR", Text, 80, Nullable},
                      {"KZOK_USTR", Text, 40, Nullable},    {"KZOK_PSTR", Text, 20, Nullable},
                      {"KZOK_MSTR", Text, 40, Nullable},    {"KZOK_DPO", Date, 0, Nullable},
                      {"KZOK_DKO", Date, 0, Nullable},      {"KZOK_XST", Integer, 0, Nullable},
                      {"KZOK_FST", Single, 0, Nullable},    {"KZOK_DDVO", Date, 0, Nullable},
                      {"KZOK_BDAN", Single, 0, Nullable},   {"KZOK_DPLA", Date, 0, Nullable},
                      {"KZOK_MPLA", Text, 20, Nullable},    {"KZOK_TXT", Text, 20, Nullable},
                      {"KZOK_MTXT", Memo, 800, Nullable},   {"KZOK_IKAM", Currency, 8, Nullable},
                      {"KZOK_IPDV", Currency, 8, Nullable}, {"KZOK_UNO", Integer, 0, Nullable},
                      {"KZOK_OBR", Integer, 0, Nullable},   {"KZOK_FIN", Integer, 0, Nullable},
                      {"KZOK_STA", SmallInt, 0, Nullable},  {"KZOK_USR", Text, 20, Nullable},
                  },
                  {{"1", "KZOK_ISP+KZOK_RBR", true, true}}));
    // One row per POZ under a KZOK header. POZ is required but stays out of the index, which leads
    // from a header to all of its rows.
    list.push_back(makeTable("TABLE226", "KPOK", perYear,
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"KPOK_ISP", Text, 3, Required},
                                 {"KPOK_RBR", Integer, 6, Required},
                                 {"KPOK_POZ", Integer, 6, Required},
                                 {"KPOK_KON", Text, 8, Nullable},
                                 {"KPOK_PAR", Text, 10, Nullable},
                                 {"KPOK_RAC", Text, 20, Nullable},
                                 {"KPOK_DDVO", Date, 0, Nullable},
                                 {"KPOK_DPLA", Date, 0, Nullable},
                                 {"KPOK_IRAC", Currency, 8, Nullable},
                                 {"KPOK_IPLA", Currency, 8, Nullable},
                                 {"KPOK_IKAM", Currency, 8, Nullable},
                                 {"KPOK_IPDV", Currency, 8, Nullable},
                                 {"KPOK_USR", Text, 20, Nullable},
                             },
                             {{"1", "KPOK_ISP+KPOK_RBR", false, false}}));
    // One level deeper than KPOK: the rows hang under an ISP, RBR and POZ, and BPL tells them
    // apart within it. That is why POZ belongs to this index while it is missing from the one
    // above.
    list.push_back(makeTable("TABLE227", "KUOK", perYear,
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"KUOK_ISP", Text, 3, Required},
                                 {"KUOK_RBR", Integer, 6, Required},
                                 {"KUOK_POZ", Integer, 6, Required},
                                 {"KUOK_BPL", Integer, 6, Required},
                                 {"KUOK_DPLA", Date, 0, Nullable},
                                 {"KUOK_IPLA", Currency, 8, Nullable},
                                 {"KUOK_USR", Text, 20, Nullable},
                             },
                             {{"1", "KUOK_ISP+KUOK_RBR+KUOK_POZ", false, false}}));
    // Also one level below KPOK, with BOK in the place of BPL and the same three-part index. It is
    // the one table of the four that has no USR field.
    list.push_back(makeTable("TABLE228", "KOOK", perYear,
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"KOOK_ISP", Text, 3, Required},
                                 {"KOOK_RBR", Integer, 6, Required},
                                 {"KOOK_POZ", Integer, 6, Required},
                                 {"KOOK_BOK", Integer, 6, Required},
                                 {"KOOK_IGLA", Currency, 8, Nullable},
                                 {"KOOK_IPLA", Currency, 8, Nullable},
                                 {"KOOK_PKRE", Date, 0, Nullable},
                                 {"KOOK_KKRE", Date, 0, Nullable},
                                 {"KOOK_BDAN", Single, 0, Nullable},
                                 {"KOOK_SKRE", Single, 0, Nullable},
                                 {"KOOK_KOEF", Single, 0, Nullable},
                                 {"KOOK_IKAM", Currency, 8, Nullable},
                             },
                             {{"1", "KOOK_ISP+KOOK_RBR+KOOK_POZ", false, false}}));

    // The seed is given by name, as text, so the compiler does not notice a mismatch; it must stay
    // equal to the name under which the seed is listed. OPZZ_RBR is a text of one character and
    // the whole of the index, which leaves no room for numbers of two digits.
    list.push_back(makeTable("TABLE881", "OPZZ",
                             {.nameRule = TableNameRule::PerYear,
                              .creation = TableCreation::SeededAfterCheck,
                              .seed = "SeedOpzFormPeriods"},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"OPZZ_RBR", Text, 1, Required},
                                 {"OPZZ_NAZ", Text, 40, Nullable},
                                 {"OPZZ_OPZUKRACSAPDV", Currency, 0, Nullable},
                                 {"OPZZ_OPZUKRACPDV", Currency, 0, Nullable},
                                 {"OPZZ_OBR", Integer, 0, Required},
                                 {"OPZZ_NAP", Text, 40, Nullable},
                                 {"OPZZ_STA", SmallInt, 0, Nullable},
                                 {"OPZZ_USR", Text, 20, Nullable},
                             },
                             {{"1", "OPZZ_RBR", true, true}}));
    // Buyer and invoice share one flat row: the KUPAC fields and the RACUN fields stand side by
    // side, so the buyer's data repeat on each of the buyer's invoices. OPZP_RBR has the type and
    // size of OPZZ_RBR. The index runs from the form to the buyer's number and then to the
    // invoice's number. Unlike OPZZ, this table names no seed.
    list.push_back(
        makeTable("TABLE882", "OPZP",
                  {.nameRule = TableNameRule::PerYear, .creation = TableCreation::CheckedAgain},
                  {
                      {"AUTOID", Integer, 0, Required},
                      {"OPZP_RBR", Text, 1, Required},
                      {"OPZP_KUPAC_REDBR", Single, 0, Nullable},
                      {"OPZP_KUPAC_SIFRA", Text, 10, Nullable},
                      {"OPZP_KUPAC_OZNPORBR", Single, 0, Nullable},
                      {"OPZP_KUPAC_PORBR", Text, 40, Nullable},
                      {"OPZP_KUPAC_NAZIV", Text, 160, Nullable},
                      {"OPZP_KUPAC_UKRACBEZPDV", Currency, 0, Nullable},
                      {"OPZP_KUPAC_UKRACPDV", Currency, 0, Nullable},
                      {"OPZP_KUPAC_UKRACSAPDV", Currency, 0, Nullable},
                      {"OPZP_KUPAC_UKPLACRAC", Currency, 0, Nullable},
                      {"OPZP_KUPAC_UKNEPLRAC", Currency, 0, Nullable},
                      {"OPZP_RACUN_REDBR", Single, 0, Nullable},
                      {"OPZP_RACUN_BRRAC", Text, 40, Nullable},
                      {"OPZP_RACUN_DATIZD", Date, 0, Nullable},
                      {"OPZP_RACUN_DATPLA", Date, 0, Nullable},
                      {"OPZP_RACUN_BRDANA", Single, 0, Nullable},
                      {"OPZP_RACUN_RACBEZPDV", Currency, 0, Nullable},
                      {"OPZP_RACUN_RACPDV", Currency, 0, Nullable},
                      {"OPZP_RACUN_RACSAPDV", Currency, 0, Nullable},
                      {"OPZP_RACUN_PLACRAC", Currency, 0, Nullable},
                      {"OPZP_RACUN_NEPLRAC", Currency, 0, Nullable},
                      {"OPZP_STA", SmallInt, 0, Nullable},
                      {"OPZP_USR", Text, 20, Nullable},
                  },
                  {{"1", "OPZP_RBR+OPZP_KUPAC_REDBR+OPZP_RACUN_REDBR", false, false}}));

    // The empty shape leaves every setting at its default, so payment orders lie in one table
    // under the base name and not in one per year. Here and in PN14 the index is on AUTOID itself;
    // the other tables are indexed by their own fields.
    list.push_back(
        makeTable("TABLE222", "PNZP", {}, paymentOrderFields(), {{"1", "AUTOID", true, true}}));
    // Same shape and index as PNZP, with the fields generated from the box list.
    list.push_back(makeTable("TABLE223", "PN14", {}, foreignPaymentOrderFields(),
                             {{"1", "AUTOID", true, true}}));

    // The work tables are made whatever the existence switch says.
    const TableShape ungated{.gate = TableGate::Ungated};
    {
        // The braces around each work table let both use the name fields and end its life right
        // after it has been moved from.
        std::vector<FieldEntry> fields = {{"AUTOID", Integer, 0, Required},
                                          {"T901_PAR", Text, 10, Required},
                                          {"T901_KON", Text, 8, Required},
                                          {"T901_NKON", Text, 120, Nullable}};
        // The eight shared amounts take the table's base, giving T901_DUG to T901_SDPOT and 12
        // fields in all. This has to come before the move below, after which the vector's content
        // can no longer be relied on.
        appendRepeated(fields, kBalanceAmounts, {"T901"});
        // A row stands for one partner and one KON; both flags are true, unlike those of T902.
        list.push_back(makeTable("TABLE901", "T901", ungated, std::move(fields),
                                 {{"1", "T901_PAR+T901_KON", true, true}}));
    }
    {
        // Goes one step finer than T901: a required RAC joins PAR and KON, and two dates are kept
        // with it.
        std::vector<FieldEntry> fields = {
            {"AUTOID", Integer, 0, Required}, {"T902_PAR", Text, 10, Required},
            {"T902_KON", Text, 8, Required},  {"T902_RAC", Text, 20, Required},
            {"T902_DVO", Date, 0, Nullable},  {"T902_VAL", Date, 0, Nullable},
        };
        appendRepeated(fields, kBalanceAmounts, {"T902"});
        // Added by hand after the amounts because T901 has no such field; in kBalanceAmounts it
        // would appear in both tables. T902 thus has 6 + 8 + 1 = 15 fields.
        fields.push_back({"T902_PRE", Single, 6, Nullable});
        // The index follows PAR, KON and RAC but has both flags false, so it serves to find rows
        // and does not limit them to one per combination.
        list.push_back(makeTable("TABLE902", "T902", ungated, std::move(fields),
                                 {{"1", "T902_PAR+T902_KON+T902_RAC", false, false}}));
    }
    // The five names must come in the order amount, ratio, amount, ratio, amount, because
    // goodsMovement takes the types from their places.
    list.push_back(goodsMovement("TABLE903", "T903", {"_BFC", "_SR", "_NFC", "_SZT", "_NC"}));
    // The same pattern with other names: _PCBP, _CBP and _CSP become Currency, _SR and _SP become
    // Single.
    list.push_back(goodsMovement("TABLE904", "T904", {"_PCBP", "_SR", "_CBP", "_SP", "_CSP"}));
    return list;
}

} // namespace zorvu::schema
