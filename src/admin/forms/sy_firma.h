#pragma once

#include <admin/engine/companydata.h>

#include <codelists/engine/codelistarray.h>

#include <common/forms/workform.h>

class QComboBox;
class QLineEdit;
class QTabWidget;

namespace zorvu::admin {

// The company data editor "Podaci o firmi...": name, address, accounts, identifiers and VAT
// method on the first tab, the court-register and pension-insurance data on the second, the
// tax payer's data of the electronic tax forms (with the six code lists of tax offices,
// activity, ownership, county and municipality) on the third, the business subject and the
// tax representative on the fourth. OK tests the inputs and saves DCFG, the SCFG keys and the
// year's VAT method in one transaction, then Details.stf and memory; a failure keeps the
// editor open with what was typed.
class sy_firma : public common::WorkForm
{
    Q_OBJECT

public:
    explicit sy_firma(QWidget *parent = nullptr);

    // The menu's entry: administrators with access only, the five tables made sure of.
    static void Form_Init();

    // Fills the inputs from DCFG, SCFG, PDVN<yyyy> and memory (once, at the first showing).
    void LoadCompanyData();
    // The tests in order, then the save; true when saved and closed.
    bool SaveCompanyData();
    // "Sudski registar...": the court-register look-up in take-over mode.
    void cmdb_sudreg_api();
    // "Dodatni računi ...": the company's extra accounts.
    void cmdb_firma_addrac();

protected:
    void onOk() override { SaveCompanyData(); }
    void onActivate() override;
    void layOutFrames() override;

private:
    QLineEdit *input(const QString &name) const;
    QComboBox *list(const QString &name) const;
    void fillTaxPayerLists();
    void positionTaxPayerLists(const QHash<QString, QVariant> &stored);
    void wireTaxPayerLists();
    void setCutFields(QComboBox *combo, const QString &codeInput, const QString &nameInput);
    void leaveGiroAccount();
    void setSubjectFieldsEnabled();
    void applyInstallationCountry();
    CompanyDataInput inputValues();

    QTabWidget *m_tabs = nullptr;
    CompanyDataAsRead m_asRead;
    bool m_loaded = false;
    codelists::CodeListArray m_offices;
    codelists::CodeListArray m_branches;
    codelists::CodeListArray m_activities;
    codelists::CodeListArray m_ownership;
    codelists::CodeListArray m_counties;
    codelists::CodeListArray m_municipalities;
};

} // namespace zorvu::admin
