/*
 * Turns a table code into a run of that table's definition. A fixed list of number ranges says
 * which codes exist, and a registry built once from the modules' definition lists says which of
 * them can be made. A call is checked against the list first and the registry second, so a code
 * outside the ranges passes as true while a listed code without a definition is logged and gives
 * false. What is found goes to runTableDefinition, with the force flag and the name its argument
 * kind asks for.
 */
#include "tableregistry.h"

#include "coretables.h"
#include "traveltables.h"
#include "joppdtables.h"
#include "rightscatalogue.h"
#include "inittables.h"
#include "partnertables.h"
#include "businessunittables.h"
#include "codelisttables.h"
#include "systemtables.h"
#include "fiscaltables.h"
#include "articletables.h"
#include "gdprtables.h"
#include "wastetables.h"
#include "modulecodelisttables.h"
#include "ledgertables.h"
#include "sidebooktables.h"
#include "vattables.h"
#include "payrollformtables.h"
#include "payrolltables.h"
#include "payrollcodelisttables.h"
#include "payrollcalculationtables.h"
#include "taxgrouptables.h"
#include "wastecodelisttables.h"
#include "wastedocumenttables.h"
#include "familymoduletables.h"
#include "tradetables.h"
#include "tradedocumenttables.h"
#include "tradeordertables.h"
#include "payrollreporttables.h"
#include "assettables.h"

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/transactionguard.h>

#include <QSet>

#include <utility>

