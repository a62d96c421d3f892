#pragma once

#include <core/engine/result.h>

#include <QString>

#include <memory>

namespace zorvu::core {
class Recordset;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::trade {

// A copy of a document's lines ("OTP" delivery note, "PRO" sales invoice, "PIS" auxiliary
// document: the columns of POTP, PPRO or PPIS) in a new in-memory set with the goods group of
// each article (PPOZ_DGSA_SIF, PPOZ_DGSA_NAZ from DART_SN and DGSA). Lines of one group with
// equal rate and prices (_STP, _PCBP, _CBP, _CSP) become their first line, carrying the
// summed packages, quantity and amounts and the group's name; the lines are renumbered from 1
// (_POZ). The caller's set is not changed or moved. Another family, or a failed read, is a
// failure and gives no set.
core::Result<std::unique_ptr<core::Recordset>> GroupLinesByGoodsGroup(core::SyLibClsDataBase &db,
                                                                      const QString &family,
                                                                      const core::Recordset &lines);

} // namespace zorvu::trade
