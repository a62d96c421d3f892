#pragma once

#include <common/forms/workform.h>

#include <core/engine/recordset.h>

#include <QPointer>

namespace zorvu::joppd {

// The new-form dialog: a new form, a clone of the register's current form, or a clone that
// cancels it (kind "2", page B amounts and hours 0). The user gives the date and kind; label
// and identifier follow them on every change, and the save makes the identifier unique.
// A refused or failed save keeps the dialog open with what was typed.
class joppd_e_obr1 : public common::WorkForm
{
    Q_OBJECT

public:
    enum class Mode { Add, Clone, CloneClear };

    joppd_e_obr1(core::Recordset &forms, Mode mode, QWidget *parent = nullptr);

    static int Obrazac_Add(core::Recordset &forms, QWidget *parent = nullptr);
    static int Obrazac_Clone(core::Recordset &forms, QWidget *parent = nullptr);
    static int Obrazac_Clone_Clear(core::Recordset &forms, QWidget *parent = nullptr);

    // The save (OK, Shift+F2); true when the form was written and the dialog closed.
    bool Pohrani();

protected:
    void onOk() override { Pohrani(); }

private:
    QDate firstDate() const;
    QDate lastDate() const;

    core::Recordset &m_forms;
    Mode m_mode;
    QString m_sourceIdent;
};

} // namespace zorvu::joppd
