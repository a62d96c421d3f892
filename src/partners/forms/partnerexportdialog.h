#pragma once

#include <partners/engine/partnerexport.h>

#include <common/forms/workform.h>

#include <vector>

class QCheckBox;
class QProgressBar;

namespace zorvu::core {
class Recordset;
}

namespace zorvu::partners {

// "Izvoz podataka o partnerima...": numbered column rows to check, a filter box, then the
// work set of the chosen columns handed to the generic export under the kind's name. The
// partner list lends its set; the work set is built from a copy of it.
class PartnerExportDialog : public common::WorkForm
{
    Q_OBJECT

public:
    PartnerExportDialog(const QString &formName, const PartnerExportKind &kind,
                        core::Recordset &list, QWidget *parent = nullptr);

    // The work set of the last "&U redu" (empty before).
    core::Recordset &workSet() { return *m_workSet; }
    std::vector<bool> checkedColumns() const;

    // "&U redu": no column chosen beeps; else the work set, the web export's stored choice,
    // then the generic export, after which the dialog closes.
    void cmdb_uredu_Click();

protected:
    void onOk() override { cmdb_uredu_Click(); }
    void onActivate() override;

    // The administrator's entry of both exports: the rights, then `Form` modally.
    template <typename Form> static void openExport(const QString &module, core::Recordset &list)
    {
        common::FormGate gate{.module = module,
                              .right = [] { return PartnerExportDialog::administrator(); }};
        common::openModalForm<Form>(gate, list);
    }

private:
    static bool administrator();

    const PartnerExportKind &m_kind;
    core::Recordset &m_list;
    core::Recordset *m_workSet = nullptr;
    std::vector<QCheckBox *> m_columns;
    QCheckBox *m_filter = nullptr;
    QProgressBar *m_progress = nullptr;
};

// The e-invoice service's partner export ("PARTERACUN").
class mp_e_part72 : public PartnerExportDialog
{
    Q_OBJECT

public:
    explicit mp_e_part72(core::Recordset &list, QWidget *parent = nullptr);
    static void Form_Init(core::Recordset &list);
};

// The web shop's partner export ("PARTWEB"), its column choice kept in "EXPORTWEBPAR".
class mp_e_part71 : public PartnerExportDialog
{
    Q_OBJECT

public:
    explicit mp_e_part71(core::Recordset &list, QWidget *parent = nullptr);
    static void Form_Init(core::Recordset &list);
};

} // namespace zorvu::partners
