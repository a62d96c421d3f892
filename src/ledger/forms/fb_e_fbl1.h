#pragma once

#include <common/forms/recordeditor.h>

#include <memory>

namespace zorvu::ledger {

// The slip editor: one receipt (kind 1), payment slip (2) or opening balance (3) of the
// register's list. It proposes the next number of the kind and cash desk, follows the kind,
// the account and the analytic code through their code lists, offers the open invoices of the
// partner, and on a save may print the slip at once. A store the table refuses (a number
// taken meanwhile) leaves nothing in the list and keeps the editor open.
class fb_e_fbl1 : public common::RecordEditor
{
    Q_OBJECT

public:
    // `deskFilter`: the register's cash-desk filter text, whose first three characters name
    // the desk a new slip proposes.
    fb_e_fbl1(int kind, const QString &deskFilter, QWidget *parent = nullptr);
    ~fb_e_fbl1() override;

    int kind() const { return m_kind; }
    int NextSlipNumber() const;
    // The open-invoice look-up of the invoice input; the work set of the last look-up.
    void LookUpOpenInvoices();
    core::Recordset *openItems() const { return m_openItems.get(); }

protected:
    core::Validation validate() const override;
    void clearInputs() override;
    void loadInputs(const core::Recordset &list) override;
    core::Status storeUnbound(core::Recordset &list) override;
    void onOk() override;

private:
    void deskChosen();
    void kindChanged();
    void accountChanged();
    void analyticChanged();
    void accountLeft();
    void chooseDesk(const QString &code);
    QString desk() const;

    int m_kind = 1;
    QString m_deskFilter;
    int m_accountType = 0;
    int m_analytics = 0;
    std::unique_ptr<core::Recordset> m_openItems;
};

// The three entries of the editor (kind, the register's list, its desk filter text).
void registerSlipEditorEntries();

} // namespace zorvu::ledger
