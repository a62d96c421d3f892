#pragma once

#include <common/forms/workform.h>

class QToolBar;

namespace zorvu::core {
class Recordset;
}

namespace zorvu::report {
class ReportDocument;
class ReportPreview;
struct ReportCompany;
} // namespace zorvu::report

namespace zorvu::masterdata {

// The printed municipality list (report "IZV300301"): every municipality in code order with
// its codes, surtax and account, the title and the column heading on top of every page.
void buildMunicipalityPrint(report::ReportDocument &doc, const core::Recordset &rows,
                            const report::ReportCompany &company);

// The print preview window of the municipality list.
class mp_i_odtopc : public common::WorkForm
{
    Q_OBJECT

public:
    explicit mp_i_odtopc(core::Recordset &rows, QWidget *parent = nullptr);

    // The read right, ODTOPC, the rows read afresh, the window modally.
    static int Form_Init(QWidget *parent = nullptr);

    report::ReportPreview *preview() const { return m_preview; }
    QToolBar *toolBar() const { return m_toolBar; }

protected:
    void onOk() override {}
    void showEvent(QShowEvent *event) override;

private:
    void buildDocument();

    core::Recordset &m_rows;
    QToolBar *m_toolBar = nullptr;
    report::ReportPreview *m_preview = nullptr;
    bool m_built = false;
};

} // namespace zorvu::masterdata
