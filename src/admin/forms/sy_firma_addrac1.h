#pragma once

#include <common/forms/recordeditor.h>

namespace zorvu::admin {

// One extra account of the company's working list: bank code (with the bank picker), giro
// account and IBAN. Its save checks the write right, the bank, the account and the IBAN and
// changes only the working list.
class sy_firma_addrac1 : public common::RecordEditor
{
    Q_OBJECT

public:
    explicit sy_firma_addrac1(QWidget *parent = nullptr);

protected:
    core::Validation validate() const override;
};

} // namespace zorvu::admin
