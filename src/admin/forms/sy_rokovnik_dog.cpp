/*
 * Asks for the text and background colour of one planner cell and writes the answer straight into
 * the record the caller passed by reference. The constructor builds the controls, presets the
 * answer to a cancel and shows the cell's present text and colour. Colour clicks change just the
 * form's own colour and its preview; the caller's text and colour are written on saving or
 * deleting. The caller reads the action first once the modal call returns.
 */
#include "sy_rokovnik_dog.h"

#include "plannercolors.h"

#include <admin/engine/planner.h>

#include <common/forms/formbuilder.h>
#include <common/forms/formlayout.h>
#include <common/forms/keyedtoolbar.h>

#include <core/engine/twips.h>
#include <core/forms/formplacement.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

namespace {

const QString Module = u"sy_rokovnik_dog"_s;

// The colour buttons, red, green and blue; the last stands for the window colour.
constexpr int PlannerButtonColors[][3] = {
    {83, 132, 237}, {164, 189, 252}, {70, 214, 219},  {123, 232, 192}, {81, 184, 73},
    {250, 213, 90}, {255, 183, 120}, {255, 136, 125}, {219, 33, 39},   {220, 173, 255},
};
// Ten rows of the table plus the window colour, which has no row. A colour added to the table must
// raise this count too, and the layout, the painting loop and the lookup all follow it.
constexpr int PlannerButtonCount = 11;

constexpr common::ToolButton EventToolButtons[] = {
    {u"tbsave", u"Pohrani", QStyle::SP_DialogSaveButton},
    {u"tbdelete", u"Obriši", QStyle::SP_TrashIcon},
    {u"tbclose", u"Odustani", QStyle::SP_DialogCancelButton},
    {u"tbprint", u"Ispiši", QStyle::SP_FileDialogDetailedView},
    {u"tbhelp", u"Pomoć", QStyle::SP_DialogHelpButton},
};

// The layout creates the buttons under these names and the constructor finds them again by the
// same names, so both go through this function.
QString colorButtonName(int index)
{
    return u"arbtn_CellBckColor_%1"_s.arg(index);
}

const common::FormLayout &eventLayout()
{
    using K = common::LayoutKind;
    // Built once, on the first call, and shared by later dialogs. The buttons step 1000 twips:
    // index 10 starts at 10240 and ends at 11140, inside the 11600 of the form. Their list order
    // runs from 2 to 12, after the text box at 1.
    static const common::FormLayout layout = [] {
        // clang-format off
        common::FormLayout l{11600, 8200, {
            {.kind = K::Label, .name = u"lbl_CellTekst"_s, .caption = u"Tekst:"_s, .left = 240, .top = 900, .width = 2000, .height = 285},
            {.kind = K::TextBox, .name = u"tdbt_CellTekst"_s, .left = 240, .top = 1200, .width = 11000, .height = 315, .listOrder = 1},
            {.kind = K::Label, .name = u"lbl_CellBckColor"_s, .caption = u"Pozadinska boja:"_s, .left = 240, .top = 1800, .width = 2000, .height = 285},
            {.kind = K::Label, .name = u"shape_CellBckColor"_s, .left = 2400, .top = 1740, .width = 3000, .height = 420},
        }};
        // clang-format on
        for (int i = 0; i < PlannerButtonCount; ++i)
            l.controls.push_back({.kind = K::Button,
                                  .name = colorButtonName(i),
                                  .left = 240 + i * 1000,
                                  .top = 2400,
                                  .width = 900,
                                  .height = 600,
                                  .listOrder = i + 2});
        return l;
    }();
    return layout;
}

// Serves the colour buttons and the preview label alike: a button draws with the Button role, a
// label with Window, so both are set. Without the automatic fill the label would not show its
// colour.
void paint(QWidget *w, const QColor &color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, color);
    p.setColor(QPalette::Button, color);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace

int sy_rokovnik_dog::buttonColor(int index)
{
    // An index outside 0 to 10 gives white instead of reading past the table.
    if (index < 0 || index >= PlannerButtonCount)
        return PlannerWhite;
    // Must come before the table lookup, since index 10 has no row there.
    if (index == PlannerButtonCount - 1)
        return PlannerWindowColor;
    const int *rgb = PlannerButtonColors[index];
    // Red sits in the lowest byte, so button 0 gives 83 + 132 * 256 + 237 * 65536 = 15565907.
    return rgb[0] + rgb[1] * 256 + rgb[2] * 65536;
}

sy_rokovnik_dog::sy_rokovnik_dog(PlannerCellEdit &cell, QWidget *parent)
    : WorkForm({.name = Module,
                .caption = u"Događaj..."_s,
                .placement = common::FormPlacement::CenterTop,
                .widthTwips = 11600,
                .heightTwips = 8200},
               parent)
    , m_cell(cell)
{
    m_toolBar = common::buildKeyedToolBar(
        this, u"Toolbar1"_s, EventToolButtons,
        {u"tbsave"_s, u"tbdelete"_s, u"tbclose"_s, u"tbprint"_s, u"tbhelp"_s},
        [this](const QString &key) { toolbarClicked(key); });
    buildLayout(eventLayout());
    m_text = control<QLineEdit>(u"tdbt_CellTekst"_s);
    // QLineEdit cuts longer text to this length, so a longer cell text would come back shortened
    // on saving.
    m_text->setMaxLength(255);
    m_preview = control<QLabel>(u"shape_CellBckColor"_s);
    m_preview->setFrameShape(QFrame::Box);
    for (int i = 0; i < PlannerButtonCount; ++i) {
        auto *button = control<QPushButton>(colorButtonName(i));
        paint(button, plannerColor(buttonColor(i)));
        button->setFlat(true);
        if (i == PlannerButtonCount - 1)
            button->setStyleSheet(u"border: 2px solid white;"_s);
        connect(button, &QPushButton::clicked, this, [this, i] { showColor(buttonColor(i)); });
    }
    // The caller's answer field still holds the previous dialog's answer; until this one
    // answers, closing it is a Cancel (a repeated "D" would delete this cell).
    m_cell.action = u"C"_s;
    // Zero means that no colour was set, so a cell cannot be shown as black through the value 0.
    // The change goes into the caller's record at once.
    if (m_cell.color == 0)
        m_cell.color = PlannerWhite;
    {
        const ProgramFill fill(this);
        m_text->setText(m_cell.text);
    }
    showColor(m_cell.color);
}

void sy_rokovnik_dog::Rokovnik_Dogadjaj_Edit(PlannerCellEdit &cell, QWidget *parent)
{
    common::runFormEntry(Module, u"Rokovnik_Dogadjaj_Edit"_s, [&] {
        // The dialog lives on the stack and holds a reference to the cell; exec() blocks, so the
        // cell outlasts it and carries the answer afterwards.
        sy_rokovnik_dog dialog(cell, parent);
        dialog.exec();
    });
}

void sy_rokovnik_dog::showColor(int color)
{
    // This number is what saving hands back; the preview's palette is never read.
    m_color = color;
    paint(m_preview, plannerColor(color));
}

void sy_rokovnik_dog::toolbarClicked(const QString &key)
{
    if (key == u"tbsave")
        Pohrani();
    else if (key == u"tbdelete")
        Obrisi();
    else if (key == u"tbclose")
        Odustani();
}

void sy_rokovnik_dog::Pohrani()
{
    // The record is complete before accept() ends the modal loop, because the caller goes on from
    // there.
    m_cell.action = u"U"_s;
    m_cell.text = m_text->text();
    m_cell.color = m_color;
    accept();
}

void sy_rokovnik_dog::Obrisi()
{
    // The controls are cleared along with the record, so shownColor() agrees with the white handed
    // back.
    m_text->clear();
    showColor(PlannerWhite);
    m_cell.action = u"D"_s;
    m_cell.text.clear();
    m_cell.color = PlannerWhite;
    accept();
}

void sy_rokovnik_dog::Odustani()
{
    cancel();
}

// Shift+F2, the form's OK, saves as "Pohrani" does.
void sy_rokovnik_dog::onOk()
{
    Pohrani();
}

// Esc and the close box answer as "Odustani" does, never with the previous answer.
void sy_rokovnik_dog::onCancel()
{
    m_cell.action = u"C"_s;
    reject();
}

void sy_rokovnik_dog::layOutFrames()
{
    m_toolBar->setGeometry(0, 0, width(), m_toolBar->sizeHint().height());
}

} // namespace zorvu::admin
