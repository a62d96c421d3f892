#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <initializer_list>

class QGroupBox;
class QLabel;
class QRadioButton;
class QWidget;

namespace zorvu::common {

class DataGrid;

// The filters a register keeps above its grid: captioned inputs on the left, one line each,
// and a frame of options on the right. The band takes its height off the top of the grid;
// the form calls place() whenever the grid was laid out again (on every resize).
class FilterBand
{
public:
    // An option of the frame: its control name and caption.
    struct Option
    {
        QString name;
        QString caption;
    };

    FilterBand(QWidget *form, int heightTwips);

    // A captioned input `topTwips` below the band's top edge; the label is made here and
    // returned, the input belongs to the form.
    QLabel *addRow(const QString &caption, QWidget *input, int topTwips, int labelTwips,
                   int inputTwips);
    // The frame of options, 3600 twips wide at the band's right edge; the last option starts
    // chosen. The options in the order given.
    QList<QRadioButton *> setOptions(const QString &frameName, const QString &caption,
                                     std::initializer_list<Option> options);
    QGroupBox *frame() const { return m_frame; }

    // Lays the band out over the top of `grid` and shortens the grid by it. The band's area,
    // or an empty one while the grid is too low to give it up.
    QRect place(DataGrid *grid) const;

private:
    struct Row
    {
        QLabel *label;
        QWidget *input;
        int top, labelWidth, inputWidth;
    };

    QWidget *m_form;
    int m_height;
    QList<Row> m_rows;
    QGroupBox *m_frame = nullptr;
    QList<QRadioButton *> m_options;
};

} // namespace zorvu::common
