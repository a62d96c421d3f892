/*
 * Edits the header data of the company kept in a folder. The constructor builds the controls,
 * loads the company from the path into m_company and shows it. OK checks the required fields,
 * copies the inputs back into the same object and writes it to the folder, and the dialog closes
 * as accepted only after a successful write. dwCompanyEdit runs it modally for a caller.
 */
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
    // With two items, "2" gives index 1, while "3" gives index 2 and is refused, so -1 comes back.
    // Text that is not a number fails through ok.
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
    const int step = 400;
    int top = 240;
    const auto label = [&fb](const QString &name, int t, const QString &caption, int left = 120,
                             int width = 1900) {
        return fb.add<QLabel>(name, left, t, width, 285, nullptr, caption);
    };

    using C = core::SyLibClsCompany;
    // Builds the shared header inputs and returns the top of the next free row, from which the
    // rows below are placed.
    top = m_header.build(fb, nullptr, top, 6000, 1600, u"&Naziv firme*:"_s, u"OIB:"_s,
                         {{u"npu"_s, u"PU:"_s, 6000, &C::CompanyNpu}});
    // The input is looked up by the company field it edits, so this works only after build. The
    // pointer is kept for the check on OK.
    m_naz = m_header.input(&C::CompanyNaz);
    label(u"lcbox_firma_orac"_s, top, u"Obrazac:"_s);
    m_orac = fb.add<QComboBox>(u"cbox_orac"_s, L, top, 2400, 315);
    // The order of the items is part of the stored data: the first is saved as "1" and the second
    // as "2". Putting a new item before them would change the meaning of values already written.
    // The same holds for the PDV list below.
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
    // With auto-default off, focusing Cancel or Help does not make them the default button, so
    // that role stays with OK.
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
    m_header.show(c);
    // A value that matches no item leaves the box without a selection, and OK then refuses until
    // the user picks one.
    m_orac->setCurrentIndex(itemOf(c.CompanyOrac, m_orac->count()));
    m_pdv->setCurrentIndex(itemOf(c.CompanyPdv, m_pdv->count()));
}

// All checks come before m_company is touched, so a refused OK leaves the loaded data as it was.
// They stop at the first missing field, report it and put the focus there.
void SyLibFrmCompanyEdit::cmdURedu_Click()
{
    core::SyLibClsMsg &msg = *core::app().MessageService;
    // A name made of spaces alone counts as empty.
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
    // The loaded object is changed in place, so company fields that have no input here are written
    // back with the values they were read with.
    core::SyLibClsCompany &c = m_company;
    m_header.store(c);
    // The reverse of itemOf: index 0 is stored as "1". The checks above rule out -1, which would
    // be stored as "0".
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

// Blocks until the dialog is closed. The answer says only that the dialog was shown, not that data
// were written.
bool dwCompanyEdit(const QString &strPath, QWidget *parent)
{
    SyLibFrmCompanyEdit dialog(strPath, parent);
    dialog.exec();
    return true;
}

} // namespace zorvu::common
