#pragma once

#include "workform.h"

class QLineEdit;
class QPlainTextEdit;

namespace zorvu::common {

// Sizes and places a text editor dialog of 11600 twips' design width as both text editors are:
// the main window's height less 120 twips, at the top right of the screen; where the main
// window is wider than 3600 twips and the design width together, from 3600 twips to its right.
void placeTextEditorDialog(QWidget *dialog);
// Lays out a text editor dialog's buttons as both editors have them: 600 twips above its
// bottom, OK left and Cancel right of its middle, 60 twips apart.
void placeTextEditorButtons(WorkForm *dialog);

// The plain-text editor dialog "Unos teksta (<maximum length>)": a large multi-line input on
// a copy of a caller's one-line text input, for texts too long to type in place. Accepting
// writes the text back into the caller's input; cancelling leaves it as it was. It stores
// nothing itself: the caller stores the text when it uses it.
class rk_e_mtxt : public WorkForm
{
    Q_OBJECT

public:
    // Opens the dialog modally on `pvar_mtxt` (its text and maximum length; 0 takes any
    // length) and returns when it closes. Shift+F2, Page Down and the accept button write the
    // text back (line breaks typed in the dialog included); Shift+F10, Esc, the cancel button
    // and the close box leave the input unchanged.
    static void Isprava_Mtxt_Edit(QLineEdit *pvar_mtxt, QWidget *parent = nullptr);
    // The same on a multi-line input, whose text takes any length.
    static void Isprava_Mtxt_Edit(QPlainTextEdit *pvar_mtxt, QWidget *parent = nullptr);

    explicit rk_e_mtxt(QLineEdit *caller, QWidget *parent = nullptr);
    explicit rk_e_mtxt(QPlainTextEdit *caller, QWidget *parent = nullptr);

    QPlainTextEdit *editor() const { return m_editor; }

    // Writes the text into the caller's input and closes.
    void AcceptText();
    // Closes without writing.
    void CloseEditor();

protected:
    void onOk() override;
    void onActivate() override;
    void layOutFrames() override;

private:
    void keepWithinMaximum();

    void setUp(const QString &text);

    QLineEdit *m_control = nullptr;
    QPlainTextEdit *m_plainControl = nullptr;
    QPlainTextEdit *m_editor = nullptr;
    int m_maximum = 0;
    QString m_shown; // the text as it stood within the maximum
    bool m_activated = false;
};

} // namespace zorvu::common
