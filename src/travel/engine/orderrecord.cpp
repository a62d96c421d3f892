/*
 * Builds the in-memory record of one travel order from the schema's table definition, pairing each
 * field with the input control and caption it is edited under. The field list and the load
 * sequence are built once on first use and shared by the functions here. OpenOrderRecord gives a
 * recordset those fields and one row, and LoadStoredOrder then copies a stored row into it and
 * fills gaps with derived values. RestoreMidnightTimes goes back to the database for time fields
 * that came out Null. Run it on that record after the load, because the load writes the row's
 * value over each time field it finds.
 */
#include "orderrecord.h"

#include <schema/engine/tableregistry.h>

#include <core/engine/fieldtype.h>
#include <core/engine/identifiers.h>
#include <core/engine/recordset.h>
#include <core/engine/sqlstatement.h>

#include <QDateTime>
#include <QHash>
#include <QSqlError>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::travel {

namespace {

using K = OrderInputKind;

// Holds bare pointers, so what it is given must outlive the table; the string literals used below
// do.
struct InputOf
{
    const char16_t *input;
    const char16_t *caption;
    K kind;
};

// Inputs of the fields outside the repeated groups; a field not listed has none.
const QHash<QString, InputOf> &singleInputs()
{
    static const QHash<QString, InputOf> inputs = {
        {u"PNAL_RBR"_s, {u"tdbn_pnal_rbr", u"Redni broj*:", K::Number}},
        {u"PNAL_RBRADD"_s, {u"tdbt_pnal_rbradd", u"", K::Text}},
        {u"PNAL_MJE"_s, {u"tdbt_pnal_mje", u"mjesto:", K::Text}},
        {u"PNAL_DAT"_s, {u"tdbd_pnal_dat", u"datum:", K::Date}},
        {u"PNAL_DATOBR"_s, {u"tdbd_pnal_datobr", u"datum obračuna . . . . . . . . . .", K::Date}},
        {u"PNAL_DATISP"_s, {u"tdbd_pnal_datisp", u"datum isplate . . . . . . . . . .", K::Date}},
        {u"PNAL_ZAP"_s, {u"tdbn_pnal_zap", u"osoba*:", K::Number}},
        {u"PNAL_REL"_s, {u"tdbt_pnal_rel", u"službeno putuje u mjesto*:", K::Text}},
        {u"PNAL_UDA"_s, {u"tdbn_pnal_uda", u"udaljenost u jednom smjeru (km):", K::Number}},
        {u"PNAL_ZAD"_s, {u"tdbt_pnal_zad", u"sa zadaćom:", K::Memo}},
        {u"PNAL_DOD"_s, {u"tdbd_pnal_dod", u"datum polaska*:", K::Date}},
        {u"PNAL_DODDO"_s, {u"tdbn_pnal_doddo", u"broj dana trajanja puta*:", K::Number}},
        {u"PNAL_DDO"_s, {u"tdbd_pnal_ddo", u"datum povratka*:", K::Date}},
        {u"PNAL_TERET"_s, {u"tdbt_pnal_teret", u"troškovi putovanja terete:", K::Text}},
        {u"PNAL_VPS"_s, {u"tdbt_pnal_vps", u"vrsta prijevoznog sredstva*:", K::Text}},
        {u"PNAL_PKMPS"_s, {u"tdbn_pnal_pkmps", u"početno stanje brojila:", K::Number}},
        {u"PNAL_ZKMPS"_s, {u"tdbn_pnal_zkmps", u"završno stanje brojila:", K::Number}},
        {u"PNAL_LKMPS"_s, {u"tdbn_pnal_lkmps", u"lokalna vožnja:", K::Number}},
        {u"PNAL_VCG"_s, {u"tdbn_pnal_vcg", u"trošak cijene goriva po kilometru:", K::Number}},
        {u"PNAL_PJM"_s, {u"tdbn_pnal_pjm", u"predujam:", K::Number}},
        {u"PNAL_UPT"_s, {u"tdbn_pnal_upt", u"ukupan iznos troškova:", K::Number}},
        {u"PNAL_UZI"_s, {u"tdbn_pnal_uzi", u"ostaje za isplatu:", K::Number}},
        {u"PNAL_IZV"_s, {u"tdbt_pnal_izv", u"Izvješće s puta:", K::Memo}},
        {u"PNAL_ZEM"_s, {u"tdbt_pnal_zem", u"zemlja*:", K::Text}},
    };
    return inputs;
}

// A member of a repeated group: its kind, its caption on the first block or row and on the
// others, and whether the later blocks or rows have an input for it at all.
struct GroupMember
{
    const char16_t *suffix;
    K kind;
    const char16_t *firstCaption;
    const char16_t *otherCaption;
    // When false, the first prefix of the group gets an input for this member and the later ones
    // stay without one, though the field itself still belongs to the group.
    bool laterInputs = true;
};

// The position of a prefix matters: index 0 takes the first captions, the rest the other captions.
// The prefixes have to agree with what PerDiemPrefix, TransportPrefix and OtherCostPrefix return,
// since the load sequence composes its field names from those.
struct Group
{
    QStringList prefixes;
    std::vector<GroupMember> members;
};

const std::vector<Group> &groups()
{
    static const std::vector<Group> list = {
        {{u"PNAL_DN"_s, u"PNAL_DN2"_s, u"PNAL_DN3"_s, u"PNAL_DN4"_s, u"PNAL_DN5"_s, u"PNAL_DN6"_s,
          u"PNAL_DN7"_s},
         {{u"ZOB", K::Text, u"zemlja obr.:", u"Zemlja:"},
          {u"DOD", K::Date, u"datum odlaska:", u""},
          {u"VOD", K::Time, u"sat:", u""},
          {u"DDO", K::Date, u"datum povratka:", u"datum povratka:"},
          {u"VDO", K::Time, u"sat:", u""},
          {u"BRS", K::Number, u"br.sati:", u""},
          {u"UBS", K::Number, u"uk.sati:", u""},
          {u"PBS", K::Number, u"pr.sati:", u""},
          {u"BRD", K::Number, u"br.dnevnica:", u""},
          {u"VDN", K::Number, u"visina dnev.:", u""},
          {u"VAL", K::Text, u"valuta:", u""},
          {u"TEC", K::Number, u"tecaj:", u"tečaj:"},
          {u"IZD", K::Number, u"iznos:", u""},
          {u"JOPPD_OZNNPR", K::Text, u"15.1.onp", u"", false},
          {u"JOPPD_OZNNIO", K::Text, u"16.1.oni", u"", false}}},
        {{u"PNAL_PT1"_s, u"PNAL_PT2"_s, u"PNAL_PT3"_s, u"PNAL_PT4"_s, u"PNAL_PT5"_s, u"PNAL_PT6"_s,
          u"PNAL_PT7"_s},
         {{u"RO", K::Text, u"relacija od:", u""},
          {u"RD", K::Text, u"relacija do:", u""},
          {u"RN", K::Text, u"Opis relacije:", u""},
          {u"VP", K::Text, u"vrsta prijev.sredstva:", u""},
          {u"RA", K::Number, u"udaljen.(u km)", u""},
          {u"IZ", K::Number, u"iznos:", u""},
          {u"JOPPD_OZNNPR", K::Text, u"15.1.onp", u""},
          {u"JOPPD_OZNNIO", K::Text, u"16.1.oni", u""}}},
        {{u"PNAL_OT1"_s, u"PNAL_OT2"_s, u"PNAL_OT3"_s, u"PNAL_OT4"_s, u"PNAL_OT5"_s, u"PNAL_OT6"_s},
         {{u"OT", K::Text, u"opis troška:", u""},
          {u"IZV", K::Number, u"iznos troška:", u""},
          {u"VAL", K::Text, u"valuta:", u""},
          {u"TEC", K::Number, u"tecaj:", u"tečaj:"},
          {u"IZ", K::Number, u"iznos:", u""},
          {u"JOPPD_OZNNPR", K::Text, u"15.1.onp", u""},
          {u"JOPPD_OZNNIO", K::Text, u"16.1.oni", u""},
          {u"NEISP", K::Check, u"Neispl.", u""}}},
    };
    return list;
}

// Text and Memo share the default prefix, so a memo field is told apart by its kind and not by its
// input name.
QString inputPrefix(K kind)
{
    switch (kind) {
    case K::Number:
        return u"tdbn"_s;
    case K::Date:
        return u"tdbd"_s;
    case K::Time:
        return u"tdbv"_s;
    case K::Check:
        return u"chkb"_s;
    default:
        return u"tdbt"_s;
    }
}

// The input and caption of a field of a repeated group; false when the field is none.
bool groupInput(const QString &field, OrderField &out)
{
    // The whole remainder after the prefix must equal a suffix, so overlapping prefixes do no
    // harm: PNAL_DN2VOD also starts with PNAL_DN, but the remainder 2VOD matches no member there,
    // and the search goes on to PNAL_DN2 with VOD.
    for (const Group &group : groups()) {
        for (qsizetype i = 0; i < group.prefixes.size(); ++i) {
            const QString &prefix = group.prefixes.at(i);
            if (!field.startsWith(prefix))
                continue;
            const QString suffix = field.mid(prefix.size());
            for (const GroupMember &m : group.members) {
                if (suffix != QStringView(m.suffix))
                    continue;
                if (i == 0 || m.laterInputs) {
                    out.kind = m.kind;
                    // Dropping the five characters of PNAL_ leaves the block and member in lower
                    // case: PNAL_DN2 with VOD, a Time, becomes tdbv_pnal_dn2vod.
                    out.input =
                        inputPrefix(m.kind) + u"_pnal_"_s + (prefix.mid(5) + suffix).toLower();
                    out.caption = QString::fromUtf16(i == 0 ? m.firstCaption : m.otherCaption);
                }
                // Also reached for a member without an input on this block; `out` is then
                // unchanged, and true keeps the caller from looking in the single inputs.
                return true;
            }
        }
    }
    return false;
}

// Keeps the order of the table definition. An unknown table code gives an empty list, which
// OpenOrderRecord reports as failure.
std::vector<OrderField> buildRecord()
{
    std::vector<OrderField> record;
    const schema::TableDefinition *def = schema::TableRegistry::instance().byCode(u"TABLE220"_s);
    if (!def)
        return record;
    for (const schema::FieldEntry &entry : def->fields) {
        OrderField f;
        f.name = QString::fromLatin1(entry.name);
        // Date fields are mapped to the recordset's own date type; other type codes pass through
        // as they are.
        f.type = entry.type == schema::DateField ? core::FieldType::Date : entry.type;
        f.size = entry.size;
        // The name is passed by reference out of the same object that receives the result, so
        // groupInput must not write to `name`.
        if (!groupInput(f.name, f)) {
            const auto single = singleInputs().constFind(f.name);
            if (single != singleInputs().constEnd()) {
                f.input = QString::fromUtf16(single->input);
                f.caption = QString::fromUtf16(single->caption);
                f.kind = single->kind;
            }
        }
        record.push_back(std::move(f));
    }
    return record;
}

// LoadStoredOrder walks this list, so a field left out here is not copied from the stored row even
// if the table has it.
QStringList buildLoadSequence()
{
    QStringList names = {u"PNAL_RBR"_s,    u"PNAL_RBRADD"_s, u"PNAL_MJE"_s, u"PNAL_DAT"_s,
                         u"PNAL_DATOBR"_s, u"PNAL_DATISP"_s, u"PNAL_ZAP"_s, u"PNAL_REL"_s,
                         u"PNAL_ZEM"_s,    u"PNAL_UDA"_s,    u"PNAL_ZAD"_s, u"PNAL_DOD"_s,
                         u"PNAL_DDO"_s,    u"PNAL_DODDO"_s,  u"PNAL_VPS"_s, u"PNAL_VCG"_s,
                         u"PNAL_TERET"_s,  u"PNAL_PJM"_s};
    const QStringList block = {u"ZOB"_s, u"DOD"_s, u"VOD"_s, u"DDO"_s, u"VDO"_s, u"BRS"_s, u"UBS"_s,
                               u"PBS"_s, u"BRD"_s, u"VDN"_s, u"VAL"_s, u"TEC"_s, u"IZD"_s};
    for (int b = 1; b <= 7; ++b) {
        for (const QString &s : block)
            names << PerDiemPrefix(b) + s;
        // Just the first block has these two, in step with the `laterInputs` flags of the per-diem
        // group.
        if (b == 1)
            names << u"PNAL_DNJOPPD_OZNNPR"_s << u"PNAL_DNJOPPD_OZNNIO"_s;
    }
    const QStringList transport = {u"RN"_s,           u"RO"_s,           u"RD"_s, u"VP"_s,
                                   u"JOPPD_OZNNPR"_s, u"JOPPD_OZNNIO"_s, u"RA"_s, u"IZ"_s};
    for (int r = 1; r <= 7; ++r)
        for (const QString &s : transport)
            names << TransportPrefix(r) + s;
    names << u"PNAL_PKMPS"_s << u"PNAL_ZKMPS"_s << u"PNAL_LKMPS"_s;
    const QStringList other = {u"OT"_s,  u"JOPPD_OZNNPR"_s, u"JOPPD_OZNNIO"_s, u"IZV"_s,
                               u"VAL"_s, u"TEC"_s,          u"IZ"_s,           u"NEISP"_s};
    for (int r = 1; r <= 6; ++r)
        for (const QString &s : other)
            names << OtherCostPrefix(r) + s;
    names << u"PNAL_UPT"_s << u"PNAL_UZI"_s << u"PNAL_IZV"_s;
    return names;
}

bool isZero(const QVariant &v)
{
    return v.isNull() || v.toDouble() == 0.0;
}

// Null gives an invalid QDate, which callers test with isValid(). The zero date 1899-12-30 is a
// valid QDate and passes that test.
QDate dateOf(const core::Recordset &record, const QString &field)
{
    const QVariant v = record.value(field);
    return v.isNull() ? QDate() : v.toDateTime().date();
}

void put(core::Recordset &record, const QString &field, const QVariant &value)
{
    // The record holds the fields of its own definition, so a value can only be refused
    // when a stored value does not fit its field; the input then keeps the empty value.
    static_cast<void>(record.setValue(field, value));
}

} // namespace

