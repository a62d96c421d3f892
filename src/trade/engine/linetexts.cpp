/*
 * Builds two texts for a document line. FormatVariantLines reads one DART row and pairs its ten
 * labels with ten quantities in matching columns; FormatAttributeText joins labels from the
 * settings to the line's values. Both skip empty positions, so the columns close up and a column's
 * place does not tell its variant number.
 */
#include "linetexts.h"

#include <core/engine/fieldtype.h>
#include <core/engine/recordset.h>
#include <core/engine/recordsetmodel.h>
#include <core/engine/sylibclsdatabase.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::trade {

namespace {

// Ten variants at 6 characters, a separator and a 5-character cell, fill this width exactly.
constexpr int VariantLineWidth = 60;

// `text` right-aligned in 5 characters (a longer one keeps its first 5), filled with `fill`.
QString variantCell(const QString &text, QChar fill)
{
    return text.left(5).rightJustified(5, fill);
}

} // namespace

std::array<QString, 2> FormatVariantLines(core::SyLibClsDataBase &db, const QString &article,
                                          const std::array<float, 10> &quantities)
{
    core::Recordset rs;
    if (!rs.open(db,
                 u"SELECT DART_SIF,DART_V01,DART_V02,DART_V03,DART_V04,DART_V05,DART_V06,"
                 u"DART_V07,DART_V08,DART_V09,DART_V10 FROM DART WHERE DART_SIF = ?"_s,
                 {codeKey(article, 25)}) ||
        rs.recordCount() == 0)
        return {};
    rs.moveFirst();
    QString header;
    QString amounts;
    for (int k = 0; k < 10; ++k) {
        const QString label = rs.text(u"DART_V%1"_s.arg(k + 1, 2, 10, QChar(u'0'))).trimmed();
        const float quantity = quantities[std::size_t(k)];
        // A quantity without a label still gets its column, under a header cell of five dashes.
        if (label.isEmpty() && quantity == 0.0f)
            continue;
        header += u'-' + variantCell(label, u'-');
        amounts +=
            u' ' +
            (quantity == 0.0f
                 ? QString(5, u' ')
                 : variantCell(core::formatGridValue(quantity, core::FieldType::Single, QString()),
                               u' '));
    }
    // A line with nothing to show (only dashes, only blanks) prints as nothing.
    header = header.rightJustified(VariantLineWidth, u'-');
    amounts = amounts.rightJustified(VariantLineWidth, u' ');
    // The test runs after padding: a lone quantity without a label leaves the header empty but
    // keeps the amounts line.
    if (header == QString(VariantLineWidth, u'-'))
        header.clear();
    if (amounts.trimmed().isEmpty())
        amounts.clear();
    return {header, amounts};
}

QString FormatAttributeText(const TradeSettings &settings, const std::array<QString, 10> &values)
{
    QString text;
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (values[k].isEmpty())
            continue;
        if (!text.isEmpty())
            text += u"; "_s;
        // The bound test is needed because there are ten values but fewer labels.
        text += (k < settings.DcfgTrgA.size() ? settings.DcfgTrgA[k] : QString()) + values[k];
    }
    return text;
}

} // namespace zorvu::trade
