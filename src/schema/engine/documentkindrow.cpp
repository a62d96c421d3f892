/*
 * Loads one DOBR row into memory, or prepares an unsaved one, and later stores only what was
 * changed. read() fills m_values, which the getters use; setValue() checks a value and records it
 * both there and in m_changes; write() opens the row again, compares it with the state as read and
 * applies m_changes. The members change only after the database has taken the row, so a failed
 * write leaves the object ready for another attempt.
 */
#include "documentkindrow.h"

#include "tableregistry.h"

#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::schema {

namespace {

// Used by read() and write() alike, with the same bound key, so both look for the same row.
const QString KindStatement = u"SELECT * FROM DOBR WHERE DOBR_SIF = ?"_s;
const QString UnsavedText = u"Postavke vrste isprave nisu spremljene."_s;

// What a row the program adds holds before the kind's own values: the template's texts empty
// and its parts sized for a portrait page.
const std::vector<std::pair<QString, QVariant>> &newRowDefaults()
{
    // read() shows these values and write() stores them from the same list, so a new row is saved
    // as the caller saw it.
    static const std::vector<std::pair<QString, QVariant>> defaults = {
        {u"DOBR_NAZ"_s, u""_s},   {u"DOBR_TIP"_s, 0},       {u"DOBR_HRTF"_s, u""_s},
        {u"DOBR_BRTF"_s, u""_s},  {u"DOBR_FRTF"_s, u""_s},  {u"DOBR_HRTFW"_s, 12240},
        {u"DOBR_BRTFW"_s, 12240}, {u"DOBR_FRTFW"_s, 12240}, {u"DOBR_HRTFH"_s, 2160},
        {u"DOBR_BRTFH"_s, 1440},  {u"DOBR_FRTFH"_s, 1440},
    };
    return defaults;
}

core::Failure rowFailure(const core::Recordset &rs, const QString &what)
{
    core::Failure failure = core::recordsetFailure(rs.lastError(), UnsavedText);
    failure.detail = what + u": "_s + failure.detail;
    return failure;
}

core::Failure conflict(const QString &text, const QString &kindCode)
{
    return core::Failure{text, u"DOBR "_s + kindCode + u": changed since it was read"_s};
}

} // namespace

core::Result<DocumentKindRow> DocumentKindRow::read(core::SyLibClsDataBase &db,
                                                    const QString &kindCode)
{
    core::Recordset rs;
    if (!rs.open(db, KindStatement, {core::boundKey(kindCode, CodeWidth)})) {
        core::Failure failure =
            core::recordsetFailure(rs.lastError(), u"Postavke vrste isprave nisu pročitane."_s);
        failure.detail = u"DOBR "_s + kindCode + u": "_s + failure.detail;
        return failure;
    }
    DocumentKindRow row;
    row.m_kindCode = kindCode;
    row.m_fields = rs.fields();
    if (rs.recordCount() > 0 && rs.moveFirst()) {
        row.m_stored = true;
        row.m_asRead = rs.snapshot();
        row.m_values = row.m_asRead.values;
        return row;
    }
    // Later inserts replace earlier ones: DOBR_HRTFW first gets the empty value of its type and
    // ends as 12240. Auto-increment columns are left out, so value() gives null for them.
    for (const core::RecordsetField &field : row.m_fields)
        if (!field.autoIncrement)
            row.m_values.insert(field.name.toUpper(), core::emptyFieldValue(field.type));
    row.m_values.insert(u"DOBR_SIF"_s, kindCode);
    for (const auto &[column, value] : newRowDefaults())
        row.m_values.insert(column, value);
    return row;
}

QString DocumentKindRow::storedCode() const
{
    // An unsaved row already has the given code in m_values, so m_stored has to decide here.
    return m_stored ? text(u"DOBR_SIF"_s) : QString();
}

QVariant DocumentKindRow::value(const QString &column) const
{
    return m_values.value(column.toUpper());
}

QString DocumentKindRow::text(const QString &column) const
{
    const QVariant v = value(column);
    return v.isNull() ? QString() : v.toString();
}

int DocumentKindRow::number(const QString &column) const
{
    // Rounds rather than cuts: 2.5 gives 3.
    return qRound(real(column));
}

double DocumentKindRow::real(const QString &column) const
{
    const QVariant v = value(column);
    return v.isNull() ? 0.0 : v.toDouble();
}

