#pragma once

#include "companyheaderinputs.h"

#include <common/forms/workform.h>

#include <core/engine/sylibclscompany.h>

class QComboBox;

namespace zorvu::company {

// "Podaci o firmi": edits the header data of one company folder and writes the whole header
// file back; the keys it does not show keep the values read.
class SyLibFrmCompanyEdit : public common::WorkForm
{
    Q_OBJECT

public:
    explicit SyLibFrmCompanyEdit(const QString &strPath, QWidget *parent = nullptr);

    const core::SyLibClsCompany &company() const { return m_company; }

    void cmdURedu_Click();
    void cmdPomoc_Click();

protected:
    void onOk() override { cmdURedu_Click(); }

private:
    QString m_path;
    core::SyLibClsCompany m_company;
    core::Status m_read;

    CompanyHeaderInputs m_header;
    QComboBox *m_orac;
    QComboBox *m_pdv;
};

// Shows the edit dialog modally over the company folder `strPath`; true whether the user
// saved or not.
bool dwCompanyEdit(const QString &strPath, QWidget *parent = nullptr);

} // namespace zorvu::company
