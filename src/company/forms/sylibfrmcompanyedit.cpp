#include "sylibfrmcompanyedit.h"

#include <QComboBox>
#include <QPushButton>

#include <iterator>

namespace zorvu::company {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kCaption = u"Podaci o firmi"_s;

const CompanyHeaderLayout &editHeader()
{
    static const CompanyHeaderLayout header{.top = 240,
                                            .wide = 6000,
                                            .side = 1600,
                                            .nameCaption = u"&Naziv firme*:"_s,
                                            .oibCaption = u"OIB:"_s,
                                            .extras = {{u"npu"_s, u"PU:"_s, 6000, u"Firma_Npu"_s}}};
    return header;
}

common::FormLayout editLayout(const std::vector<common::LayoutControl> &header)
{
    using K = common::LayoutKind;
    const int top = companyHeaderBottom(editHeader());
    common::FormLayout layout{8400, 6400, header};
    // One control a line, as the layout table reads best.
    // clang-format off
    const common::LayoutControl own[] = {
        {.kind = K::Label, .name = u"lcbox_firma_orac"_s, .caption = u"Obrazac:"_s, .left = 120, .top = top, .width = 1900, .height = 285},
        {.kind = K::ComboBox, .name = u"cbox_orac"_s, .caption = u"1 - R1|2 - R2"_s, .left = 2100, .top = top, .width = 2400, .height = 315, .field = u"Firma_Orac"_s},
        {.kind = K::Label, .name = u"lcbox_firma_pdv"_s, .caption = u"Obračuna PDV-a:"_s, .left = 120, .top = top + 400, .width = 1900, .height = 285},
        {.kind = K::ComboBox, .name = u"cbox_pdv"_s, .caption = u"1 - Mjesečno|2 - Tromjesečno"_s, .left = 2100, .top = top + 400, .width = 2400, .height = 315, .field = u"Firma_Pdv"_s},
        {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 3600, .top = top + 1100, .width = 1400, .height = 400},
        {.kind = K::Button, .name = u"cmdb_odustani"_s, .caption = u"&Odustani"_s, .left = 5100, .top = top + 1100, .width = 1400, .height = 400},
        {.kind = K::Button, .name = u"cmdb_pomoc"_s, .caption = u"&Pomoć"_s, .left = 6600, .top = top + 1100, .width = 1400, .height = 400},
    };
    // clang-format on
    layout.controls.insert(layout.controls.end(), std::begin(own), std::end(own));
    return layout;
}

// A stored "1" or "2" picks the first or second item; "0", empty or anything else none.
int itemOf(const QString &stored, int count)
{
    bool ok = false;
    const int index = stored.toInt(&ok) - 1;
    return ok && index >= 0 && index < count ? index : -1;
}

// The item's number as the header file keeps it; no choice keeps nothing.
QString storedOf(const QComboBox *combo)
{
    return combo->currentIndex() < 0 ? QString() : QString::number(combo->currentIndex() + 1);
}

} // namespace

SyLibFrmCompanyEdit::SyLibFrmCompanyEdit(const QString &strPath, QWidget *parent)
    : common::WorkForm(
          {.name = u"SyLibFrmCompanyEdit"_s, .caption = kCaption, .windows1250Texts = true}, parent)
    , m_path(strPath)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    const std::vector<common::LayoutControl> header = companyHeaderControls(editHeader());
    buildLayout(editLayout(header));
    m_header.attach(this, header);
    m_orac = control<QComboBox>(u"cbox_orac"_s);
    m_pdv = control<QComboBox>(u"cbox_pdv"_s);
    auto *ok = control<QPushButton>(u"cmdb_uredu"_s);
    wireOkCancel(ok, control<QPushButton>(u"cmdb_odustani"_s));
    ok->setDefault(true);
    connect(control<QPushButton>(u"cmdb_pomoc"_s), &QPushButton::clicked, this,
            &SyLibFrmCompanyEdit::cmdPomoc_Click);

    // A folder without a header file gets one here. A header that exists but cannot be read
    // shows empty, and is never written over: its other keys would be lost.
    m_read = m_company.GetFirma(m_path, QString());
    const core::SyLibClsCompany &c = m_company;
    m_header.show(c);
    m_orac->setCurrentIndex(itemOf(c.CompanyOrac, m_orac->count()));
    m_pdv->setCurrentIndex(itemOf(c.CompanyPdv, m_pdv->count()));
}

void SyLibFrmCompanyEdit::cmdURedu_Click()
{
    // The checks see the values as they would be written; the company read stays as it was
    // until they pass.
    core::SyLibClsCompany edited = m_company;
    m_header.store(edited);
    edited.CompanyOrac = storedOf(m_orac);
    edited.CompanyPdv = storedOf(m_pdv);
    if (const core::Validation problem = validateCompanyEdit(edited)) {
        showProblem(*problem, kCaption);
        return;
    }
    if (!m_read) {
        // A header that could not be made says so already; one that could not be read is
        // not written over.
        const core::Failure &failed = m_read.failure();
        report(failed.userText.startsWith(core::HeaderNotWrittenText)
                   ? failed
                   : core::withCause(core::HeaderNotWrittenText, failed),
               u"cmdURedu_Click"_s);
        return;
    }
    m_company = edited;
    if (const core::Status written = m_company.WriteFirma(m_path); !written) {
        // Nothing was written: the dialog stays open with the data typed.
        report(written, u"cmdURedu_Click"_s);
        return;
    }
    accept();
}

void SyLibFrmCompanyEdit::cmdPomoc_Click() {}

bool dwCompanyEdit(const QString &strPath, QWidget *parent)
{
    // No user right guards the header data of a company folder.
    const common::FormGate gate{
        .module = u"SyLibFrmCompanyEdit"_s, .procedure = u"dwCompanyEdit"_s, .checkAccess = false};
    common::openModalForm<SyLibFrmCompanyEdit>(gate, strPath, parent);
    return true;
}

} // namespace zorvu::company
