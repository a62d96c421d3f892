#pragma once

#include <common/forms/registerform.h>

#include <memory>

namespace zorvu::travel {

class FilterStrip;
struct LoccoFilters;

// "Evidencija locco vožnje": the locco drives of the working year on the register frame, with
// the employee and vehicle filters (or the grid's filter row, matching the typed text
// anywhere), add, edit, delete, note, lock and unlock, and the printed statement.
class locc_e_lv0 : public common::RegisterForm
{
    Q_OBJECT

public:
    locc_e_lv0(core::Recordset &list, QWidget *parent = nullptr);
    ~locc_e_lv0() override;

    // The menu's entry: the read right, the tables, the list, then the register modally.
    static void Form_Init();

    void Isprava_Note();
    void Isprava_Print();
    void Isprava_Lock();
    void Isprava_Unlock();
    void ApplyFilter();
    LoccoFilters filters() const;

protected:
    void Stavka_Add() override;
    void Stavka_Edit() override;
    void Stavka_Del() override;
    void print() override { Isprava_Print(); }
    void popupItem(const QString &key) override;
    void toolbarItem(const QString &key) override;
    void filterRowShown(bool shown) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class CellRules;

    void buildFilters();
    bool lockedRefused();
    void requeryKeepingRow();
    void finishAction();

    std::unique_ptr<CellRules> m_rules;
    std::unique_ptr<FilterStrip> m_filters;
    bool m_filling = true;
};

} // namespace zorvu::travel
