#pragma once

#include <common/forms/datagrid.h>
#include <common/forms/inputhelpers.h>

#include <core/forms/formplacement.h>

#include <QComboBox>
#include <QLabel>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace zorvu::travel {

// The two filter lists of the trip and locco registers, each with its label, in a strip
// above the grid; both start on their first entry ("<Sve>").
class FilterStrip
{
public:
    struct Filter
    {
        QString label;
        QString name;
        QStringList items;
        int widthTwips;
    };

    // `changed` runs on every change of either list, save a reset().
    FilterStrip(QWidget *form, const Filter &first, const Filter &second,
                const std::function<void()> &changed)
        : m_form(form)
    {
        for (const Filter &f : {first, second}) {
            auto *label = new QLabel(f.label, form);
            auto *combo = new QComboBox(form);
            combo->setObjectName(f.name);
            combo->addItems(f.items);
            m_labels << label;
            m_combos << combo;
            m_widths << f.widthTwips;
            QObject::connect(combo, &QComboBox::currentIndexChanged, form, changed);
        }
    }

    QComboBox *first() const { return m_combos.at(0); }
    QComboBox *second() const { return m_combos.at(1); }

    // Takes the strip off the top of the grid and lays the filters out in it.
    void place(common::DataGrid *grid) const
    {
        const auto px = [this](int twips) { return core::scaledTwips(m_form, twips); };
        const QRect area = grid->geometry();
        const int strip = px(480);
        if (area.height() <= strip)
            return;
        grid->setGeometry(area.x(), area.y() + strip, area.width(), area.height() - strip);
        const int top = area.y() + px(60);
        const int line = px(315);
        m_labels.at(0)->setGeometry(area.x(), top, px(1800), line);
        m_combos.at(0)->setGeometry(area.x() + px(1800), top, px(m_widths.at(0)), line);
        const int second = area.x() + px(1800 + m_widths.at(0) + 120);
        m_labels.at(1)->setGeometry(second, top, px(1500), line);
        m_combos.at(1)->setGeometry(second + px(1500), top, px(m_widths.at(1)), line);
        // The open lists reach the bottom of the form.
        for (QComboBox *combo : m_combos)
            common::sy_util::StretchComboList(m_form, combo);
    }

    // Both back on "<Sve>" without a filter event in between, and usable or not.
    void reset() const
    {
        for (QComboBox *combo : m_combos) {
            const QSignalBlocker quiet(combo);
            combo->setCurrentIndex(0);
        }
    }
    void setEnabled(bool enabled) const
    {
        for (QComboBox *combo : m_combos)
            combo->setEnabled(enabled);
    }

private:
    QWidget *m_form;
    QList<QLabel *> m_labels;
    QList<QComboBox *> m_combos;
    QList<int> m_widths;
};

} // namespace zorvu::travel
