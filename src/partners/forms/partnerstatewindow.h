#pragma once

#include <partners/engine/partnerstate.h>

#include <common/forms/workform.h>

#include <QList>

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolBar;

namespace zorvu::core {
class Recordset;
}

namespace zorvu::common {
class DataGrid;
}

namespace zorvu::partners {

// "Stanje partnera": one partner's balances per account, open items per account, purchases,
// sales and auxiliary documents over up to ten years, advances and notes, in seven tabs. Opens
// the analytic card, the open-items print, the IOS statement and the notice on the account of
// the current row; prints and exports the trade lines; adds, edits and deletes notes.
class mp_e_part91 : public common::WorkForm
{
    Q_OBJECT

public:
    // `partners`: the caller's PART list on the partner, kept for the window's life.
    explicit mp_e_part91(core::Recordset &partners, QWidget *parent = nullptr);
    ~mp_e_part91() override;

    // The tables (FISP, FKON, FPGP of the working year and the year before, PNAB, PPRO, DBIL),
    // then the balances and open items, then the window modally.
    static void Form_Init(core::Recordset &prsPART, QWidget *parent = nullptr);

    // The turnover tabs, 2 to 5 (0 purchases, 1 sales, 2 auxiliary documents, 3 advances).
    enum Turnover { Purchases, Sales, Auxiliary, Advances, TurnoverCount };

    core::Recordset &balances() const { return *m_t901; }
    core::Recordset &openItems() const { return *m_t902; }
    core::Recordset &turnover(Turnover tab) const { return *m_turnover[tab]; }
    core::Recordset &notes() const { return *m_notes; }
    common::DataGrid *grid(int tab) const { return m_grids[std::size_t(tab)]; }
    QToolBar *toolBar() const { return m_toolBar; }

    // The "Prikaži" of a turnover tab: its checked years into its set.
    void ShowTurnover(Turnover tab);
    void LoadNotes();
    void AddNote();
    void EditNote();
    void DeleteNote();

protected:
    void onOk() override {}
    void onActivate() override;
    void layOutFrames() override;

private:
    void buildBalancesAndOpenItems();
    void fillAccounts();
    void accountChosen(int index);
    void tabChanged(int index);
    void toolbarClicked(const QString &key);
    void setTurnoverFilterBar(bool shown);
    void sortTurnover(int tab, int column);
    void yearBoxClicked(Turnover tab, int box);
    void openCard();
    void openItemsCall(const QString &entry, const QVariantList &arguments);
    void printTurnover(Turnover tab);
    void exportTurnover(Turnover tab);
    QString partnerCode() const;
    QString partnerName() const;

    core::Recordset &m_partners;
    core::Recordset *m_t901 = nullptr;
    core::Recordset *m_t902 = nullptr;
    std::array<core::Recordset *, TurnoverCount> m_turnover{};
    core::Recordset *m_notes = nullptr;
    QToolBar *m_toolBar = nullptr;
    QWidget *m_header = nullptr;
    QTabWidget *TabOne1 = nullptr;
    QComboBox *cbox_konto = nullptr;
    std::array<common::DataGrid *, 7> m_grids{};
    std::array<QList<QWidget *>, 7> m_sideControls{};
    std::array<std::array<QCheckBox *, 10>, TurnoverCount> m_yearBoxes{};
    bool m_loading = true;
    bool m_placed = false;
    bool m_activating = false;
    int m_failedTab = -1;
};

} // namespace zorvu::partners
