/*
 * Checks a VAT number against VIES and shows the answer in read-only controls. Form_Init builds
 * the window, runs the check and then opens it modally, so the user sees it already filled.
 * ValidateVatNumber copies the answer into the labels, the inputs and the raw-text box, and the
 * print button collects its texts from the controls at the moment of the click. The controls thus
 * carry the data from the check to the print, with no separate copy of the answer in the form.
 */
#include "sy_vies_validation.h"

#include "sy_vies_validation_print.h"

#include <common/engine/httpclient.h>
#include <common/forms/formbuilder.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QPlainTextEdit>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

// A static local, built at the first call and shared by later windows. The print button has no
// caption here because the constructor gives it an icon and a tooltip.
const common::FormLayout &viesLayout()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{8200, 5800, {
        {.kind = K::Label, .name = u"label_vies_isvalid_caption"_s, .caption = u"Valjenost: . . . . . . . . . . "_s, .left = 1080, .top = 300, .width = 2100, .height = 285},
        {.kind = K::Label, .name = u"label_vies_isvalid"_s, .left = 3240, .top = 300, .width = 4700, .height = 285},
        {.kind = K::Label, .name = u"label_vies_isvalid_msg"_s, .left = 1080, .top = 660, .width = 6860, .height = 285},
        {.kind = K::Label, .name = u"lbl_vies_country"_s, .caption = u"Država članica:"_s, .left = 240, .top = 1140, .width = 2000, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_vies_country"_s, .left = 2280, .top = 1100, .width = 5660, .height = 315, .readOnly = true},
        {.kind = K::Label, .name = u"lbl_vies_vatnumber"_s, .caption = u"PDV id. broj:"_s, .left = 240, .top = 1500, .width = 2000, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_vies_vatnumber"_s, .left = 2280, .top = 1460, .width = 5660, .height = 315, .readOnly = true},
        {.kind = K::Label, .name = u"lbl_vies_requestdate"_s, .caption = u"Datum zahtjeva:"_s, .left = 240, .top = 1860, .width = 2000, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_vies_requestdate"_s, .left = 2280, .top = 1820, .width = 5660, .height = 315, .readOnly = true},
        {.kind = K::Label, .name = u"lbl_vies_name"_s, .caption = u"Naziv:"_s, .left = 240, .top = 2220, .width = 2000, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_vies_name"_s, .left = 2280, .top = 2180, .width = 5660, .height = 315, .readOnly = true},
        {.kind = K::Label, .name = u"lbl_vies_address"_s, .caption = u"Adresa:"_s, .left = 240, .top = 2580, .width = 2000, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_vies_address"_s, .left = 2280, .top = 2540, .width = 5660, .height = 315, .readOnly = true},
        {.kind = K::Label, .name = u"lbl_vies_requestidentifier"_s, .caption = u"Referentni broj:"_s, .left = 240, .top = 2940, .width = 2000, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_vies_requestidentifier"_s, .left = 2280, .top = 2900, .width = 5660, .height = 315, .readOnly = true},
        {.kind = K::Label, .name = u"lbl_vies_usererror"_s, .caption = u"userError:"_s, .left = 240, .top = 3300, .width = 2000, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_vies_usererror"_s, .left = 2280, .top = 3260, .width = 5660, .height = 315, .readOnly = true},
        {.kind = K::MemoInput, .name = u"RichTextBox1"_s, .left = 240, .top = 3700, .width = 7700, .height = 900, .readOnly = true},
        {.kind = K::Button, .name = u"cmdb_vies_print"_s, .left = 240, .top = 4800, .width = 600, .height = 600},
        {.kind = K::OkButton, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 6740, .top = 4800, .width = 1200, .height = 600, .listOrder = 1},
    }};
    // clang-format on
    return layout;
}

// The order is a contract with ValidateVatNumber, which writes its list of seven values into these
// inputs by index; an insertion here needs the same place there.
const QStringList &viesInputs()
{
    static const QStringList inputs{u"tdbt_vies_country"_s,     u"tdbt_vies_vatnumber"_s,
                                    u"tdbt_vies_requestdate"_s, u"tdbt_vies_name"_s,
                                    u"tdbt_vies_address"_s,     u"tdbt_vies_requestidentifier"_s,
                                    u"tdbt_vies_usererror"_s};
    return inputs;
}

// Without the application services there are no settings to read, so the result is an empty text.
QString viesBaseUrl()
{
    return core::AppServices::exists() ? core::app().settings.ScfgViesurl : QString();
}

} // namespace

sy_vies_validation::sy_vies_validation(const QString &pvar_pdvk_bpar, QWidget *parent)
    : WorkForm({.name = u"sy_vies_validation"_s,
                .caption = u"Provjera valjanosti PDV ID brojeva u VIES bazi podataka"_s,
                .placement = common::FormPlacement::CenterTop,
                .widthTwips = 8200,
                .heightTwips = 5800},
               parent)
    , m_vatNumber(pvar_pdvk_bpar)
{
    buildLayout(viesLayout());
    common::FormBuilder builder(this);
    // The picture takes 240 to 960 twips across, which is why the validity texts in the layout
    // begin at 1080.
    auto *picture = builder.add<QLabel>(u"pbox_vies_isvalid"_s, 240, 240, 720, 720);
    picture->setAlignment(Qt::AlignCenter);
    auto *print = control<QPushButton>(u"cmdb_vies_print"_s);
    print->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    print->setToolTip(u"Ispis"_s);
    auto *ok = control<QPushButton>(u"cmdb_uredu"_s);
    // The window has no cancel button, hence the null.
    wireOkCancel(ok, nullptr);
    // printTexts runs at the click, not now, so the print gets what the window shows by then.
    connect(print, &QPushButton::clicked, this,
            [this] { sy_vies_validation_print::Form_Init(printTexts(), this); });
}

// The check comes before exec: it runs under the wait cursor, and the window appears once there is
// an answer or an error text to show.
void sy_vies_validation::Form_Init(const QString &pvar_pdvk_bpar, QWidget *parent)
{
    common::runFormEntry(u"sy_vies_validation"_s, u"Form_Init"_s, [&] {
        sy_vies_validation form(pvar_pdvk_bpar, parent);
        form.ValidateVatNumber();
        form.exec();
    });
}

// Two keys have their own icon, YES and NO; any other, an empty one included, falls to the
// warning. The key is also kept as a property, since it can't be read back from the pixmap.
void sy_vies_validation::showPicture(const QString &key)
{
    auto *picture = control<QLabel>(u"pbox_vies_isvalid"_s);
    const QStyle::StandardPixmap icon = key == u"YES"_s  ? QStyle::SP_DialogApplyButton
                                        : key == u"NO"_s ? QStyle::SP_DialogCancelButton
                                                         : QStyle::SP_MessageBoxWarning;
    picture->setPixmap(style()->standardIcon(icon).pixmap(32, 32));
    picture->setProperty("pictureKey", key);
}

// There are three endings. A failed check puts its text in the message label and leaves the
// picture and fields blank; an answer with a status other than 200 shows the picture and the raw
// text; 200 fills the validity and the seven fields as well.
void sy_vies_validation::ValidateVatNumber()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const core::Result<ViesCheck> check =
        checkViesVatNumber(viesBaseUrl(), m_vatNumber, common::workstationHttpOptions());
    // Restored before the result is examined, so that no early return leaves the wait cursor
    // behind.
    QApplication::restoreOverrideCursor();
    if (!check) {
        control<QLabel>(u"label_vies_isvalid_msg"_s)->setText(check.failure().userText);
        // Logging is optional, as the window can run without the services. The user gets the
        // failure's userText, the log its detail.
        if (core::AppServices::exists() && core::app().ErrorLog)
            core::app().ErrorLog->Log(0, check.failure().detail, core::executableName(),
                                      u"sy_vies_validation"_s, u"ValidateVatNumber"_s,
                                      u"sy_vies_validation"_s, false);
        return;
    }
    const ViesCheck &answer = check.value();
    // Set before the status test, so that the service's raw answer can be read for a rejected
    // request too.
    control<QPlainTextEdit>(u"RichTextBox1"_s)->setPlainText(answer.responseText);
    showPicture(answer.picture);
    if (answer.status != 200)
        return; // the warning picture and the raw answer only
    control<QLabel>(u"label_vies_isvalid"_s)->setText(answer.validityText);
    const QStringList values{answer.country,  answer.vatNumber, answer.requestDate,
                             answer.name,     answer.address,   answer.requestIdentifier,
                             answer.userError};
    // Index 0 puts the country in tdbt_vies_country, index 6 the userError in tdbt_vies_usererror.
    for (qsizetype i = 0; i < values.size(); ++i)
        control<QLineEdit>(viesInputs()[i])->setText(values[i]);
}

// Fills ViesPrintTexts by position: the validity first, then the seven inputs in the order of
// viesInputs. After a failed check these texts are empty, because the controls were not filled.
ViesPrintTexts sy_vies_validation::printTexts() const
{
    const auto text = [this](const QString &name) { return findChild<QLineEdit *>(name)->text(); };
    return {findChild<QLabel *>(u"label_vies_isvalid"_s)->text(),
            text(u"tdbt_vies_country"_s),
            text(u"tdbt_vies_vatnumber"_s),
            text(u"tdbt_vies_requestdate"_s),
            text(u"tdbt_vies_name"_s),
            text(u"tdbt_vies_address"_s),
            text(u"tdbt_vies_requestidentifier"_s),
            text(u"tdbt_vies_usererror"_s)};
}

} // namespace zorvu::partners
