#pragma once

#include "workform.h"

#include <QList>

class QCheckBox;
class QPushButton;

namespace zorvu::common {

class TextInput;

// The on-screen alphanumeric keyboard with the Croatian layout. Keys insert at the input's
// cursor without replacing a selection; the caps-lock key keeps the keyboard's own state
// (the platform's Caps Lock state is not readable), and the space bar types through the
// input itself, so it replaces a selection like a typed key.
class sy_alfnumtas : public WorkForm
{
    Q_OBJECT

public:
    // Shows the keyboard modally with the caption and the text to edit (masked with
    // p_passwordchar when it is not empty); the edited text on "&U redu", the old text on
    // "&Odustani" or when the window is closed.
    static QString Run(const QString &p_cap, const QString &p_old_alfnum,
                       const QString &p_passwordchar, QWidget *parent = nullptr);

    sy_alfnumtas(const QString &p_cap, const QString &p_old_alfnum, const QString &p_passwordchar,
                 QWidget *parent = nullptr);

    QString result() const { return m_result; }
    bool capsLock() const { return m_capsLock; }
    // Empties the text input.
    void ClearText();

protected:
    void onOk() override { uredu_Click(); }
    void onActivate() override;

private:
    void cmdb_cmd_key_Click(QPushButton *key);
    void capsLock_Click();
    void shift_Click();
    void backspace_Click();
    void space_Click();
    void uredu_Click();
    void refreshCapsLock();
    void refreshShift();
    void focusInput();

    QString m_result; // the old text until "&U redu"
    bool m_capsLock = false;
    bool m_activated = false;
    TextInput *m_input;
    QList<QPushButton *> m_keys;
    QPushButton *m_capsKey;
    QList<QPushButton *> m_shiftKeys;
    QCheckBox *m_capsBox;
    QCheckBox *m_shiftBox;
};

} // namespace zorvu::common
