#pragma once

#include <company/forms/sylibfrmcompanyprint.h>

#include <memory>

namespace zorvu::core {
class Recordset;
}

namespace zorvu::admin {

// "Popis tabela - ispis": every row of the structure window's catalogue on the print preview,
// whatever that window's filter and order, with PDF, print, page set-up and the workbook copy.
class sy_dbstr_print : public company::syLibFrmCompanyPrint
{
    Q_OBJECT

public:
    sy_dbstr_print(const core::Recordset &catalogue, QWidget *parent = nullptr);
    ~sy_dbstr_print() override;

    // Shows the print of `catalogue` (read through a clone) modally.
    static void Form_Init(const core::Recordset &catalogue, QWidget *parent);

protected:
    void buildContent(report::ReportDocument &doc, bool workbook) override;
    QString workbookName() const override;

private:
    std::unique_ptr<core::Recordset> m_rows;
};

} // namespace zorvu::admin
