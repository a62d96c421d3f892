#pragma once

#include <common/forms/registerform.h>

#include <core/engine/recordset.h>

namespace zorvu::joppd {

// The register of the working year's JOPPD forms, the hub every form editor is opened from.
// The editors work on the register's own list, so their changes show without a re-read.
// Page B, renumbering, XML and the prints are reached by their entry names and do nothing
// while those windows are not part of the program.
class joppd_e_obr0 : public common::RegisterForm
{
    Q_OBJECT

public:
    explicit joppd_e_obr0(core::Recordset &forms, QWidget *parent = nullptr);

    // The menu's entry: the read right, the tables, the year's forms, the register modally.
    static int Form_Init();

    core::Recordset &pageB() { return m_pageB; }

    // The commands, each behind its guards.
    void Obrazac_Add();
    void Obrazac_Clone(bool cancel);
    void editHeader(bool view);
    void editPageA(bool view, bool shift = false);
    void editPageB(bool view);
    void renumberPageB();
    void deleteForm();
    void printForm();
    void printSummary();
    void createFile();
    void lockForm();
    void unlockForm();
    void Obrazac_Refresh();
    // A command by its pop-up key ("edit_zag", "view_stra", "lock", ...).
    void popupItem(const QString &key) override;

protected:
    void Stavka_Add() override { Obrazac_Add(); }
    void Stavka_Edit() override {}
    void Stavka_Del() override { deleteForm(); }
    void print() override { printForm(); }
    void shiftEdit() override { editPageA(false, true); }
    void copyRecord() override { Obrazac_Clone(false); }
    void changeCode() override;
    // The sorted column shows the shared pictures "COLDOWN" (ascending) and "COLUP".
    QIcon sortMark(bool descending) const override;

private:
    // The guards: the form is in the table; it is not locked; the user may write it.
    bool exists();
    bool writable();
    bool openForEdit();
    void callEntry(const QString &entry, const QVariantList &arguments);

    core::Recordset m_pageB;
};

} // namespace zorvu::joppd
