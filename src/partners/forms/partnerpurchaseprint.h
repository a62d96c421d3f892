#pragma once

#include "partnertradeprintwindow.h"

namespace zorvu::partners {

// The partner's purchases (T903) lines of the partner state window in print.
class mp_i_part913 : public PartnerTradePrintWindow
{
    Q_OBJECT

public:
    mp_i_part913(core::Recordset &partners, core::Recordset &lines, QWidget *parent = nullptr);

    // The table RISP, then the window modally over the partner list's current row and the lines.
    static void Form_Init(core::Recordset &prsPART, core::Recordset &lines,
                          QWidget *parent = nullptr);
};

} // namespace zorvu::partners
