#pragma once

#include <QString>

#include <optional>

namespace zorvu::core {

// The first thing wrong with a record as its validator sees it: the field at fault (the
// record's field name, which the form maps to its control), the exact message and the
// message style it is shown with.
struct FieldProblem
{
    QString field{};
    QString message{};
    int style = 48;
};

// A validator's answer: nothing when the record may be saved.
using Validation = std::optional<FieldProblem>;

} // namespace zorvu::core
