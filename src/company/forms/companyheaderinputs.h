#pragma once

#include <company/engine/companycreate.h>

#include <common/forms/formlayout.h>

#include <QString>

#include <utility>
#include <vector>

class QLabel;
class QLineEdit;
class QWidget;

namespace zorvu::company {

// A row after the bank account: its label's caption, the input's width and the header-file
// key it edits.
struct CompanyHeaderExtraRow
{
    QString key; // "bic" gives the controls lcbox_firma_bic and tdbt_firma_bic
    QString caption;
    int width;
    QString field; // "Firma_Bic"
};

// Where a form puts the header-data inputs and what differs between the forms.
struct CompanyHeaderLayout
{
    int top = 0;  // the first row's top, twips
    int wide = 0; // the full-width inputs' width
    int side = 0; // the right-hand inputs' width (fax, web, OIB)
    QString nameCaption;
    QString oibCaption;
    std::vector<CompanyHeaderExtraRow> extras;
};

// The header-data inputs of the company forms as layout rows, one row each: name,
// description line, street, country/post code/place, phone and fax, e-mail and web,
// registration number and OIB, activity code, bank, account, then the form's own rows. Each
// input names its header-file key as its field; none joins the control list, so Enter stays
// the dialog's default button.
std::vector<common::LayoutControl> companyHeaderControls(const CompanyHeaderLayout &layout);
// The top of the row after the header rows.
int companyHeaderBottom(const CompanyHeaderLayout &layout);

// The header-data inputs of a built form, paired with the company's texts.
class CompanyHeaderInputs
{
public:
    // Finds the inputs and labels of `controls` (made from companyHeaderControls) on `form`.
    void attach(const QWidget *form, const std::vector<common::LayoutControl> &controls);

    void show(const core::SyLibClsCompany &company) const;
    void store(core::SyLibClsCompany &company) const;
    QLineEdit *input(CompanyText value) const;

    QLabel *nameLabel = nullptr;
    QLabel *mbrLabel = nullptr;
    QLabel *oibLabel = nullptr;

private:
    std::vector<std::pair<QLineEdit *, CompanyText>> m_inputs;
};

} // namespace zorvu::company
