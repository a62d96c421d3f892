#pragma once

#include "sy_table_init.h"

#include <QString>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::schema {

// The built-in rows of the family's trade, point-of-sale, fixed-asset, scale, Intrastat and
// personal-data code lists. Each seed follows the seed convention (sy_table_init.h): it
// empties its table in the database given, adds its rows in their fixed order and returns
// true; a row that fails is left out.

// RISP: the 26 trade document kinds, system kinds, active, no user; the last seven (191 to
// 199) marked RISP_NOKUR 1. No table procedure runs it.
bool SeedTradeDocumentKinds(core::SyLibClsDataBase &db);
// DOBR: eight document kinds with empty templates of 12240 twips width, the header 2160
// high and the body and footer 1440. No table procedure runs it.
bool SeedDocumentKindSettings(core::SyLibClsDataBase &db);
// DGRU: eight sample article groups with their consumption-tax class, each stamped with
// the time of writing. Run only for a company that keeps consumption tax.
bool SeedArticleGroups(core::SyLibClsDataBase &db);
// TIPL: ten payment instruments of imports and exports, user "ADMIN".
bool SeedPaymentInstruments(core::SyLibClsDataBase &db);
// DKEY: the keys G01 to G40 of the point-of-sale screen, in four colour blocks of ten.
bool SeedPosKeys(core::SyLibClsDataBase &db);
// DLOK: the locations K (kitchen) and S (bar).
bool SeedPosLocations(core::SyLibClsDataBase &db);
// DPRS: one room, code "1".
bool SeedPosRooms(core::SyLibClsDataBase &db);
// TOSI: eleven fixed-asset document kinds, system kinds, active, no user.
bool SeedAssetDocumentKinds(core::SyLibClsDataBase &db);
// VAGADART: eight grains in kilograms under tax P13, through AddScaleGoodsRow.
bool SeedScaleGoods(core::SyLibClsDataBase &db);
// ISNOME: one heading of the goods nomenclature, through AddIntrastatNomenclatureRow.
bool SeedIntrastatNomenclature(core::SyLibClsDataBase &db);
// ISJMJE: the 29 Intrastat units of measure, through AddIntrastatUnitRow.
bool SeedIntrastatUnits(core::SyLibClsDataBase &db);
// GDPRKOOP: six categories of personal-data processing.
bool SeedGdprProcessingCategories(core::SyLibClsDataBase &db);

// The one-row procedures set only the fields they are given; every other field of the
// row stays null. False when the row was left out.
bool AddScaleGoodsRow(SeedTable &rs, const QString &code, const QString &name, const QString &unit,
                      const QString &taxCode, int grain);
bool AddIntrastatNomenclatureRow(SeedTable &rs, const QString &code, const QString &name,
                                 const QString &unit);
// The unit's texts are stored cut to their 250 characters and without trailing blanks, as
// every text is; a leading blank stays (" l alk. 100%").
bool AddIntrastatUnitRow(SeedTable &rs, const QString &code, const QString &shortName,
                         const QString &description);

// The twelve seeds by name.
SeedList tradeSeeds();

} // namespace zorvu::schema
