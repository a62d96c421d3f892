/*
 * Lets the user view or change the page A amounts of the register's current form. The window is
 * generated from the list pageABoxes(): layout, ranges, tooltips, clearing and lookup all walk the
 * same boxes, so a box is described in one place. The constructor clears the inputs, keeps a
 * snapshot of the row, loads it and then recomputes the total from its two parts. Pohrani() hands
 * the inputs and the snapshot to storeFormRow() and closes only when that succeeds.
 */
#include "joppd_e_obr1_stra.h"

#include "joppdsession.h"

#include <joppd/engine/pagea.h>

#include <common/engine/userrights.h>
#include <common/forms/formlayout.h>
#include <common/forms/numberinput.h>

#include <QLabel>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::joppd {

namespace {

// The captions take the longest of the boxes' at the program's font on one line, but for a
// few longer still, which wrap over two rows.
constexpr int CaptionWidth = 5000;
// A caption, a gap of 40 and an input of 1500 make 6540; two such columns with three margins of
// 240 make the form 13800 wide.
constexpr int ColumnWidth = CaptionWidth + 40 + 1500;
constexpr int FormWidth = 240 + ColumnWidth + 240 + ColumnWidth + 240;

// Used both for the layout and in the constructor, so a label given the height of two rows is also
// the one set to wrap.
bool twoLineCaption(const PageABox &box)
{
    return box.caption.size() > 70;
}

// The boxes stand in two columns, each section under its heading; the sections of one box
// are captions of their input.
const common::FormLayout &pageALayout()
{
    // The lambda runs once, on the first opening, and later windows reuse its result.
    static const common::FormLayout layout = [] {
        using K = common::LayoutKind;
        constexpr int RowHeight = 290;
        common::FormLayout l{FormWidth, 8200, {}};
        const QStringList rightColumn{u"VI.3"_s, u"VI.4"_s, u"VII"_s, u"VIII"_s, u"IX"_s, u"X"_s};
        // Each column counts its own rows, so boxes of the left and right sections may follow one
        // another in any order without leaving gaps.
        int rows[2] = {0, 0};
        QString lastSection;
        int order = 0;
        for (const PageABox &box : pageABoxes()) {
            const int column = rightColumn.contains(box.section) ? 1 : 0;
            const int left = column == 0 ? 240 : 240 + ColumnWidth + 240;
            // A heading is placed when the section changes and has a heading text. It takes a row
            // of its own through the increment, and its name comes from the section's first box,
            // which keeps the names distinct.
            if (box.section != lastSection && !pageASectionHeading(box.section).isEmpty()) {
                l.controls.push_back({.kind = K::Label,
                                      .name = u"lbl_section_"_s + box.field.toLower(),
                                      .caption = pageASectionHeading(box.section),
                                      .left = left,
                                      .top = 120 + rows[column]++ * RowHeight,
                                      .width = ColumnWidth,
                                      .height = 270});
            }
            lastSection = box.section;
            // With 3 rows used, a two-line box starts at 120 + 3 * 290 = 990. Its label is 560
            // high, its input stands beside the second line at 1280, both end at 1550, and the
            // next box starts at 1570.
            const int lines = twoLineCaption(box) ? 2 : 1;
            const int top = 120 + rows[column] * RowHeight;
            rows[column] += lines;
            l.controls.push_back({.kind = K::Label,
                                  .name = u"lbl_"_s + box.field.toLower(),
                                  .caption = box.caption,
                                  .left = left,
                                  .top = top,
                                  .width = CaptionWidth,
                                  .height = 270 + (lines - 1) * RowHeight});
            // The total is computed, so it gets order 0 and uses up no number; the inputs around
            // it stay numbered without a gap.
            const bool total = box.field == PageATotalField;
            l.controls.push_back({.kind = K::NumberInput,
                                  .name = box.inputName(),
                                  .left = left + CaptionWidth + 40,
                                  .top = top + (lines - 1) * RowHeight,
                                  .width = 1500,
                                  .height = 270,
                                  .field = box.field,
                                  .format = box.count ? u"0"_s : u"2"_s,
                                  .listOrder = total ? 0 : ++order});
        }
        // The buttons stand at a fixed height whatever the number of boxes: 24 rows in a column
        // end at 7060, but a 25th would reach 7350 and run into them.
        l.controls.push_back({.kind = K::OkButton,
                              .name = u"cmdb_uredu"_s,
                              .left = FormWidth / 2 - 1260,
                              .top = 7300,
                              .width = 1200,
                              .height = 500,
                              .listOrder = ++order});
        l.controls.push_back({.kind = K::CancelButton,
                              .name = u"cmdb_odustani"_s,
                              .left = FormWidth / 2 + 60,
                              .top = 7300,
                              .width = 1200,
                              .height = 500});
        return l;
    }();
    return layout;
}

// The name built here must equal the one PageABox::inputName() gives to the layout. Callers use
// the pointer without a test, so a field without an input must not be asked for.
common::NumberInput *box(const common::WorkForm &form, const QString &field)
{
    return form.control<common::NumberInput>(u"tdbn_"_s + field.toLower());
}

} // namespace

