#pragma once

#include <common/forms/workform.h>

#include <core/engine/recordset.h>

#include <QPointer>

namespace zorvu::pickers {

// The correction of an open item's invoice number ("Ispravak..."): the new number goes into
// the item's ledger line and, once that is committed, into the item's row of the picker's
// list.
class sy_brtraedit : public common::WorkForm
{
    Q_OBJECT

public:
    // Shows the dialog modally for the current item of `pvar_rs` (borrowed) and returns when it
    // has closed. `pvar_call` is the picker's list code.
    static void Form_Init(const QString &pvar_call, core::Recordset &pvar_rs,
                          QWidget *parent = nullptr);

    sy_brtraedit(const QString &call, core::Recordset &rs, QWidget *parent = nullptr);

    const QString &callCode() const { return m_call; }

    // The OK button's action.
    void Invoice_Correct();

protected:
    void onOk() override { Invoice_Correct(); }
    void onActivate() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_call;
    QPointer<core::Recordset> m_rs;
};

} // namespace zorvu::pickers
