#pragma once

#include <core/engine/result.h>

#include <functional>

namespace zorvu::core {
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::company {

// How a change of the open company that is kept both in its database and in its header file
// (the business year, the posting period) was stored: `rows`, the database's part (its
// failure's detail names the stores that failed); `header`, the header file's write (its
// failure names the file and why). Either both hold the change or neither does.
struct HeaderChange
{
    core::Status rows;
    core::Status header;

    bool stored() const { return rows.ok() && header.ok(); }
};

// Stores one such change so that the next opening finds it in both places or in neither:
// `writeRows` runs in one transaction; only when every row was written is the header file
// written (`writeHeader`), and only once it was is the transaction committed. A header that
// cannot be written rolls the rows back. A commit that fails after the header was written
// puts the header back (`restoreHeader`); where even that fails the detail says so.
[[nodiscard]] HeaderChange storeWithHeader(core::SyLibClsDataBase &db,
                                           const std::function<core::Status()> &writeRows,
                                           const std::function<core::Status()> &writeHeader,
                                           const std::function<core::Status()> &restoreHeader);

} // namespace zorvu::company
