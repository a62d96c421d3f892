#pragma once

#include "workbookimportform.h"

namespace zorvu::core {
class Recordset;
}

namespace zorvu::common {
class DataGrid;
}

namespace zorvu::partners {

// "Uvoz (dodavanje i ispravak) podataka o partnerima...": a workbook read into a preview
// typed by the column definitions of "PART", then written into the partner register by
// partner code (new partners with their delivery address "001").
class mp_e_part74 : public WorkbookImportForm
{
    Q_OBJECT

public:
    explicit mp_e_part74(QWidget *parent = nullptr);
    ~mp_e_part74() override;

    // `PART`, `DAOT` and `DXLS` made sure of, then the window modally.
    static int Form_Init(QWidget *parent = nullptr);

    void loadPreview();
    void importPreview();

private:
    void failLoad(const core::Failure &failure);
    // No preview, "&Import" disabled, the file input focused.
    void clearPreview();

    core::Recordset *m_preview = nullptr;
    common::DataGrid *m_grid = nullptr;
};

} // namespace zorvu::partners
