#pragma once

#include <core/engine/sylibclsmsg.h>

#include <QDialog>

class QLabel;
class QPushButton;
class QScrollArea;

namespace zorvu::core {

// The program's own message dialog: Croatian buttons, sized to its text (a line wider than
// the screen goes on in the next line, and a text taller than the screen scrolls). Loaded for one
// message and closed by a button (its result) or Esc (0); "&Pomoć" does not close it.
class SyLibFrmMsg : public QDialog
{
    Q_OBJECT

public:
    explicit SyLibFrmMsg(QWidget *parent = nullptr);

    // Lays the dialog out for the message, shows it modally and returns the result.
    int dwMessageBox(const QString &Prompt, int Buttons, const QString &Title,
                     const QString &HelpFile = QString(), int Context = 0);
    // Lays the dialog out without showing it (tests read the layout through the controls).
    void prepare(const QString &Prompt, int Buttons, const QString &Title);

    // Inner size of the laid-out dialog, in twips.
    int innerWidthTwips() const { return m_innerWidth; }
    int innerHeightTwips() const { return m_innerHeight; }

protected:
    void reject() override;

private:
    QScrollArea *m_textArea;
    QLabel *m_text;
    QLabel *m_icons[4];
    QPushButton *m_buttons[4];
    std::vector<int> m_results;
    int m_innerWidth = 0;
    int m_innerHeight = 0;
};

// Makes the message service show its messages on SyLibFrmMsg.
void installMessageDialog(SyLibClsMsg &service);

} // namespace zorvu::core
