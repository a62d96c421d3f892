/*
 * Checks who may log in to a company and fills the session with that user's identity and rights.
 * LoadLoginUsers reads SUSR into a list, and CheckLoginUser later matches the typed login and
 * password against that list, not against the table. The session is the shared app().user, so a
 * successful check takes effect at once for the whole program. A password still stored in clear is
 * swapped for its hash along the way. Separate helpers tell whether SUSR holds users at all and
 * warn when the program is newer than the database.
 */
#include "userlogin.h"

#include <common/engine/userrights.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/cryptoondemand.h>
#include <core/engine/passwords.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>
#include <core/engine/textfiles.h>
#include <core/engine/sqlstatement.h>

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>

#include <algorithm>
#include <array>

namespace zorvu::company {

using namespace Qt::Literals::StringLiterals;

namespace {

// A column the record lacks gives whenMissing, while a null or non-numeric value gives 0 through
// toInt. Since the query selects *, a right whose column is absent from the table reads as 0, not
// as an error.
int number(const QSqlRecord &record, const char *column, int whenMissing = 0)
{
    const int i = record.indexOf(QLatin1String(column));
    if (i < 0)
        return whenMissing;
    return record.value(i).toInt();
}

// The order text is joined into the SQL as it stands, so it must be a column expression built in
// code, never typed text.
bool readUsers(core::SyLibClsDataBase &db, const QString &order, std::vector<LoginUserRow> *rows)
{
    core::SqlStatement q(db);
    q.setForwardOnly(true);
    if (!q.exec(u"SELECT * FROM SUSR WHERE SUSR_AKT <> 1 ORDER BY "_s + order))
        return false;
    // Cleared only after the query has run: a failed read leaves the caller's list as it was, and
    // a second read replaces the rows instead of adding to them.
    rows->clear();
    while (q.next()) {
        const QSqlRecord r = q.record();
        LoginUserRow row;
        row.login = r.value(u"SUSR_LOG"_s).toString().trimmed();
        row.password = r.value(u"SUSR_PAS"_s).toString().trimmed();
        row.name = r.value(u"SUSR_NAZ"_s).toString().trimmed();
        row.oib = r.value(u"SUSR_OIB"_s).toString().trimmed();
        const QVariant type = r.value(u"SUSR_TYP"_s);
        // A null must not become 0, because 0 is the type SetImplicitAdministrator gives.
        row.type = type.isNull() ? -1 : type.toInt();
        row.canRead = number(r, "SUSR_PRR");
        row.canWrite = number(r, "SUSR_PRW");
        row.canDelete = number(r, "SUSR_PRD");
        row.canEditOthers = number(r, "SUSR_PRT");
        row.hidesPurchasePrice = number(r, "SUSR_NNC");
        row.inactive = number(r, "SUSR_AKT");
        rows->push_back(std::move(row));
    }
    return true;
}

// Needs the application services and their MessageService to be set up already.
void message(const QString &text)
{
    core::app().MessageService->MsgBox(text, 64, core::programTitle());
}

// Fewer than three parts give 0.0.0, and parts after the third are ignored. A single part that is
// negative or no number becomes 0 by itself: "5.26.220" gives 5, 26, 220 and "5.x.220" gives 5, 0,
// 220.
std::array<int, 3> versionNumbers(const QString &text)
{
    const QStringList fields = core::SplitQuoted(text, u"."_s);
    if (fields.size() < 3)
        return {0, 0, 0};
    std::array<int, 3> numbers{};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const int value = fields[i].trimmed().toInt(&ok);
        numbers[std::size_t(i)] = ok && value > 0 ? value : 0;
    }
    return numbers;
}

QString joined(const std::array<int, 3> &numbers)
{
    return QString::number(numbers[0]) + u'.' + QString::number(numbers[1]) + u'.' +
           QString::number(numbers[2]);
}

// Stores the hash of a password found in clear; the hash, or empty when it could not be
// stored.
QString rehash(core::SyLibClsDataBase &db, const QString &login, const QString &password)
{
    const QString hash = core::HashPassword(password);
    if (hash.isEmpty())
        return QString();
    int rows = 0;
    QSqlError error;
    // An update that ran without error but did not touch exactly one row also counts as not
    // stored.
    if (common::sy_util::StoreUserPasswordHash(db, login, hash, &rows, &error) && rows == 1)
        return hash;
    if (core::app().ErrorLog) {
        // The driver's error code is text and may be empty or not a number; -1 is logged then.
        bool ok = false;
        const int code = error.nativeErrorCode().toInt(&ok);
        core::app().ErrorLog->Log(ok ? code : -1, error.text(), core::programTitle(),
                                  u"UPDATE SUSR"_s, u"sy_login_susr"_s, u"sy_log"_s, false);
    }
    return QString();
}

} // namespace

