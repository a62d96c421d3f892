#pragma once

#include <core/engine/fieldtype.h>
#include <core/engine/recordset.h>
#include <core/engine/result.h>

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::schema {

// The row of DOBR of one document kind: the kind's print-form template and settings, and the
// texts of the prints that belong to it. A value, cheap to copy: a caller that writes it inside
// a transaction it may roll back keeps its copy as read and writes a copy.
class DocumentKindRow
{
public:
    // Characters of a kind code (DOBR_SIF).
    static constexpr int CodeWidth = 10;

    // Reads the row of `kindCode`, bound as core::boundKey(kindCode, CodeWidth): the database
    // finds "SROK", "SROK  " and "srok" alike (codes compare case-blind there), while
    // storedCode() keeps the row's own code for the program's exact comparisons. Without a row
    // it holds a new one: the kind code as given and the new-row defaults. Fails when DOBR
    // cannot be read ("Postavke vrste isprave nisu pročitane.").
    static core::Result<DocumentKindRow> read(core::SyLibClsDataBase &db, const QString &kindCode);

    // The code the row was read for, as given.
    const QString &kindCode() const { return m_kindCode; }
    // Whether the row was stored when read (or has been written since).
    bool isStored() const { return m_stored; }
    // DOBR_SIF as stored; empty for a row not stored yet.
    QString storedCode() const;

    // A column's value: as stored, or the new-row default, with what setValue gave it since;
    // null for a null column or a column DOBR lacks. Column names compare case-blind.
    QVariant value(const QString &column) const;
    // The same as text (a null column is ""), as a whole number and as a number (null is 0).
    QString text(const QString &column) const;
    int number(const QString &column) const;
    double real(const QString &column) const;

    // The characters a text column of DOBR holds by its definition; 0 for any other column.
    static int columnWidth(const QString &column);
    // Whether `value` can be stored in the column: a text within its width, a whole number in
    // range of an integer column, a number of a real one; null always.
    bool accepts(const QString &column, const QVariant &value) const;

    // Gives a column the value the next write() stores. False, nothing changed, when the
    // column does not take it (accepts). Columns never set are never written.
    bool setValue(const QString &column, const QVariant &value);
    // Whether setValue gave any column a value since the row was read or written.
    bool hasChanges() const { return !m_changes.empty(); }

    // Writes the values set since the row was read. A row not stored is added with every
    // column at the empty value of its type, then DOBR_SIF the kind code, DOBR_NAZ "", DOBR_TIP
    // 0, the three template texts "", their widths 12240 and heights 2160, 1440 and 1440, and
    // last the values set. A stored row is written only while it still holds every value as
    // read (core::RowChangedText, core::RowDeletedText otherwise); a row another workstation
    // added since this one found none is refused with core::RowChangedText. Opens no
    // transaction: run it inside the caller's guard when more is written with it. On success
    // the row counts as read with the values written; on failure it is as before.
    core::Status write(core::SyLibClsDataBase &db);

private:
    QString m_kindCode;
    bool m_stored = false;
    QList<core::RecordsetField> m_fields;
    QHash<QString, QVariant> m_values; // by upper-case column name
    core::RowSnapshot m_asRead;
    std::vector<std::pair<QString, QVariant>> m_changes;
};

} // namespace zorvu::schema
