#pragma once

#include <ledger/engine/cashslips.h>

#include <common/forms/workform.h>

#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolBar;

namespace zorvu::common {
class DataGrid;
class DataGridDisplayRules;
} // namespace zorvu::common

namespace zorvu::ledger {

// "Evidencija uplatnica i isplatnica": the slips of the business year on three tabs (receipts,
// payment slips, opening balances) over one list, filtered by cash desk and period, with the
// chosen desk's year totals and the sum of the listed slips. Adds, copies and edits slips
// through the slip editor's entries, prints one, locks, unlocks and deletes; the toolbar opens
// the journal, the renumbering, the daily posting and the export.
class fb_e_fbl0 : public common::WorkForm
{
    Q_OBJECT

public:
    explicit fb_e_fbl0(QWidget *parent = nullptr);
    ~fb_e_fbl0() override;

    // The menu's entry: the read right, the tables, then the register modally.
    static int Form_Init();

    // Reads the year totals and the list of the current tab, desk and period again.
    void RefreshList();
    // Re-reads the list staying on its current row; the totals stay as they are.
    void RequeryKeepPosition();
    // The commands on the current tab.
    void Isprava_Add();
    void Isprava_Clone();
    void Isprava_Edit();
    void Isprava_Del();
    void Isprava_Print();
    void Isprava_Lock();
    void Isprava_Unlock();

    core::Recordset &list() { return *m_list; }
    const SlipTotals &totals() const { return m_totals; }
    SlipKind currentKind() const;
    common::DataGrid *grid(int tab) const { return m_grids.value(tab); }
    QToolBar *toolBar() const { return m_toolBar; }

protected:
    void layOutFrames() override;
    void onActivate() override;

private:
    void fillFilters();
    void showTotals();
    void showListSum();
    void toolbarClicked(const QString &key);
    void toggleFilterRows();
    void popup(int tab, const QPoint &at);
    void sortGrid(int tab, int column);
    void openEditor(const QString &entry);
    bool listEmpty() const;
    bool lockedRefused() const;
    bool Obrisi();
    QString chosenDesk() const;
    SlipPeriod chosenPeriod() const;
    common::DataGrid *currentGrid() const;

    core::Recordset *m_list = nullptr;
    SlipTotals m_totals;
    core::Money m_listSum;
    QToolBar *m_toolBar = nullptr;
    QTabWidget *m_tabs = nullptr;
    QComboBox *m_desk = nullptr;
    QComboBox *m_period = nullptr;
    QList<common::DataGrid *> m_grids;
    QList<QLabel *> m_footers;
    QList<QList<QPushButton *>> m_buttons;
    common::DataGridDisplayRules *m_status = nullptr;
    bool m_filling = false;
    bool m_placed = false;
};

} // namespace zorvu::ledger
