#pragma once

#include "registerlist.h"

class QComboBox;
class QLabel;

namespace zorvu::masterdata {

// The vehicle list: the register frame with a filter by owning partner, whose choice
// re-reads the list the buttons and the code change work on.
class mp_e_vps0 : public RegisterList
{
    Q_OBJECT

public:
    mp_e_vps0(core::Recordset &list, const ListMember &member, QWidget *parent = nullptr);

    // Re-reads the list for an entry of the owner filter.
    void filterByOwner(const QString &entry);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_ownerLabel = nullptr;
    QComboBox *m_owners = nullptr;
};

} // namespace zorvu::masterdata
