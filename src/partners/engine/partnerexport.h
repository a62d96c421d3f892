#pragma once

#include <core/engine/result.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace zorvu::core {
class Recordset;
}

namespace zorvu::partners {

// One column a partner export may carry: its row caption and check box, the work-set
// column (type code and width) and the PART field it comes from.
struct PartnerExportColumn
{
    const char16_t *caption;
    const char16_t *checkBox;
    const char16_t *column;
    int type;
    int width;
    bool onByDefault;
};

// What an export is: its name for the generic export, its columns in their fixed order, the
// filter box with its caption and the PART flag it asks for, and the columns of the file's
// receiver that are secrets handed over to it alone.
struct PartnerExportKind
{
    const char16_t *exportName;
    std::vector<PartnerExportColumn> columns;
    const char16_t *filterCaption;
    const char16_t *filterBox;
    const char16_t *filterField;
    QStringList allowedSecrets;
};

// "PARTERACUN": ten columns for the e-invoice service, partners marked PART_ERACUN.
const PartnerExportKind &EInvoiceExport();
// "PARTWEB": thirteen columns for the web shop (its login and password among them), partners
// marked PART_WEB; the password column goes into this file alone.
const PartnerExportKind &WebShopExport();

// The stored column choice of the web export: "1" or "0" per position, always as many
// characters as there are columns.
QString ExportColumnFlags(const std::vector<bool> &checked);
// The choice a stored text gives: a position counts as chosen when its character is "1"; a
// missing character counts as not chosen.
std::vector<bool> ParseExportColumnFlags(const QString &flags, int count);

// Builds the work set of the chosen columns in memory from a copy of the partner list (the
// list's current row does not move): one row per partner in the list's order, with only the
// partners whose filter flag is 1 when `filtered`. A value longer than its work-set column is
// cut to its width; the web export's tax number falls back to the OIB. `progress` hears the
// share done (0-100). Fails when the work set cannot be made.
core::Status BuildPartnerWorkSet(core::Recordset &workSet, const core::Recordset &partners,
                                 const PartnerExportKind &kind, const std::vector<bool> &checked,
                                 bool filtered, const std::function<void(int)> &progress = {});

} // namespace zorvu::partners
