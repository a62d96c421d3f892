#pragma once

#include "workform.h"

namespace zorvu::common {

class NumberInput;

// The on-screen numeric keypad for one number. Digits and the decimal comma are typed
// through the number input itself, so its own editing rules apply; "-" turns the sign, "+"
// takes the absolute value, "C" sets 0.
class sy_numtas : public WorkForm
{
    Q_OBJECT

public:
    // Shows the keypad modally; the keypad's number on "&U redu" (or "Enter"), the old
    // number on "&Odustani" or when the window is closed.
    static float Run(const QString &p_cap, float p_old_num, QWidget *parent = nullptr);

    sy_numtas(const QString &p_cap, float p_old_num, QWidget *parent = nullptr);

    float result() const { return m_result; }
    // Sets the number to 0.
    void ClearNumber();

protected:
    void onOk() override { uredu_Click(); }
    void onActivate() override;

private:
    void key_Click(const QString &tag);
    void uredu_Click();
    void focusInput();

    float m_result; // the old number until "&U redu"
    bool m_activated = false;
    NumberInput *m_input;
};

} // namespace zorvu::common
