#pragma once

#include <common/forms/workform.h>

namespace zorvu::joppd {

// Renews the ticked JOPPD code lists to their built-in rows, all in one transaction. For
// administrators: it opens only after the administrator password.
class joppd_u_updatesif : public common::WorkForm
{
    Q_OBJECT

public:
    explicit joppd_u_updatesif(QWidget *parent = nullptr);

    // The read right, the administrator lock, the five lists made sure of, then the window.
    static int Form_Init(QWidget *parent = nullptr);

    // "&Start": true when the ticked lists were renewed and the window closed.
    bool Start();

private:
    void setInputsEnabled(bool enabled);
};

} // namespace zorvu::joppd
