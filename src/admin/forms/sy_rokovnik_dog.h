#pragma once

#include <common/forms/workform.h>

#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;

namespace zorvu::admin {

// What the planner hands the event dialog and takes back: the answer ("U" save, "D" delete,
// "C" cancel), the cell's text and its colour (BGR, or the system's window colour).
struct PlannerCellEdit
{
    QString action;
    QString text;
    int color = 0;
};

// "Događaj...": the text of one hour of one day and its background colour, chosen from eleven
// colour buttons. "Pohrani" (and Shift+F2) answers "U" with the text and colour shown, "Obriši"
// "D" with no text and white, "Odustani", Esc and the close box "C", leaving the cell as it was.
// A dialog closed without an answer of its own answers "C", never the answer before.
class sy_rokovnik_dog : public common::WorkForm
{
    Q_OBJECT

public:
    explicit sy_rokovnik_dog(PlannerCellEdit &cell, QWidget *parent = nullptr);

    // Shows the dialog modally over `parent` for `cell`; a colour 0 comes back as white even
    // when the answer is "C".
    static void Rokovnik_Dogadjaj_Edit(PlannerCellEdit &cell, QWidget *parent = nullptr);

    // The colour of button `index` (0 .. 10; 10 the window colour).
    static int buttonColor(int index);
    int shownColor() const { return m_color; }

    void Pohrani();
    void Obrisi();
    void Odustani();

protected:
    void onOk() override;
    void onCancel() override;
    void layOutFrames() override;

private:
    void showColor(int color);
    void toolbarClicked(const QString &key);

    PlannerCellEdit &m_cell;
    int m_color = 0;
    QToolBar *m_toolBar = nullptr;
    QLineEdit *m_text = nullptr;
    QLabel *m_preview = nullptr;
};

} // namespace zorvu::admin
