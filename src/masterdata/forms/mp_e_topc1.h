#pragma once

#include <masterdata/engine/municipalities.h>

#include <common/forms/recordeditor.h>

#include <optional>

namespace zorvu::masterdata {

// The editor of a municipality (ODTOPC). Its save also keeps the payroll's income-tax and
// surtax rows and their payment-order templates in step, all in one transaction. In add mode
// the rate and country dialogs fill it.
class mp_e_topc1 : public common::RecordEditor
{
    Q_OBJECT

public:
    explicit mp_e_topc1(QWidget *parent = nullptr);

    // Called by the code-list picker: the editor on a list of its own, in add mode.
    static int Stavka_BrSif_Add(QWidget *parent = nullptr);

    MunicipalityValues values() const;

    // The state-code rule: a 3-character state code fills the R-Sm and JOPPD codes.
    void applyStateCode();
    // The account rule: an empty IBAN takes the IBAN of a valid account.
    void applyAccount();

protected:
    core::Validation validate() const override;
    void clearInputs() override;
    void loadInputs(const core::Recordset &list) override;
    core::Status storeRelated(core::Recordset &list) override;

private:
    MunicipalityRules m_rules;
    // The payroll rows and templates as loaded with the row being edited; the save writes
    // them only while they still stand so.
    std::optional<CompanionsAsRead> m_companions;
};

} // namespace zorvu::masterdata
