/*
 * Backs the settings editor for document kinds: it supplies the tab pages, inputs and pick lists,
 * and checks and saves what was entered. The kind codes drive the pages, while the inputs come
 * from a resource and are matched to a kind through their page caption. Those tables are built on
 * first use and then shared, so callers get references or pointers into them. Saving expects a row
 * already read by the caller and runs the DOBR write and the cost names in one transaction,
 * handing the new values back only after the commit.
 */
#include "documentkinds.h"

#include "settingsfailures.h"

#include <schema/engine/documentkindrow.h>

#include <common/engine/textconversion.h>

#include <core/engine/sqldialect.h>
#include <core/engine/sqlstatement.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>
#include <core/engine/transactionguard.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

namespace {

constexpr int PlannerRowHeight = 580;
constexpr int CostNameWidth = 40;

// The column order is the index order of CostNames. The row lock clause is appended to this text,
// so it has to stay valid with something added at its end.
const QString CostNamesStatement =
    u"SELECT DCFG_TRG_NDZT_1,DCFG_TRG_NDZT_2,DCFG_TRG_NDZT_3,DCFG_TRG_NDZT_4 FROM DCFG"_s;

core::Result<QStringList>
listEntries(core::SyLibClsDataBase &db, const QString &statement,
            const std::function<QString(const core::SqlStatement &)> &entry)
{
    core::SqlStatement q(db);
    if (!q.exec(statement))
        return settingsNotSaved(q, statement);
    QStringList entries;
    while (q.next())
        entries.append(entry(q));
    return entries;
}

// Needs a statement already standing on a row. A null column becomes a null QString, which Qt
// compares equal to an empty one, so an input left empty over a null column does not count as a
// change.
CostNames costNamesOf(const core::SqlStatement &q)
{
    CostNames names;
    for (int i = 0; i < 4; ++i)
        names[size_t(i)] = q.value(i).isNull() ? QString() : q.value(i).toString();
    return names;
}

// Writes the four cost names when one differs from what the editor showed, while DCFG still
// holds what it showed; inside the caller's transaction, the row locked from the compare on.
core::Status writeCostNames(QSqlDatabase &conn, CostNames typed, const CostNames &shown)
{
    // Only the typed names lose their trailing blanks; the shown and stored ones are compared as
    // they were read.
    for (QString &name : typed)
        name = core::rightTrimmed(name);
    if (typed == shown)
        return core::Status::success();
    core::SqlStatement read(conn);
    if (!read.exec(CostNamesStatement + core::SqlDialect::forConnection(conn).rowLockClause()))
        return settingsNotSaved(read, u"DCFG"_s);
    if (!read.next())
        return settingsDeletedSince(u"DCFG"_s);
    const CostNames stored = costNamesOf(read);
    // This test comes before the one for a foreign change, so two workstations entering the same
    // names do not conflict. With "A" shown and "B" stored meanwhile, typing "B" succeeds with
    // nothing written, while typing "C" is refused.
    if (typed == stored)
        return core::Status::success();
    if (stored != shown)
        return settingsChangedSince(u"DCFG_TRG_NDZT"_s);
    // The names are bound by position, in array order. There is no WHERE, so the update relies on
    // DCFG holding a single row.
    core::SqlStatement update(conn);
    update.prepare(u"UPDATE DCFG SET DCFG_TRG_NDZT_1 = ?, DCFG_TRG_NDZT_2 = ?, "
                   u"DCFG_TRG_NDZT_3 = ?, DCFG_TRG_NDZT_4 = ?"_s);
    for (const QString &name : typed)
        update.addBindValue(name);
    if (!update.exec())
        return settingsNotSaved(update, u"DCFG_TRG_NDZT"_s);
    return core::Status::success();
}

// Turns a tab caption back into its kind code: "&KAL" gives "KAL", and "SROK" stays as it is.
QString kindOfPage(const QString &caption)
{
    QString kind = caption;
    return kind.remove(u'&');
}

} // namespace

