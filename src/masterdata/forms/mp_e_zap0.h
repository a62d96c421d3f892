#pragma once

#include "registerlist.h"

class QProgressBar;

namespace zorvu::masterdata {

// The employee list: the register frame with the update of phones and e-mail addresses
// from the payroll's employees (by OIB).
class mp_e_zap0 : public RegisterList
{
    Q_OBJECT

public:
    mp_e_zap0(core::Recordset &list, const ListMember &member, QWidget *parent = nullptr);

    void updateContacts();

protected:
    void popupItem(const QString &key) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QProgressBar *m_progress = nullptr;
};

} // namespace zorvu::masterdata
