#pragma once

#include <common/forms/recordeditor.h>

#include <QPoint>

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

private:
    // The account input back in its place, shown and enabled: the IBAN-only option hides it,
    // yet a stored account that fails its test must be reachable to be mended.
    void revealAccount() const;

    QPoint m_ibanLabelHome;
    QPoint m_ibanHome;
};

} // namespace zorvu::admin
