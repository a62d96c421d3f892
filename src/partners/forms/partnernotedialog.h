#pragma once

#include <common/forms/recordeditor.h>

namespace zorvu::partners {

// One dated note about a partner, a row of the caller's live set on DBIL: a save stores it at
// once. Its key is the partner code and the note's date.
class mp_e_part93 : public common::RecordEditor
{
    Q_OBJECT

public:
    mp_e_part93(const QString &partnerCode, const QString &partnerName, QWidget *parent = nullptr);

    static int Stavka_Add(core::Recordset &prsDBIL, const QString &pvar_par,
                          const QString &pvar_npar, QWidget *parent = nullptr);
    static int Stavka_Edit(core::Recordset &prsDBIL, const QString &pvar_par,
                           const QString &pvar_npar, QWidget *parent = nullptr);

protected:
    core::Validation validate() const override;
    void clearInputs() override;
    core::Status storeUnbound(core::Recordset &list) override;
    void onActivate() override;

private:
    QString m_partnerCode;
    QString m_partnerName;
    bool m_activated = false;
};

} // namespace zorvu::partners
