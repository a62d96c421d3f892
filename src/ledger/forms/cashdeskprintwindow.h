#pragma once

#include <report/forms/printwindow.h>

class QAction;

namespace zorvu::ledger {

// The print window of the cash-desk prints: 70 % of the screen wide and the main window's
// height less 120 twips high at the top right, then maximised; the PDF button named by the
// workstation's route ("Izvoz(pdf0)") exporting under the print's report code, an optional
// workbook copy "Izvoz(xls)" after it, and Esc closing the window unless a document is being
// built (Esc then stops the build).
class CashDeskPrintWindow : public report::PrintWindow
{
    Q_OBJECT

public:
    CashDeskPrintWindow(const common::WorkFormSpec &spec, const QString &reportCode,
                        bool workbookButton, QWidget *parent = nullptr);

    QAction *pdfButton() const { return m_pdf; }
    // Null without the workbook copy.
    QAction *workbookButton() const { return m_xls; }
    void exportPdf();

protected:
    void onCancel() override;
    // The workbook copy, when the print has one ("Izvoz(xls)").
    virtual void copyWorkbook() {}

private:
    QString m_reportCode;
    QAction *m_pdf = nullptr;
    QAction *m_xls = nullptr;
};

} // namespace zorvu::ledger
