/*
 * Lets the user retype a whole list of contract numbers as plain text and puts the result back
 * into the caller's recordset. Stavka_Edit joins the current numbers into m_text, which both
 * clearInputs and loadInputs show, so adding and editing look alike. On OK the write right and the
 * text are checked first, then the old rows are deleted and one row is added for each line.
 * Nothing in the set changes before those checks have passed.
 */
#include "contractnumberlines.h"

#include "contractnumberlist.h"

#include <partners/engine/partnersubrows.h>

#include <common/engine/userrights.h>

#include <QPlainTextEdit>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

common::RecordEditorSpec contractTextSpec()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{0, 0, {
        {.kind = K::Label, .name = u"lbl_krit_txt"_s, .caption = u"Brojevi ugovora:"_s, .left = 120, .top = 120, .width = 3000, .height = 285},
        {.kind = K::MemoInput, .name = u"rtxt_krit_txt"_s, .left = 120, .top = 420, .width = 11200, .height = 5600},
        {.kind = K::OkButton, .name = u"cmdb_uredu"_s, .left = 4400, .top = 6200, .width = 1370, .height = 450},
        {.kind = K::CancelButton, .name = u"cmdb_odustani"_s, .left = 5830, .top = 6200, .width = 1370, .height = 450},
    }};
    // clang-format on
    return {
        .name = u"mp_e_part_bugo1"_s,
        .widthTwips = 11600,
        .heightTwips = 7200,
        .layout = layout,
        .module = u"200100"_s,
        .addCaption = u"Ispravak..."_s,
        .editCaption = u"Ispravak..."_s,
    };
}

} // namespace

mp_e_part_bugo1::mp_e_part_bugo1(QWidget *parent)
    : RecordEditor(contractTextSpec(), parent)
{}

// The base calls are qualified because this static method hides the base methods of the same name.
// The set is held by pointer and must outlive the modal editor.
int mp_e_part_bugo1::Stavka_Edit(const QString &p_par, core::Recordset &p_rs, QWidget *parent)
{
    Q_UNUSED(p_par)
    mp_e_part_bugo1 editor(parent);
    editor.m_numbers = &p_rs;
    // Taken before the editor opens, since the base class fills the input through clearInputs or
    // loadInputs, and both read m_text.
    editor.m_text = mp_e_part_bugo0::numbersOf(p_rs).join(u"\n"_s);
    // An empty list has no current row to stand on: the editor opens as for a new one.
    return p_rs.recordCount() == 0 ? editor.RecordEditor::Stavka_Add(p_rs)
                                   : editor.RecordEditor::Stavka_Edit(p_rs);
}

core::Validation mp_e_part_bugo1::validate() const
{
    // Only a text with no characters at all is refused: a single line break or a space passes and
    // goes on to be split into lines.
    if (control<QPlainTextEdit>(u"rtxt_krit_txt"_s)->toPlainText().isEmpty())
        return core::FieldProblem{u"rtxt_krit_txt"_s, QString()};
    return std::nullopt;
}

void mp_e_part_bugo1::clearInputs()
{
    RecordEditor::clearInputs();
    control<QPlainTextEdit>(u"rtxt_krit_txt"_s)->setPlainText(m_text);
}

void mp_e_part_bugo1::loadInputs(const core::Recordset &list)
{
    Q_UNUSED(list)
    control<QPlainTextEdit>(u"rtxt_krit_txt"_s)->setPlainText(m_text);
}

void mp_e_part_bugo1::onOk()
{
    // The rows are replaced, not edited one by one, so the kit's row save does not apply.
    if (!m_numbers || !common::sy_util::CheckWriteRight(editorSpec().module, QString()))
        return;
    // Has to come before the delete loop, or an empty text would wipe the list.
    if (const core::Validation problem = validate()) {
        showProblem(*problem);
        return;
    }
    // A refused delete must end the loop, because the record count would stay above zero and the
    // loop would never finish.
    while (m_numbers->recordCount() > 0 && m_numbers->moveFirst())
        if (!m_numbers->deleteRecord())
            break;
    for (const QString &line :
         contractNumberLines(control<QPlainTextEdit>(u"rtxt_krit_txt"_s)->toPlainText())) {
        // The steps stop at the first one that fails. The cut to 20 characters matches the width
        // of the field made by makeNumberSet.
        const bool stored = m_numbers->addNew() &&
                            m_numbers->setValue(u"PART_BUGO"_s, line.left(20)) &&
                            m_numbers->update();
        if (!stored) {
            report(core::recordsetFailure(m_numbers->lastError(),
                                          u"Broj ugovora se ne može spremiti."_s),
                   u"Pohrani"_s);
            // Drops the half-made row so that the next line can start its own addNew; the
            // remaining lines are still stored.
            m_numbers->cancelUpdate();
        }
    }
    if (m_numbers->recordCount() > 0)
        m_numbers->moveLast();
    accept();
}

} // namespace zorvu::partners
