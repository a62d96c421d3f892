#pragma once

#include <common/forms/recordeditor.h>

namespace zorvu::partners {

// One vehicle a partner owns, a row of the caller's live set on DVPS (the register of every
// vehicle, the firm's own too): a save stores it at once. The code is unique in the whole
// register.
class mp_e_part94 : public common::RecordEditor
{
    Q_OBJECT

public:
    mp_e_part94(const QString &ownerCode, const QString &ownerName, QWidget *parent = nullptr);

    static int Stavka_Add(core::Recordset &prsDVPS, const QString &pvar_par,
                          const QString &pvar_npar, QWidget *parent = nullptr);
    static int Stavka_Edit(core::Recordset &prsDVPS, const QString &pvar_par,
                           const QString &pvar_npar, QWidget *parent = nullptr);

protected:
    core::Validation validate() const override;
    void clearInputs() override;
    void loadInputs(const core::Recordset &list) override;
    core::Status storeUnbound(core::Recordset &list) override;
    void onActivate() override;

private:
    QString m_ownerCode;
    QString m_ownerName;
    bool m_activated = false;
};

} // namespace zorvu::partners