// A code added here gets its tab page without further code, but its inputs appear only if the
// resource names the same caption.
const QStringList &documentKindCodes()
{
    static const QStringList codes = {
        u"KAL"_s,     u"OTP"_s,     u"RAC"_s,      u"IOT"_s,      u"PON"_s,       u"PRN"_s,
        u"RCN"_s,     u"PRE"_s,     u"ZPC"_s,      u"RNL"_s,      u"NAR"_s,       u"SPR"_s,
        u"SIZ"_s,     u"SRN"_s,     u"UPT"_s,      u"ZPI"_s,      u"GSN"_s,       u"SPN"_s,
        u"OTC"_s,     u"PNL"_s,     u"INV"_s,      u"ZAL"_s,      u"INTRASTAT"_s, u"RKI"_s,
        u"ZAKZAK"_s,  u"ZAKNAR"_s,  u"MLJEPROM"_s, u"DNPRPROM"_s, u"DEPOULAZ"_s,  u"DEPOIZLAZ"_s,
        u"RACVEL"_s,  u"RACMAL"_s,  u"RACKOM"_s,   u"BRELIS"_s,   u"DROVIK"_s,    u"SROK"_s,
        u"VAGAODV"_s, u"VAGAOBR"_s, u"VAGAOBS"_s,  u"WEBNAR"_s,   u"TESMIRA"_s,   u"IOS"_s,
        u"PNA"_s,     u"OPO"_s,     u"PRZRRNL"_s,  u"PRZSRNL"_s,
    };
    return codes;
}

const std::vector<OptionPage> &documentKindPages()
{
    static const std::vector<OptionPage> pages = [] {
        std::vector<OptionPage> list;
        for (const QString &kind : documentKindCodes()) {
            // The planner's tab alone has no accelerator.
            const QString caption = kind == u"SROK"_s ? kind : u"&"_s + kind;
            // For "KAL" this gives "tab_kal", "&KAL" and "KAL".
            list.push_back({u"tab_"_s + kind.toLower(), caption, kind, {}});
        }
        return list;
    }();
    return pages;
}

const std::vector<OptionControl> &documentKindControls()
{
    static const std::vector<OptionControl> controls =
        readOptionControls(u":/adminoptions/documentkinds.tsv"_s);
    return controls;
}

// Returns copies, in the order of the resource.
std::vector<OptionControl> documentKindControlsOf(const QString &kindCode)
{
    std::vector<OptionControl> controls;
    for (const OptionControl &control : documentKindControls())
        if (kindOfPage(control.page) == kindCode)
            controls.push_back(control);
    return controls;
}

// The pointer leads into a static table: it stays valid while the program runs and must not be
// deleted.
const DocumentKindPicker *documentKindPicker(const QString &listCode)
{
    static const std::vector<DocumentKindPicker> pickers = {
        {u"PJED"_s, u"SELECT * FROM PJED"_s, u"PJED_SIF"_s, true},
        {u"RISP"_s, u"SELECT * FROM RISP ORDER BY RISP_VRS"_s, u"RISP_SIF"_s, true},
        {u"DTXT"_s, u"SELECT * FROM DTXT ORDER BY DTXT_SIF"_s, u"DTXT_SIF"_s, false},
        {u"FISP"_s, u"SELECT * FROM FISP ORDER BY FISP_SIF"_s, u"FISP_SIF"_s, true},
    };
    for (const DocumentKindPicker &picker : pickers)
        if (picker.listCode == listCode)
            return &picker;
    return nullptr;
}

// The padding fixes the positions entryUnit and entryScale cut at: "01" and "V1" give "01  /V1  -
// " and then the name.
QString scaleEntry(const QString &unit, const QString &scale, const QString &name)
{
    return common::sy_util::PadRight(unit, 4) + u'/' + common::sy_util::PadRight(scale, 3) +
           u" - "_s + name;
}

QString unitEntry(const QString &unit, const QString &name)
{
    return common::sy_util::PadRight(unit, 4) + u" - "_s + name;
}

QString entryUnit(const QString &entry)
{
    return entry.left(4).trimmed();
}

// Only for scale entries: a unit entry has its separator here, so "01   - Središnjica" would give
// "- S".
QString entryScale(const QString &entry)
{
    return entry.mid(5, 3).trimmed();
}

