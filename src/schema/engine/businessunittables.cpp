/*
 * Describes the tables for business units, cash registers and three smaller code lists. The two
 * wide tables get their columns from businessUnitFields and cashRegisterFields, which mix literal
 * lists with helpers for groups that repeat: working hours, transfer settings, devices and
 * numbered texts. The calls run in column order, so a helper's place between two lists fixes where
 * its columns stand. businessUnitTableDefinitions wraps the results with makeTable and also names
 * the password columns of the business units as secret.
 */
#include "businessunittables.h"

#include "definitionbuilder.h"

#include <QByteArray>

namespace zorvu::schema {

using namespace defs;

namespace {

// Working hours for fiscalization: for each weekday and public holidays a from (OD) and a
// to (DO) time as text of 5, the first interval without suffix, the second with "2"
// (PJED_FISRVRPONOD ... PJED_FISRVRBLADO, PJED_FISRVRPONOD2 ... PJED_FISRVRBLADO2).
void appendWorkingHours(std::vector<FieldEntry> &fields)
{
    // The interval is the outermost loop, so the 16 columns of the first interval come before the
    // 16 of the second: 2 intervals x 8 days x 2 ends = 32 columns. A name is put together as day,
    // end, interval, for example PJED_FISRVRSRIDO2 for the end of the second interval on SRI.
    for (const char *interval : {"", "2"})
        for (const char *day : {"PON", "UTO", "SRI", "CET", "PET", "SUB", "NED", "BLA"})
            for (const char *end : {"OD", "DO"})
                fields.push_back({madeName(QByteArray("PJED_FISRVR") + day + end + interval), Text,
                                  5, Nullable});
}

// The columns come in four pieces: 23 listed here, 32 for the working hours, 10 for the transfers
// (5 settings under 2 prefixes) and 13 at the end, 78 in all. PJED_SIF is 4 characters long, as is
// DPOS_JED, which refers to it from the cash registers.
std::vector<FieldEntry> businessUnitFields()
{
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},          {"PJED_SIF", Text, 4, Required},
        {"PJED_NAZ", Text, 40, Nullable},          {"PJED_TIP", SmallInt, 0, Nullable},
        {"PJED_ULI", Text, 100, Nullable},         {"PJED_KBR", Text, 4, Nullable},
        {"PJED_KBRADD", Text, 4, Nullable},        {"PJED_DRZ", Text, 3, Nullable},
        {"PJED_PTT", Text, 12, Nullable},          {"PJED_MJE", Text, 35, Nullable},
        {"PJED_OPC", Text, 35, Nullable},          {"PJED_RVR", Text, 200, Nullable},
        {"PJED_RVRDPP", Date, 0, Nullable},        {"PJED_APC", SmallInt, 0, Nullable},
        {"PJED_MNV", SmallInt, 0, Nullable},       {"PJED_ONV", Date, 0, Nullable},
        {"PJED_ONV2", Text, 80, Nullable},         {"PJED_NIC", SmallInt, 0, Nullable},
        {"PJED_IDC", SmallInt, 0, Nullable},       {"PJED_FISDEF", SmallInt, 0, Nullable},
        {"PJED_FISOPP", Text, 6, Nullable},        {"PJED_FISRVRDEF", SmallInt, 0, Nullable},
        {"PJED_FISRVRTIP", SmallInt, 0, Nullable},
    };
    // Placed right after PJED_FISRVRDEF and PJED_FISRVRTIP so that the columns that begin with
    // PJED_FISRVR stay together.
    appendWorkingHours(fields);
    // Two like groups of transfer settings: upload and download.
    appendRepeated(fields,
                   {{"DEF", SmallInt, 0, Nullable},
                    {"HOSTNAME", Text, 80, Nullable},
                    {"USERNAME", Text, 20, Nullable},
                    {"PASSWORD", Text, 20, Nullable},
                    {"REMOTEFOLDER", Text, 80, Nullable}},
                   {"PJED_FTP_UL_", "PJED_FTP_DL_"});
    // The rest of the columns once each, after both transfer groups. Only AUTOID and PJED_SIF
    // among the literal columns of this table are required; these may all be null.
    append(fields, {
                       {"PJED_ERACUN", SmallInt, 0, Nullable},
                       {"PJED_ERACUNSIF", Text, 20, Nullable},
                       {"PJED_DEFAULT", SmallInt, 0, Nullable},
                       {"PJED_POTPISNIK", Text, 40, Nullable},
                       {"PJED_ONVTRID", SmallInt, 0, Nullable},
                       {"PJED_LOGJED", SmallInt, 0, Nullable},
                       {"PJED_WEB", SmallInt, 0, Nullable},
                       {"PJED_OTPAD", SmallInt, 0, Nullable},
                       {"PJED_OTPAD_IDLOK", SmallInt, 0, Nullable},
                       {"PJED_OTPAD_OZNLOK", Text, 3, Nullable},
                       {"PJED_AKT", SmallInt, 0, Nullable},
                       {"PJED_USR", Text, 20, Nullable},
                       {"PJED_TIMESTAMP", Text, 20, Nullable},
                   });
    return fields;
}

