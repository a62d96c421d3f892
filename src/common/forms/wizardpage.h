#pragma once

#include <QString>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

namespace zorvu::common {

// The controls the export and import wizards switch between their choice page and their
// result page.
struct WizardPageControls
{
    QPushButton *next;
    QPushButton *cancel;
    QLabel *title;
    QFrame *resultPanel;
    QProgressBar *progress;
    QLabel *resultLabel;
};

// Shows the result page ("< &Natrag", "&Kraj", "Rezultat akcije") or the choice page with its
// first instruction.
void showWizardResultPage(const WizardPageControls &page, bool shown, const QString &firstInstruction);

} // namespace zorvu::common
