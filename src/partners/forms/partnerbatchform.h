#pragma once

#include <common/forms/workform.h>

namespace zorvu::core {
class Recordset;
}

namespace zorvu::partners {

// "Promjena statusa partnera...": sets a new status and its date on a code range of partners
// with a given old status (mode "status"), or every partner's kind from the ledger accounts
// it was posted on (mode "vrsta"); the other page is disabled. Afterwards the partner list
// is read again on the row it was on.
class mp_e_part98 : public common::WorkForm
{
    Q_OBJECT

public:
    mp_e_part98(const QString &mode, core::Recordset &list, QWidget *parent = nullptr);

    // The administrator's entry from the partner list: the rights, the PART table, then the
    // dialog modally.
    static void Form_Init(const QString &mode, core::Recordset &list, QWidget *parent = nullptr);

    void changeStatus();
    void updateKinds();

private:
    void requeryList(const QVariant &autoId);
    QVariant currentAutoId() const;

    QString m_mode;
    core::Recordset &m_list;
};

} // namespace zorvu::partners
