#pragma once

#include <common/forms/registerform.h>

#include <QHash>

#include <memory>

class QComboBox;
class QRadioButton;

namespace zorvu::common {
class FilterBand;
}

namespace zorvu::travel {

// "Evidencija putnih naloga": every travel order of the working year on the register frame,
// with the employee, month and country filters, the progress and category colours, and every
// action on an order: add, copy, edit (normal and shifted), delete, lock, unlock, note,
// print, blank print, mail as PDF and the JOPPD form; the administrator's rebuild.
class pn_e_pn0 : public common::RegisterForm
{
    Q_OBJECT

public:
    pn_e_pn0(core::Recordset &list, QWidget *parent = nullptr);
    ~pn_e_pn0() override;

    // The menu's entry: the read right, the tables, the list, then the register modally.
    static void Form_Init();

    void Isprava_Add();
    void Isprava_Edit();
    void Isprava_ShiftEdit();
    void Isprava_Clone();
    void Isprava_Del();
    void Isprava_Note();
    void Isprava_Print();
    void Isprava_PrintBianco();
    void Isprava_Email();
    void Isprava_Joppd();
    void Isprava_Lock();
    void Isprava_Unlock();
    void ApplyFilter();
    void RequeryList();
    // Whether the current row is an order still in the table (true when the look-up fails).
    bool OrderExists();

protected:
    void Stavka_Add() override { Isprava_Add(); }
    void Stavka_Edit() override { Isprava_Edit(); }
    void Stavka_Del() override { Isprava_Del(); }
    void shiftEdit() override { Isprava_ShiftEdit(); }
    void print() override { Isprava_Print(); }
    void popupItem(const QString &key) override;
    void toolbarItem(const QString &key) override;
    void filterRowShown(bool shown) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class CellRules;

    void buildFilters();
    void placeFilters();
    bool writeRight();
    bool lockedRefused();
    int year() const;
    void editWith(const QString &entry);
    void finishAction();

    std::unique_ptr<CellRules> m_rules;
    QHash<QString, int> m_categories;
    std::unique_ptr<common::FilterBand> m_filterBand;
    QComboBox *m_employee = nullptr;
    QComboBox *m_month = nullptr;
    QRadioButton *m_foreign = nullptr;
    QRadioButton *m_domestic = nullptr;
    QRadioButton *m_all = nullptr;
    bool m_filling = true;
};

} // namespace zorvu::travel
