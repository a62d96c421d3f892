/*
 * Plays the eOnto service from memory: a test fills the public tables, and the code under test
 * calls the overrides through the EontoClient interface. Only DohvatiPravnuOsobuCOM records its
 * key and obeys fails. The two location searches read locationIds, so their count and their list
 * agree, and DohvatiLokacijuCOM looks its key up in locations.
 */
#pragma once

#include <partners/engine/wasteregister.h>

#include <QList>
#include <QMap>

namespace zorvu::test {

// A register client that answers from its tables and records the keys it was asked.
class FakeEontoClient : public partners::EontoClient
{
public:
    std::optional<QStringList> subject;
    QList<QString> locationIds;
    QMap<QString, QStringList> locations;
    bool fails = false;
    QString failingLocation; // the one location whose call fails
    QStringList keys;

    core::Result<std::optional<QStringList>> DohvatiPravnuOsobuCOM(const QString &, const QString &,
                                                                   const QString &key) override
    {
        // Recorded before the failure check, so a refused call still shows up in keys.
        keys << key;
        if (fails)
            return core::Failure{QStringLiteral("eOnto"), QStringLiteral("refused")};
        return subject;
    }
    core::Result<int> PretraziLokacijeZaPravnuOsobuCountCOM(const QString &, const QString &,
                                                            const QString &) override
    {
        return int(locationIds.size());
    }
    core::Result<QStringList> PretraziLokacijeZaPravnuOsobuCOM(const QString &, const QString &,
                                                               const QString &) override
    {
        return QStringList(locationIds);
    }
    core::Result<QStringList> DohvatiLokacijuCOM(const QString &, const QString &,
                                                 const QString &key) override
    {
        if (key == failingLocation)
            return core::Failure{QStringLiteral("eOnto"), QStringLiteral("timed out")};
        // A key missing from locations gives a successful empty list; only failingLocation turns
        // this call into a failure.
        return locations.value(key);
    }
};

} // namespace zorvu::test