// A device of the register: a switch "_ON" and its device name "_LDN" (text 80).
void appendDevices(std::vector<FieldEntry> &fields, std::initializer_list<const char *> devices)
{
    // The device names come with their table prefix, so DPOS_EPRI gives DPOS_EPRI_ON and then
    // DPOS_EPRI_LDN. Both may be null, so a device can be without a switch value or a name.
    for (const char *device : devices) {
        fields.push_back({joined(device, "_ON"), SmallInt, 0, Nullable});
        fields.push_back({joined(device, "_LDN"), Text, 80, Nullable});
    }
}

// The order of the calls matters here more than elsewhere, since appendDevices is called three
// times, each time between other columns. In all it adds 8 + 1 + 3 = 12 devices, which makes 24
// columns.
std::vector<FieldEntry> cashRegisterFields()
{
    // DPOS_JED and DPOS_SIF are the two parts of the key and are both required; the same register
    // code may therefore occur in several business units.
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},
        {"DPOS_JED", Text, 4, Required},
        {"DPOS_SIF", Text, 3, Required},
        {"DPOS_NAZ", Text, 40, Nullable},
    };
    appendDevices(fields, {"DPOS_EPRI", "DPOS_WPRI", "DPOS_OPRI", "DPOS_OLAD", "DPOS_ODIS",
                           "DPOS_OMSR", "DPOS_OPIN", "DPOS_OSCA"});
    // The two memo columns DPOS_LAS_HRTF and DPOS_LAS_FRTF are each followed by two numbers of
    // their own, with W and H at the end of the name. The columns that begin with DPOS_LAS_ and
    // DPOS_GEN_ are separate sets, even where the endings are alike.
    append(fields, {
                       {"DPOS_PRI", Text, 80, Nullable},
                       {"DPOS_IPRI", SmallInt, 0, Nullable},
                       {"DPOS_IEKR", SmallInt, 0, Nullable},
                       {"DPOS_LAS_TR", SmallInt, 0, Nullable},
                       {"DPOS_LAS_HRTF", Memo, 800, Nullable},
                       {"DPOS_LAS_HRTFW", Single, 0, Nullable},
                       {"DPOS_LAS_HRTFH", Single, 0, Nullable},
                       {"DPOS_LAS_FRTF", Memo, 800, Nullable},
                       {"DPOS_LAS_FRTFW", Single, 0, Nullable},
                       {"DPOS_LAS_FRTFH", Single, 0, Nullable},
                       {"DPOS_LAS_SSTR", Single, 0, Nullable},
                       {"DPOS_LAS_VSTR", Single, 0, Nullable},
                       {"DPOS_LAS_TMAR", Single, 0, Nullable},
                       {"DPOS_LAS_LMAR", Single, 0, Nullable},
                       {"DPOS_LAS_RMAR", Single, 0, Nullable},
                       {"DPOS_LAS_BMAR", Single, 0, Nullable},
                       {"DPOS_LAS_UOKO", SmallInt, 0, Nullable},
                       {"DPOS_LAS_UVOD", SmallInt, 0, Nullable},
                       {"DPOS_LAS_BRKOPIJA", Integer, 0, Nullable},
                       {"DPOS_LAS_FONTNAME", Text, 80, Nullable},
                       {"DPOS_LAS_FONTSIZE", Single, 0, Nullable},
                       {"DPOS_LAS_QRCODEW", Single, 0, Nullable},
                       {"DPOS_LAS_QRCODEH", Single, 0, Nullable},
                       {"DPOS_LAS_QRCODEP", Text, 1, Nullable},
                       {"DPOS_LAS_QRCODES", SmallInt, 0, Nullable},
                       {"DPOS_GEN_TR", SmallInt, 0, Nullable},
                   });
    // Six and then four numbered texts of 40, placed between DPOS_GEN_TR and DPOS_GEN_FF.
    appendNumbered(fields, "DPOS_GEN_ZR", 6, 1, Text, 40);
    appendNumbered(fields, "DPOS_GEN_PR", 4, 1, Text, 40);
    append(fields, {
                       {"DPOS_GEN_FF", Single, 0, Nullable},
                       {"DPOS_GEN_AMOD", SmallInt, 0, Nullable},
                       {"DPOS_GEN_CHR", Single, 0, Nullable},
                       {"DPOS_GEN_RLC", Single, 0, Nullable},
                       {"DPOS_GEN_PLS", Single, 0, Nullable},
                       {"DPOS_GEN_CP", SmallInt, 0, Nullable},
                   });
    // Eleven texts of 40.
    for (const char *name : {"DPOS_GEN_BPJ", "DPOS_GEN_EPJ", "DPOS_GEN_PSZ", "DPOS_GEN_PFF",
                             "DPOS_GEN_10C", "DPOS_GEN_12C", "DPOS_GEN_17C", "DPOS_GEN_BON",
                             "DPOS_GEN_BOF", "DPOS_GEN_REZ", "DPOS_GEN_LAD"})
        fields.push_back({name, Text, 40, Nullable});
    // DPOS_BRKOPIJA has no DPOS_GEN_ in its name and is a different column from DPOS_LAS_BRKOPIJA.
    // The four QRCODE columns repeat the types of their DPOS_LAS_ counterparts, so a change of
    // type concerns both sets.
    append(fields, {
                       {"DPOS_BRKOPIJA", Integer, 0, Nullable},
                       {"DPOS_GEN_REZP", SmallInt, 0, Nullable},
                       {"DPOS_GEN_BARCODE", SmallInt, 0, Nullable},
                       {"DPOS_GEN_QRCODEW", Single, 0, Nullable},
                       {"DPOS_GEN_QRCODEH", Single, 0, Nullable},
                       {"DPOS_GEN_QRCODEP", Text, 1, Nullable},
                       {"DPOS_GEN_QRCODES", SmallInt, 0, Nullable},
                   });
    // One device on its own, so that its switch and name stand directly before its port, speed and
    // other settings in the next list.
    appendDevices(fields, {"DPOS_FPRI"});
    append(fields, {
                       {"DPOS_FPRI_PORT", Text, 6, Nullable},
                       {"DPOS_FPRI_BAUD", Text, 6, Nullable},
                       {"DPOS_FPRI_CMD", SmallInt, 0, Nullable},
                       {"DPOS_FPRI_IOSA", Text, 20, Nullable},
                   });
    // Three more devices, 6 columns, added after the settings of DPOS_FPRI and not with the first
    // eight.
    appendDevices(fields, {"DPOS_EKUH", "DPOS_OKUH", "DPOS_WKUH"});
    // DPOS_FALT_ON is written out because appendDevices would also add a DPOS_FALT_LDN, which this
    // table does not have.
    append(fields, {
                       {"DPOS_FALT_ON", SmallInt, 0, Nullable},
                       {"DPOS_FALT_JED", Text, 4, Nullable},
                       {"DPOS_FALT_SIF", Text, 4, Nullable},
                       {"DPOS_FALT_CONP", SmallInt, 0, Nullable},
                       {"DPOS_FALT_USFA", SmallInt, 0, Nullable},
                       {"DPOS_DPS", Currency, 0, Nullable},
                       {"DPOS_UPOZ", SmallInt, 0, Nullable},
                       {"DPOS_MAXGOTALL", Currency, 0, Nullable},
                       {"DPOS_MAXGOTB2B", Currency, 0, Nullable},
                       {"DPOS_ZBPPG", SmallInt, 0, Nullable},
                       {"DPOS_ZBPPA", SmallInt, 0, Nullable},
                       {"DPOS_MONRI_IND", SmallInt, 0, Nullable},
                       {"DPOS_MONRI_TCPIP", Text, 20, Nullable},
                       {"DPOS_MONRI_TCPPORT", Text, 20, Nullable},
                       {"DPOS_MONRI_NAME", Text, 20, Nullable},
                       {"DPOS_MONRI_RWC", Text, 1, Nullable},
                       {"DPOS_AKT", SmallInt, 0, Nullable},
                       {"DPOS_USR", Text, 20, Nullable},
                   });
    return fields;
}

} // namespace

