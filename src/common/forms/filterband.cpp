/*
 * Keeps a list of captioned inputs and an optional frame of radio buttons, and positions them over
 * a strip cut from the grid's top. addRow() and setOptions() only create and record; geometry is
 * set in place(). Labels take coordinates from the grid's geometry, so grid and inputs need the
 * form as their parent.
 */
#include "filterband.h"

#include "datagrid.h"

#include <core/forms/formplacement.h>

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace zorvu::common {

namespace {

constexpr int BandLineTwips = 315;
constexpr int BandFrameTwips = 3600;

} // namespace

FilterBand::FilterBand(QWidget *form, int heightTwips)
    : m_form(form)
    , m_height(heightTwips)
{}

QLabel *FilterBand::addRow(const QString &caption, QWidget *input, int topTwips, int labelTwips,
                           int inputTwips)
{
    auto *label = new QLabel(caption, m_form);
    m_rows << Row{label, input, topTwips, labelTwips, inputTwips};
    return label;
}

QList<QRadioButton *> FilterBand::setOptions(const QString &frameName, const QString &caption,
                                             std::initializer_list<Option> options)
{
    m_frame = new QGroupBox(caption, m_form);
    m_frame->setObjectName(frameName);
    m_options.clear();
    for (const Option &o : options) {
        auto *option = new QRadioButton(o.caption, m_frame);
        option->setObjectName(o.name);
        m_options << option;
    }
    // Radio buttons sharing a parent exclude one another, so checking the last one leaves the
    // others off.
    if (!m_options.isEmpty())
        m_options.last()->setChecked(true);
    return m_options;
}

QRect FilterBand::place(DataGrid *grid) const
{
    const auto px = [this](int twips) { return core::scaledTwips(m_form, twips); };
    const QRect area = grid->geometry();
    const int band = px(m_height);
    // Nothing has been moved yet at this point, so a grid that is too low keeps its full area.
    if (area.height() <= band)
        return {};
    // Each call cuts the band off again, so the grid must have its full height back before the
    // next one.
    grid->setGeometry(area.x(), area.y() + band, area.width(), area.height() - band);
    const int line = px(BandLineTwips);
    for (const Row &r : m_rows) {
        const int top = area.y() + px(r.top);
        r.label->setGeometry(area.x(), top, px(r.labelWidth), line);
        r.input->setGeometry(area.x() + px(r.labelWidth), top, px(r.inputWidth), line);
    }
    if (m_frame) {
        // The frame ends where the grid ends; its options share its width.
        const int width = px(BandFrameTwips);
        m_frame->setGeometry(area.right() - width + 1, area.y(), width, band - px(60));
        // Three options in 3600 twips get (3600 - 240) / 3 = 1120 each, starting at 120, 1240 and
        // 2360 within the frame.
        const int share = m_options.isEmpty() ? 0 : (width - px(240)) / int(m_options.size());
        for (int i = 0; i < m_options.size(); ++i)
            m_options.at(i)->setGeometry(px(120) + share * i, px(360), share, line);
    }
    return {area.x(), area.y(), area.width(), band};
}

} // namespace zorvu::common
