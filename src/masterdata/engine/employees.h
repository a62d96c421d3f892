#pragma once

#include <core/engine/fieldproblem.h>
#include <core/engine/result.h>

#include <QString>

#include <cstdint>
#include <functional>

namespace zorvu::core {
class Recordset;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::masterdata {

// An employee as the editor holds it.
struct EmployeeRecord
{
    std::int64_t number = 0;
    QString surname{};
    QString firstName{};
    QString residence{};
    QString occupation{};
    QString workplace{};
    QString oib{};
    QString municipalityOfResidence{};
    QString municipalityOfWork{};
};

// The number a new employee is offered: the highest DZAP_MB plus 1, or 1 in an empty table.
[[nodiscard]] core::Result<std::int64_t> proposeEmployeeNumber(core::SyLibClsDataBase &db);

// The editor's checks in their order; the municipality codes through the code check, which
// shows its own message (the problem then carries none, only the field to focus).
core::Validation validateEmployee(const EmployeeRecord &employee);

// The name of a municipality code (ODTOPC_NAZ), empty when there is none or the read fails.
QString municipalityName(core::SyLibClsDataBase &db, const QString &code);

// Takes the phone and e-mail of every employee of `list` from the payroll employee with the
// same OIB (ODTDJE), each cut to 40 characters (null read as empty). Employees whose OIB is
// not 11 characters take no part. The write right (empty module) is checked first and shows
// its own refusal (false, nothing written). The rows are written in one transaction; a
// failure rolls them back and re-reads the list. `progress` gets percent values.
[[nodiscard]] core::Result<bool>
updateContactsFromPayroll(core::SyLibClsDataBase &db, core::Recordset &list,
                          const std::function<void(int)> &progress = {});

} // namespace zorvu::masterdata