joppd_e_obr1_stra::joppd_e_obr1_stra(core::Recordset &forms, Mode mode, QWidget *parent)
    : WorkForm({.name = u"joppd_e_obr1_stra"_s,
                .caption = u"Obrazac JOPPD - Strana A"_s,
                .placement = common::FormPlacement::CenterTop,
                .widthTwips = FormWidth,
                .heightTwips = 8200},
               parent)
    , m_forms(forms)
    , m_mode(mode)
{
    buildLayout(pageALayout());
    // Has to follow buildLayout(), which creates the labels.
    for (const PageABox &b : pageABoxes())
        if (twoLineCaption(b))
            control<QLabel>(u"lbl_"_s + b.field.toLower())->setWordWrap(true);
    wireOkCancel(control<QPushButton>(u"cmdb_uredu"_s), control<QPushButton>(u"cmdb_odustani"_s));
    for (const PageABox &b : pageABoxes()) {
        common::NumberInput *input = box(*this, b.field);
        if (!b.tooltip.isEmpty())
            input->setToolTip(b.tooltip);
        input->setRange(core::Decimal::fromInt(-999999999), core::Decimal::fromInt(999999999));
    }
    // Only the two parts are listened to; the total is not, so writing it does not start another
    // sum.
    for (const QString &part : {PageAPart1Field, PageAPart2Field})
        connect(box(*this, part), &QLineEdit::textChanged, this, [this] { sumTotal(); });
    Obrazac_Clear();
    // Taken before the user can change anything, so the save has the row as it was when the dialog
    // opened.
    m_loaded = forms.snapshot();
    loadRecord(forms);
    // A stored value the input cannot show leaves it at 0.
    for (const PageABox &b : pageABoxes())
        if (box(*this, b.field)->isEmpty())
            box(*this, b.field)->setValue(core::Decimal());
    // A stored V.1 other than the sum of its parts gives way to the sum; the inputs emit
    // nothing when the loaded text equals the cleared one, so the sum is not left to them.
    sumTotal();
}

// Without a current row no window opens and the caller gets the same result as after a cancel.
// Within this class only View is treated apart; ShiftEdit enables OK and saves just as Edit does.
int joppd_e_obr1_stra::Obrazac_Edit(core::Recordset &forms, QWidget *parent)
{
    if (!hasCurrentRow(forms))
        return QDialog::Rejected;
    return joppd_e_obr1_stra(forms, Mode::Edit, parent).exec();
}

int joppd_e_obr1_stra::Obrazac_View(core::Recordset &forms, QWidget *parent)
{
    if (!hasCurrentRow(forms))
        return QDialog::Rejected;
    return joppd_e_obr1_stra(forms, Mode::View, parent).exec();
}

int joppd_e_obr1_stra::Obrazac_Shift_Edit(core::Recordset &forms, QWidget *parent)
{
    if (!hasCurrentRow(forms))
        return QDialog::Rejected;
    return joppd_e_obr1_stra(forms, Mode::ShiftEdit, parent).exec();
}

void joppd_e_obr1_stra::Obrazac_Clear()
{
    for (const PageABox &b : pageABoxes())
        box(*this, b.field)->setValue(core::Decimal());
}

// An empty part counts as 0, so 1200.50 and an empty box give 1200.50. This happens while the user
// is still typing, when a box may be blank for a moment.
void joppd_e_obr1_stra::sumTotal()
{
    const core::Decimal a = box(*this, PageAPart1Field)->value().value_or(core::Decimal());
    const core::Decimal b = box(*this, PageAPart2Field)->value().value_or(core::Decimal());
    box(*this, PageATotalField)->setValue(a + b);
}

// The window can be activated many times, for example after a message box closes. The flag gives
// the first part the focus only once, so the cursor later stays where the user left it, while the
// state of OK is set again each time.
void joppd_e_obr1_stra::onActivate()
{
    auto *part1 = box(*this, PageAPart1Field);
    if (!m_activated && part1->isEnabled())
        focusControl(part1);
    m_activated = true;
    control<QPushButton>(u"cmdb_uredu"_s)->setEnabled(m_mode != Mode::View);
}

bool joppd_e_obr1_stra::Pohrani()
{
    // The OK button is disabled in view mode, but the save can be called in other ways; here it
    // then closes the window without writing.
    if (m_mode == Mode::View) {
        reject();
        return false;
    }
    if (!common::sy_util::CheckWriteRight(QString(), QString()))
        return false;
    // A failed store leaves the dialog open with the typed amounts, since accept() is reached only
    // after success.
    if (!storeFormRow(*this, m_forms, m_loaded))
        return false;
    accept();
    return true;
}

} // namespace zorvu::joppd
