#pragma once

#include <common/forms/workform.h>

namespace zorvu::company {

// The logged-in user's password change: the new password typed twice.
class sy_cpass : public common::WorkForm
{
    Q_OBJECT

public:
    explicit sy_cpass(QWidget *parent = nullptr);

    // True when no dialog was shown (no SUSR rows, or SUSR cannot be read); false after it.
    static bool sy_cpass_susr(QWidget *parent = nullptr);

protected:
    void onOk() override { cmdURedu_Click(); }

private:
    void cmdURedu_Click();
};

// Registers "sy_cpass.sy_cpass_susr" and installs the administrator lock.
void installPasswordEntries(QWidget *parent);

} // namespace zorvu::company
