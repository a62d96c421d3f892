#pragma once

#include <core/engine/companyopening.h>
#include <core/engine/recordset.h>
#include <core/engine/result.h>
#include <core/engine/sylibclscompany.h>

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabBar;
class QTabWidget;

namespace zorvu::common {

class DataGrid;
class syLibClsPopUpMenu;

// The company-creation wizard as the choice dialog calls it: the list folder and the
// dialog's own company object; the new company's name, empty when cancelled.
using CompanyCreateEntry = std::function<QString(const QString &listFolder, core::SyLibClsCompany &company)>;
// Installs the wizard; returns the one installed before.
CompanyCreateEntry setCompanyCreateEntry(CompanyCreateEntry entry);
// The wizard installed now (may be empty).
const CompanyCreateEntry &companyCreateEntry();

// "Izbor firme...": the company list of a folder with production and archive tabs, alphabet
// buttons, a filter row, column sorting, type-to-find and the pop-up menu that keeps the
// list. Its result is the chosen list entry itself.
class SyLibFrmCompanyRecent : public QDialog
{
    Q_OBJECT

public:
    explicit SyLibFrmCompanyRecent(const QString &strPath, QWidget *parent = nullptr);
    ~SyLibFrmCompanyRecent() override;

    // The chosen entry; nothing until a choice.
    const std::optional<core::CompanyEntry> &result() const { return m_result; }
    core::Recordset *recordset() const { return m_rs.get(); }
    DataGrid *grid() const { return m_grid; }
    syLibClsPopUpMenu *popUpMenu() const { return m_popup; }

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
    // that cannot be written is a failure ("Popis firmi nije spremljen!") for the caller to
    // report; the entries stay in the grid.
    core::Status SaveConnections();
    void PopUpMenu1_ItemClick(const QString &sItemKey);
    void grdData_HeadClick(int colIndex);
    // Type-to-find over the names with the character of a key code.
    void findByKey(int keyCode);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool crTMPRECENT();
    void loadList();
    void applyTabFilter(bool force);
    void finishWith(const core::CompanyEntry &entry);
    std::optional<core::CompanyEntry> entryByName(const QString &name) const;
    core::CompanyEntry currentEntry() const;

    QString m_path;
    core::SyLibClsCompany m_company;
    std::unique_ptr<core::Recordset> m_rs;
    std::optional<core::CompanyEntry> m_result;
    int m_lastTab = -1;
    QChar m_lastChar;

    QTabBar *m_tabs;
    DataGrid *m_grid;
    QWidget *m_alphabet;
    QList<QPushButton *> m_letters;
    QList<QPushButton *> m_buttons;
    QPushButton *m_ok;
    QPushButton *m_filter;
    syLibClsPopUpMenu *m_popup;
};

// "Uredi": adds (edit false) or edits the current row of the choice dialog's list recordset.
class SyLibFrmCompanyRecentEdit : public QDialog
{
    Q_OBJECT

public:
    SyLibFrmCompanyRecentEdit(core::Recordset &rs, bool edit, QWidget *parent = nullptr);

    bool confirmed() const { return m_confirmed; }
    // The connection preview of the second tab, password masked.
    QString connectionPreview() const;
    void cmdURedu_Click();

private:
    void providerChanged();

    core::Recordset &m_rs;
    bool m_edit;
    bool m_confirmed = false;
    QTabWidget *m_tabs;
    QLineEdit *m_naziv;
    QComboBox *m_provider;
    QLineEdit *m_putanja;
    QLineEdit *m_dataSource;
    QLineEdit *m_initCatalog;
    QLineEdit *m_userName;
    QLineEdit *m_password;
    QComboBox *m_lista;
    QCheckBox *m_default;
    QPlainTextEdit *m_preview;
};

// "Otvaranje firme": lists the company folders under a folder (those holding Details.stf,
// when the folder itself holds one) and adds the chosen one to the list.
class SyLibFrmCompanyOpen : public QDialog
{
    Q_OBJECT

public:
    SyLibFrmCompanyOpen(const QString &strPath, QWidget *parent = nullptr);

    const std::optional<core::CompanyEntry> &result() const { return m_result; }
    void cmdURedu_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scan();

    QString m_path;
    core::SyLibClsCompany m_company;
    std::optional<core::CompanyEntry> m_result;
    bool m_scanning = false;
    QLineEdit *m_folder;
    QListWidget *m_list;
    QPushButton *m_ok;
};

// The public entries: each shows its dialog modally and unloads it.
std::optional<core::CompanyEntry> dwCompanyRecent(const QString &strPath, QWidget *parent = nullptr);
bool dwCompanyRecentAdd(core::Recordset &prsTMPRECENT, QWidget *parent = nullptr);
bool dwCompanyRecentEdit(core::Recordset &prsTMPRECENT, QWidget *parent = nullptr);
std::optional<core::CompanyEntry> dwCompanyOpen(const QString &strPath, QWidget *parent = nullptr);

} // namespace zorvu::common
