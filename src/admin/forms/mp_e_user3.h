#pragma once

#include <common/forms/workform.h>

#include <core/engine/recordset.h>

#include <QPointer>

namespace zorvu::admin {

// The dialog that adds or corrects one allowed business unit of the user editor's unit set
// (in memory: the editor's save writes it). The unit's name is looked up as the code changes;
// the code's drop-down opens the business-unit picker.
class mp_e_user3 : public common::WorkForm
{
    Q_OBJECT

public:
    explicit mp_e_user3(QWidget *parent = nullptr);

    // Modal; QDialog::Accepted when the set got the code. Edit does nothing on an empty set.
    int Stavka_Add(core::Recordset &units);
    int Stavka_Edit(core::Recordset &units);

    bool Pohrani();
    void pickUnit();

protected:
    void onOk() override { Pohrani(); }
    void onActivate() override;

private:
    int open(core::Recordset &units, bool adding, const QString &caption);
    void showUnitName(const QString &code);

    QPointer<core::Recordset> m_units;
    bool m_adding = true;
};

} // namespace zorvu::admin
