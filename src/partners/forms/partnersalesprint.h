#pragma once

#include "partnertradeprintwindow.h"

namespace zorvu::partners {

// The partner's sales (T904) lines of the partner state window in print.
class mp_i_part914 : public PartnerTradePrintWindow
{
    Q_OBJECT

public:
    mp_i_part914(core::Recordset &partners, core::Recordset &lines, QWidget *parent = nullptr);

    // The table RISP, then the window modally over the partner list's current row and the lines.
    static void Form_Init(core::Recordset &prsPART, core::Recordset &lines,
                          QWidget *parent = nullptr);
};

} // namespace zorvu::partners
