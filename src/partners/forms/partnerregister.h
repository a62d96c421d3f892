#pragma once

#include <common/forms/registerform.h>

#include <QHash>

#include <memory>

class QComboBox;
class QLineEdit;
class QProgressBar;
class QRadioButton;

namespace zorvu::common {
class FilterBand;
}

namespace zorvu::partners {

// "Partneri": the partner register with its name, kind and activity filters and the grid's
// filter row, the ledger state of every partner on request, the deletion the ledger and the
// stock documents guard, and the commands into the partner windows (each through its entry;
// one not yet registered shows itself disabled and names its entry).
class mp_e_part0 : public common::RegisterForm
{
    Q_OBJECT

public:
    mp_e_part0(core::Recordset &list, QWidget *parent = nullptr);
    ~mp_e_part0() override;

    // The menu's entry: the read right of 200103, the tables, the list empty; the first
    // activation reads it.
    static void Form_Init();

    // Reads the list again with the filters and the order of the codes.
    void QueryList(bool descending = false);
    void FilterBarOn();
    void FilterBarOff();
    // Asks, computes every partner's ledger state into PART and shows its columns.
    void ShowStateColumns();
    // Runs a command of the pop-up menu's keys (the buttons and keys use the same).
    void runCommand(const QString &key, bool onlyWithRows);
    // The entry a command key calls; empty for the commands of this window.
    static QString commandEntry(const QString &key);

protected:
    void copyRecord() override {}
    void print() override;
    void changeCode() override;
    bool deleteRefused() override;
    bool deleteCurrentRow() override;
    void popupItem(const QString &key) override;
    void toolbarItem(const QString &key) override;
    void filterRowShown(bool shown) override;
    QIcon sortMark(bool descending) const override;
    void onActivate() override;
    void resizeEvent(QResizeEvent *event) override;

public:
    void Stavka_Add() override { runCommand(QStringLiteral("add"), false); }
    void Stavka_Edit() override { runCommand(QStringLiteral("edit"), true); }

private:
    class CellRules;

    void buildFilters();
    void placeFilters();
    void updateCommandStates();
    void openList(const QString &statement, const QVariantList &values);

    std::unique_ptr<CellRules> m_rules;
    QHash<QString, qint64> m_groupColours;
    std::unique_ptr<common::FilterBand> m_filterBand;
    QLineEdit *m_name = nullptr;
    QComboBox *m_kind = nullptr;
    QRadioButton *m_active = nullptr;
    QRadioButton *m_inactive = nullptr;
    QRadioButton *m_all = nullptr;
    QProgressBar *m_progress = nullptr;
    bool m_activated = false;
};

} // namespace zorvu::partners
