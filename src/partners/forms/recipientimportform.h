#pragma once

#include "workbookimportform.h"

class QTreeWidget;

namespace zorvu::partners {

// "Uvoz (ažuriranje) podataka o partnerima za e-račun": the recipients of a workbook (OIB,
// name, address, status in columns B to E) listed, then every partner of a listed OIB marked
// as an e-invoice partner with the row's address.
class mp_e_part73 : public WorkbookImportForm
{
    Q_OBJECT

public:
    explicit mp_e_part73(QWidget *parent = nullptr);

    // `PART` and `DAOT` made sure of, then the window modally.
    static int Form_Init(QWidget *parent = nullptr);

    void loadList();
    void ImportEInvoiceData();

private:
    QTreeWidget *m_rows = nullptr;
};

} // namespace zorvu::partners
