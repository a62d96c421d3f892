#pragma once

#include <common/forms/workform.h>

#include <core/engine/companyopening.h>
#include <core/engine/recordset.h>
#include <core/engine/result.h>
#include <core/engine/sylibclscompany.h>

#include <functional>
#include <memory>
#include <optional>

class QPushButton;
class QTabBar;

namespace zorvu::common {
class DataGrid;
class syLibClsPopUpMenu;
} // namespace zorvu::common

namespace zorvu::company {

// The company-creation wizard as the choice dialog calls it: the list folder and the
// dialog's own company object; the new company's name, empty when cancelled.
using CompanyCreateEntry =
    std::function<QString(const QString &listFolder, core::SyLibClsCompany &company)>;
// Installs the wizard; returns the one installed before.
CompanyCreateEntry setCompanyCreateEntry(CompanyCreateEntry entry);
// The wizard installed now (may be empty).
const CompanyCreateEntry &companyCreateEntry();

// "Izbor firme...": the company list of a folder with production and archive tabs, alphabet
// buttons, a filter row, column sorting, type-to-find and the pop-up menu that keeps the
// list. Its result is the chosen list entry itself.
class SyLibFrmCompanyRecent : public common::WorkForm
{
    Q_OBJECT

public:
    explicit SyLibFrmCompanyRecent(const QString &strPath, QWidget *parent = nullptr);
    ~SyLibFrmCompanyRecent() override;

    // The chosen entry; nothing until a choice.
    const std::optional<core::CompanyEntry> &result() const { return m_result; }
    core::Recordset *recordset() const { return m_rs.get(); }
    common::DataGrid *grid() const { return m_grid; }
    common::syLibClsPopUpMenu *popUpMenu() const { return m_popup; }

    // The commands of the buttons and the pop-up menu.
    void cmdURedu_Click();
    void cmdOdustani_Click();
    void cmdNova_Click();
    void cmdIstrazi_Click();
    void cmdFilter_Click();
    void cmdIspisi_Click();
    void cmdb_abceda_Click(int index);
    void tabone_lista_Click();
    void AddConnection();
    void EditConnection();
    void DeleteConnection();
    // Writes every entry of both tabs to the list file in the grid's current sort. A list
    // that cannot be written, or whose file could not be read when the dialog opened, is a
    // failure ("Popis firmi nije spremljen!") for the caller to report; the entries stay in
    // the grid.
    core::Status SaveConnections();
    void PopUpMenu1_ItemClick(const QString &sItemKey);
    void grdData_HeadClick(int colIndex);
    // Type-to-find over the names with the character of a key code.
    void findByKey(int keyCode);

protected:
    void onOk() override { cmdURedu_Click(); }
    void onCancel() override { cmdOdustani_Click(); }
    void onActivate() override;
    // The grid's own keys: Enter chooses, a character finds by name.
    void resizeEvent(QResizeEvent *event) override;

private:
    void loadList();
    void setUpGrid();
    void setUpPopUpMenu();
    void applyTabFilter(bool force);
    void finishWith(const core::CompanyEntry &entry);
    bool hasCurrentRow() const;

    QString m_path;
    core::SyLibClsCompany m_company;
    std::unique_ptr<core::Recordset> m_rs;
    std::optional<core::CompanyEntry> m_result;
    core::Status m_listRead;
    bool m_unreadListShown = false;
    int m_lastTab = -1;
    QChar m_lastChar;

    QTabBar *m_tabs = nullptr;
    common::DataGrid *m_grid = nullptr;
    QWidget *m_alphabet = nullptr;
    QList<QPushButton *> m_letters;
    QList<QPushButton *> m_buttons;
    QPushButton *m_filter = nullptr;
    common::syLibClsPopUpMenu *m_popup = nullptr;
};

// Shows the choice dialog over the list of `strPath` modally: the chosen entry, or nothing
// when cancelled or when the dialog failed (the failure is logged and shown).
std::optional<core::CompanyEntry> dwCompanyRecent(const QString &strPath,
                                                  QWidget *parent = nullptr);

} // namespace zorvu::company
