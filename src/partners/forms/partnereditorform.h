#pragma once

#include <partners/engine/partnereditor.h>

#include <common/forms/recordeditor.h>

#include <QPointer>

class QComboBox;
class QRadioButton;
class QTabWidget;

namespace zorvu::common {
class DataGrid;
}

namespace zorvu::partners {

// What a caller that brings a new partner hands to Stavka_AddNew: the partner's texts and
// the first delivery address.
struct PartnerArrival
{
    QString name, description, street, country, postcode, place, oib, email, phone;
    DefaultAddress delivery;
    int webId = 0;
};

// The partner editor: one PART row of the caller's list with its bank accounts and delivery
// addresses, edited in work sets and written with the row in one transaction. The save checks
// the code and the Croatian identifiers (partnereditor.h) before anything is written.
class mp_e_part1 : public common::RecordEditor
{
    Q_OBJECT

public:
    explicit mp_e_part1(QWidget *parent = nullptr);

    // The entries on the caller's list: a new partner, a copy of the current one (a new
    // partner when the list is empty) and a change of the current one (nothing shown when the
    // list is empty).
    static int Stavka_Add(core::Recordset &list, QWidget *parent = nullptr);
    static int Stavka_Clone(core::Recordset &list, QWidget *parent = nullptr);
    static int Stavka_Edit(core::Recordset &list, QWidget *parent = nullptr);
    // A new partner from the caller's texts; the stored code, empty when nothing was saved.
    static QString Stavka_AddNew(core::Recordset &list, const PartnerArrival &arrival,
                                 QWidget *parent = nullptr);

    // The code the last save stored.
    QString storedCode() const { return m_storedCode; }
    QTabWidget *tabs() const { return m_tabs; }
    core::Recordset *accountWorkSet() const { return m_accounts; }
    core::Recordset *addressWorkSet() const { return m_addresses; }
    core::Recordset *vehicleSet() const { return m_vehicles; }
    core::Recordset *noteSet() const { return m_notes; }

    void cmd_www();
    void cmd_email();
    // Enables the waste-register inputs of the chosen person kind and sets the person kind.
    void EnableWasteFields();

protected:
    core::Validation validate() const override;
    void clearInputs() override;
    void loadInputs(const core::Recordset &list) override;
    core::Status storeUnbound(core::Recordset &list) override;
    core::Status storeRelated(core::Recordset &list) override;
    void onOk() override;
    void onActivate() override;
    void layOutFrames() override;

private:
    void fillCombos();
    void applySettings();
    void wireRules();
    void buildLists();
    void freshSets();
    void openStoredSets(const QString &code);
    void choosePerson(PersonKind kind);
    void enableMessageCode();
    void enableDebtPrint();
    void enableWebLogin();
    void enableEInvoice();
    void enableDiscountInputs();
    void warnTakenCode();
    void listAction(int action);
    // Deletes the list's current row after the question; the work sets keep the change until
    // the save, the vehicles and notes are stored at once.
    void deleteRow(core::Recordset *set, common::DataGrid *grid, const QString &question,
                   bool beepWhenEmpty);
    void openTarget(const QString &target);
    QString tabKey() const;
    // The input helpers and service buttons (partnereditorlookups.cpp).
    void wireLookups();
    void leavePostcode();
    void leaveCurrency();
    void leaveAccount();
    void cmdb_part_pdvid();
    void cmdb_part_oib();
    void cmdb_sudreg_api();
    void cmdb_part_eracun_ams_check();
    void cmdb_part_eracun_getsubjectinformation();
    void cmdb_eracun_javniregistarservisa();
    void cmdb_part_orpad_eonto();
    void cmdb_part_lim();
    void cmdb_part_bugo_addbugo();
    void tabChanged();

    QTabWidget *m_tabs = nullptr;
    QRadioButton *m_legal = nullptr;
    QRadioButton *m_natural = nullptr;
    QPointer<core::Recordset> m_accounts;
    QPointer<core::Recordset> m_addresses;
    QPointer<core::Recordset> m_vehicles;
    QPointer<core::Recordset> m_notes;
    common::DataGrid *m_accountGrid = nullptr;
    common::DataGrid *m_addressGrid = nullptr;
    common::DataGrid *m_vehicleGrid = nullptr;
    common::DataGrid *m_noteGrid = nullptr;
    DefaultAddress m_delivery; // the first delivery address Stavka_AddNew brings
    QString m_storedCode;
    bool m_activated = false;
};

} // namespace zorvu::partners