bool LoadLoginUsers(core::SyLibClsDataBase &db, std::vector<LoginUserRow> *rows)
{
    if (!readUsers(db, u"SUSR_LOG"_s, rows))
        return false;
    static const QRegularExpression digits(u"\\A[0-9]+\\z"_s);
    // One login with a letter, or an empty one, keeps the whole list in text order.
    const bool numeric =
        !rows->empty() && std::all_of(rows->cbegin(), rows->cend(), [](const auto &r) {
            return digits.match(r.login).hasMatch();
        });
    if (!numeric)
        return true;
    // Text order puts "10" before "9", so an all-digit list is read again, sorted by the database
    // as numbers.
    return readUsers(db, db.dialect().numericOrder(u"SUSR_LOG"_s), rows);
}

bool UsersTableIsEmpty(core::SyLibClsDataBase &db)
{
    const core::Result<int> users = CountUsers(db);
    // A failed count gives false, so an unreadable table is not taken for a new company. Inactive
    // users count too: a company with only those is not empty.
    return users && users.value() == 0;
}

core::Result<int> CountUsers(core::SyLibClsDataBase &db)
{
    core::SqlStatement q(db);
    if (!q.exec(u"SELECT COUNT(*) FROM SUSR"_s) || !q.next())
        return q.failure(u"Otvaranje tabele SUSR nije uspjelo!"_s);
    return q.value(0).toInt();
}

void SetImplicitAdministrator(core::SessionUser &user)
{
    // Starts from a fresh SessionUser so that nothing of an earlier user, such as the name or OIB,
    // stays behind.
    user = core::SessionUser{};
    user.SessionUserLogin = u"admin"_s;
    user.SessionUserPassword.clear();
    user.SessionUserType = 0;
    user.SessionUserCanRead = 1;
    user.SessionUserCanWrite = 1;
    user.SessionUserCanDelete = 1;
    user.SessionUserCanEditOthers = 1;
    user.SessionUserHidesPurchasePrice = 0;
}

