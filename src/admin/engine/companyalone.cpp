/*
 * Gets a company database for one maintenance step without anyone else in it. A file database is
 * closed, locked exclusively, checked for foreign connections and then reopened; a server catalog
 * is just asked for other sessions. The lock moves along as a value, from the function that takes
 * it into its result and from there to the reopening connection.
 */
#include "companyalone.h"

#include "databasecopy.h"
#include "databaserestore.h"

#include <core/engine/sylibclsdatabase.h>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

core::Result<core::CompanyLock> takeCompanyFileAlone(const QString &file)
{
    core::Result<core::CompanyLock> lock =
        core::CompanyLock::take(file, core::CompanyLock::Mode::Exclusive);
    if (!lock) {
        // Another holder is said as one; a lock file or use record that cannot be made says so
        // in its own words.
        const core::Failure &refused = lock.failure();
        if (refused.number != core::CompanyLock::BusyNumber)
            return refused;
        return core::Failure{DatabaseHeldOpenText, QString(), refused.number};
    }
    // The lock keeps this program's workstations out; SQLite's own locks show the others.
    if (core::Status free = checkNoOtherConnection(file); !free) {
        // Returning from here destroys the local lock, so a refused file does not stay locked.
        const core::Failure &failed = free.failure();
        return core::Failure{failed.number == OtherConnectionNumber
                                 ? DatabaseHeldOpenText
                                 : u"Datoteku baze podataka "_s + file +
                                       u" nije moguće otvoriti."_s,
                             failed.detail, failed.number};
    }
    return lock;
}

core::Status checkDatabaseAlone(core::SyLibClsDataBase &db, const QString &procedure,
                                const QString &module)
{
    if (db.isServerEngine()) {
        const core::Result<int> others = core::otherSessionsOnCatalog(db, db.DatabaseInitCatalog);
        if (!others)
            return others.failure();
        if (others.value() > 0)
            return core::Failure{.userText = DatabaseHeldOpenText};
        return {};
    }
    const QString file = db.databaseFilePath();
    db.Connection_Close();
    core::Result<core::CompanyLock> lock = takeCompanyFileAlone(file);
    if (lock)
        core::handOverCompanyLock(db, std::move(lock.value()));
    // The company is reopened even when the lock was refused, so a refusal still leaves the caller
    // a working connection. A failed reopening is reported ahead of the refusal.
    if (!reopenCompany(db, procedure, module))
        return core::Failure{.userText = ReopenFailedText};
    if (!lock)
        return lock.failure();
    return {};
}

} // namespace zorvu::admin
