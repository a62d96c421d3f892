#pragma once

#include <partners/engine/paymentreminders.h>

#include "partnerrunwindow.h"

#include <QDate>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace zorvu::common {
class NumberInput;
} // namespace zorvu::common

namespace zorvu::partners {

// The company setting (an `SCFG` key) holding customer profile 47's own recipient IBAN.
inline const QString Profile47IbanKey = QStringLiteral("NZPIBANPROFIL47");

// "Opomene - ispis": payment reminders for a partner, a range or every partner, on one or
// every account kept by partner, of the items due by a day and overdue by a number of days;
// a subject title of seven, the header, body and authorised person kept per company in
// Croatian and English; with "HUB3A A4 obrazac" each reminder ends with the filled-in
// payment slip and its HUB3 barcode. Printed, saved as PDF ("IZV100367"), or written straight
// to a PDF file by an automatic run. While the reminders are built, Esc, "&Odustani" and the
// close box only ask the run to stop after the partner.
class kd_i_opo : public PartnerRunWindow
{
    Q_OBJECT

public:
    struct Arguments
    {
        int subject = 0;   // position of the subject title
        QString partner{}; // empty: every partner
        QString account{}; // empty: "1200"
        QDate date{};      // empty: today's day and month in the working year
        bool autoPdf = false;
        QString pdfFile{}; // the file of an automatic run
    };

    explicit kd_i_opo(const Arguments &arguments, QWidget *parent = nullptr);

    // The read right and the tables (FKON, PART, DOBR, FPGP of the working year and the year
    // before, DBIL), then the window modally; an automatic run builds the reminders without a
    // window and writes the PDF. True when the window ran, or when the automatic run wrote
    // its file.
    static bool Form_Init(int subject, const QString &partner, const QString &account,
                          const QDate &date, bool autoPdf, const QString &pdfFile,
                          QWidget *parent = nullptr);

    // "&U redu": the checks, the texts stored, the selection and the reminders.
    void cmdb_uredu_Click() override;

    ReminderCriteria criteria() const;

protected:
    void buildDocument() override { BuildList(); }

private:
    bool SelectPartners();
    void BuildList();
    void storeTexts();
    void languageChanged();
    void subjectChanged();
    void slipFormChanged();
    void accountChanged();
    void saveSlipBarcode(const QByteArray &payload, double width, double height);

    Arguments m_arguments;
    ReminderCriteria m_selected;
    ReminderSelection m_selection;
    std::optional<schema::DocumentKindRow> m_row;
    int m_languageIndex = 0;
    QAction *m_design = nullptr;
    common::NumberInput *tdbn_krit_stdan = nullptr;
    QComboBox *cbox_krit_valuta = nullptr;
    QComboBox *cbox_krit_jezik = nullptr;
    QComboBox *cbox_krit_obrazac = nullptr;
    QComboBox *cbox_krit_predmet = nullptr;
    QComboBox *cbox_sort_vsp = nullptr;
    QLabel *lbl_krit_hrtf = nullptr;
    QPlainTextEdit *tdbt_krit_hrtf = nullptr;
    QLabel *lbl_krit_brtf = nullptr;
    QPlainTextEdit *tdbt_krit_brtf = nullptr;
    QLineEdit *tdbt_krit_potpis_osoba = nullptr;
    QLineEdit *tdbt_work_nzp_opis = nullptr;
    QLineEdit *tdbt_work_nzp_ppnb = nullptr;
    QLineEdit *tdbt_work_nzp_pmod = nullptr;
};

} // namespace zorvu::partners
