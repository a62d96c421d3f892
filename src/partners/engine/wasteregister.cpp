/*
 * Brings a partner's waste status and locations in line with the eOnto register.
 * refreshPartnerWasteRegister reads the partner and the access data from the given database, asks
 * the client for the subject and its locations, and writes to PART and OTPADTLOK only after the
 * last answer. The client is made by a factory shared across the program, which has to be
 * registered before createEontoClient can return one. Register failures end the refresh through
 * transportFailure, while the outcome's written flag speaks only of the PART row.
 */
#include "wasteregister.h"

#include <core/engine/sqlstatement.h>
#include <core/engine/tabledef.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

// The factory is created on first use, so it can be registered even while other static objects are
// being set up. It is returned by reference because setEontoClientFactory assigns through it.
EontoClientFactory &eontoFactory()
{
    static EontoClientFactory factory;
    return factory;
}

// A register text read as a whole number; text that is none counts as 0.
qlonglong eontoNumber(const QString &text)
{
    // The whole-number reading comes first because a double holds integers exactly only up to
    // 2^53. The second reading cuts decimals off: "12.7" gives 12, while "abc" and an empty text
    // give 0.
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (ok)
        return value;
    const double decimal = text.trimmed().toDouble(&ok);
    return ok ? qlonglong(decimal) : 0;
}

// The last line gets its CR LF too, and an empty list gives an empty text.
QString messageLines(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + u"\r\n"_s;
    return text;
}

// The common ending of each failed call. It reports kind 0 and nothing written, which holds
// because the refresh returns it only before its first write.
WasteRefreshOutcome transportFailure(const QString &identifier)
{
    return {WasteRefreshOutcome::Result::Failed,
            identifier,
            0,
            false,
            messageLines({u"eOnto"_s, u"Dogodila se greška kod spajanja na eOnto servis!"_s}),
            48};
}

// The defaults describe a partner that was not read. The identifier is the key sent to the
// register, while name and oib are copied into the location rows.
struct StoredPartner
{
    QString name, oib, identifier;
    int kind = 0;
    int active = 0;
    bool found = false;
};

// A failed statement and a missing row look alike to the caller: found stays false and the texts
// stay empty. Values are read by position, so the column order of the SELECT must be kept.
StoredPartner readStoredPartner(core::SyLibClsDataBase &db, const QString &code)
{
    StoredPartner partner;
    core::SqlStatement q(db);
    if (!q.prepare(u"SELECT PART_SIF,PART_NAZ,PART_OIB,PART_MBR,PART_OTPAD_POOBRT,"
                   "PART_OTPAD_EONTO_AKTIVAN FROM PART WHERE PART_SIF = ?"_s))
        return partner;
    q.addBindValue(core::boundKey(code, 10));
    if (!q.exec() || !q.next())
        return partner;
    partner.found = true;
    partner.name = q.value(1).toString();
    partner.oib = q.value(2).toString();
    partner.kind = q.value(4).toInt();
    partner.active = q.value(5).toInt();
    // Kind 2 is looked up by PART_MBR; other kinds, including 0 for a partner not yet classified,
    // go by PART_OIB.
    partner.identifier = partner.kind == 2 ? q.value(3).toString() : partner.oib;
    return partner;
}

// One query fetches both settings. The rows come in no set order, so each is told apart by its
// key, and a missing row leaves its text empty.
std::pair<QString, QString> accessData(core::SyLibClsDataBase &db)
{
    QString user, token;
    core::SqlStatement q(db);
    if (q.prepare(u"SELECT SCFG_SIFRA, SCFG_VALUE FROM SCFG WHERE SCFG_SIFRA IN (?, ?)"_s)) {
        q.addBindValue(u"SINKONTOUSERNAME"_s);
        q.addBindValue(u"SINKONTOTOKEN"_s);
        if (q.exec()) {
            while (q.next()) {
                // Trimmed because a key padded with blanks would miss the comparison and land in
                // the token instead.
                if (q.value(0).toString().trimmed() == u"SINKONTOUSERNAME"_s)
                    user = q.value(1).toString();
                else
                    token = q.value(1).toString();
            }
        }
    }
    return {user, token};
}