core::Result<QStringList> scaleEntries(core::SyLibClsDataBase &db)
{
    return listEntries(db,
                       u"SELECT VAGADVAG_JED,VAGADVAG_SIF,VAGADVAG_NAZ FROM VAGADVAG "
                       u"ORDER BY VAGADVAG_JED,VAGADVAG_SIF"_s,
                       [](const core::SqlStatement &q) {
                           return scaleEntry(q.value(0).toString(), q.value(1).toString(),
                                             q.value(2).toString());
                       });
}

core::Result<QStringList> unitEntries(core::SyLibClsDataBase &db)
{
    return listEntries(db, u"SELECT PJED_SIF,PJED_NAZ FROM PJED ORDER BY PJED_SIF"_s,
                       [](const core::SqlStatement &q) {
                           return unitEntry(q.value(0).toString(), q.value(1).toString());
                       });
}

QVariant shownDocumentKindValue(const QString &kindCode, const QString &column,
                                const QVariant &stored)
{
    // A text that is no number converts to 0 and so also shows the default.
    if (kindCode == u"SROK"_s && column == u"DOBR_CHKZT"_s &&
        (stored.isNull() || stored.toDouble() < 1))
        return PlannerRowHeight;
    return stored;
}

core::Result<std::optional<CostNames>> storedCostNames(core::SyLibClsDataBase &db)
{
    core::SqlStatement q(db);
    if (!q.exec(CostNamesStatement))
        return settingsNotSaved(q, u"DCFG"_s);
    // A missing row is a success holding an empty optional, which keeps it apart from a failed
    // read.
    if (!q.next())
        return std::optional<CostNames>();
    return std::optional<CostNames>(costNamesOf(q));
}

core::Validation validateDocumentKindSettings(const schema::DocumentKindRow &row,
                                              const DocumentKindSettings &settings)
{
    for (const DocumentKindValue &v : settings.values) {
        if (row.accepts(v.column, v.value))
            continue;
        const int width = row.columnWidth(v.column);
        // A width above 0 marks a text column; otherwise the refused value is reported as a bad
        // number.
        const QString message =
            width > 0
                ? u"Tekst u polju \"%1\" može imati najviše %2 znakova."_s.arg(v.label).arg(width)
                : u"Vrijednost u polju \"%1\" nije ispravan broj ili je prevelika."_s.arg(v.label);
        return core::FieldProblem{v.control, message};
    }
    // Measured without trailing blanks, as writeCostNames stores them: 40 letters and 3 blanks
    // pass. The input names count from 1, the array from 0.
    if (settings.costNames)
        for (size_t i = 0; i < settings.costNames->size(); ++i)
            if (core::rightTrimmed((*settings.costNames)[i]).size() > CostNameWidth)
                return core::FieldProblem{
                    u"tdbt_dcfg_trg_ndzt_%1"_s.arg(i + 1),
                    u"Tekst u polju \"Naziv zavisnog troška (%1)\" može imati najviše %2 znakova."_s
                        .arg(i + 1)
                        .arg(CostNameWidth)};
    return std::nullopt;
}

core::Status saveDocumentKindSettings(core::SyLibClsDataBase &db, schema::DocumentKindRow &row,
                                      const DocumentKindSettings &settings)
{
    QSqlDatabase &conn = db.Connection();
    core::TransactionGuard transaction(conn);
    // Without a transaction the DOBR row could be stored while the cost names fail, so nothing is
    // attempted.
    if (!transaction.isActive())
        return settingsNotSaved(conn, u"no transaction"_s);
    // A copy takes the values, so a step that fails leaves the caller's row as it was read.
    schema::DocumentKindRow written = row;
    for (const DocumentKindValue &v : settings.values)
        if (!written.setValue(v.column, v.value))
            return settingsNotSaved(u"DOBR."_s + v.column + u": "_s + v.value.toString());
    if (core::Status status = written.write(db); !status)
        return status;
    // Both sets are needed: without the shown names there is nothing to compare DCFG with, and
    // typed names are then skipped.
    if (settings.costNames && settings.costNamesShown)
        if (core::Status names =
                writeCostNames(conn, *settings.costNames, *settings.costNamesShown);
            !names)
            return names;
    if (!transaction.commit())
        return settingsNotSaved(conn, u"commit"_s);
    // Handed over only after the commit, so the caller's row never holds values the database did
    // not take.
    row = written;
    return core::Status::success();
}

} // namespace zorvu::admin
