#include "wizardpage.h"

#include <core/engine/twips.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace zorvu::common {

using namespace Qt::Literals::StringLiterals;

void showWizardResultPage(const WizardPageControls &page, bool shown, const QString &firstInstruction)
{
    page.next->setText(shown ? u"< &Natrag"_s : u"&Naprijed >"_s);
    page.cancel->setText(shown ? u"&Kraj"_s : u"&Odustani"_s);
    page.title->setText(shown ? u"Rezultat akcije"_s : firstInstruction);
    page.resultPanel->setEnabled(shown);
    page.resultPanel->setVisible(shown);
    page.resultPanel->move(core::twipsToPixels(shown ? 120 : -20000), page.resultPanel->y());
    page.resultPanel->raise();
    page.progress->setVisible(false);
    page.resultLabel->clear();
    QApplication::processEvents();
}

} // namespace zorvu::common
