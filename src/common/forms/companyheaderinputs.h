#pragma once

#include <common/engine/companycreate.h>

#include <QString>

#include <initializer_list>
#include <utility>
#include <vector>

class QLabel;
class QLineEdit;
class QWidget;

namespace zorvu::common {

class FormBuilder;

// A row after the bank account: its label's caption, the input's width and the value.
struct CompanyHeaderExtraRow
{
    QString key; // "bic" gives the controls lcbox_firma_bic and tdbt_firma_bic
    QString caption;
    int width;
    CompanyText value;
};

// The header-data inputs of the company forms, one row each: name, description line,
// street, country/post code/place, phone and fax, e-mail and web, registration number and
// OIB, activity code, bank, account, then the form's own rows.
class CompanyHeaderInputs
{
public:
    // Lays the rows out on `page` (the form when null) from `top`, full-width inputs `wide`
    // twips wide and the right-hand inputs (fax, web, OIB) `side` twips wide. Gives the top of
    // the row after the last.
    int build(FormBuilder &fb, QWidget *page, int top, int wide, int side,
              const QString &nameCaption, const QString &oibCaption,
              std::initializer_list<CompanyHeaderExtraRow> extras);

    void show(const core::SyLibClsCompany &company) const;
    void store(core::SyLibClsCompany &company) const;
    QLineEdit *input(CompanyText value) const;

    QLabel *nameLabel = nullptr;
    QLabel *mbrLabel = nullptr;
    QLabel *oibLabel = nullptr;

private:
    std::vector<std::pair<QLineEdit *, CompanyText>> m_inputs;
};

} // namespace zorvu::common
