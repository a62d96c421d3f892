#pragma once

#include "companyheaderinputs.h"

#include <company/engine/companycreate.h>

#include <common/forms/workform.h>

#include <core/engine/sylibclscompany.h>

class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zorvu::company {

// "Kreiranje nove firme": the five-page wizard that makes a company folder with its header
// file and appends the company to the list of the list folder; a server company gets a new
// catalog on the server named on page 3.
class SyLibFrmCompanyCreate : public common::WorkForm
{
    Q_OBJECT

public:
    explicit SyLibFrmCompanyCreate(const QString &strPath, QWidget *parent = nullptr);

    // The new company's name; empty until a company is made.
    const QString &result() const { return m_result; }
    int currentPage() const { return m_page; }

    void ShowPage(int page);
    void cmdNatrag_Click();
    void cmdNaprijed_Click();
    void cmdOdustani_Click();
    void cmdPomoc_Click();
    void cmdPutanja_Click();
    // The check of the page shown; true when the wizard may go on.
    bool CheckPage(int page);
    // The creation step of the last page; true when the company was made.
    bool KreiranjeNoveFirme();
    // The page-3 controls' values, as the creation takes them.
    NewCompany newCompany() const;

protected:
    // Shift+F2 goes forward, as the default button does.
    void onOk() override { cmdNaprijed_Click(); }
    // "&Odustani", Esc, Shift+F10 and the title bar's close ask first; No keeps the wizard on
    // its page.
    void onCancel() override;

private:
    void providerChanged();
    void updateFullPath();

    QString m_path;
    int m_page = 0;
    QString m_result;
    int m_country = 0;
    core::SyLibClsCompany m_company;

    QFrame *m_pages[5] = {};
    QPushButton *m_back;
    QPushButton *m_next;
    QPushButton *m_cancel;
    QPushButton *m_help;

    CompanyHeaderInputs m_header;
    QLineEdit *m_naz;
    QLineEdit *m_oib;
    QRadioButton *m_period[3] = {};
    QRadioButton *m_method[3] = {};
    QComboBox *m_provider;
    QLineEdit *m_basePath;
    QLineEdit *m_folder;
    QLineEdit *m_fullPath;
    QLineEdit *m_server;
    QLineEdit *m_catalog;
    QLineEdit *m_userName;
    QLineEdit *m_password;
};

// Shows the wizard modally over the list folder `strPath` and returns the new company's
// name, or empty when nothing was made.
QString dwCompanyCreate(const QString &strPath, QWidget *parent = nullptr);

// Makes the wizard the company creation of the choice dialog's "&Nova..." and of
// "&Nova firma...".
void installCompanyCreation();

} // namespace zorvu::company
