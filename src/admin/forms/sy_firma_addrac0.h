#pragma once

#include <admin/engine/companydata.h>

#include <common/forms/registerform.h>

#include <memory>

namespace zorvu::admin {

// "Dodatni računi...": the company's further bank accounts (bank, giro account, IBAN), kept in
// a working list while the window is open. Adding, changing and deleting touch only the list;
// "&U redu" writes the owner's rows in bank-code order in one transaction, Escape and
// "&Odustani" drop every change.
class sy_firma_addrac0 : public common::RegisterForm
{
    Q_OBJECT

public:
    // `list` is the working list, filled by the entry; `stored` the owner's rows as read.
    sy_firma_addrac0(core::Recordset &list, const QString &owner, StoredAccounts stored,
                     QWidget *parent = nullptr);

    // The company data editor's entry: the owner's rows loaded, the list modally.
    static void Form_Init(const QString &pvar_par, QWidget *parent = nullptr);

    // Writes the working list; true when written and closed.
    bool SaveAccounts();

protected:
    std::unique_ptr<common::RecordEditor> createEditor() override;
    bool deleteCurrentRow() override;
    void onOk() override { SaveAccounts(); }

private:
    QString m_owner;
    StoredAccounts m_stored;
};

} // namespace zorvu::admin
