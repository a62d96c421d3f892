#pragma once

#include <common/forms/recordeditor.h>

namespace zorvu::partners {

// One bank account of the partner editor's work set: bank code, account number and IBAN.
// The Croatian checks follow the partner's country in the editor.
class mp_e_part3 : public common::RecordEditor
{
    Q_OBJECT

public:
    explicit mp_e_part3(const QString &partnerCountry, QWidget *parent = nullptr);

    static int Stavka_Add(core::Recordset &prsTMPDZRN, const QString &partnerCountry,
                          QWidget *parent = nullptr);
    static int Stavka_Edit(core::Recordset &prsTMPDZRN, const QString &partnerCountry,
                           QWidget *parent = nullptr);

protected:
    core::Validation validate() const override;

private:
    QString m_partnerCountry;
};

} // namespace zorvu::partners
