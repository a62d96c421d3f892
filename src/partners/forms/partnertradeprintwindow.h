#pragma once

#include <partners/engine/partnertradeprint.h>

#include <report/forms/printwindow.h>

namespace zorvu::core {
class Recordset;
}

namespace zorvu::partners {

// The preview of the partner state window's purchase or sales lines ("Prodaja - ispis"), built
// when the window first shows; closing puts the lines back on their first row.
class PartnerTradePrintWindow : public report::PrintWindow
{
    Q_OBJECT

public:
    PartnerTradePrintWindow(const QString &name, TradePrintKind kind, core::Recordset &partners,
                            core::Recordset &lines, QWidget *parent = nullptr);
    ~PartnerTradePrintWindow() override;

    void RunReport();

protected:
    void onActivate() override;
    void rebuildDocument() override { RunReport(); }

private:
    TradePrintKind m_kind;
    core::Recordset &m_partners;
    core::Recordset &m_lines;
    bool m_built = false;
};

// Whether the table RISP stands; otherwise says "Otvaranje baze podataka nije uspjelo!".
bool ensureTradePrintTables();

} // namespace zorvu::partners
