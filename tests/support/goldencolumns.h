#pragma once

#include <core/engine/tabledef.h>

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace zorvu::test {

// The columns of a table as golden-file lines, one per column in table order:
// "NAME type width required|nullable". A date column reads as type 7 on both engines, so one
// file serves the file engine and the server engine alike.
QStringList goldenColumnLines(const core::TableStruct &columns);

// Compares `columns` with the golden file `<name>.columns` of the test's golden folder. On a
// difference the message names the first differing line with the expected and the actual text.
::testing::AssertionResult matchesGoldenColumns(const QString &name,
                                                const core::TableStruct &columns);

} // namespace zorvu::test
