#pragma once

#include <common/forms/recordeditor.h>

#include <QStringList>

namespace zorvu::partners {

// One delivery address of the partner editor's work set, with its category and the county
// and municipality chosen from the built-in lists.
class mp_e_part4 : public common::RecordEditor
{
    Q_OBJECT

public:
    explicit mp_e_part4(const QString &partnerCode, QWidget *parent = nullptr);

    static int Stavka_Add(core::Recordset &prsTMPDAOT, const QString &partnerCode,
                          QWidget *parent = nullptr);
    static int Stavka_Edit(core::Recordset &prsTMPDAOT, const QString &partnerCode,
                           QWidget *parent = nullptr);

protected:
    core::Validation validate() const override;
    void clearInputs() override;
    void loadInputs(const core::Recordset &list) override;
    core::Status storeUnbound(core::Recordset &list) override;
    void onActivate() override;

private:
    QString m_partnerCode;
    QStringList m_workSetCodes; // the codes the work set held when a new address was begun
};

} // namespace zorvu::partners
