#include "sylibfrmcompanyedit.h"

#include "formbuilder.h"
#include "sy_cont.h"
#include "textinput.h"

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/forms/formplacement.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace zorvu::common {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kCaption = u"Podaci o firmi"_s;
constexpr int StyleOkExclamation = 48;

// A stored "1" or "2" picks the first or second item; "0", empty or anything else none.
int itemOf(const QString &stored, int count)
{
    bool ok = false;
    const int index = stored.toInt(&ok) - 1;
    return ok && index >= 0 && index < count ? index : -1;
}

} // namespace

SyLibFrmCompanyEdit::SyLibFrmCompanyEdit(const QString &strPath, QWidget *parent)
    : QDialog(parent)
    , m_path(strPath)
{
    setObjectName(u"SyLibFrmCompanyEdit"_s);
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    FormBuilder fb(this);
    fb.setSize(8400, 6400);

    constexpr int L = 2100;
    constexpr int R = 5500;
    constexpr int RF = 6500;
    const int step = 400;
    int top = 240;
    const auto label = [&fb](const QString &name, int t, const QString &caption, int left = 120,
                             int width = 1900) {
        return fb.add<QLabel>(name, left, t, width, 285, nullptr, caption);
    };
    const auto field = [&fb](const QString &name, int left, int t, int width) {
        return fb.add<TextInput>(name, left, t, width, 285);
    };

    auto *nazLabel = label(u"lcbox_firma_naz"_s, top, u"&Naziv firme*:"_s);
    m_naz = field(u"tdbt_firma_naz"_s, L, top, 6000);
    nazLabel->setBuddy(m_naz);
    top += step;
    m_opi = field(u"tdbt_firma_opi"_s, L, top, 6000);
    m_opi->setToolTip(u"Opis ispod naziva firme"_s);
    top += step;
    label(u"lcbox_firma_uli"_s, top, u"Ulica:"_s);
    m_uli = field(u"tdbt_firma_uli"_s, L, top, 6000);
    top += step;
    label(u"lcbox_firma_drz"_s, top, u"Drž,PTT,Mjesto:"_s);
    m_drz = field(u"tdbt_firma_drz"_s, L, top, 700);
    m_ptt = field(u"tdbt_firma_ptt"_s, L + 800, top, 1000);
    m_mje = field(u"tdbt_firma_mje"_s, L + 1900, top, 4100);
    top += step;
    label(u"lcbox_firma_tel"_s, top, u"Telefon:"_s);
    m_tel = field(u"tdbt_firma_tel"_s, L, top, 3200);
    label(u"lcbox_firma_fax"_s, top, u"Fax:"_s, R, 900);
    m_fax = field(u"tdbt_firma_fax"_s, RF, top, 1600);
    top += step;
    label(u"lcbox_firma_mail"_s, top, u"E-mail:"_s);
    m_mail = field(u"tdbt_firma_mail"_s, L, top, 3200);
    label(u"lcbox_firma_web"_s, top, u"Web:"_s, R, 900);
    m_web = field(u"tdbt_firma_web"_s, RF, top, 1600);
    top += step;
    label(u"lcbox_firma_mbr"_s, top, u"Matični broj:"_s);
    m_mbr = field(u"tdbt_firma_mbr"_s, L, top, 1800);
    label(u"lcbox_firma_oib"_s, top, u"OIB:"_s, R, 900);
    m_oib = field(u"tdbt_firma_oib"_s, RF, top, 1600);
    top += step;
    label(u"lcbox_firma_sdj"_s, top, u"Šifra djel.:"_s);
    m_sdj = field(u"tdbt_firma_sdj"_s, L, top, 1800);
    top += step;
    label(u"lcbox_firma_ban"_s, top, u"Banka:"_s);
    m_ban = field(u"tdbt_firma_ban"_s, L, top, 6000);
    top += step;
    label(u"lcbox_firma_rac"_s, top, u"Žiro-račun:"_s);
    m_rac = field(u"tdbt_firma_rac"_s, L, top, 3200);
    top += step;
    label(u"lcbox_firma_npu"_s, top, u"PU:"_s);
    m_npu = field(u"tdbt_firma_npu"_s, L, top, 6000);
    top += step;
    label(u"lcbox_firma_orac"_s, top, u"Obrazac:"_s);
    m_orac = fb.add<QComboBox>(u"cbox_orac"_s, L, top, 2400, 315);
    m_orac->addItems({u"1 - R1"_s, u"2 - R2"_s});
    top += step;
    label(u"lcbox_firma_pdv"_s, top, u"Obračuna PDV-a:"_s);
    m_pdv = fb.add<QComboBox>(u"cbox_pdv"_s, L, top, 2400, 315);
    m_pdv->addItems({u"1 - Mjesečno"_s, u"2 - Tromjesečno"_s});

    top += step + 300;
    auto *ok = fb.add<QPushButton>(u"cmdb_uredu"_s, 3600, top, 1400, 400, nullptr, u"&U redu"_s);
    auto *cancel =
        fb.add<QPushButton>(u"cmdb_odustani"_s, 5100, top, 1400, 400, nullptr, u"&Odustani"_s);
    auto *help = fb.add<QPushButton>(u"cmdb_pomoc"_s, 6600, top, 1400, 400, nullptr, u"&Pomoć"_s);
    ok->setDefault(true);
    cancel->setAutoDefault(false);
    help->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &SyLibFrmCompanyEdit::cmdURedu_Click);
    connect(cancel, &QPushButton::clicked, this, &SyLibFrmCompanyEdit::cmdOdustani_Click);
    connect(help, &QPushButton::clicked, this, &SyLibFrmCompanyEdit::cmdPomoc_Click);

    sy_cont::ApplyFormStyle(this);
    core::sy_util::CenterForm(this);

    // A folder without a header file gets one here.
    m_company.GetFirma(m_path, QString());
    const core::SyLibClsCompany &c = m_company;
    m_naz->setText(c.CompanyNaz);
    m_opi->setText(c.CompanyOpi);
    m_uli->setText(c.CompanyUli);
    m_drz->setText(c.CompanyDrz);
    m_ptt->setText(c.CompanyPtt);
    m_mje->setText(c.CompanyMje);
    m_tel->setText(c.CompanyTel);
    m_fax->setText(c.CompanyFax);
    m_mail->setText(c.CompanyMail);
    m_web->setText(c.CompanyWeb);
    m_mbr->setText(c.CompanyMbr);
    m_oib->setText(c.CompanyOib);
    m_sdj->setText(c.CompanySdj);
    m_ban->setText(c.CompanyBan);
    m_rac->setText(c.CompanyRac);
    m_npu->setText(c.CompanyNpu);
    m_orac->setCurrentIndex(itemOf(c.CompanyOrac, m_orac->count()));
    m_pdv->setCurrentIndex(itemOf(c.CompanyPdv, m_pdv->count()));
}

