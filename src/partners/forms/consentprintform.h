#pragma once

#include <report/forms/printwindow.h>

#include <array>

class QCheckBox;
class QLineEdit;

namespace zorvu::partners {

// "Partneri - privola - ispis": the blank consent form a customer signs, with the personal
// data chosen from six boxes and the purpose; saved as "IZV300302".
class gdpr_part_privola : public report::PrintWindow
{
    Q_OBJECT

public:
    explicit gdpr_part_privola(QWidget *parent = nullptr);

    // The read right and the controller tables (GDPRVOP, GDPRDPO), then the form modally.
    static int Form_Init(QWidget *parent = nullptr);

    // The preview of the consent ("&U redu"); nothing is checked.
    void cmdb_uredu_Click();
    void PrintConsent();

protected:
    void onOk() override { cmdb_uredu_Click(); }
    void onActivate() override;
    void onReturn() override;
    void rebuildDocument() override { PrintConsent(); }

private:
    std::array<QCheckBox *, 6> m_choices{};
    QLineEdit *tdbt_krit_svrha = nullptr;
};

} // namespace zorvu::partners
