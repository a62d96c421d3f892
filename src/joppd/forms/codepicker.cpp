/*
 * Forwards a code input and its picker to masterdata::attachCodeInput; the shorter overload
 * supplies a blank test that reads the input's text each time it is called.
 */
#include "codepicker.h"

#include <masterdata/forms/codeinput.h>

#include <QLineEdit>

namespace zorvu::joppd {

void attachCodePicker(common::WorkForm &form, QLineEdit *input, std::function<void()> open)
{
    attachCodePicker(form, input, std::move(open), [input] { return input->text().isEmpty(); });
}

void attachCodePicker(common::WorkForm &form, QLineEdit *input, std::function<void()> open,
                      std::function<bool()> isBlank)
{
    masterdata::attachCodeInput(form, input, std::move(open), std::move(isBlank));
}

} // namespace zorvu::joppd
