#include "sy_tmprs.h"

#include "sy_array.h"

#include <common/engine/textconversion.h>
#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/fieldtype.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclserrorhandler.h>

#include <optional>

namespace zorvu::codelists::sy_tmprs {

using namespace Qt::Literals::StringLiterals;

namespace {

enum class Rows {
    Cut,          // code and name cut from each row of a built-in list
    WholeRows,    // an empty row, then each row of a built-in list, cut to codeLength
    CountryTable, // an empty row, then the rows of DZEM
};

// One work recordset: its list code, its fields and where its rows come from. Positions count
// from 1, as the lists' fixed layouts are written.
struct WorkList
{
    const char16_t *listCode;
    const char16_t *codeSuffix; // the code field is the list code followed by this
    int codeSize;
    int nameSize; // 0: no name field
    Rows rows;
    const char16_t *source; // the built-in list the rows come from
    int codeLength;
    int namePosition;
    int nameLength;
};

// clang-format off
constexpr WorkList kISTORO{u"ISTORO", u"_SIF", 1, 40, Rows::Cut, u"IntrastatFlowList", 1, 5, 36};
constexpr WorkList kISVROB{u"ISVROB", u"_SIF", 1, 40, Rows::Cut, u"IntrastatFormKindList", 1, 5, 36};
constexpr WorkList kISVRPO{u"ISVRPO", u"_SIF", 2, 250, Rows::Cut, u"IntrastatTransactionNatureList", 2, 6, 244};
constexpr WorkList kISVRIS{u"ISVRIS", u"_SIF", 3, 40, Rows::Cut, u"DeliveryTermsList", 3, 7, 34};
constexpr WorkList kISMJIS{u"ISMJIS", u"_SIF", 1, 40, Rows::Cut, u"IntrastatTerritoryList", 1, 5, 36};
constexpr WorkList kISVRPR{u"ISVRPR", u"_SIF", 1, 40, Rows::Cut, u"TransportModeList", 1, 5, 36};
constexpr WorkList kISZEEU{u"ISZEEU", u"_SIF", 2, 40, Rows::Cut, u"IntrastatCountryList", 2, 6, 35};
constexpr WorkList kISZEWE{u"ISZEWE", u"_SIF", 2, 40, Rows::Cut, u"WorldCountryList", 2, 6, 35};
constexpr WorkList kJOPPDT71{u"JOPPDT71", u"_SIF", 1, 250, Rows::Cut, u"JoppdField71List", 1, 5, 250};
constexpr WorkList kJOPPDT72{u"JOPPDT72", u"_SIF", 1, 250, Rows::Cut, u"JoppdField72List", 1, 5, 250};
constexpr WorkList kJOPPDT8{u"JOPPDT8", u"_SIF", 1, 250, Rows::Cut, u"JoppdField8List", 1, 5, 250};
constexpr WorkList kJOPPDT9{u"JOPPDT9", u"_SIF", 1, 250, Rows::Cut, u"JoppdField9List", 1, 5, 250};
constexpr WorkList kNZPNAMPLA{u"NZPNAMPLA", u"_SIF", 255, 0, Rows::WholeRows, u"PaymentPurposeCodeList", 255, 0, 0};
constexpr WorkList kNZPDZEM{u"NZPDZEM", u"_OZN", 255, 0, Rows::CountryTable, nullptr, 0, 0, 0};
// clang-format on

// The width of a country code in the rows of the country list.
constexpr int kCountryCodeWidth = 3;
constexpr int kCountryNameLength = 20;

struct BuildError
{
    int number = -1;
    QString description;
    QString source;
};

class WorkSet
{
public:
    explicit WorkSet(const WorkList &list)
        : m_list(list)
        , m_set(std::make_unique<core::Recordset>())
    {}

    QString codeField() const
    {
        return QString::fromUtf16(m_list.listCode) + QString::fromUtf16(m_list.codeSuffix);
    }
    QString nameField() const { return QString::fromUtf16(m_list.listCode) + u"_NAZ"_s; }

    bool open()
    {
        bool ok = m_set->appendField(codeField(), core::FieldType::Text, m_list.codeSize);
        if (m_list.nameSize > 0)
            ok = ok && m_set->appendField(nameField(), core::FieldType::Text, m_list.nameSize);
        return (ok && m_set->openInMemory()) || fail();
    }

    // Adds a row and saves it before the next is added.
    bool add(const QString &code, const QString &name = QString())
    {
        if (!m_set->addNew() || !m_set->setValue(codeField(), code))
            return fail();
        if (m_list.nameSize > 0 && !m_set->setValue(nameField(), name))
            return fail();
        return m_set->update() || fail();
    }

    bool finish() { return (m_set->setSort(codeField()) && m_set->moveFirst()) || fail(); }

    std::unique_ptr<core::Recordset> take() { return std::move(m_set); }
    const BuildError &error() const { return m_error; }
    bool fail(const QString &description, const QString &source = QString())
    {
        m_error = {-1, description, source};
        return false;
    }

private:
    bool fail()
    {
        const core::RecordsetError &e = m_set->lastError();
        return fail(e.isSet() ? e.description : u"Radni skup podataka nije moguće složiti."_s,
                    e.source);
    }