std::vector<TableDefinition> businessUnitTableDefinitions()
{
    std::vector<TableDefinition> list;

    // Held in a variable, unlike the other tables, because secretFields has to be filled in before
    // the definition goes into the list.
    TableDefinition units =
        makeTable("TABLE104", "PJED", {}, businessUnitFields(), {{"1", "PJED_SIF", true, true}});
    // These names must match what appendRepeated makes in businessUnitFields: the prefix
    // PJED_FTP_UL_ or PJED_FTP_DL_ followed by PASSWORD. They are plain text that the compiler
    // cannot compare, so a renamed column or a third transfer group has to be entered here as
    // well.
    units.secretFields = {QStringLiteral("PJED_FTP_UL_PASSWORD"),
                          QStringLiteral("PJED_FTP_DL_PASSWORD")};
    list.push_back(std::move(units));

    // The address columns are like those of the business units but shorter: OJED_PTT has 5
    // characters where PJED_PTT has 12, and OJED_MJE 30 where PJED_MJE has 35. A value copied from
    // one to the other may not fit.
    list.push_back(makeTable("TABLE179", "OJED", {},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"OJED_SIF", Text, 10, Required},
                                 {"OJED_NAZ", Text, 40, Nullable},
                                 {"OJED_ULI", Text, 30, Nullable},
                                 {"OJED_DRZ", Text, 3, Nullable},
                                 {"OJED_PTT", Text, 5, Nullable},
                                 {"OJED_MJE", Text, 30, Nullable},
                                 {"OJED_AKT", SmallInt, 0, Nullable},
                                 {"OJED_USR", Text, 20, Nullable},
                                 {"OJED_TIMESTAMP", Text, 20, Nullable},
                             },
                             {{"1", "OJED_SIF", true, true}}));

    // SLOG_SEL, the last column, does not carry the prefix KOME_, so code that finds this table's
    // columns by their prefix would miss it, as it would AUTOID.
    list.push_back(makeTable("TABLE105", "KOME", {},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"KOME_SIF", Text, 4, Required},
                                 {"KOME_NAZ", Text, 40, Nullable},
                                 {"KOME_ULI", Text, 40, Nullable},
                                 {"KOME_DRZ", Text, 3, Nullable},
                                 {"KOME_PTT", Text, 5, Nullable},
                                 {"KOME_MJE", Text, 40, Nullable},
                                 {"KOME_TEL", Text, 40, Nullable},
                                 {"KOME_FAX", Text, 40, Nullable},
                                 {"KOME_EMA", Text, 40, Nullable},
                                 {"KOME_SAP", Text, 4, Nullable},
                                 {"KOME_XLSAK", Text, 255, Nullable},
                                 {"KOME_AKT", SmallInt, 0, Nullable},
                                 {"KOME_USR", Text, 20, Nullable},
                                 {"KOME_TIMESTAMP", Text, 20, Nullable},
                                 {"SLOG_SEL", SmallInt, 0, Nullable},
                             },
                             {{"1", "KOME_SIF", true, true}}));

    // The code has 10 characters and is the whole key. Both dates may be null. Unlike the two
    // tables before it, this one has no timestamp column.
    list.push_back(makeTable("TABLE106", "MJTR", {},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"MJTR_SIF", Text, 10, Required},
                                 {"MJTR_NAZ", Text, 120, Nullable},
                                 {"MJTR_GRU", Text, 20, Nullable},
                                 {"MJTR_DATOTV", Date, 0, Nullable},
                                 {"MJTR_DATZAT", Date, 0, Nullable},
                                 {"MJTR_TXT", Memo, 800, Nullable},
                                 {"MJTR_AKT", SmallInt, 0, Nullable},
                                 {"MJTR_USR", Text, 20, Nullable},
                             },
                             {{"1", "MJTR_SIF", true, true}}));

    // Cash registers: the key is the pair business unit and register code.
    list.push_back(makeTable("TABLE128", "DPOS", {}, cashRegisterFields(),
                             {{"1", "DPOS_JED+DPOS_SIF", true, true}}));
    return list;
}

} // namespace zorvu::schema
