#pragma once

#include <common/forms/workform.h>

#include <core/engine/companyopening.h>
#include <core/engine/sylibclscompany.h>

#include <optional>

class QLineEdit;
class QListWidget;

namespace zorvu::company {

// "Otvaranje firme": lists the company folders under a folder (those holding Details.stf,
// when the folder itself holds one) and adds the chosen one to the list.
class SyLibFrmCompanyOpen : public common::WorkForm
{
    Q_OBJECT

public:
    SyLibFrmCompanyOpen(const QString &strPath, QWidget *parent = nullptr);

    const std::optional<core::CompanyEntry> &result() const { return m_result; }
    void cmdURedu_Click();

protected:
    void onOk() override { cmdURedu_Click(); }
    // Enter in the list box chooses, as a double click does.

private:
    void scan();

    QString m_path;
    core::SyLibClsCompany m_company;
    std::optional<core::CompanyEntry> m_result;
    bool m_scanning = false;
    QLineEdit *m_folder;
    QListWidget *m_list;
};

// Shows the open-by-folder dialog over the list of `strPath` modally: the entry it added, or
// nothing when cancelled or when the dialog failed (logged and shown).
std::optional<core::CompanyEntry> dwCompanyOpen(const QString &strPath, QWidget *parent = nullptr);

} // namespace zorvu::company
