#pragma once

#include <report/forms/printwindow.h>

class QComboBox;
class QLineEdit;

namespace zorvu::joppd {

// "Obrazac JOPPD - ispis": one stored form printed in the official layout. The criteria
// panel takes the identifier and the print mode; "U redu" builds page A (portrait) and the
// pages B (landscape, three rows a page) in the preview, which prints and saves them.
class joppd_i_obr : public report::PrintWindow
{
    Q_OBJECT

public:
    joppd_i_obr(const QString &ident, int mode, QWidget *parent = nullptr);
    ~joppd_i_obr() override;

    // The entry: makes sure of the working year's form and page B tables, then shows the form
    // modally for `pvarIdent` with the mode `pvarIspis` (0, 1 or 2) selected.
    static void Form_Init(const QString &pvarIdent, int pvarIspis, QWidget *parent = nullptr);

    // The OK of the criteria: the preview shown and the document built.
    void cmdb_uredu_Click();
    // Page set-up, start, drawing, end.
    void Ispis_Build();

protected:
    void onOk() override { cmdb_uredu_Click(); }
    void onActivate() override;
    void rebuildDocument() override { Ispis_Build(); }

private:
    QLineEdit *tdbt_krit_ident = nullptr;
    QComboBox *cbox_krit_ispis = nullptr;
    bool m_headersPainted = false;
};

// Registers "joppd_i_obr.Form_Init" (identifier, mode).
void installFormPrintEntries();

} // namespace zorvu::joppd
