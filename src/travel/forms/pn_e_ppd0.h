#pragma once

#include <common/forms/registerform.h>

#include <memory>
#include <optional>

namespace zorvu::travel {

class FilterStrip;

// "Evidencija putovanja": the trips of the working year on the register frame, with the
// employee and month filters (or the grid's filter row), add, copy, edit, delete, and the
// creation of travel orders from the trips shown.
class pn_e_ppd0 : public common::RegisterForm
{
    Q_OBJECT

public:
    pn_e_ppd0(core::Recordset &list, QWidget *parent = nullptr);
    ~pn_e_ppd0() override;

    // The menu's entry: the read right, the tables, the list, then the register modally.
    static void Form_Init();

    void Stavka_Clone();
    void Stavka_CreateOrders();
    void ApplyFilter();
    // The employee the list is filtered on; nothing for "<Sve>".
    std::optional<qint64> filterEmployee() const;

protected:
    void Stavka_Add() override;
    void Stavka_Edit() override;
    void Stavka_Del() override;
    void copyRecord() override { Stavka_Clone(); }
    void filterRowShown(bool shown) override;
    std::unique_ptr<common::RecordEditor> createEditor() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildFilters();
    void addSetupButton();

    std::unique_ptr<FilterStrip> m_filters;
    bool m_filling = true;
};

} // namespace zorvu::travel
