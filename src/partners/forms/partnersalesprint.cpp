/*
 * Opens the print of a partner's sales lines; PartnerTradePrintWindow does the work, told by
 * TradePrintKind::Sales which print it is.
 */
#include "partnersalesprint.h"

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

mp_i_part914::mp_i_part914(core::Recordset &partners, core::Recordset &lines, QWidget *parent)
    : PartnerTradePrintWindow(u"mp_i_part914"_s, TradePrintKind::Sales, partners, lines, parent)
{}

void mp_i_part914::Form_Init(core::Recordset &prsPART, core::Recordset &lines, QWidget *parent)
{
    common::FormGate gate;
    gate.module = u"mp_i_part914"_s;
    // The partner state window opens this print, so the gate only sees to the tables.
    gate.checkAccess = false;
    gate.ensureTables = [] { return ensureTradePrintTables(); };
    common::openModalForm<mp_i_part914>(gate, prsPART, lines, parent);
}

} // namespace zorvu::partners
