/*
 * Fills the built-in code lists of trade, the point of sale, fixed assets, the scale, Intrastat
 * and personal data. Each seed opens a SeedTable on one table, feeds it rows from a literal array,
 * a resource or values written in place, and returns true. Three of the lists go through an
 * Add...Row function that ties values to field names, so a single row added from elsewhere has the
 * same layout. tradeSeeds pairs every seed with its name. The seeds share nothing but the database
 * passed in, and none reads what another wrote.
 */
#include "tradeseeds.h"

#include <core/engine/tabledef.h>

namespace zorvu::schema {

using namespace Qt::Literals::StringLiterals;
using core::SyLibClsDataBase;

namespace {

// One limit for both texts of a unit, the short name and the description.
constexpr int kIntrastatTextWidth = 250;

// A code, a name and, for the lists that have one, a number (kind, class).
struct CodeRow
{
    const char *code;
    // Holds letters such as Š and Č, so it must be read with QString::fromUtf8; a Latin-1
    // conversion would garble them.
    const char *name; // UTF-8
    // Lists without a number leave it out of their braces and get 0; their seeds never write it.
    int number = 0;
};

// A key colour as the point of sale stores it: red + 256 × green + 65536 × blue.
int keyColour(int red, int green, int blue)
{
    // Each part must lie in 0 to 255, or it carries into the next colour. For 179, 179, 255 the
    // sum is 179 + 45824 + 16711680 = 16757683; the largest, 16777215, still fits an int.
    return red + 256 * green + 65536 * blue;
}

} // namespace

bool SeedTradeDocumentKinds(SyLibClsDataBase &db)
{
    SeedTable rs(db, u"RISP"_s);
    // The six fields are taken by position, so the column order of the resource is part of the
    // contract: code, name, then four numbers. toInt gives 0 for text that is not a number,
    // without any error here. RISP_AKT 0 is what marks a kind as active.
    for (const QStringList &row : seedResourceRows(u":/trade/RISP.tsv"_s, 6))
        rs.addRow({{u"RISP_SIF"_s, row.at(0)},
                   {u"RISP_NAZ"_s, row.at(1)},
                   {u"RISP_VRS"_s, row.at(2).toInt()},
                   {u"RISP_TIP"_s, row.at(3).toInt()},
                   {u"RISP_PAR"_s, row.at(4).toInt()},
                   {u"RISP_NOKUR"_s, row.at(5).toInt()},
                   {u"RISP_AKT"_s, 0},
                   {u"RISP_SYS"_s, 1},
                   {u"RISP_USR"_s, u""_s}},
                  true);
    return true;
}

bool SeedDocumentKindSettings(SyLibClsDataBase &db)
{
    static const CodeRow kinds[] = {
        {"KAL", "Kalkulacije"},  {"ZPC", "Zapisnik o promjeni cijena"},
        {"RAC", "Račun"},        {"PRE", "Prezaduzenje"},
        {"PON", "Ponuda"},       {"PRN", "Predračun"},
        {"NAR", "Narudžbenica"}, {"RNL", "Radni nalog"},
    };
    // At 1440 twips to the inch this is 8.5 inches, shared by header, body and footer; the heights
    // below come to 1.5 inches for the header and 1 inch for the other two.
    constexpr int width = 12240;
    SeedTable rs(db, u"DOBR"_s);
    for (const auto &k : kinds)
        rs.addRow({{u"DOBR_SIF"_s, QString::fromUtf8(k.code)},
                   {u"DOBR_NAZ"_s, QString::fromUtf8(k.name)},
                   {u"DOBR_TIP"_s, 0},
                   {u"DOBR_HRTF"_s, u""_s},
                   {u"DOBR_BRTF"_s, u""_s},
                   {u"DOBR_FRTF"_s, u""_s},
                   {u"DOBR_HRTFW"_s, width},
                   {u"DOBR_HRTFH"_s, 2160},
                   {u"DOBR_BRTFW"_s, width},
                   {u"DOBR_BRTFH"_s, 1440},
                   {u"DOBR_FRTFW"_s, width},
                   {u"DOBR_FRTFH"_s, 1440},
                   {u"DOBR_DEFJED"_s, u""_s},
                   {u"DOBR_DEFISP"_s, u""_s},
                   {u"DOBR_DEFAPRE"_s, 0},
                   {u"DOBR_DEFIJED"_s, u""_s},
                   {u"DOBR_DEFIISP"_s, u""_s},
                   {u"DOBR_DEFUJED"_s, u""_s},
                   {u"DOBR_DEFUISP"_s, u""_s},
                   {u"DOBR_USR"_s, u""_s}},
                  true);
    return true;
}

bool SeedArticleGroups(SyLibClsDataBase &db)
{
    // The class does not follow the order of the codes: 500 has class 6 and 600 has class 5, and
    // 500, 800 and 900 share class 6. A class therefore does not identify a group.
    static const CodeRow groups[] = {
        {"100", "VINA", 1},         {"200", "ŽESTOKA PIĆA", 2},
        {"300", "PIVO", 3},         {"400", "BEZALKOHOLNA PIĆA", 4},
        {"500", "TOPLI NAPICI", 6}, {"600", "CIGARETE", 5},
        {"800", "HRANA", 6},        {"900", "MATERIJAL", 6},
    };
    SeedTable rs(db, u"DGRU"_s);
    for (const auto &g : groups)
        rs.addRow({{u"DGRU_SIF"_s, QString::fromUtf8(g.code)},
                   {u"DGRU_NAZ"_s, QString::fromUtf8(g.name)},
                   {u"DGRU_KLA"_s, g.number}},
                  true);
    return true;
}

bool SeedPaymentInstruments(SyLibClsDataBase &db)
{
    // 20 to 24 are the returns of 10 to 14.
    static const CodeRow instruments[] = {
        {"10", "Doznaka"},
        {"11", "Ček"},
        {"12", "Incaso dokumenta"},
        {"13", "Strana gotovina"},
        {"14", "Gotovina u kunama"},
        {"20", "Povrat doznake"},
        {"21", "Povrat čeka"},
        {"22", "Povrat incaso dokumenta"},
        {"23", "povrat strane gotovine"},
        {"24", "Povrat gotovine u kunama"},
    };
    SeedTable rs(db, u"TIPL"_s);
    // Codes are stored as text, and the unset number of each row stays unused.
    for (const auto &i : instruments)
        rs.addRow({{u"TIPL_SIF"_s, QString::fromUtf8(i.code)},
                   {u"TIPL_NAZ"_s, QString::fromUtf8(i.name)},
                   {u"TIPL_USR"_s, u"ADMIN"_s}},
                  true);
    return true;
}

bool SeedPosKeys(SyLibClsDataBase &db)
{
    constexpr int keysPerBlock = 10;
    struct Rgb
    {
        int red, green, blue;
    };
    static const Rgb blocks[] = {
        {179, 179, 255}, {179, 255, 179}, {255, 255, 179}, {255, 179, 179}};
    SeedTable rs(db, u"DKEY"_s);
    // Counts on across the blocks instead of restarting in each, which keeps the key codes unique.
    int key = 0;
    // The increment comes before the number is formatted, so the first key is G01, padded to two
    // digits. The first block covers G01 to G10 and the last G31 to G40. The padding does not cut:
    // a hundredth key would become G100, one character longer than the rest.
    for (const auto &b : blocks)
        for (int i = 0; i < keysPerBlock; ++i)
            rs.addRow({{u"DKEY_SIF"_s, u'G' + QString::number(++key).rightJustified(2, u'0')},
                       {u"DKEY_BCK"_s, keyColour(b.red, b.green, b.blue)}},
                      true);
    return true;
}

bool SeedPosLocations(SyLibClsDataBase &db)
{
    SeedTable rs(db, u"DLOK"_s);
    // The temporary list lives until the loop ends, so referring to its rows is sound.
    for (const CodeRow &l : {CodeRow{"K", "Kuhinja"}, CodeRow{"S", "Šank"}})
        rs.addRow({{u"DLOK_SIF"_s, QString::fromUtf8(l.code)},
                   {u"DLOK_NAZ"_s, QString::fromUtf8(l.name)}},
                  true);
    return true;
}

bool SeedPosRooms(SyLibClsDataBase &db)
{
    SeedTable rs(db, u"DPRS"_s);
    rs.addRow({{u"DPRS_SIF"_s, u"1"_s}, {u"DPRS_NAZ"_s, u"Prostor"_s}, {u"DPRS_USR"_s, u"ADMIN"_s}},
              true);
    return true;
}

bool SeedAssetDocumentKinds(SyLibClsDataBase &db)
{
    // The number groups kinds and is not unique: POA, GOA and KOA share 191, POR and GOR share
    // 192. Only the code tells them apart.
    static const CodeRow kinds[] = {
        {"PS", "Početno stanje", 110},
        {"UFA", "Nabava", 111},
        {"IV", "Višak", 112},
        {"IFA", "Prodaja", 121},
        {"IM", "Manjak", 122},
        {"ZAP", "Otuđenje/Prodaja/Manjak", 123},
        {"POA", "Privremeni obračun amortizacije", 191},
        {"GOA", "Godišnji obračun amortizacije", 191},
        {"KOA", "Konačni obračun obračun amortizacije", 191},
        {"POR", "Privremeni obračun revalorizacije", 192},
        {"GOR", "Godišnji obračun revalorizacije", 192},
    };
    SeedTable rs(db, u"TOSI"_s);
    for (const auto &k : kinds)
        rs.addRow({{u"TOSI_SIF"_s, QString::fromUtf8(k.code)},
                   {u"TOSI_NAZ"_s, QString::fromUtf8(k.name)},
                   {u"TOSI_VRS"_s, k.number},
                   {u"TOSI_SYS"_s, 1},
                   {u"TOSI_AKT"_s, 0},
                   {u"TOSI_USR"_s, u""_s}},
                  true);
    return true;
}

// Adds to a table the caller has already opened, so several calls can fill one SeedTable. Unlike
// the seeds that build their rows themselves, the Add...Row functions pass false as the last
// argument of addRow.
bool AddScaleGoodsRow(SeedTable &rs, const QString &code, const QString &name, const QString &unit,
                      const QString &taxCode, int grain)
{
    return rs.addRow({{u"VAGADART_SIF"_s, code},
                      {u"VAGADART_NAZ"_s, name},
                      {u"VAGADART_JM"_s, unit},
                      {u"VAGADART_POR"_s, taxCode},
                      {u"VAGADART_ZITO"_s, grain}},
                     false);
}

bool SeedScaleGoods(SyLibClsDataBase &db)
{
    static const CodeRow goods[] = {
        {"1", "Kukuruz vlažni"}, {"2", "Kukuruz suhi"}, {"3", "Soja"},      {"4", "Uljana repica"},
        {"5", "Pšenica"},        {"6", "Tritikal"},     {"7", "Suncokret"}, {"8", "Ječam"},
    };
    SeedTable rs(db, u"VAGADART"_s);
    // Unit, tax code and grain flag are the same for all eight goods, so they are given here and
    // not in the array. The result of each call is dropped, which lets the loop go on after a row
    // that fails.
    for (const auto &g : goods)
        AddScaleGoodsRow(rs, QString::fromUtf8(g.code), QString::fromUtf8(g.name), u"KG"_s,
                         u"P13"_s, 1);
    return true;
}

bool AddIntrastatNomenclatureRow(SeedTable &rs, const QString &code, const QString &name,
                                 const QString &unit)
{
    return rs.addRow({{u"ISNOME_SIF"_s, code}, {u"ISNOME_NAZ"_s, name}, {u"ISNOME_JM"_s, unit}},
                     false);
}

bool SeedIntrastatNomenclature(SyLibClsDataBase &db)
{
    SeedTable rs(db, u"ISNOME"_s);
    // The code has to stay text: as a number, 01012100 would lose its leading zero.
    AddIntrastatNomenclatureRow(rs, u"01012100"_s, u"Čistokrvni rasplodni konji"_s, u"11"_s);
    return true;
}

bool AddIntrastatUnitRow(SeedTable &rs, const QString &code, const QString &shortName,
                         const QString &description)
{
    // Only the two texts are bounded; the code goes in exactly as given.
    return rs.addRow({{u"ISJMJE_SIF"_s, code},
                      {u"ISJMJE_NAZ"_s, core::boundKey(shortName, kIntrastatTextWidth)},
                      {u"ISJMJE_TXT"_s, core::boundKey(description, kIntrastatTextWidth)}},
                     false);
}

bool SeedIntrastatUnits(SyLibClsDataBase &db)
{
    SeedTable rs(db, u"ISJMJE"_s);
    // Rows are passed on in the order code, short name, description, so the resource must keep its
    // three columns in that order.
    for (const QStringList &row : seedResourceRows(u":/trade/ISJMJE.tsv"_s, 3))
        AddIntrastatUnitRow(rs, row.at(0), row.at(1), row.at(2));
    return true;
}

bool SeedGdprProcessingCategories(SyLibClsDataBase &db)
{
    // The codes repeat: KSO and KP each stand for two names, so a row is told apart by code and
    // name together, and a lookup by code alone can find two.
    static const CodeRow categories[] = {
        {"KSO", "Obračun plaća"},          {"KSO", "Radni odnos"},          {"KI", "Zaposlenici"},
        {"KOP", "Podaci o zaposlenicima"}, {"KP", "Tijela državne uprave"}, {"KP", "Javna uprava"},
    };
    SeedTable rs(db, u"GDPRKOOP"_s);
    for (const auto &c : categories)
        rs.addRow({{u"GDPRKOOP_TIP"_s, QString::fromUtf8(c.code)},
                   {u"GDPRKOOP_NAZ"_s, QString::fromUtf8(c.name)}},
                  true);
    return true;
}

SeedList tradeSeeds()
{
    // Each name is spelled like its function, and a new seed has to be entered here to be found by
    // name. The Add...Row functions are not listed, since they need an open SeedTable and row
    // values where a seed needs just the database.
    return {
        {u"SeedTradeDocumentKinds"_s, fixedTableSeed(SeedTradeDocumentKinds)},
        {u"SeedDocumentKindSettings"_s, fixedTableSeed(SeedDocumentKindSettings)},
        {u"SeedArticleGroups"_s, fixedTableSeed(SeedArticleGroups)},
        {u"SeedPaymentInstruments"_s, fixedTableSeed(SeedPaymentInstruments)},
        {u"SeedPosKeys"_s, fixedTableSeed(SeedPosKeys)},
        {u"SeedPosLocations"_s, fixedTableSeed(SeedPosLocations)},
        {u"SeedPosRooms"_s, fixedTableSeed(SeedPosRooms)},
        {u"SeedAssetDocumentKinds"_s, fixedTableSeed(SeedAssetDocumentKinds)},
        {u"SeedScaleGoods"_s, fixedTableSeed(SeedScaleGoods)},
        {u"SeedIntrastatNomenclature"_s, fixedTableSeed(SeedIntrastatNomenclature)},
        {u"SeedIntrastatUnits"_s, fixedTableSeed(SeedIntrastatUnits)},
        {u"SeedGdprProcessingCategories"_s, fixedTableSeed(SeedGdprProcessingCategories)},
    };
}

} // namespace zorvu::schema
