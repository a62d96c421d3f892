#pragma once

#include <codelists/engine/codelistarray.h>

#include <common/forms/workform.h>

#include <QPointer>
#include <QSet>

class QComboBox;

namespace zorvu::masterdata {

class mp_e_topc1;

// What both filling dialogs share: their fields, "&U redu" that copies a chosen code into the
// open municipality editor, and "&Odustani". They write nothing else.
class MunicipalityFillForm : public common::WorkForm
{
    Q_OBJECT

protected:
    MunicipalityFillForm(const common::WorkFormSpec &spec, const common::FormLayout &layout,
                         mp_e_topc1 &editor, QWidget *parent);

    // The chosen code's codes, account and IBAN (the R-Sm code's mod-11 digit for either).
    void fillCodes(const QString &code, const QString &name, const QString &joppd,
                   const QString &account);
    void setField(const QString &name, const QString &text);
    QString field(const QString &name) const;
    // Copies the fields listed into the editor's inputs (field name, input name); the state
    // code goes through the editor's state-code rule.
    void copyToEditor(const std::vector<std::pair<QString, QString>> &fields);
    // "name/code" split at the last "/".
    static std::pair<QString, QString> splitItem(const QString &item);

    void onActivate() override;

    QPointer<mp_e_topc1> m_editor;
    QComboBox *m_choice = nullptr; // the drop-down whose choice fills the fields
};

// The rate dialog: a county, then one of its municipalities from the built-in lists.
class mp_e_topc9 : public MunicipalityFillForm
{
    Q_OBJECT

public:
    explicit mp_e_topc9(mp_e_topc1 &editor, QWidget *parent = nullptr);
    static int Form_Init(mp_e_topc1 &editor);

    void chooseCounty(int index);
    void chooseMunicipality(int index);

protected:
    void onOk() override;

private:
    QComboBox *m_counties = nullptr;
    QSet<QString> m_unconfirmed; // codes whose built-in rates are placeholders
    // The built-in municipality list, built once for every choice of the dialog.
    codelists::CodeListArray m_municipalities;
};

// The country dialog: a foreign country from the country register.
class mp_e_topc9drz : public MunicipalityFillForm
{
    Q_OBJECT

public:
    explicit mp_e_topc9drz(mp_e_topc1 &editor, QWidget *parent = nullptr);
    static int Form_Init(mp_e_topc1 &editor);

    void chooseCountry(int index);

protected:
    void onOk() override;
};

} // namespace zorvu::masterdata
