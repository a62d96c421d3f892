#pragma once

#include <partners/engine/iosstatement.h>

#include "partnerrunwindow.h"

#include <QDate>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTextEdit;

namespace zorvu::common {
class DateInput;
}

namespace zorvu::partners {

// "IOS obrazac - ispis": statements of open items for a partner, a range or every partner, on
// one or every account kept by partner, as of a day; the remark, the stamp picture and the
// auditors' address kept per company in Croatian and English; an optional balance
// confirmation for the auditors after each partner's statements. Printed, saved as PDF
// ("IZV100365"), or written straight to a PDF file by an automatic run. While the statements
// are built, Esc, "&Odustani" and the close box only ask the run to stop after the partner.
class kd_i_ios : public PartnerRunWindow
{
    Q_OBJECT

public:
    struct Arguments
    {
        QString pvarPar{}; // partner; empty: every partner
        QString pvarKon{}; // account; empty: "1200"
        QDate pvarDan{};   // statement date; empty: today's day and month in the working year
        bool pvarAutoPdf = false;
        QString pvarPdfFile{}; // the file of an automatic run
    };

    explicit kd_i_ios(const Arguments &arguments, QWidget *parent = nullptr);

    // The read right and the tables (FKON, PART, DOBR, FPGP of the working year and the year
    // before), then the window modally; an automatic run builds the statements without a
    // window and writes the PDF. True when the window ran, or when the automatic run wrote
    // its file.
    static bool Form_Init(const QString &pvarPar, const QString &pvarKon, const QDate &pvarDan,
                          bool pvarAutoPdf, const QString &pvarPdfFile, QWidget *parent = nullptr);

    // "&U redu": the checks, the texts stored, the selection and the statements.
    void cmdb_uredu_Click() override;

    IosCriteria criteria() const;

protected:
    void buildDocument() override { BuildStatements(); }

private:
    bool SelectPartnersAndAccounts();
    void BuildStatements();
    void storeTexts();
    void languageChanged();

    Arguments m_arguments;
    IosCriteria m_selected;
    IosSelection m_selection;
    std::optional<schema::DocumentKindRow> m_iosRow;
    std::optional<schema::DocumentKindRow> m_englishRow;
    QString m_storedStamp;
    int m_languageIndex = 0;
    QComboBox *cbox_krit_valuta = nullptr;
    QComboBox *cbox_krit_jezik = nullptr;
    common::DateInput *tdbd_krit_potpis_datum = nullptr;
    QLineEdit *tdbt_krit_potpis_osoba = nullptr;
    QLineEdit *tdbt_krit_potpis_mjesto = nullptr;
    QCheckBox *chkb_krit_otvdos = nullptr;
    QLabel *lbl_krit_napomena = nullptr;
    QLineEdit *tdbt_krit_napomena = nullptr;
    QTextEdit *rtftb_krit_zig = nullptr;
    QCheckBox *chkb_krit_konfirmacijasalda = nullptr;
    QList<QLineEdit *> m_auditor;
};

} // namespace zorvu::partners
