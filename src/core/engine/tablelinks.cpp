/*
 * Keeps one process-wide set of callbacks and forwards calls to them, with a fallback for each one
 * not installed: false for the grid layout table, nothing for the secret mark.
 */
#include "tablelinks.h"

#include "appinfo.h"
#include "appservices.h"
#include "sylibclserrorhandler.h"

#include <utility>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

namespace {

// Built on first use, so it is ready however early a caller installs links.
TableLinks &links()
{
    static TableLinks installed;
    return installed;
}

} // namespace

TableLinks setTableLinks(TableLinks newLinks)
{
    return std::exchange(links(), std::move(newLinks));
}

QString missingTableLink()
{
    if (!links().gridLayoutTable)
        return u"Izrada tabele izgleda tablica"_s;
    return QString();
}

bool ensureGridLayoutTable(SyLibClsDataBase &db)
{
    if (links().gridLayoutTable)
        return links().gridLayoutTable(db);
    // Without application services or an error log, the missing link is reported by the false
    // result alone.
    if (AppServices::exists() && app().ErrorLog)
        app().ErrorLog->Log(-1, missingTableLink() + u" nije ugrađena u program."_s, programTitle(),
                            u"SFRM"_s, u"ensureGridLayoutTable"_s, u"tablelinks"_s, false);
    return false;
}

std::optional<bool> markedSecretColumn(const QString &column)
{
    if (links().secretColumn)
        return links().secretColumn(column);
    return std::nullopt;
}

} // namespace zorvu::core
