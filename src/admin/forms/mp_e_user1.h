#pragma once

#include <admin/engine/users.h>

#include <common/forms/workform.h>

#include <core/engine/recordset.h>

#include <QPointer>

#include <memory>

namespace zorvu::common {
class DataGrid;
}

namespace zorvu::admin {

// The user editor: the user's row on the first tab, the rights by module and operation on
// the second, the allowed business units on the third and the signature on the fourth. It
// works on the register's list (borrowed) and saves everything at once through saveUser;
// the list is then read again and put on the saved login.
class mp_e_user1 : public common::WorkForm
{
    Q_OBJECT

public:
    explicit mp_e_user1(QWidget *parent = nullptr);
    ~mp_e_user1() override;

    // Modal; QDialog::Accepted when the user was saved. Edit does nothing on an empty list.
    int Stavka_Add(core::Recordset &list);
    int Stavka_Edit(core::Recordset &list);
    // The picker's call-back: a list of its own, then Stavka_Add on it.
    static int Stavka_BrSif_Add(QWidget *parent = nullptr);

    bool Pohrani();
    // Writes the user row with its rights and units from the inputs and the work sets in one
    // transaction; the failure is reported by Pohrani.
    core::Status WriteUser(core::SyLibClsDataBase &db, const UserInput &user);
    // The fields' defaults and the type-0 rights of every catalogue row; no units.
    void ResetUser();
    // The current row of the list with its stored rights and units.
    void LoadUser();
    // The rights sets refilled with the defaults of the chosen type.
    void ApplyTypeDefaults();
    // The operations grid narrowed to the module of the modules grid's current row.
    void FilterOperations();

    bool adding() const { return m_adding; }
    // The login the last save wrote.
    QString savedLogin() const { return m_savedLogin; }
    core::Recordset *moduleRights() const { return m_modules.get(); }
    core::Recordset *operationRights() const { return m_operations.get(); }
    core::Recordset *units() const { return m_units.get(); }

protected:
    void onOk() override { Pohrani(); }
    void onActivate() override;
    void layOutFrames() override;

private:
    int open(core::Recordset &list, bool adding);
    // The work sets (module rights, operation rights, units), open and empty; a set that
    // cannot be made is logged under its builder's name and stays null.
    std::unique_ptr<core::Recordset> TmpRs991();
    std::unique_ptr<core::Recordset> TmpRs992();
    std::unique_ptr<core::Recordset> TmpRs993();
    void buildRightsTab();
    void buildUnitsTab();
    void buildSignatureTab();
    void setRights(const UserRights &rights);
    void bindWorkSets();
    UserInput input() const;
    void show(const UserInput &user);
    void askTypeDefaults();
    void askUnitDefaults();
    void deleteUnit();
    void editUnit(bool adding);

    QPointer<core::Recordset> m_list;
    bool m_adding = true;
    bool m_filling = false; // the program fills the inputs: no type defaults
    QString m_savedLogin;
    // The signature as the row held it when shown: stored back as it was while untouched.
    QString m_signatureAsShown;
    // The user's stored rights or units could not be read: a save would replace them with
    // what the sets hold instead, so it is refused.
    bool m_setsUnread = false;
    // The user as LoadUser read it: what the save checks is still stored.
    core::RowSnapshot m_rowAsRead;
    UserRights m_rightsAsRead;
    QStringList m_unitsAsRead;
    std::unique_ptr<core::Recordset> m_modules;
    std::unique_ptr<core::Recordset> m_operations;
    std::unique_ptr<core::Recordset> m_units;
    common::DataGrid *m_moduleGrid = nullptr;
    common::DataGrid *m_operationGrid = nullptr;
    common::DataGrid *m_unitGrid = nullptr;
};

} // namespace zorvu::admin
