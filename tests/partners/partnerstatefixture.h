#pragma once

#include "openitemsfixture.h"

#include <partners/engine/partnerstate.h>

#include <schema/engine/tableregistry.h>

#include <core/engine/fieldtype.h>
#include <core/engine/recordset.h>

#include <QDate>

namespace zorvu::test {

// The open-items company with partner P001, its trade tables of 2024 and the lines the partner
// state window reads.
class PartnerStateFixture : public OpenItemsListFixture
{
protected:
    void SetUp() override
    {
        OpenItemsListFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        make({"TABLE138", "TABLE232", "TABLE234", "TABLE236", "TABLE239", "TABLE240"});
        run(QStringLiteral("INSERT INTO PART (PART_SIF, PART_NAZ, PART_ULI, PART_PTT, PART_MJE, "
                           "PART_TEL, PART_VRS, PART_AKT) VALUES ('P001', 'Kupac d.o.o.', "
                           "'Ilica 1', '10000', 'Zagreb', '01 2345 678', 1, 0)"));
    }

    // The table of `code` for `year`.
    void makeYear(const char *code, int year)
    {
        schema::TableRunSettings settings;
        settings.CompanyGod = year;
        ASSERT_TRUE(schema::TableByCode(db(), QString::fromLatin1(code), QString(), settings))
            << code << year;
    }

    // A trade line of P001 in `table` (e.g. "PPRO2024"): unit "01", position 1, line kind
    // `vp`, and the further columns given, amounts as whole numbers.
    void tradeLine(const QString &table, const QString &kind, int number, const QDate &day,
                   const QString &article, const QString &name,
                   std::vector<std::pair<QString, QVariant>> more = {},
                   const QString &vp = QStringLiteral("R"))
    {
        const QString p = table.left(4) + u'_';
        QStringList columns;
        for (const char *name :
             {"JED", "ISP", "RBR", "DAT", "PAR", "XX", "POZ", "VP", "ART", "NART"})
            columns << p + QString::fromLatin1(name);
        QVariantList values = {QStringLiteral("01"),
                               kind,
                               number,
                               day.toString(Qt::ISODate),
                               QStringLiteral("P001"),
                               1,
                               1,
                               vp,
                               article,
                               name};
        for (const auto &[column, value] : more) {
            columns << p + column;
            values << value;
        }
        run(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(u',') +
                QStringLiteral(") VALUES (") +
                QStringList(values.size(), QStringLiteral("?")).join(u',') + u')',
            values);
    }

    // Each row of `set` from its first, the fields joined by "|": amounts as plain text with two
    // places, dates as dd.mm.yyyy, the rest as text.
    static QStringList dump(core::Recordset &set, const QStringList &fields)
    {
        QStringList rows;
        for (bool more = set.moveFirst(); more && !set.isEOF(); more = set.moveNext()) {
            QStringList cells;
            for (const QString &f : fields) {
                const int type = set.field(set.fieldIndex(f)).type;
                if (type == core::FieldType::Currency)
                    cells << set.money(f).toPlain(2);
                else if (type == core::FieldType::Date)
                    cells << set.value(f).toDate().toString(QStringLiteral("dd.MM.yyyy"));
                else
                    cells << set.text(f);
            }
            rows << cells.join(u'|');
        }
        return rows;
    }
};

} // namespace zorvu::test
