#include "mp_e_txt1.h"

#include "registerlist.h"

#include <masterdata/engine/registerchecks.h>

#include <core/forms/formplacement.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::masterdata {

namespace {

constexpr int BodyTop = 2100;

common::RecordEditorSpec textEditorSpec()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{0, 0, {
        {.kind = K::Title, .name = u"ElasticOne_Naslov"_s, .caption = u"tekstovi/poruke"_s, .left = 0, .top = 0, .width = 11600, .height = 640},
        {.kind = K::Label, .name = u"lbl_dtxt_sif"_s, .caption = u"Šifra teksta* . . . . . . . . . . . ."_s, .left = 240, .top = 900, .width = 2400, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_dtxt_sif"_s, .left = 2700, .top = 860, .width = 1800, .height = 315, .field = u"DTXT_SIF"_s, .listOrder = 1},
        {.kind = K::CheckBox, .name = u"chkb_dtxt_akt"_s, .caption = u"&Neaktivna"_s, .left = 4800, .top = 880, .width = 1800, .height = 285, .field = u"DTXT_AKT"_s, .listOrder = 4},
        {.kind = K::Label, .name = u"lbl_dtxt_naz"_s, .caption = u"Naziv teksta . . . . . . . . . . . ."_s, .left = 240, .top = 1300, .width = 2400, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_dtxt_naz"_s, .left = 2700, .top = 1260, .width = 6000, .height = 315, .field = u"DTXT_NAZ"_s, .listOrder = 2},
        {.kind = K::Label, .name = u"lbl_dtxt_mtxt"_s, .caption = u"Sadržaj teksta . . . . . . . . . . . ."_s, .left = 240, .top = 1760, .width = 2400, .height = 285},
        {.kind = K::MemoInput, .name = u"tdbt_dtxt_mtxt"_s, .left = 240, .top = BodyTop, .width = 11120, .height = 4600, .field = u"DTXT_MTXT"_s, .listOrder = 3},
        {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 4400, .top = 7000, .width = 1370, .height = 450, .listOrder = 5},
        {.kind = K::Button, .name = u"cmdb_odustani"_s, .caption = u"&Odustani"_s, .left = 5830, .top = 7000, .width = 1370, .height = 450},
    }};
    // clang-format on
    return {
        .name = u"mp_e_txt1"_s,
        .widthTwips = 11600,
        .heightTwips = 8400,
        .layout = layout,
        .module = u"200100"_s,
        .table = u"DTXT"_s,
        .keyField = u"DTXT_SIF"_s,
        .keyWidth = 10,
        .duplicateMessage = u"Šifra postoji u evidenciji!"_s,
        .keepKeyOnDuplicate = true,
        .userField = u"DTXT_USR"_s,
    };
}

} // namespace

mp_e_txt1::mp_e_txt1(QWidget *parent)
    : RecordEditor(textEditorSpec(), parent)
{}

int mp_e_txt1::Stavka_BrSif_Add(QWidget *parent)
{
    return addOnOwnList<mp_e_txt1>(u"TABLE126"_s, u"SELECT * FROM DTXT ORDER BY DTXT_SIF"_s,
                                   parent);
}

core::Validation mp_e_txt1::validate() const
{
    return validateText(control<QLineEdit>(u"tdbt_dtxt_sif"_s)->text());
}

void mp_e_txt1::onOk()
{
    for (const QString &name : {u"tdbt_dtxt_sif"_s, u"tdbt_dtxt_naz"_s}) {
        auto *input = control<QLineEdit>(name);
        input->setText(input->text().trimmed());
    }
    auto *body = control<QPlainTextEdit>(u"tdbt_dtxt_mtxt"_s);
    body->setPlainText(body->toPlainText().trimmed());
    Pohrani();
}

void mp_e_txt1::resizeEvent(QResizeEvent *event)
{
    RecordEditor::resizeEvent(event);
    const auto px = [this](int twips) { return core::scaledTwips(this, twips); };
    auto *body = control<QPlainTextEdit>(u"tdbt_dtxt_mtxt"_s);
    auto *ok = control<QPushButton>(u"cmdb_uredu"_s);
    auto *cancel = control<QPushButton>(u"cmdb_odustani"_s);
    if (!body || !ok || !cancel)
        return;
    body->setGeometry(px(240), px(BodyTop), std::max(1, width() - px(480)),
                      std::max(1, height() - px(BodyTop) - px(1000)));
    const int buttonsTop = height() - px(240) - ok->height();
    ok->move(width() / 2 - px(30) - ok->width(), buttonsTop);
    cancel->move(width() / 2 + px(30), buttonsTop);
}

} // namespace zorvu::masterdata