// Built on the first call and kept for the life of the program, so the table registry must know
// the order table by then; an empty result would be kept as well.
const std::vector<OrderField> &OrderRecord()
{
    static const std::vector<OrderField> record = buildRecord();
    return record;
}

// The pointer leads into the static list and stays valid; nullptr means the definition has no such
// field. Case is ignored.
const OrderField *OrderRecordField(const QString &name)
{
    for (const OrderField &f : OrderRecord())
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

const QStringList &OrderLoadSequence()
{
    static const QStringList sequence = buildLoadSequence();
    return sequence;
}

QString OrderTableName(int year)
{
    return core::perYearTableName(u"PNAL"_s, year);
}

// Tells a stored 00:00 from a time that was not entered: where the record has Null but the
// database column does not, midnight is written. Nothing to restore, a Null id, an empty table
// name or a missing row all count as success; a failed prepare or query returns an error.
core::Status RestoreMidnightTimes(const QSqlDatabase &db, int year, const QVariant &autoId,
                                  core::Recordset &record)
{
    QStringList empty;
    for (const OrderField &f : OrderRecord())
        if (f.kind == OrderInputKind::Time && record.value(f.name).isNull())
            empty << f.name;
    const QString table = OrderTableName(year);
    if (empty.isEmpty() || autoId.isNull() || table.isEmpty())
        return {};
    // The names come from the order's own definition, the row is a bound value.
    core::SqlStatement q(db);
    if (!q.prepare(u"SELECT "_s + empty.join(u", "_s) + u" FROM "_s + table +
                   u" WHERE AUTOID = ?"_s))
        return core::unexpectedFailure(q.lastError().text());
    q.addBindValue(autoId);
    if (!q.exec())
        return core::unexpectedFailure(q.lastError().text());
    if (!q.next())
        return {};
    // Result column i belongs to empty[i], as the SELECT lists the names in that order. The column
    // is merely tested for Null; what gets written is the fixed midnight value on the zero date.
    for (qsizetype i = 0; i < empty.size(); ++i)
        if (!q.value(int(i)).isNull())
            put(record, empty.at(i), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    return {};
}

// The first block carries no number: block 1 gives PNAL_DN, block 2 PNAL_DN2. Transport and
// other-cost rows are numbered from 1.
QString PerDiemPrefix(int block)
{
    return block == 1 ? u"PNAL_DN"_s : u"PNAL_DN"_s + QString::number(block);
}

QString TransportPrefix(int row)
{
    return u"PNAL_PT"_s + QString::number(row);
}

QString OtherCostPrefix(int row)
{
    return u"PNAL_OT"_s + QString::number(row);
}

// Discards what the recordset held, defines the fields while it is closed, then opens it and adds
// the single row that LoadStoredOrder fills. After false the recordset may be left partly set up.
bool OpenOrderRecord(core::Recordset &record)
{
    record.close();
    if (OrderRecord().empty())
        return false;
    for (const OrderField &f : OrderRecord())
        if (!record.appendField(f.name, f.type, f.size))
            return false;
    if (!record.openInMemory() || !record.addNew())
        return false;
    return record.update();
}

// The steps after the copy depend on their order: unused blocks must lose their zero dates before
// the exchange-rate default looks at the departure dates.
void LoadStoredOrder(const core::Recordset &row, core::Recordset &record)
{
    for (const QString &name : OrderLoadSequence()) {
        const OrderField *f = OrderRecordField(name);
        // A name missing from the definition or from the stored row is skipped, and the record
        // keeps the value it had.
        if (!f || row.fieldIndex(name) < 0)
            continue;
        QVariant v = row.value(name);
        // Empty texts and numbers show as "" and 0; an empty date stays empty.
        if (v.isNull() && f->kind != OrderInputKind::Date && f->kind != OrderInputKind::Time)
            v = core::emptyFieldValue(f->type);
        put(record, name, v);
    }
    // Older orders carry the zero date where a later block was never used.
    const QDate zeroDate(1899, 12, 30);
    // Starts at block 2, so a zero date in the first block is kept. Without this, an unused later
    // block would seem to have a departure date and get the rate 1 below.
    for (int b = 2; b <= 7; ++b)
        for (const QString &suffix : {u"DOD"_s, u"DDO"_s})
            if (dateOf(record, PerDiemPrefix(b) + suffix) == zeroDate)
                put(record, PerDiemPrefix(b) + suffix, QVariant());

    // A missing day count is derived with both end days included: departure on 3 March and return
    // on 5 March are 2 days apart and give 3. It stays as loaded when either date is missing.
    if (isZero(record.value(u"PNAL_DODDO"_s))) {
        const QDate departure = dateOf(record, u"PNAL_DOD"_s);
        const QDate ret = dateOf(record, u"PNAL_DDO"_s);
        if (departure.isValid() && ret.isValid())
            put(record, u"PNAL_DODDO"_s, float(departure.daysTo(ret) + 1));
    }
    // A zero or Null UBS takes the block's BRS, so 14 and 0 become 14 and 14; a UBS that is
    // already set is kept.
    for (int b = 1; b <= 7; ++b) {
        const QString prefix = PerDiemPrefix(b);
        if (isZero(record.value(prefix + u"UBS"_s)))
            put(record, prefix + u"UBS"_s, record.value(prefix + u"BRS"_s));
    }
    // These two defaults apply to the first block, and text made of blanks counts as empty.
    if (record.text(u"PNAL_DNJOPPD_OZNNPR"_s).trimmed().isEmpty())
        put(record, u"PNAL_DNJOPPD_OZNNPR"_s, u"17"_s);
    if (record.text(u"PNAL_DNJOPPD_OZNNIO"_s).trimmed().isEmpty())
        put(record, u"PNAL_DNJOPPD_OZNNIO"_s, u"4"_s);
    for (int b = 1; b <= 7; ++b) {
        const QString prefix = PerDiemPrefix(b);
        // A block without a departure date counts as unused and keeps its zero rate; one with a
        // date gets 1 in place of zero or Null.
        if (isZero(record.value(prefix + u"TEC"_s)) && dateOf(record, prefix + u"DOD"_s).isValid())
            put(record, prefix + u"TEC"_s, 1.0f);
    }
    static_cast<void>(record.update());
}

} // namespace zorvu::travel
