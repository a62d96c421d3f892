#pragma once

#include "formlayout.h"
#include "workform.h"

#include <QString>

#include <vector>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

namespace zorvu::common {

// The two pages of the data export and import wizards: the choice page and the result page
// (a borderless panel over the choices with the progress bar and the result label).
struct WizardPage
{
    QLabel *instruction = nullptr;
    QPushButton *next = nullptr;
    QPushButton *cancel = nullptr;
    QFrame *resultPanel = nullptr;
    QProgressBar *progress = nullptr;
    QLabel *resultLabel = nullptr;
    QString firstInstruction{};

    // True while the result page is up ("< &Natrag").
    bool resultShown() const;
    // The result page ("< &Natrag", "&Kraj", "Rezultat akcije", the panel in view with its bar
    // hidden and its label empty) or the choice page with its first instruction; then lets
    // the window repaint once.
    void show(bool result) const;
};

// What a wizard shows in its heading and names its result page.
struct WizardText
{
    QString title{};
    QString firstInstruction{};
    QString resultPanel{}; // the control names of the result panel and of its label
    QString resultLabel{};
};

// A wizard window: its name and caption, 8600 by 8200 twips, centred.
WorkFormSpec wizardSpec(const QString &name, const QString &caption);

// Builds a wizard on `form`: a fixed dialog border, the heading (the title in Tahoma 12 bold
// and the instruction), the wizard's own `controls`, "&Naprijed >" and "&Odustani" (Cancel of
// the form) and the result page, showing the choice page. The wizard wires "&Naprijed >".
WizardPage buildWizard(WorkForm &form, const WizardText &text, std::vector<LayoutControl> controls);

} // namespace zorvu::common
