#include "sy_json.h"

#include "dataexport.h"

#include <core/engine/recordset.h>

// Apart from the JSON reader and writer, so that they stand without Qt Sql.

namespace zorvu::common::sy_json {

using namespace Qt::Literals::StringLiterals;

QString RecordsetToJson(core::Recordset &recordset)
{
    if (!recordset.isOpen() || recordset.isEOF() || recordset.isBOF())
        return u"null"_s;
    RecordsEnvelope envelope;
    while (!recordset.isEOF()) {
        QList<std::pair<QString, QString>> members;
        for (int i = 0; i < recordset.fieldCount(); ++i)
            members.append({recordset.field(i).name,
                            sy_util::displayText(recordset.value(i), recordset.field(i).type)});
        envelope.addRecord(members);
        if (!recordset.moveNext())
            return QString();
    }
    return envelope.finish();
}

} // namespace zorvu::common::sy_json