void SyLibFrmCompanyEdit::cmdURedu_Click()
{
    core::SyLibClsMsg &msg = *core::app().MessageService;
    if (m_naz->text().trimmed().isEmpty()) {
        msg.MsgBox(u"Naziv firme mora biti popunjen!"_s, StyleOkExclamation, kCaption);
        m_naz->setFocus();
        return;
    }
    if (m_orac->currentIndex() < 0) {
        msg.MsgBox(u"Obrazac računa mora biti definiran!"_s, StyleOkExclamation, kCaption);
        m_orac->setFocus();
        return;
    }
    if (m_pdv->currentIndex() < 0) {
        msg.MsgBox(u"Razdoblje obračuna PDV-a mora biti definirano!"_s, StyleOkExclamation,
                   kCaption);
        m_pdv->setFocus();
        return;
    }
    core::SyLibClsCompany &c = m_company;
    c.CompanyNaz = m_naz->text();
    c.CompanyOpi = m_opi->text();
    c.CompanyUli = m_uli->text();
    c.CompanyDrz = m_drz->text();
    c.CompanyPtt = m_ptt->text();
    c.CompanyMje = m_mje->text();
    c.CompanyTel = m_tel->text();
    c.CompanyFax = m_fax->text();
    c.CompanyMail = m_mail->text();
    c.CompanyWeb = m_web->text();
    c.CompanyMbr = m_mbr->text();
    c.CompanyOib = m_oib->text();
    c.CompanySdj = m_sdj->text();
    c.CompanyBan = m_ban->text();
    c.CompanyRac = m_rac->text();
    c.CompanyNpu = m_npu->text();
    c.CompanyOrac = QString::number(m_orac->currentIndex() + 1);
    c.CompanyPdv = QString::number(m_pdv->currentIndex() + 1);
    if (!c.WriteFirma(m_path)) {
        // Nothing was written: the dialog stays open with the data typed.
        core::app().ErrorLog->Log(
            0, u"Zapis podataka firme u datoteku Details.stf nije uspio!\r\n"_s + m_path,
            core::programTitle(), u"SyLibFrmCompanyEdit"_s, u"cmdURedu_Click"_s,
            u"SyLibFrmCompanyEdit"_s, true);
        return;
    }
    accept();
}

void SyLibFrmCompanyEdit::cmdOdustani_Click()
{
    reject();
}

void SyLibFrmCompanyEdit::cmdPomoc_Click() {}

bool dwCompanyEdit(const QString &strPath, QWidget *parent)
{
    SyLibFrmCompanyEdit dialog(strPath, parent);
    dialog.exec();
    return true;
}

} // namespace zorvu::common