namespace zorvu::schema {

using namespace Qt::Literals::StringLiterals;

namespace {

// The dispatcher's code ranges (both ends included).
constexpr std::pair<int, int> kCodeRanges[] = {
    {1, 17},    {101, 110}, {113, 191}, {201, 244}, {246, 266}, {271, 275}, {281, 283}, {285, 286},
    {291, 296}, {300, 307}, {309, 315}, {321, 324}, {327, 333}, {336, 341}, {347, 347}, {349, 349},
    {351, 354}, {361, 364}, {366, 369}, {371, 371}, {373, 373}, {377, 377}, {379, 379}, {381, 381},
    {383, 383}, {387, 387}, {389, 389}, {391, 392}, {395, 399}, {400, 404}, {411, 411}, {421, 424},
    {432, 432}, {451, 451}, {461, 461}, {491, 491}, {511, 512}, {521, 522}, {531, 532}, {701, 703},
    {711, 711}, {740, 743}, {750, 759}, {761, 768}, {771, 773}, {779, 779}, {781, 783}, {791, 792},
    {801, 802}, {811, 816}, {821, 825}, {831, 839}, {841, 841}, {851, 855}, {857, 858}, {861, 863},
    {871, 873}, {881, 884}, {891, 894}, {901, 904}, {921, 921}, {931, 934}, {951, 956},
};

// The last four procedures carry their codes in mixed case.
constexpr int kFirstMixedCaseCode = 953;

// Pads to three digits and picks the prefix by number: 5 gives "TABLE005", 952 gives "TABLE952",
// 953 gives "Table953".
QString codeText(int number)
{
    const QString digits = QString::number(number).rightJustified(3, u'0');
    return (number >= kFirstMixedCaseCode ? u"Table"_s : u"TABLE"_s) + digits;
}

// The same codes as a hash set, since TableByCode asks on every call. The comparison is
// case-sensitive: "TABLE953" is not in the set, "Table953" is.
const QSet<QString> &dispatchCodeSet()
{
    // Both iterators must come from one list, which holds because dispatchTableCodes returns a
    // reference to its static; returned by value, they would belong to two different copies.
    static const QSet<QString> set(dispatchTableCodes().cbegin(), dispatchTableCodes().cend());
    return set;
}

} // namespace

const QStringList &dispatchTableCodes()
{
    static const QStringList codes = [] {
        QStringList list;
        // The ranges ascend without overlapping, so the list comes out in number order with no
        // code twice. A gap is a code left out: 245 lies between 201-244 and 246-266.
        for (const auto &[first, last] : kCodeRanges)
            for (int n = first; n <= last; ++n)
                list << codeText(n);
        return list;
    }();
    return codes;
}

TableRegistry::TableRegistry()
{
    // Each module's definitions, in the order the registry lists them.
    using Definitions = std::vector<TableDefinition> (*)();
    // The order matters when two modules define the same code, because the earlier one is the one
    // found.
    static constexpr Definitions modules[] = {
        coreTableDefinitions,
        travelTableDefinitions,
        joppdTableDefinitions,
        rightsTableDefinitions,
        classificationTableDefinitions,
        partnerTableDefinitions,
        businessUnitTableDefinitions,
        generalCodeListTableDefinitions,
        systemTableDefinitions,
        ledgerTableDefinitions,
        sideBookTableDefinitions,
        vatTableDefinitions,
        fiscalizationLogTableDefinitions,
        articleTableDefinitions,
        personalDataTableDefinitions,
        wasteRegisterTableDefinitions,
        moduleCodeListTableDefinitions,
        payrollFormTableDefinitions,
        payrollTableDefinitions,
        payrollCodeListTableDefinitions,
        payrollCalculationTableDefinitions,
        taxGroupTableDefinitions,
        wasteCodeListTableDefinitions,
        wasteDocumentTableDefinitions,
        familyModuleTableDefinitions,
        tradeTableDefinitions,
        tradeDocumentTableDefinitions,
        tradeOrderTableDefinitions,
        payrollReportTableDefinitions,
        assetTableDefinitions,
    };
    for (const Definitions module : modules)
        for (auto &def : module())
            m_definitions.push_back(std::move(def));
    // Runs only after the vector is complete. The map holds positions in it, so it must not be
    // reordered or shortened afterwards.
    for (std::size_t i = 0; i < m_definitions.size(); ++i) {
        // The first definition keeps the code; a later one stays in the vector but cannot be
        // reached through byCode, and its code is noted as a duplicate.
        if (m_byCode.contains(m_definitions[i].code))
            m_duplicateCodes << m_definitions[i].code;
        else
            m_byCode.insert(m_definitions[i].code, i);
    }
}

const TableRegistry &TableRegistry::instance()
{
    // Built on the first call and constant from then on, so the pointers byCode hands out stay
    // valid while the program runs.
    static const TableRegistry registry;
    return registry;
}

const TableDefinition *TableRegistry::byCode(const QString &code) const
{
    const auto it = m_byCode.constFind(code);
    return it == m_byCode.cend() ? nullptr : &m_definitions[*it];
}

bool TableByCode(core::SyLibClsDataBase &db, const QString &code, const QString &name,
                 const TableRunSettings &settings)
{
    // True here means only that there was nothing to do: no table is made or looked for, and
    // nothing is logged.
    if (!dispatchCodeSet().contains(code))
        return true;
    const TableDefinition *def = TableRegistry::instance().byCode(code);
    if (!def) {
        // A table the program cannot make yet must not pass as made; logged, not shown, so
        // a walk over the whole catalogue does not stop at every such table.
        if (core::AppServices::exists() && core::app().ErrorLog)
            core::app().ErrorLog->Log(5, u"Definicija tabele nije dostupna: "_s + code,
                                      core::programTitle(), u"TableByCode"_s,
                                      tableProcedureName(code), u"sy_table"_s, false);
        return false;
    }
    switch (def->arguments) {
    case TableArguments::Name:
        // Unforced, the definition's gate decides: with ScfgChecktableexist at 0, a
        // CheckTableExist definition returns true without looking at the database.
        return runTableDefinition(*def, db, name, false, settings);
    case TableArguments::NameAndForce:
        return runTableDefinition(*def, db, name, true, settings);
    case TableArguments::Force:
        // The caller's name is dropped, so a per-year definition takes its table name from
        // settings.CompanyGod.
        return runTableDefinition(*def, db, QString(), true, settings);
    }
    return true;
}

// Runs the rows in the given order under one transaction guard; true only when every row gave true
// and the commit succeeded.
bool TablesByCode(core::SyLibClsDataBase &db, const std::vector<TableCodeRow> &rows,
                  const TableRunSettings &settings)
{
    core::TransactionGuard transaction(db.Connection());
    bool all = true;
    for (const auto &row : rows)
        all = TableByCode(db, row.code, row.name, settings) && all;
    // The commit stands first so that it runs even after a failed row; with the operands swapped,
    // one failure would skip it for the tables the other rows made.
    return transaction.commit() && all;
}

} // namespace zorvu::schema
