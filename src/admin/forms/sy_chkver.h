#pragma once

#include "maintenancewindow.h"

#include <memory>

namespace zorvu::core {
class Recordset;
}

namespace zorvu::admin {

// "Provjera tabela baze podataka...": compares every table of the open company's database
// that the catalogue knows with its definition, lists the ones that differ and, when none
// does, stamps the database with the program's version; offers the structure update of the
// differing tables and the compaction.
class sy_chkver : public MaintenanceRunWindow
{
    Q_OBJECT

public:
    explicit sy_chkver(QWidget *parent = nullptr);
    ~sy_chkver() override;

    static void Form_Init();

    core::Recordset *catalogue() const { return m_catalogue.get(); }

    void RunTableCheck();
    void OpenStructureUpdate();

protected:
    void layOutFrames() override;

private:
    void setCriteriaEnabled(bool enabled);
    void setUpdateOffered(bool offered);

    std::unique_ptr<core::Recordset> m_catalogue;
};

} // namespace zorvu::admin