int DocumentKindRow::columnWidth(const QString &column)
{
    // Built once, on the first call, and kept. If the registry has no TABLE127 at that moment, the
    // map stays empty and every width is 0.
    static const QHash<QString, int> widths = [] {
        QHash<QString, int> map;
        if (const TableDefinition *def = TableRegistry::instance().byCode(u"TABLE127"_s))
            for (const core::TableFieldDef &field : definitionFields(*def, u"ACCESS"_s))
                if (field.type == core::FieldType::Text)
                    map.insert(field.name.toUpper(), field.size);
        return map;
    }();
    return widths.value(column.toUpper());
}

bool DocumentKindRow::accepts(const QString &column, const QVariant &value) const
{
    for (const core::RecordsetField &field : m_fields) {
        if (field.name.compare(column, Qt::CaseInsensitive) != 0)
            continue;
        // Refuses null too, as this test comes before the probe.
        if (field.autoIncrement)
            return false;
        // The recordset's own conversion decides, so what passes here is what a write takes.
        core::Recordset probe;
        // The value is tried on a one-column recordset in memory that is thrown away afterwards.
        // Its column is nullable whatever DOBR says, which is what lets null pass.
        core::RecordsetField copy = field;
        copy.nullable = true;
        return probe.appendField(copy.name, copy.type, copy.definedSize, true) &&
               probe.openInMemory() && probe.addNew() && probe.setValue(copy.name, value);
    }
    // A column the row was not read with is refused, so setValue() cannot queue it for a write.
    return false;
}

bool DocumentKindRow::setValue(const QString &column, const QVariant &value)
{
    if (!accepts(column, value))
        return false;
    const QString name = column.toUpper();
    // A column set twice keeps its first place in the write order and its last value: NAZ "A", TIP
    // 1, NAZ "B" writes NAZ "B", then TIP 1.
    for (auto &[changed, held] : m_changes)
        if (changed == name) {
            held = value;
            m_values.insert(name, value);
            return true;
        }
    m_changes.emplace_back(name, value);
    m_values.insert(name, value);
    return true;
}

core::Status DocumentKindRow::write(core::SyLibClsDataBase &db)
{
    core::Recordset rs;
    if (!rs.open(db, KindStatement, {core::boundKey(m_kindCode, CodeWidth)},
                 core::LockType::Optimistic))
        return rowFailure(rs, u"DOBR "_s + m_kindCode);
    // The row's presence must match what read() found, otherwise somebody deleted or added it in
    // the meantime.
    const bool found = rs.recordCount() > 0 && rs.moveFirst();
    if (m_stored && !found)
        return conflict(core::RowDeletedText, m_kindCode);
    if (!m_stored && found)
        return conflict(core::RowChangedText, m_kindCode);

    const auto set = [&rs](const QString &column, const QVariant &value) {
        return rs.setValue(column, value);
    };
    if (!m_stored) {
        if (!rs.addNew() || !set(u"DOBR_SIF"_s, m_kindCode))
            return rowFailure(rs, u"DOBR "_s + m_kindCode);
        // Defaults go in before m_changes, so a value the caller set wins: a DOBR_HRTFW set to
        // 11000 is first 12240, then 11000.
        for (const auto &[column, value] : newRowDefaults())
            if (!set(column, value)) {
                rs.cancelUpdate();
                return rowFailure(rs, u"DOBR."_s + column);
            }
    }
    for (const auto &[column, value] : m_changes)
        if (!set(column, value)) {
            rs.cancelUpdate();
            return rowFailure(rs, u"DOBR."_s + column);
        }
    // A stored row is compared with its snapshot as it is updated; a new row has nothing to
    // compare with.
    if (!(m_stored ? rs.updateAsRead(m_asRead) : rs.update())) {
        const core::Failure failure = rowFailure(rs, u"DOBR "_s + m_kindCode);
        rs.cancelUpdate();
        return failure;
    }
    // The next write compares against this snapshot. With the old one, this object's own change
    // would look like another workstation's.
    const core::RowSnapshot written = rs.snapshot();
    if (!written.isEmpty()) {
        m_asRead = written;
        m_values = written.values;
    }
    m_stored = true;
    m_changes.clear();
    return core::Status::success();
}

} // namespace zorvu::schema
