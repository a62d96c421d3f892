#pragma once

#include <travel/engine/orderprint.h>

#include <report/forms/printwindow.h>

#include <QDate>

#include <memory>

class QComboBox;

namespace zorvu::common {
class DateInput;
class NumberInput;
} // namespace zorvu::common

namespace zorvu::travel {

// What Form_Init is called with: print mode (0 the criteria, 2 the blank form, any other value
// prints the given criteria at once), person (0 all), period and numbers (zero dates and 0
// take the working year and 1 to 999999), and PDF-file mode with its file.
struct OrderPrintArguments
{
    int pvar_opcije = 0;
    qint64 pvar_zap = 0;
    QDate pvar_raz_od;
    QDate pvar_raz_do;
    qint64 pvar_rbr_od = 0;
    qint64 pvar_rbr_do = 0;
    bool pvar_pdf = false;
    QString pvar_pdffile;
};

// "Putni nalozi - ispis": the travel-order print in layout 1 (`pn_i_pn_obr1`) or 2
// (`pn_i_pn_obr2`). The criteria (persons, period, numbers and, in layout 2, the pages) select
// the working year's orders; the document shows in the preview, or in PDF-file mode goes
// straight to the file without any window.
class pn_i_pn_obr : public report::PrintWindow
{
    Q_OBJECT

public:
    pn_i_pn_obr(OrderLayout layout, const OrderPrintArguments &arguments,
                QWidget *parent = nullptr);
    ~pn_i_pn_obr() override;

    // The entry: makes sure of the tables (DREL, DZAP, DVPS, PNAL of the working year), then
    // shows the form modally, or in PDF-file mode writes the file without showing anything.
    // False when the form could not open, or when the document or its file failed.
    static bool Form_Init(OrderLayout layout, const OrderPrintArguments &arguments,
                          QWidget *parent = nullptr);

    OrderLayout layout() const { return m_layout; }
    OrderDocument &orderDocument() { return *m_document; }
    // The OK of the criteria: number check (not in PDF-file mode), OpenOrders, BuildDocument.
    void cmdb_uredu_Click();
    // Page set-up, begin, body, end; the PDF file in PDF-file mode. False on a failure, which
    // is logged and shown.
    bool BuildDocument();
    bool OpenOrders();
    // PDF-file mode: the whole run without a window. True when the file was written.
    bool RunPdf();
    bool failed() const { return m_failed; }

protected:
    void onOk() override { cmdb_uredu_Click(); }
    void onActivate() override;
    void rebuildDocument() override { BuildDocument(); }

private:
    QString moduleName() const;
    void wireCriteria();
    void paintColumnHeaders();
    OrderSelection selection() const;

    OrderLayout m_layout;
    OrderPrintArguments m_arguments;
    int m_year = 0;
    std::unique_ptr<OrderDocument> m_document;
    bool m_failed = false;
    bool m_headersPainted = false;

    QComboBox *cbox_krit_zap_tip = nullptr;
    common::NumberInput *tdbn_krit_zap = nullptr;
    QComboBox *cbox_krit_raz_tip = nullptr;
    common::DateInput *tdbd_krit_raz_od = nullptr;
    common::DateInput *tdbd_krit_raz_do = nullptr;
    QComboBox *cbox_krit_rbr_tip = nullptr;
    common::NumberInput *tdbn_krit_rbr_od = nullptr;
    common::NumberInput *tdbn_krit_rbr_do = nullptr;
    QComboBox *cbox_krit_ispis = nullptr;
};

// Registers "pn_i_pn_obr1.Form_Init" and "pn_i_pn_obr2.Form_Init" as entries that answer
// Form_Init's bool (EntryRegistry::callForResult); their arguments are those of
// OrderPrintArguments in order (a 0 date or an empty value is the default).
void installOrderPrintEntries();

} // namespace zorvu::travel
