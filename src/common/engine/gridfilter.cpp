#include "gridfilter.h"

#include <core/engine/identifiers.h>

#include <core/engine/sylibclsdatabase.h>

#include <QDate>
#include <QRegularExpression>

namespace zorvu::common {

using namespace Qt::Literals::StringLiterals;
using core::FieldType::Date;
using core::FieldType::Memo;
using core::FieldType::Text;
using core::FieldType::Timestamp;

namespace {

QString quoted(const QString &text)
{
    QString out = text;
    out.replace(u'\'', u"''"_s);
    return u'\'' + out + u'\'';
}

QString fieldRef(const QString &name)
{
    return core::isValidColumnName(name) ? name : u'[' + name + u']';
}

bool isFullDate(const QString &text)
{
    QString t = text;
    if (t.endsWith(u'.'))
        t.chop(1);
    for (const QString &form : {u"d.M.yyyy"_s, u"yyyy-M-d"_s, u"M/d/yyyy"_s})
        if (QDate::fromString(t, form).isValid())
            return true;
    return false;
}

// A value written bare only when it is a plain number; everything else is one quoted literal.
QString valueLiteral(const QString &text)
{
    static const QRegularExpression number(u"^[+-]?[0-9]+([.,][0-9]+)?$"_s);
    return number.match(text.trimmed()).hasMatch() ? text.trimmed() : quoted(text);
}

} // namespace

QString buildGridFilterText(const QList<GridFilterBox> &boxes,
                            const QList<core::RecordsetField> &fields, int mode, int optFilterText)
{
    const int effective = (mode == GridFilterMode::Contains || mode == GridFilterMode::BeginsWith)
                              ? mode
                              : optFilterText;
    QStringList conditions;
    int type = -1; // no type before the first box
    for (const GridFilterBox &box : boxes) {
        if (box.text.trimmed().isEmpty())
            continue;
        for (const core::RecordsetField &f : fields)
            if (f.name.compare(box.field, Qt::CaseInsensitive) == 0) {
                type = f.type;
                break;
            }
        const QString field = fieldRef(box.field);
        const QString trimmed = box.text.trimmed();
        if (type == Date || type == Timestamp) {
            if (trimmed.size() <= 10 && isFullDate(trimmed))
                conditions << field + u" = #"_s + trimmed + u'#';
        } else if (type == Text) {
            conditions << (effective == GridFilterMode::BeginsWith
                               ? field + u" LIKE "_s + quoted(box.text + u'*')
                               : field + u" LIKE "_s + quoted(u'%' + box.text + u'%'));
        } else if (type == Memo) {
            conditions << field + u" LIKE "_s + quoted(u'%' + box.text + u'%');
        } else {
            conditions << field + u" = "_s + valueLiteral(box.text);
        }
    }
    return conditions.join(u" AND "_s);
}

const core::TableStruct &sfrmTableStruct()
{
    using namespace core;
    static const TableStruct columns = {
        {u"SFRM_SIF"_s, TypeCode::Text, 20, FieldAttr::Nullable},
        {u"SFRM_POZ"_s, TypeCode::Integer, 4, FieldAttr::Nullable},
        {u"SFRM_CAP"_s, TypeCode::Text, 125, FieldAttr::Nullable},
        {u"SFRM_FLD"_s, TypeCode::Text, 125, FieldAttr::Nullable},
        {u"SFRM_WIDTH"_s, TypeCode::Integer, 4, FieldAttr::Nullable},
        {u"SFRM_ALIGN"_s, TypeCode::Integer, 4, FieldAttr::Nullable},
        {u"SFRM_NFORMAT"_s, TypeCode::Text, 20, FieldAttr::Nullable},
        {u"SFRM_FCOLOR"_s, TypeCode::Integer, 4, FieldAttr::Nullable},
        {u"SFRM_BCOLOR"_s, TypeCode::Integer, 4, FieldAttr::Nullable},
    };
    return columns;
}

const core::IndexStruct &sfrmIndexStruct()
{
    static const core::IndexStruct indexes = {{u"SFRM_SIFPOZ"_s, u"SFRM_SIF+SFRM_POZ"_s}};
    return indexes;
}

bool ensureSfrmTable(core::SyLibClsDataBase &db)
{
    if (!db.isOpen())
        return false;
    if (db.DatabaseTable_Exist2(db.Connection(), u"SFRM"_s))
        return true;
    return db.DatabaseTable_Create(u"SFRM"_s, sfrmTableStruct(), sfrmIndexStruct());
}

bool readGridLayout(core::SyLibClsDataBase &db, const QString &key, std::vector<GridLayoutRow> *rows)
{
    rows->clear();
    core::Recordset rs;
    if (!rs.open(db, u"SELECT * FROM SFRM WHERE SFRM_SIF = ? ORDER BY SFRM_SIF,SFRM_POZ"_s,
                 {core::boundKey(key, 20)}))
        return false;
    rs.moveFirst();
    for (; !rs.isEOF(); rs.moveNext()) {
        GridLayoutRow row;
        row.caption = rs.text(u"SFRM_CAP"_s);
        row.field = rs.text(u"SFRM_FLD"_s);
        row.width = rs.value(u"SFRM_WIDTH"_s).toInt();
        row.alignment = rs.value(u"SFRM_ALIGN"_s).toInt();
        row.numberFormat = rs.text(u"SFRM_NFORMAT"_s);
        rows->push_back(row);
    }
    return true;
}

} // namespace zorvu::common