// Writes one location of the register into OTPADTLOK: the row of its id, made when missing.
void writeLocation(core::SyLibClsDataBase &db, const QString &code, const StoredPartner &partner,
                   qlonglong id, const QStringList &location)
{
    // An index past the end of the list gives an empty text, so a short answer leads to empty or 0
    // columns. The width cuts a text to the length given for its column.
    const auto text = [&location](int i, int width) { return location.value(i).left(width); };
    // The order must match the placeholders of both statements below: UPDATE binds these twelve
    // and then the id, INSERT binds the id first and then these twelve.
    const QVariantList values{text(1, 120),
                              code.left(10),
                              partner.name.left(120),
                              partner.oib.left(11),
                              eontoNumber(location.value(2)),
                              eontoNumber(location.value(3)),
                              eontoNumber(location.value(4)),
                              text(5, 120),
                              text(6, 120),
                              text(7, 120),
                              eontoNumber(location.value(8)),
                              eontoNumber(location.value(9))};
    core::SqlStatement find(db);
    if (!find.prepare(u"SELECT OTPADTLOK_ONTO_LOKACIJAID FROM OTPADTLOK "
                      "WHERE OTPADTLOK_ONTO_LOKACIJAID = ?"_s))
        return;
    find.addBindValue(id);
    // A lookup that cannot run is not taken as a missing row, which could insert an id that is
    // already there.
    if (!find.exec())
        return;
    const bool exists = find.next();
    core::SqlStatement write(db);
    if (exists) {
        // The partner columns are overwritten as well, so a location stored under another partner
        // moves to this one.
        if (!write.prepare(u"UPDATE OTPADTLOK SET OTPADTLOK_ONTO_NAZIVLOKACIJE = ?, "
                           "OTPADTLOK_ONTO_PARTNERID = ?, OTPADTLOK_ONTO_PARTNERNAZIV = ?, "
                           "OTPADTLOK_ONTO_PARTNEROIB = ?, OTPADTLOK_ONTO_NASELJEID = ?, "
                           "OTPADTLOK_ONTO_OPCINAGRADID = ?, OTPADTLOK_ONTO_ZUPANIJAID = ?, "
                           "OTPADTLOK_ONTO_ULICA = ?, OTPADTLOK_ONTO_KUCNIBROJ = ?, "
                           "OTPADTLOK_ONTO_OPIS = ?, OTPADTLOK_ONTO_LOKACIJAIZSUMPA = ?, "
                           "OTPADTLOK_ONTO_AKTIVAN = ? WHERE OTPADTLOK_ONTO_LOKACIJAID = ?"_s))
            return;
        for (const QVariant &value : values)
            write.addBindValue(value);
        write.addBindValue(id);
    } else {
        if (!write.prepare(u"INSERT INTO OTPADTLOK (OTPADTLOK_ONTO_LOKACIJAID, "
                           "OTPADTLOK_ONTO_NAZIVLOKACIJE, OTPADTLOK_ONTO_PARTNERID, "
                           "OTPADTLOK_ONTO_PARTNERNAZIV, OTPADTLOK_ONTO_PARTNEROIB, "
                           "OTPADTLOK_ONTO_NASELJEID, OTPADTLOK_ONTO_OPCINAGRADID, "
                           "OTPADTLOK_ONTO_ZUPANIJAID, OTPADTLOK_ONTO_ULICA, "
                           "OTPADTLOK_ONTO_KUCNIBROJ, OTPADTLOK_ONTO_OPIS, "
                           "OTPADTLOK_ONTO_LOKACIJAIZSUMPA, OTPADTLOK_ONTO_AKTIVAN) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s))
            return;
        write.addBindValue(id);
        for (const QVariant &value : values)
            write.addBindValue(value);
    }
    // A location that cannot be written is passed over; the next one is still tried.
    (void)write.exec();
}

} // namespace

// Replaces any earlier factory; passing an empty function brings back the state in which no client
// can be made.
void setEontoClientFactory(EontoClientFactory factory)
{
    eontoFactory() = std::move(factory);
}

// Each call runs the factory anew and the caller owns the result. The test comes first because
// calling an empty std::function throws.
std::unique_ptr<EontoClient> createEontoClient()
{
    return eontoFactory() ? eontoFactory()() : nullptr;
}

WasteRefreshOutcome refreshPartnerWasteRegister(core::SyLibClsDataBase &db, const QString &code,
                                                EontoClient *client)
{
    const StoredPartner partner = readStoredPartner(db, code);
    if (!client)
        return transportFailure(partner.identifier);
    const auto [user, token] = accessData(db);

    // Two answers are kept apart: a failed result ends the refresh, while a good result with
    // nothing in it means an unknown subject and goes on with kind 0 and inactive, which may be
    // written to PART.
    const core::Result<std::optional<QStringList>> subject =
        client->DohvatiPravnuOsobuCOM(user, token, partner.identifier);
    if (!subject)
        return transportFailure(partner.identifier);
    int kind = 0;
    bool active = false;
    if (const std::optional<QStringList> &found = subject.value()) {
        // Any kind other than 2 counts as 1. The kind also picks the text to compare: for {"2",
        // "111", "222"} the identifier must equal "222", for {"1", "111", "222"} it must equal
        // "111".
        kind = eontoNumber(found->value(0)) == 2 ? 2 : 1;
        active = found->value(kind == 2 ? 2 : 1) == partner.identifier;
    }

    // Every answer is in hand before anything is written: a call that fails half-way leaves
    // the partner and its locations as they were.
    QList<std::pair<qlonglong, QStringList>> locations;
    const core::Result<int> count =
        client->PretraziLokacijeZaPravnuOsobuCountCOM(user, token, partner.identifier);
    if (!count)
        return transportFailure(partner.identifier);
    if (count.value() >= 1) {
        const core::Result<QStringList> ids =
            client->PretraziLokacijeZaPravnuOsobuCOM(user, token, partner.identifier);
        if (!ids)
            return transportFailure(partner.identifier);
        for (const QString &idText : ids.value()) {
            // Zero is also what eontoNumber gives for text that is no number, so such ids are
            // skipped without a call.
            const qlonglong id = eontoNumber(idText);
            if (id == 0)
                continue;
            const core::Result<QStringList> location =
                client->DohvatiLokacijuCOM(user, token, QString::number(id));
            if (!location)
                return transportFailure(partner.identifier);
            // A location whose own first text reads as 0, or an empty list, is left out. The row
            // is keyed by the id asked for, not by this text.
            if (eontoNumber(location.value().value(0)) != 0)
                locations.append({id, location.value()});
        }
    }

    bool written = false;
    // An unchanged partner is not written, so written stays false then as well. Stored as 1 and 0
    // and now found active with kind 1, it is updated to 1 and 1.
    if (partner.found && (kind != partner.kind || int(active) != partner.active)) {
        core::SqlStatement update(db);
        if (update.prepare(u"UPDATE PART SET PART_OTPAD_POOBRT = ?, PART_OTPAD_EONTO_AKTIVAN = ? "
                           "WHERE PART_SIF = ?"_s)) {
            update.addBindValue(kind);
            update.addBindValue(active ? 1 : 0);
            update.addBindValue(core::boundKey(code, 10));
            written = update.exec();
        }
    }
    // Runs even when PART needed no change. Rows of locations the register no longer lists stay,
    // since nothing here deletes.
    for (const auto &[id, location] : locations)
        writeLocation(db, code, partner, id, location);

    // The result follows the register's answer alone. NotFound covers an unknown subject and also
    // one whose number differs from the identifier, in which case kind is 1 or 2.
    if (active)
        return {WasteRefreshOutcome::Result::Active,
                partner.identifier,
                kind,
                written,
                messageLines({u"eOnto"_s, u"Aktivan: Da"_s, u"OIB/MB: "_s + partner.identifier,
                              u"PravnaOsobaObrt: "_s + QString::number(kind)}),
                64};
    return {
        WasteRefreshOutcome::Result::NotFound,
        partner.identifier,
        kind,
        written,
        messageLines({u"eOnto"_s, u"Pravna osoba/obrt nije pronađena! "_s + partner.identifier}),
        48};
}

} // namespace zorvu::partners
