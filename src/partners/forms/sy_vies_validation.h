#pragma once

#include <partners/engine/vieslookup.h>

#include <common/forms/workform.h>

namespace zorvu::partners {

// The VAT-number check in the EU VIES service: the check runs as the window opens and the
// window shows its answer; the print button hands the shown texts to the confirmation print.
class sy_vies_validation : public common::WorkForm
{
    Q_OBJECT

public:
    explicit sy_vies_validation(const QString &pvar_pdvk_bpar, QWidget *parent = nullptr);

    // The entry: the check, then the window modally.
    static void Form_Init(const QString &pvar_pdvk_bpar, QWidget *parent = nullptr);

    // Sends the check and shows its answer (the hourglass while it waits).
    void ValidateVatNumber();
    // The eight texts the print receives, from what the window shows.
    ViesPrintTexts printTexts() const;

private:
    void showPicture(const QString &key);

    QString m_vatNumber;
};

} // namespace zorvu::partners
