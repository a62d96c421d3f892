#pragma once

#include <common/forms/workform.h>

class QTreeWidget;

namespace zorvu::core {
class Recordset;
}

namespace zorvu::ledger {

// "Promjena broja konta...": one pair of account numbers typed in, or a list of pairs read
// from a text file, each changed in every table that holds account numbers (this year's and
// the given number of earlier years'), each change in one transaction. The caller's chart
// list is read again and stands on the new number.
class mp_e_fkon92 : public common::WorkForm
{
    Q_OBJECT

public:
    mp_e_fkon92(core::Recordset &list, QWidget *parent = nullptr);

    // The administrator and access rights and the tables, then the dialog modally.
    static int Form_Init(core::Recordset &list, QWidget *parent = nullptr);

    // One change with the numbers in the inputs; `silent` asks nothing and says nothing.
    // True when it was made.
    bool ChangeAccountNumber(bool silent);
    void readList();
    void applyList();
    void browse();

protected:
    void onOk() override { ChangeAccountNumber(false); }
    void onActivate() override;

private:
    void positionOn(const QString &number, int fallback);
    QString separator() const;

    core::Recordset *m_list = nullptr;
    QTreeWidget *m_lines = nullptr;
};

} // namespace zorvu::ledger