LoginResult CheckLoginUser(core::SyLibClsDataBase &db, const std::vector<LoginUserRow> &users,
                           const QString &login, const QString &password, int DcfgKor)
{
    const QString typedLogin = login.trimmed();
    const QString typedPassword = password.trimmed();
    if (typedLogin.isEmpty())
        return LoginResult::EmptyLogin;
    // Without libcrypto no password can be checked: said as such, not as a wrong password.
    if (const QString missing = core::cryptoMissingText(); !missing.isEmpty()) {
        message(missing);
        return LoginResult::WrongPassword;
    }

    core::SessionUser &session = core::app().user;
    const QString folder = core::app().programFolder;
    // This match is case-sensitive and comes before the list. "Admin", or "admin" with another
    // password, goes on to the list, where a row of that name can still log in.
    if (typedLogin == u"admin"_s && core::IsBuiltInAdminPassword(folder, typedPassword, DcfgKor)) {
        // Must come before the password mark is set, because it empties the session password.
        SetImplicitAdministrator(session);
        // Only the base password leaves the mark the administrator lock accepts.
        if (core::builtInAdminPasswordSuffix(DcfgKor).isEmpty())
            session.SessionUserPassword = core::BuiltInAdminPasswordHash(folder);
        return LoginResult::BuiltInAdmin;
    }

    // The built-in administrator's password file that cannot be read is said so where the
    // login is refused: the typed password may well have been its own.
    const auto refuse = [&](const QString &text) {
        if (typedLogin == u"admin"_s) {
            // Only the text shown changes; the caller still gets UnknownLogin or WrongPassword.
            if (const core::Result<QString> stored = core::readBuiltInAdminPasswordHash(folder);
                !stored) {
                message(stored.failure().userText);
                return;
            }
        }
        message(text);
    };
    const QString key = core::boundKey(typedLogin, common::sy_util::UserKeyWidth);
    // Case is ignored, and the first match in list order wins.
    const auto row = std::find_if(users.cbegin(), users.cend(), [&key](const LoginUserRow &r) {
        return r.login.compare(key, Qt::CaseInsensitive) == 0;
    });
    if (row == users.cend()) {
        refuse(u"Korisničko ime ne postoji u bazi podataka!"_s);
        return LoginResult::UnknownLogin;
    }
    if (!core::VerifyPassword(typedPassword, row->password)) {
        refuse(u"Lozinka ne postoji ili nije točno upisana!"_s);
        return LoginResult::WrongPassword;
    }
    if (row->inactive == 1) {
        message(u"Korisnik nije aktivan!"_s);
        return LoginResult::Inactive;
    }

    // The login is set before the right is checked, so a refusal has to take it out again. The
    // remaining fields are filled only once the right is granted.
    session.SessionUserLogin = row->login;
    if (!common::sy_util::HasModuleRight(db, row->login, QString::fromUtf16(LoginModuleCode),
                                         common::sy_util::ModuleOperation::Read)) {
        session.SessionUserLogin.clear();
        message(u"KONTROLA PRAVA KORISNIKA\r\nKorisnik nema pravo pristupa modulu "_s +
                QString::fromUtf16(LoginModuleCode) + u'!');
        return LoginResult::ModuleRefused;
    }

    // A stored hash is kept as it is. When a plain password cannot be stored hashed, rehash
    // returns an empty text and the session password stays empty.
    session.SessionUserPassword =
        core::IsPasswordHash(row->password) ? row->password : rehash(db, row->login, typedPassword);
    session.SessionUserName = row->name;
    session.SessionUserOib = row->oib;
    session.SessionUserType = row->type;
    session.SessionUserCanRead = row->canRead;
    session.SessionUserCanWrite = row->canWrite;
    session.SessionUserCanDelete = row->canDelete;
    session.SessionUserCanEditOthers = row->canEditOthers;
    session.SessionUserHidesPurchasePrice = row->hidesPurchasePrice;
    return LoginResult::LoggedIn;
}

QString databaseVersionWarning(const QString &programVersion, const QString &DcfgVer)
{
    const auto program = versionNumbers(programVersion);
    const auto database = versionNumbers(DcfgVer);
    // Arrays compare part by part as numbers, so 5.26.1000 is above 5.26.999, which a text
    // comparison would reverse. A database version that cannot be read counts as 0.0.0 and brings
    // the warning for any higher program version.
    if (program <= database)
        return QString();
    return u"Napomena!\r\n"_s + u"Verzija programa: "_s + joined(program) + u"\r\n"_s +
           u"Verzija baze podataka: "_s + joined(database) + u"\r\n"_s +
           u"Verzija programa je veća od verzije baze podataka.\r\n"_s +
           u"Za ažuriranje i usklađivanje verzije baze podataka sa verzijom programa potrebno "
           u"je napraviti slijedeće:\r\n"_s +
           u"Meni->Firma->Baza podataka->Struktura baze podataka->Provjera tabela.\r\n"_s;
}

void CheckDatabaseVersion(const QString &DcfgVer)
{
    const QString warning = databaseVersionWarning(core::versionText(), DcfgVer);
    // The order matters: app() is asked for its MessageService only once the services are known to
    // exist.
    if (!warning.isEmpty() && core::AppServices::exists() && core::app().MessageService)
        core::app().MessageService->MsgBox(warning, 48, QString());
}

} // namespace zorvu::company
