#pragma once

#include <core/engine/fieldproblem.h>

#include <QString>

#include <functional>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::admin {

inline const QString CompactionFileEngineOnlyText =
    QStringLiteral("Opcija vrijedi samo za ACCESS datoteke!");
inline const QString CompactionNoFileText = QStringLiteral("Ne postoji datoteka baze!");
inline const QString CompactionDoneText = QStringLiteral("Sažimanje baze uspješno završeno!");
inline const QString CompactionFailedText = QStringLiteral("Sažimanje baze podataka nije uspjelo!");

// Whether the open company's database can be compacted: the file engine only
// (CompactionFileEngineOnlyText), its file present (CompactionNoFileText).
core::Validation validateCompactionOpen(const core::SyLibClsDataBase &db);

// The compacted file beside a file database: its name up to the first point, then "NEW.MDB"
// (VORAK.MDB gives VORAKNEW.MDB).
QString compactionTargetPath(const core::SyLibClsDataBase &db);

// The size in bytes of the open file database `db` as the compaction counts it: what is
// committed is checkpointed into the file first, and what still stands in its write-ahead log
// counts too.
qint64 databaseSizeWithLog(core::SyLibClsDataBase &db);

// What a compaction ended with: the message to show (empty: none) with its style, the
// compacted file's size, and whether the company is open again (else the caller shows
// ReopenFailedText; the company then counts as closed).
struct CompactionOutcome
{
    bool compacted = false;
    QString message;
    int style = 48;
    qint64 compactedSize = -1;
    bool reopened = true;
};

// Status texts of the steps as they begin (an empty text clears the status).
using CompactionStatus = std::function<void(const QString &)>;

// Compacts the open company's file database in place: the connection closed, the file taken
// alone without waiting (takeCompanyFileAlone: the exclusive company lock, held until the
// connection has opened again, no other program's connection, everything committed folded into
// the file; else DatabaseHeldOpenText, nothing changed); the
// safety copy VORAK.BAK (written whole beside it, then renamed over the old one), after what
// an interrupted run left (partial safety copies, VORAKNEW.MDB and the files beside it) is
// removed; the compacted copy made as VORAKNEW.MDB, checked, flushed and renamed
// over the database file, once no other program's connection has come meanwhile (else
// DatabaseHeldOpenText). Any failure leaves the database file as it was; a safety copy or a
// compacted copy that found the disk full says so below its own sentence
// (failureNamingFullDisk).
CompactionOutcome compactFileDatabase(core::SyLibClsDataBase &db, const CompactionStatus &status);

} // namespace zorvu::admin
