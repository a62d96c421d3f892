#pragma once

#include "workform.h"

#include <QColor>
#include <QFont>

#include <optional>

class QAbstractButton;
class QLabel;
class QTextEdit;

namespace zorvu::common {

// What a font choice holds: a face, a size, the four effects and a colour. A face that is
// empty, a size of 0 or an effect that is unset stands for a mixed selection.
struct FontChoice
{
    QString family{};
    double pointSize = 0;
    std::optional<bool> bold{};
    std::optional<bool> italic{};
    std::optional<bool> underline{};
    std::optional<bool> strikeOut{};
    std::optional<QColor> color{};
};

// The font dialog of the rich-text editor (`cdlg_font`): face, size, the four effects and a
// colour button, since the desktop's font dialog offers no colour. Gives only what the user
// changed from the start values; nothing when cancelled.
std::optional<FontChoice> chooseFont(QWidget *parent, const FontChoice &start);

// The rich-text editor dialog "Unos teksta (rtf)": edits a copy of a caller's rich-text box
// with the formatting and clipboard buttons; OK copies an edited copy back (the box's document
// then counts as modified), an untouched one hands nothing back; Cancel leaves the box as it
// was.
class rk_e_rtxt : public WorkForm
{
    Q_OBJECT

public:
    // Opens the dialog modally on `pvar_rtxt`; an empty font name and size 0 keep the box's
    // own font.
    static void Isprava_Rtxt_Edit(QTextEdit *pvar_rtxt, const QString &pvar_fontname,
                                  int pvar_fontsize, QWidget *parent = nullptr);

    rk_e_rtxt(QTextEdit *box, const QString &fontName, int fontSize, QWidget *parent = nullptr);

    QTextEdit *editor() const { return m_editor; }
    // The selection's common format, as the check boxes and the font label show it.
    FontChoice selectionFormat() const;

    void cmdCut_Click();
    void cmdCopy_Click();
    void cmdPaste_Click();
    void cmdDelete_Click();
    void cmdFontColor_Click();
    void setAlignment(Qt::Alignment alignment);

protected:
    void onOk() override;
    void onActivate() override;
    void resizeEvent(QResizeEvent *event) override;
    // Page Down without a modifier confirms, whichever control has the focus.

private:
    void selectionUpdate();
    void checkBoxClicked(QAbstractButton *box);
    void applyChoice(const FontChoice &choice);

    QTextEdit *m_box;
    QTextEdit *m_editor = nullptr;
    QLabel *m_fontLabel = nullptr;
    bool m_ready = false;
    bool m_activated = false;
};

} // namespace zorvu::common
