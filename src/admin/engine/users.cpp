/*
 * Validates, reads, saves and imports the users of the register together with their rights and
 * business units. saveUser and importUsers each do their work in one transaction and compare the
 * number of active administrators before and after, refusing a result that leaves the register
 * without one. The user's row, rights and units are treated as a single record: saveUser locks the
 * row, checks it and both sets against what the editor loaded, and then replaces the sets whole.
 * Passwords pass through storedPasswordHash before they are written, on a save as well as on an
 * import.
 */
#include "users.h"

#include <common/engine/controldigits.h>
#include <common/engine/registerkey.h>

#include <core/engine/cryptoondemand.h>
#include <core/engine/sqlstatement.h>
#include <core/engine/passwords.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>
#include <core/engine/transactionguard.h>

#include <QSqlError>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

namespace {

constexpr int StyleExclamation = 48;
const QString SaveFailed = u"Podatak se ne može spremiti."_s;
const QString ReadFailed = u"Otvaranje baze podataka nije uspjelo!"_s;
const QString NoAdministrator = u"Mora postojati barem jedan aktivni administrator!"_s;
const QString ImportFailed = u"Import podataka nije uspio!"_s;

// The login as a search key, for parameters compared with a login column. The inserts store the
// trimmed login itself.
QString login20(const QString &login)
{
    return core::boundKey(login.trimmed(), LoginWidth);
}

// When the statement ended because a wait for a lock ran out, the user is told that the record is
// locked instead of the caller's general text. The driver's own words go into the detail either
// way.
core::Failure statementFailure(const QString &userText, const core::SqlStatement &q)
{
    return core::withLinkState(
        core::Failure{core::lockWaitEnded(q) ? core::RecordLockedText : userText,
                      q.lastError().text(), 0, 48, q.linkLost()},
        q.database());
}

// A BEGIN or COMMIT that failed; a driver may give no text of its own, and the log still
// needs one.
core::Failure transactionFailure(const QString &userText, const QSqlDatabase &connection,
                                 const QString &step)
{
    // For a silent driver the step fills the gap, for example "BEGIN failed without a message from
    // the database".
    const QString text = connection.lastError().text();
    return core::withLinkState(
        core::Failure{userText, text.trimmed().isEmpty()
                                    ? step + u" failed without a message from the database"_s
                                    : text},
        connection);
}

// RefusedByRule as the number tells this refusal apart from a database error, so there is no
// detail to log.
core::Failure noAdministrator()
{
    return core::Failure{NoAdministrator, {}, RefusedByRule};
}

// Runs a prepared statement with `values` bound in order.
bool run(core::SqlStatement &q, const QString &sql, const QVariantList &values)
{
    // The values are matched to the question marks by position, so their order and number must
    // follow the SQL text. Preparing afresh on each call lets one statement object serve several
    // different texts, as saveUser does.
    if (!q.prepare(sql))
        return false;
    for (const QVariant &v : values)
        q.addBindValue(v);
    return q.exec();
}

// One reader serves both the catalogue of rights and a user's stored rights, because the field
// names are put together from the prefixes. With flags "SRWD_PR0_" the three fields are
// SRWD_PR0_R, SRWD_PR0_W and SRWD_PR0_D. A null flag reads as 0.
RightRow rightRow(const core::SqlStatement &q, const QString &prefix, const QString &flags)
{
    const auto number = [&q](const QString &field) { return q.value(field).toInt(); };
    return RightRow{.parent = q.value(prefix + u"PID"_s).toString().trimmed(),
                    .module = q.value(prefix + u"MOD"_s).toString().trimmed(),
                    .text = q.value(prefix + u"TXT"_s).toString(),
                    .read = number(flags + u"R"_s),
                    .write = number(flags + u"W"_s),
                    .del = number(flags + u"D"_s)};
}

// Reads the rows of `sql` into `rights`, modules and operations by their parent.
core::Status readRights(core::SyLibClsDataBase &db, const QString &sql, const QVariantList &values,
                        const QString &prefix, const QString &flags, UserRights &rights)
{
    core::SqlStatement q(db);
    q.setForwardOnly(true);
    if (!run(q, sql, values))
        return statementFailure(ReadFailed, q);
    while (q.next()) {
        // A row that names itself as its parent is a module, and one with a different parent is an
        // operation under it. Both lists keep the order of the query, which checkSetsAsRead relies
        // on.
        RightRow row = rightRow(q, prefix, flags);
        (row.parent == row.module ? rights.modules : rights.operations).push_back(std::move(row));
    }
    return {};
}

core::Result<int> countOf(core::SyLibClsDataBase &db, const QString &sql,
                          const QVariantList &values = {})
{
    core::SqlStatement q(db);
    q.setForwardOnly(true);
    // A COUNT gives one row even for an empty table, so getting no row is treated as a failure and
    // not as zero.
    if (!run(q, sql, values) || !q.next())
        return statementFailure(ReadFailed, q);
    return q.value(0).toInt();
}

// A null SUSR_AKT counts as active, since just the value 1 marks a user as inactive. The text ends
// inside its WHERE, and the brackets around the OR let deleteRefusal append a further AND
// condition without changing the meaning.
const QString ActiveAdministrators =
    u"SELECT COUNT(*) FROM SUSR WHERE SUSR_TYP = 0 AND (SUSR_AKT IS NULL OR SUSR_AKT <> 1)"_s;

int flag(bool on)
{
    return on ? 1 : 0;
}

// The hash of a password to store, or the failure that stores nothing: an empty hash stored
// would leave the empty password (libcrypto, which hashes, is loaded at its first call).
core::Result<QString> storedPasswordHash(const QString &password, const QString &userText)
{
    // An empty hash means that hashing failed. The user then sees the text about the crypto
    // library when there is one, else the caller's text.
    const QString hash = core::HashPassword(password);
    if (!hash.isEmpty())
        return hash;
    QString detail;
    const QString missing = core::cryptoMissingText(&detail);
    return core::Failure{missing.isEmpty() ? userText : missing,
                         u"SUSR: no password hash made "_s + detail};
}

// Inserts a new user or changes the existing row. The caller holds the transaction, so a failure
// here leaves it to saveUser to return without a commit.
core::Status writeUserRow(core::SyLibClsDataBase &db, core::SqlStatement &q, const UserSave &save)
{
    const UserInput &u = save.user;
    // These 13 values stand in the order of the insert's columns from SUSR_TYP on and of the field
    // list used for a change. The insert puts login and hash in front, which makes its 15
    // parameters. A new field must be added at the same place in all three.
    const QVariantList values{u.type,
                              u.name.trimmed(),
                              u.oib.trimmed(),
                              u.cardNumber.trimmed(),
                              flag(u.read),
                              flag(u.write),
                              flag(u.del),
                              flag(u.editOthers),
                              flag(u.periodChange),
                              flag(u.hidePurchasePrice),
                              u.signature,
                              flag(u.inactive),
                              save.sessionLogin.trimmed()};
    const QString password = u.password.trimmed();
    if (save.adding) {
        const core::Result<QString> hash = storedPasswordHash(password, SaveFailed);
        if (!hash)
            return hash.failure();
        QVariantList insert{u.login.trimmed(), hash.value()};
        insert.append(values);
        if (!run(q,
                 u"INSERT INTO SUSR (SUSR_LOG, SUSR_PAS, SUSR_TYP, SUSR_NAZ, SUSR_OIB, SUSR_SBP, "
                 u"SUSR_PRR, SUSR_PRW, SUSR_PRD, SUSR_PRT, SUSR_NRK, SUSR_NNC, SUSR_POTPIS, "
                 u"SUSR_AKT, SUSR_USR) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                 insert))
            return statementFailure(SaveFailed, q);
        return {};
    }
    // The row is written only when it still holds what the editor loaded.
    core::Recordset row;
    // The row is opened by the search key. The login itself is not among the fields written below,
    // so a save cannot rename a user.
    if (!row.open(db, u"SELECT * FROM SUSR WHERE SUSR_LOG = ?"_s, {login20(u.login)},
                  core::LockType::Optimistic))
        return core::recordsetFailure(row.lastError(), SaveFailed);
    // The user was deleted after the editor loaded it. This is reported as a refusal, and the row
    // is not created again.
    if (row.recordCount() == 0)
        return core::Failure{core::RowDeletedText,
                             u"SUSR: no row of login '%1' to change"_s.arg(u.login), RefusedByRule};
    const QStringList fields{u"SUSR_TYP"_s, u"SUSR_NAZ"_s, u"SUSR_OIB"_s,    u"SUSR_SBP"_s,
                             u"SUSR_PRR"_s, u"SUSR_PRW"_s, u"SUSR_PRD"_s,    u"SUSR_PRT"_s,
                             u"SUSR_NRK"_s, u"SUSR_NNC"_s, u"SUSR_POTPIS"_s, u"SUSR_AKT"_s,
                             u"SUSR_USR"_s};
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (!row.setValue(fields.at(i), values.at(i)))
            return core::recordsetFailure(row.lastError(), SaveFailed);
    // For an existing user an empty password means that the stored one stays. For a new user the
    // hash is made in any case, because there is no earlier one to keep.
    if (!password.isEmpty()) {
        const core::Result<QString> hash = storedPasswordHash(password, SaveFailed);
        if (!hash)
            return hash.failure();
        if (!row.setValue(u"SUSR_PAS"_s, hash.value()))
            return core::recordsetFailure(row.lastError(), SaveFailed);
    }
    // With asRead the update is checked against the row the editor loaded, which may be older than
    // the row just opened. Without it there is no such earlier state to compare with.
    if (!(save.asRead ? row.updateAsRead(save.asRead->row) : row.update())) {
        core::Failure failure = core::recordsetFailure(row.lastError(), SaveFailed);
        // A change made by another user is marked as a refusal, so that it can be told from a
        // technical failure.
        if (row.lastError().isOtherUsers())
            failure.number = RefusedByRule;
        return failure;
    }
    return {};
}

// The stored rights and units of a changed user against those the editor loaded: a
// difference is another workstation's change, which the save must not overwrite.
core::Status checkSetsAsRead(core::SyLibClsDataBase &db, const UserSave &save)
{
    const core::Result<UserRights> rights = storedRights(db, save.user.login);
    if (!rights)
        return rights.failure();
    const core::Result<QStringList> units = storedUnits(db, save.user.login);
    if (!units)
        return units.failure();
    // The lists are compared element by element, order included. The stored ones come sorted from
    // the database, so the loaded ones must have been read in the same order, or equal sets would
    // look changed.
    if (rights.value().modules == save.asRead->rights.modules &&
        rights.value().operations == save.asRead->rights.operations &&
        units.value() == save.asRead->units)
        return {};
    return core::Failure{
        core::RowChangedText,
        u"SUSRRWD/SUSRJED: rights or units of '%1' changed since they were read"_s.arg(
            save.user.login),
        RefusedByRule};
}

// Replaces the user's whole set of rights: the old rows go first and the given ones are inserted.
// Empty lists therefore leave the user without stored rights. Between the delete and the last
// insert the set is incomplete, which is why this must run inside the caller's transaction.
core::Status writeRights(core::SqlStatement &q, const QString &login, const UserRights &rights)
{
    if (!run(q, u"DELETE FROM SUSRRWD WHERE SUSRRWD_USR = ?"_s, {login20(login)}))
        return statementFailure(SaveFailed, q);
    const QString insert = u"INSERT INTO SUSRRWD (SUSRRWD_USR, SUSRRWD_PID, SUSRRWD_MOD, "
                           u"SUSRRWD_TXT, SUSRRWD_R, SUSRRWD_W, SUSRRWD_D) "
                           u"VALUES (?, ?, ?, ?, ?, ?, ?)"_s;
    // Prepared once for all rows; each pass binds the seven values again in the order of the
    // columns.
    if (!q.prepare(insert))
        return statementFailure(SaveFailed, q);
    for (const auto *rows : {&rights.modules, &rights.operations}) {
        for (const RightRow &row : *rows) {
            for (const QVariant &v :
                 {QVariant(login.trimmed()), QVariant(row.parent), QVariant(row.module),
                  QVariant(row.text), QVariant(row.read), QVariant(row.write), QVariant(row.del)})
                q.addBindValue(v);
            if (!q.exec())
                return statementFailure(SaveFailed, q);
        }
    }
    return {};
}

// Works as writeRights does: the old units are deleted and the given ones inserted, so an empty
// list leaves the user with none.
core::Status writeUnits(core::SqlStatement &q, const QString &login, const QStringList &units)
{
    if (!run(q, u"DELETE FROM SUSRJED WHERE SUSRJED_USR = ?"_s, {login20(login)}))
        return statementFailure(SaveFailed, q);
    if (!q.prepare(u"INSERT INTO SUSRJED (SUSRJED_USR, SUSRJED_JED) VALUES (?, ?)"_s))
        return statementFailure(SaveFailed, q);
    for (const QString &unit : units) {
        q.addBindValue(login.trimmed());
        q.addBindValue(unit.trimmed());
        if (!q.exec())
            return statementFailure(SaveFailed, q);
    }
    return {};
}

// Stores every password of SUSR that is not a hash (a plain value a file brought in, or
// none) as the hash of its trimmed value, which the login then checks as before.
core::Status hashPlainPasswords(core::SyLibClsDataBase &db)
{
    core::SqlStatement q(db);
    q.setForwardOnly(true);
    if (!run(q, u"SELECT SUSR_LOG, SUSR_PAS FROM SUSR"_s, {}))
        return statementFailure(ImportFailed, q);
    // The rows are gathered first and updated afterwards, so no row is changed while the query is
    // still being read.
    std::vector<std::pair<QString, QString>> plain;
    while (q.next()) {
        const QString stored = q.value(1).toString().trimmed();
        // Values that are already hashes are passed over. Hashing them again would make the users'
        // passwords stop matching, and this test lets the function run over the table on each
        // import.
        if (!core::IsPasswordHash(stored))
            plain.emplace_back(login20(q.value(0).toString()), stored);
    }
    core::SqlStatement update(db);
    for (const auto &[login, password] : plain) {
        // One password that cannot be hashed ends the run, and importUsers then returns before its
        // commit.
        const core::Result<QString> hash = storedPasswordHash(password, ImportFailed);
        if (!hash)
            return hash.failure();
        if (!run(update, u"UPDATE SUSR SET SUSR_PAS = ? WHERE SUSR_LOG = ?"_s,
                 {hash.value(), login}))
            return statementFailure(ImportFailed, update);
    }
    return {};
}

} // namespace

// A new user starts as an administrator with the same four rights that forceAdministratorFlags
// insists on for that type; the remaining fields keep the defaults of UserInput.
UserInput newUserDefaults()
{
    UserInput user;
    user.type = AdministratorType;
    user.read = user.write = user.del = user.editOthers = true;
    return user;
}

// An administrator has full rights and sees purchase prices whatever was entered. Users of other
// types pass through unchanged.
void forceAdministratorFlags(UserInput &user)
{
    if (user.type != AdministratorType)
        return;
    user.read = user.write = user.del = user.editOthers = true;
    user.hidePurchasePrice = false;
}

// Returns the first problem found, with the field it belongs to, in the order login, OIB, type;
// nullopt means that the input may be saved. Whether the login is already taken is not looked at
// here, since that needs the database.
core::Validation validateUser(const UserInput &user, int dcfgDrz, const QString &companyGod)
{
    if (user.login.trimmed().isEmpty())
        return core::FieldProblem{u"SUSR_LOG"_s, u"Korisničko ime mora biti popunjeno!"_s,
                                  StyleExclamation};
    const QString oib = user.oib.trimmed();
    // An empty OIB passes even where the check applies, and where it does not apply the text is
    // not looked at. The length is tested before the control digit, so a text of 10 characters is
    // refused for its length, and one of 11 characters must end in the digit GetControlDigit
    // gives.
    if (common::sy_util::IsOibRequired(dcfgDrz, companyGod) && !oib.isEmpty()) {
        if (oib.size() != 11)
            return core::FieldProblem{u"SUSR_OIB"_s, u"OIB mora biti duljine 11 znakova!"_s,
                                      StyleExclamation};
        if (oib.right(1) != common::sy_util::GetControlDigit(oib))
            return core::FieldProblem{u"SUSR_OIB"_s, u"OIB nije točno upisan!"_s, StyleExclamation};
    }
    // The type must lie between 0 and UserTypeCount - 1, because it later selects the user type's
    // columns in catalogueRights.
    if (user.type < 0 || user.type >= UserTypeCount)
        return core::FieldProblem{u"SUSR_TYP"_s, u"Tip korisnika mora biti popunjen!"_s,
                                  StyleExclamation};
    return std::nullopt;
}

core::Result<bool> loginExists(core::SyLibClsDataBase &db, const QString &login)
{
    return common::keyExists(db, u"SUSR"_s, u"SUSR_LOG"_s, QVariant(login), LoginWidth);
}

core::Result<UserRights> catalogueRights(core::SyLibClsDataBase &db, int userType)
{
    // A type out of range would lead to a column name made from a number with no user type behind
    // it, so the administrator's columns are read instead.
    if (userType < 0 || userType >= UserTypeCount)
        userType = AdministratorType;
    UserRights rights;
    // The type becomes part of the column names: type 1 reads its flags from SRWD_PR1_R,
    // SRWD_PR1_W and SRWD_PR1_D. The rows are the same for all types, and just the flags differ.
    const core::Status read = readRights(db, u"SELECT * FROM SRWD ORDER BY SRWD_PID, SRWD_MOD"_s,
                                         {}, u"SRWD_"_s, u"SRWD_PR%1_"_s.arg(userType), rights);
    if (!read)
        return read.failure();
    return rights;
}

core::Result<UserRights> storedRights(core::SyLibClsDataBase &db, const QString &login)
{
    UserRights rights;
    // The fixed order makes two reads of an unchanged set equal, which the comparison in
    // checkSetsAsRead needs. A login without rows gives two empty lists and no failure.
    const core::Status read = readRights(db,
                                         u"SELECT * FROM SUSRRWD WHERE SUSRRWD_USR = ? "
                                         u"ORDER BY SUSRRWD_USR, SUSRRWD_PID, SUSRRWD_MOD"_s,
                                         {login20(login)}, u"SUSRRWD_"_s, u"SUSRRWD_"_s, rights);
    if (!read)
        return read.failure();
    return rights;
}

// Sorted by unit code for the same reason as storedRights: the save compares this list with the
// one the editor loaded.
core::Result<QStringList> storedUnits(core::SyLibClsDataBase &db, const QString &login)
{
    core::SqlStatement q(db);
    q.setForwardOnly(true);
    if (!run(q,
             u"SELECT SUSRJED_JED FROM SUSRJED WHERE SUSRJED_USR = ? "
             u"ORDER BY SUSRJED_USR, SUSRJED_JED"_s,
             {login20(login)}))
        return statementFailure(ReadFailed, q);
    QStringList units;
    while (q.next())
        units << q.value(0).toString().trimmed();
    return units;
}

core::Result<QString> businessUnitName(core::SyLibClsDataBase &db, const QString &code)
{
    core::SqlStatement q(db);
    q.setForwardOnly(true);
    if (!run(q, u"SELECT PJED_SIF, PJED_NAZ FROM PJED WHERE PJED_SIF = ?"_s,
             {core::boundKey(code, UnitCodeWidth)}))
        return statementFailure(ReadFailed, q);
    // An unknown code gives an empty name and not a failure, so a caller sees no difference
    // between it and a unit stored without a name.
    return q.next() ? q.value(1).toString().trimmed() : QString();
}

core::Status saveUser(core::SyLibClsDataBase &db, const UserSave &input)
{
    // The save works on a copy, so the administrator's flags can be forced here while the caller's
    // input stays as it was.
    UserSave save = input;
    forceAdministratorFlags(save.user);
    QSqlDatabase connection = db.Connection();
    // Each return before the commit leaves the transaction uncommitted, so row, rights and units
    // are stored together or not at all.
    core::TransactionGuard transaction(connection);
    if (!transaction.isActive())
        return transactionFailure(SaveFailed, connection, u"BEGIN"_s);

    // Both counts must be taken before the first write, as the rule at the end compares the state
    // after the save with them.
    const core::Result<int> usersBefore = countOf(db, u"SELECT COUNT(*) FROM SUSR"_s);
    const core::Result<int> adminsBefore = countOf(db, ActiveAdministrators);
    if (!usersBefore)
        return usersBefore.failure();
    if (!adminsBefore)
        return adminsBefore.failure();

    core::SqlStatement q(connection);
    if (!save.adding) {
        // The user's row stands for the whole user (row, rights, units): held from the
        // compare with what the editor loaded to the commit, so that two workstations' saves
        // of one user follow each other and the later one sees the earlier one's change.
        if (!run(q,
                 u"SELECT SUSR_LOG FROM SUSR WHERE SUSR_LOG = ?"_s + db.dialect().rowLockClause(),
                 {login20(save.user.login)}))
            return statementFailure(SaveFailed, q);
        // The result is closed so that the same statement can be used for the writes below. The
        // lock belongs to the transaction and not to this result.
        q.finish();
    }
    // The row comes first: a user deleted or changed elsewhere is found here, before the rights
    // and units are touched.
    if (core::Status row = writeUserRow(db, q, save); !row)
        return row;
    // This has to stand before writeRights and writeUnits, which replace the stored sets; after
    // them the comparison would see this save's own rows.
    if (!save.adding && save.asRead)
        if (core::Status sets = checkSetsAsRead(db, save); !sets)
            return sets;
    if (core::Status rights = writeRights(q, save.user.login, save.rights); !rights)
        return rights;
    if (core::Status units = writeUnits(q, save.user.login, save.units); !units)
        return units;

    // The first user, or a change that takes away the last active administrator, would lock
    // every login but the built-in one out of this register.
    const core::Result<int> adminsAfter = countOf(db, ActiveAdministrators);
    if (!adminsAfter)
        return adminsAfter.failure();
    // With one active administrator before and none after, the save is refused, and so is a first
    // user who is not an active administrator. A register that had users but no active
    // administrator before can still be saved to, since this change did not cause that state.
    if (adminsAfter.value() == 0 && (adminsBefore.value() > 0 || usersBefore.value() == 0))
        return noAdministrator();

    if (!transaction.commit())
        return transactionFailure(SaveFailed, connection, u"COMMIT"_s);
    return {};
}

core::Status importUsers(core::SyLibClsDataBase &db, const std::function<void()> &runImport)
{
    // The outer transaction spans the import, the hashing and the administrator check, so the
    // imported rows are not committed until all three are through.
    QSqlDatabase connection = db.Connection();
    core::TransactionGuard transaction(connection);
    if (!transaction.isActive())
        return transactionFailure(ImportFailed, connection, u"BEGIN"_s);
    // The state before the import has to be known here, because the callback may replace the users
    // and returns nothing to judge it by.
    const core::Result<int> usersBefore = userCount(db);
    const core::Result<int> adminsBefore = countOf(db, ActiveAdministrators);
    if (!usersBefore)
        return usersBefore.failure();
    if (!adminsBefore)
        return adminsBefore.failure();

    // The import's own transaction becomes a savepoint of this one.
    runImport();

    // Hashing comes before the commit, so a password that arrived as plain text is not committed
    // in that form. The whole of SUSR is gone through, not just the imported rows.
    if (core::Status hashed = hashPlainPasswords(db); !hashed)
        return hashed;
    const core::Result<int> usersAfter = userCount(db);
    const core::Result<int> adminsAfter = countOf(db, ActiveAdministrators);
    if (!usersAfter)
        return usersAfter.failure();
    if (!adminsAfter)
        return adminsAfter.failure();
    // Unlike a save, an import may bring no users: 0 before and 0 after goes through. Users
    // imported into an empty register must include an active administrator, and a register that
    // had one must still have one.
    if (adminsAfter.value() == 0 &&
        (adminsBefore.value() > 0 || (usersBefore.value() == 0 && usersAfter.value() > 0)))
        return noAdministrator();

    if (!transaction.commit())
        return transactionFailure(ImportFailed, connection, u"COMMIT"_s);
    return {};
}

// There are three outcomes: a failure when the database could not be asked, a text that says why
// the user must stay, or an empty string when the deletion may go on. Nothing is deleted here.
core::Result<QString> deleteRefusal(core::SyLibClsDataBase &db, const QString &login,
                                    const QString &sessionLogin)
{
    // Capitals and outer blanks are ignored, so "ana " and "ANA" count as the same login.
    if (login.trimmed().compare(sessionLogin.trimmed(), Qt::CaseInsensitive) == 0)
        return u"Nije moguće obrisati prijavljenog korisnika!"_s;
    const core::Result<int> admins = countOf(db, ActiveAdministrators);
    if (!admins)
        return admins.failure();
    // The same condition narrowed to this login tells whether the user is an active administrator,
    // giving 1 or 0 when the login is unique.
    const core::Result<int> isAdmin =
        countOf(db, ActiveAdministrators + u" AND SUSR_LOG = ?"_s, {login20(login)});
    if (!isAdmin)
        return isAdmin.failure();
    // The refusal needs both conditions: with two active administrators either may go, and an
    // inactive or ordinary user may be deleted even when just one administrator is left.
    if (isAdmin.value() > 0 && admins.value() <= 1)
        return NoAdministrator;
    return QString();
}

core::Result<int> userCount(core::SyLibClsDataBase &db)
{
    return countOf(db, u"SELECT COUNT(*) FROM SUSR"_s);
}

} // namespace zorvu::admin