    const WorkList &m_list;
    std::unique_ptr<core::Recordset> m_set;
    BuildError m_error;
};

// The rows of the list's built-in source, for the working year of the moment; a source
// without rows means the program lacks the list, which is a failure, not an empty set.
std::optional<CodeListArray> sourceRows(WorkSet &set, const WorkList &list)
{
    CodeListArray rows = buildCodeList(list.source);
    if (rows.rowCount() > 0)
        return rows;
    set.fail(u"Popis "_s + QString::fromUtf16(list.source) + u" nije ugrađen u program."_s);
    return std::nullopt;
}

bool addCutRows(WorkSet &set, const WorkList &list)
{
    const auto rows = sourceRows(set, list);
    if (!rows)
        return false;
    for (int row = rows->lowerBound(1); row <= rows->upperBound(1); ++row) {
        const QString text = rows->text(row);
        if (!set.add(text.left(list.codeLength), text.mid(list.namePosition - 1, list.nameLength)))
            return false;
    }
    return true;
}

bool addWholeRows(WorkSet &set, const WorkList &list)
{
    const auto rows = sourceRows(set, list);
    if (!rows || !set.add(QString()))
        return false;
    for (int row = rows->lowerBound(1); row <= rows->upperBound(1); ++row)
        if (!set.add(rows->text(row).left(list.codeLength)))
            return false;
    return true;
}

bool addCountryRows(WorkSet &set)
{
    core::SyLibClsDataBase *company =
        core::AppServices::exists() ? core::app().CompanyDatabase.get() : nullptr;
    if (!company || !company->isOpen())
        return set.fail(u"Veza s bazom podataka tvrtke nije otvorena."_s);
    if (!set.add(QString()))
        return false;
    core::Recordset countries;
    if (!countries.open(*company,
                        u"SELECT DZEM_OZN,DZEM_NAZ,DZEM_SIF FROM DZEM ORDER BY DZEM_NAZ"_s))
        return set.fail(countries.lastError().description, countries.lastError().source);
    // The query's order does not matter: the set is sorted by code at the end.
    for (countries.moveFirst(); !countries.isEOF(); countries.moveNext()) {
        const QString code =
            common::sy_util::PadRight(countries.text(u"DZEM_OZN"_s), kCountryCodeWidth);
        if (!set.add(code + u" - "_s + countries.text(u"DZEM_NAZ"_s).left(kCountryNameLength)))
            return false;
    }
    return true;
}

void logAndShow(const BuildError &error, const QString &procedure)
{
    if (!core::AppServices::exists() || !core::app().ErrorLog)
        return;
    core::app().ErrorLog->Log(error.number, error.description, core::programTitle(), error.source,
                              procedure, u"sy_tmprs"_s, true);
}

std::unique_ptr<core::Recordset> build(const WorkList &list)
{
    WorkSet set(list);
    bool ok = set.open();
    if (ok) {
        switch (list.rows) {
        case Rows::Cut:
            ok = addCutRows(set, list);
            break;
        case Rows::WholeRows:
            ok = addWholeRows(set, list);
            break;
        case Rows::CountryTable:
            ok = addCountryRows(set);
            break;
        }
    }
    if (ok && set.finish())
        return set.take();
    logAndShow(set.error(), u"TmpRs"_s + QString::fromUtf16(list.listCode));
    return nullptr;
}

} // namespace

// clang-format off
std::unique_ptr<core::Recordset> TmpRsISTORO() { return build(kISTORO); }
std::unique_ptr<core::Recordset> TmpRsISVROB() { return build(kISVROB); }
std::unique_ptr<core::Recordset> TmpRsISVRPO() { return build(kISVRPO); }
std::unique_ptr<core::Recordset> TmpRsISVRIS() { return build(kISVRIS); }
std::unique_ptr<core::Recordset> TmpRsISMJIS() { return build(kISMJIS); }
std::unique_ptr<core::Recordset> TmpRsISVRPR() { return build(kISVRPR); }
std::unique_ptr<core::Recordset> TmpRsISZEEU() { return build(kISZEEU); }
std::unique_ptr<core::Recordset> TmpRsISZEWE() { return build(kISZEWE); }
std::unique_ptr<core::Recordset> TmpRsJOPPDT71() { return build(kJOPPDT71); }
std::unique_ptr<core::Recordset> TmpRsJOPPDT72() { return build(kJOPPDT72); }
std::unique_ptr<core::Recordset> TmpRsJOPPDT8() { return build(kJOPPDT8); }
std::unique_ptr<core::Recordset> TmpRsJOPPDT9() { return build(kJOPPDT9); }
std::unique_ptr<core::Recordset> TmpRsNZPNAMPLA() { return build(kNZPNAMPLA); }
std::unique_ptr<core::Recordset> TmpRsNZPDZEM() { return build(kNZPDZEM); }
// clang-format on

} // namespace zorvu::codelists::sy_tmprs
