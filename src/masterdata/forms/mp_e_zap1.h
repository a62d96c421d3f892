#pragma once

#include <common/forms/recordeditor.h>

class QLineEdit;

namespace zorvu::masterdata {

// The editor of an employee (DZAP): a new employee is offered the next number; surname and
// first name are stored trimmed; beside each municipality input its name is shown, and Enter
// in an empty one opens the municipality picker.
class mp_e_zap1 : public common::RecordEditor
{
    Q_OBJECT

public:
    explicit mp_e_zap1(QWidget *parent = nullptr);

protected:
    core::Validation validate() const override;
    void clearInputs() override;
    void onOk() override;

private:
    void wireMunicipality(const QString &input, const QString &label);
    void pickMunicipality(QLineEdit *input);
};

} // namespace zorvu::masterdata
