/*
 * Shows a window with a single progress bar, which the code doing the work moves on by calling
 * TableCreate once per step.
 */
#include "sylibfrmdatabasecreate.h"

#include <common/forms/formbuilder.h>

#include <QProgressBar>

#include <algorithm>

namespace zorvu::company {

using namespace Qt::Literals::StringLiterals;

SyLibFrmDatabaseCreate::SyLibFrmDatabaseCreate(QWidget *parent)
    : common::WorkForm(
          {.name = u"SyLibFrmDatabaseCreate"_s, .caption = u"Kreiranje baze podataka"_s}, parent)
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{
        5400,
        900,
        {
            {.kind = K::ProgressBar, .name = u"ProgressBar1"_s, .left = 120, .top = 240, .width = 5160, .height = 360},
        }};
    // clang-format on
    buildLayout(layout);
    m_bar = control<QProgressBar>(u"ProgressBar1"_s);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
}

void SyLibFrmDatabaseCreate::TableCreate()
{
    // Counts on without limit while the bar stops at 100: after 101 calls counter() gives 101. The
    // cap matters because QProgressBar ignores a value outside its range.
    ++m_counter;
    // Past the bar's range the bar stays full.
    m_bar->setValue(std::min(m_counter, m_bar->maximum()));
}

} // namespace zorvu::company
