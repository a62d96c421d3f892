/*
 * Edits the print template of one document kind: its rich-text parts, margins, font, switches and
 * letterhead picture. Activation writes the kind into the code input, whose change signal runs
 * `LoadTemplate`; that reads the row into `m_row` and hands its values to `showTemplate`. The
 * Default buttons only refill inputs. `Pohrani` collects the inputs with `templateOfInputs` and
 * saves them against `m_row`, so it needs a load that succeeded first. Sizes are kept in twips and
 * turned into pixels when the form is laid out.
 */
#include "mp_e_obr.h"

#include <report/forms/reportfonts.h>
#include <schema/engine/articletables.h>
#include <schema/engine/tableregistry.h>

#include <common/engine/storedimages.h>
#include <common/engine/userrights.h>
#include <common/forms/formlayout.h>
#include <common/forms/keyedtoolbar.h>
#include <common/forms/numberinput.h>
#include <common/forms/rk_e_rtxt.h>
#include <common/forms/storedrichtext.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/heldfiles.h>
#include <core/engine/sylibclserrorhandler.h>
#include <core/engine/maincommands.h>
#include <core/engine/money.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/textfiles.h>
#include <core/forms/formplacement.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

namespace {

constexpr int ObrWidthTwips = 12120;
constexpr int ObrHeightTwips = 9600;
// The three page numbers must match the order of the tab pages in `obrLayout`, since `typeChosen`
// enables and selects pages by them.
constexpr int StandardPage = 0;
constexpr int UserPage = 1;
constexpr int MemorandumPage = 2;
// The height in twips that the Default buttons of the body and the footer enter; the header's uses
// 2160.
constexpr double DefaultPartHeight = 479.952;
// The module whose rights are asked twice: for opening in `Form_Init` and for writing in
// `Pohrani`.
const QString TemplateModule = u"200100"_s;

// The bytes of the letterhead picture file `path`: a database this program works on is not
// opened (closing a descriptor of it would drop this program's locks on it), nor is a pipe
// waited on; each is refused naming the file.
core::Result<QByteArray> readPictureFile(const QString &path)
{
    // The refusal is passed on with its own number, by which `choosePicture` and `Pohrani` tell it
    // from an ordinary read error.
    if (core::Status refused = core::checkReadSource(path); !refused)
        return refused.failure();
    return core::readWholeFile(path);
}

// The constructor's toolbar handler compares these keys: "tbok" confirms, and any other key
// cancels.
constexpr common::ToolButton ObrToolButtons[] = {
    {u"tbok", u"&U redu", QStyle::SP_DialogOkButton},
    {u"tbcancel", u"&Odustani", QStyle::SP_DialogCancelButton},
};

// The controls that come from a table, each listed after its parent. The rich-text boxes, the
// header's splitter, the guide line and the picture panel are made in the constructor instead. The
// code finds controls by these names, so a renamed entry must be renamed there too. The frames'
// own places and the tops of the rows in the three text frames are starting values that
// `layOutFrames` replaces; the controls in `fra_margins` keep theirs.
const common::FormLayout &obrLayout()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{ObrWidthTwips, ObrHeightTwips, {
        {.kind = K::Label, .name = u"lbl_dobr_sif"_s, .caption = u"Šifra:"_s, .left = 240, .top = 1040, .width = 900, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_dobr_sif"_s, .left = 1200, .top = 1000, .width = 1600, .height = 315, .readOnly = true},
        {.kind = K::Label, .name = u"lbl_dobr_tip"_s, .caption = u"Koristi tip obrasca:"_s, .left = 3100, .top = 1040, .width = 1800, .height = 285},
        {.kind = K::ComboBox, .name = u"cbox_dobr_tip"_s, .left = 4960, .top = 1000, .width = 4600, .height = 315, .listOrder = 1},
        {.kind = K::TabPanel, .name = u"TabOne1"_s, .left = 120, .top = 1440, .width = 11880, .height = 8040},
        {.kind = K::TabPage, .name = u"tab_standardni"_s, .caption = u"Standardni obrazac"_s, .parent = u"TabOne1"_s},
        {.kind = K::TabPage, .name = u"tab_korisnicki"_s, .caption = u"Korisnički obrazac"_s, .parent = u"TabOne1"_s},
        {.kind = K::TabPage, .name = u"tab_memorandum"_s, .caption = u"Memorandum"_s, .parent = u"TabOne1"_s},
        {.kind = K::Frame, .name = u"fra_header"_s, .caption = u"Zaglavlje (RTF format teksta)"_s, .left = 120, .top = 120, .width = 11520, .height = 1800, .parent = u"tab_standardni"_s},
        {.kind = K::Frame, .name = u"fra_body"_s, .caption = u"Tekst (RTF format teksta)"_s, .left = 120, .top = 120, .width = 11520, .height = 1800, .parent = u"tab_standardni"_s},
        {.kind = K::Frame, .name = u"fra_footer"_s, .caption = u"Podnožje (RTF format teksta)"_s, .left = 120, .top = 120, .width = 11520, .height = 1800, .parent = u"tab_standardni"_s},
        {.kind = K::Frame, .name = u"fra_margins"_s, .caption = u""_s, .left = 120, .top = 120, .width = 11520, .height = 1800, .parent = u"tab_standardni"_s},
        {.kind = K::Label, .name = u"lbl_dobr_hrtfw"_s, .caption = u"Širina (twip):"_s, .left = 120, .top = 1040, .width = 1100, .height = 285, .parent = u"fra_header"_s},
        {.kind = K::NumberInput, .name = u"tdbn_dobr_hrtfw"_s, .left = 1240, .top = 1000, .width = 800, .height = 315, .parent = u"fra_header"_s},
        {.kind = K::Label, .name = u"lbl_dobr_hrtfh"_s, .caption = u"Visina (twip):"_s, .left = 2100, .top = 1040, .width = 1100, .height = 285, .parent = u"fra_header"_s},
        {.kind = K::NumberInput, .name = u"tdbn_dobr_hrtfh"_s, .left = 3220, .top = 1000, .width = 800, .height = 315, .parent = u"fra_header"_s},
        {.kind = K::Label, .name = u"lbl_dobr_hrtfw2"_s, .caption = u"Širina:"_s, .left = 4080, .top = 1040, .width = 600, .height = 285, .parent = u"fra_header"_s},
        {.kind = K::NumberInput, .name = u"tdbn_dobr_hrtfw2"_s, .left = 4700, .top = 1000, .width = 800, .height = 315, .parent = u"fra_header"_s},
        {.kind = K::Label, .name = u"lbl_dobr_hrtfh2"_s, .caption = u"Visina:"_s, .left = 5560, .top = 1040, .width = 600, .height = 285, .parent = u"fra_header"_s},
        {.kind = K::NumberInput, .name = u"tdbn_dobr_hrtfh2"_s, .left = 6180, .top = 1000, .width = 800, .height = 315, .parent = u"fra_header"_s},
        {.kind = K::Button, .name = u"cmdb_header_init"_s, .caption = u"Default"_s, .left = 7100, .top = 980, .width = 900, .height = 360, .parent = u"fra_header"_s},
        {.kind = K::Button, .name = u"cmdb_header_clear"_s, .caption = u"Očisti"_s, .left = 8040, .top = 980, .width = 900, .height = 360, .parent = u"fra_header"_s},
        {.kind = K::Button, .name = u"cmdb_header_edit"_s, .caption = u"Uredi"_s, .left = 8980, .top = 980, .width = 900, .height = 360, .parent = u"fra_header"_s},
        {.kind = K::Button, .name = u"cmdb_header_all"_s, .caption = u"Ažur.sve obrasce"_s, .left = 9920, .top = 980, .width = 1500, .height = 360, .parent = u"fra_header"_s},
        {.kind = K::Label, .name = u"lbl_dobr_brtfw"_s, .caption = u"Širina (twip):"_s, .left = 120, .top = 1040, .width = 1100, .height = 285, .parent = u"fra_body"_s},
        {.kind = K::NumberInput, .name = u"tdbn_dobr_brtfw"_s, .left = 1240, .top = 1000, .width = 800, .height = 315, .parent = u"fra_body"_s},
        {.kind = K::Label, .name = u"lbl_dobr_brtfh"_s, .caption = u"Visina (twip):"_s, .left = 2100, .top = 1040, .width = 1100, .height = 285, .parent = u"fra_body"_s},
        {.kind = K::NumberInput, .name = u"tdbn_dobr_brtfh"_s, .left = 3220, .top = 1000, .width = 800, .height = 315, .parent = u"fra_body"_s},
        {.kind = K::Button, .name = u"cmdb_body_init"_s, .caption = u"Default"_s, .left = 7100, .top = 980, .width = 900, .height = 360, .parent = u"fra_body"_s},
        {.kind = K::Button, .name = u"cmdb_body_clear"_s, .caption = u"Očisti"_s, .left = 8040, .top = 980, .width = 900, .height = 360, .parent = u"fra_body"_s},
        {.kind = K::Button, .name = u"cmdb_body_edit"_s, .caption = u"Uredi"_s, .left = 8980, .top = 980, .width = 900, .height = 360, .parent = u"fra_body"_s},
        {.kind = K::Label, .name = u"lbl_dobr_frtfw"_s, .caption = u"Širina (twip):"_s, .left = 120, .top = 1040, .width = 1100, .height = 285, .parent = u"fra_footer"_s},
        {.kind = K::NumberInput, .name = u"tdbn_dobr_frtfw"_s, .left = 1240, .top = 1000, .width = 800, .height = 315, .parent = u"fra_footer"_s},
        {.kind = K::Label, .name = u"lbl_dobr_frtfh"_s, .caption = u"Visina (twip):"_s, .left = 2100, .top = 1040, .width = 1100, .height = 285, .parent = u"fra_footer"_s},
        {.kind = K::NumberInput, .name = u"tdbn_dobr_frtfh"_s, .left = 3220, .top = 1000, .width = 800, .height = 315, .parent = u"fra_footer"_s},
        {.kind = K::Button, .name = u"cmdb_footer_init"_s, .caption = u"Default"_s, .left = 7100, .top = 980, .width = 900, .height = 360, .parent = u"fra_footer"_s},
        {.kind = K::Button, .name = u"cmdb_footer_clear"_s, .caption = u"Očisti"_s, .left = 8040, .top = 980, .width = 900, .height = 360, .parent = u"fra_footer"_s},
        {.kind = K::Button, .name = u"cmdb_footer_edit"_s, .caption = u"Uredi"_s, .left = 8980, .top = 980, .width = 900, .height = 360, .parent = u"fra_footer"_s},
        {.kind = K::Label, .name = u"lbl_dobr_defobr"_s, .caption = u"Obrazac:"_s, .left = 120, .top = 240, .width = 800, .height = 285, .parent = u"fra_margins"_s},
        {.kind = K::ComboBox, .name = u"cbox_dobr_defobr"_s, .left = 960, .top = 200, .width = 1700, .height = 315, .parent = u"fra_margins"_s},
        {.kind = K::Label, .name = u"lbl_dobr_fontname"_s, .caption = u"Font:"_s, .left = 2800, .top = 240, .width = 600, .height = 285, .parent = u"fra_margins"_s},
        {.kind = K::ComboBox, .name = u"cbox_dobr_fontname"_s, .left = 3420, .top = 200, .width = 2800, .height = 315, .parent = u"fra_margins"_s},
        {.kind = K::Label, .name = u"lbl_dobr_fontsize"_s, .caption = u"Veličina fonta:"_s, .left = 6360, .top = 240, .width = 1300, .height = 285, .parent = u"fra_margins"_s},
        {.kind = K::NumberInput, .name = u"tdbn_dobr_fontsize"_s, .left = 7700, .top = 200, .width = 900, .height = 315, .parent = u"fra_margins"_s},
        {.kind = K::Button, .name = u"cmdb_margin_init"_s, .caption = u"Default"_s, .left = 8980, .top = 180, .width = 900, .height = 360, .parent = u"fra_margins"_s},
        {.kind = K::Label, .name = u"lbl_dobr_margintop"_s, .caption = u"Gornja (twip):"_s, .left = 120, .top = 560, .width = 1200, .height = 285, .parent = u"fra_margins"_s},
        {.kind = K::NumberInput, .name = u"tdbn_dobr_margintop"_s, .left = 1360, .top = 520, .width = 800, .height = 315, .parent = u"fra_margins"_s},
        {.kind = K::Label, .name = u"lbl_dobr_marginbottom"_s, .caption = u"Donja (twip):"_s, .left = 2280, .top = 560, .width = 1200, .height = 285, .parent = u"fra_margins"_s},
        {.kind = K::NumberInput, .name = u"tdbn_dobr_marginbottom"_s, .left = 3520, .top = 520, .width = 800, .height = 315, .parent = u"fra_margins"_s},
        {.kind = K::Label, .name = u"lbl_dobr_marginleft"_s, .caption = u"Lijeva (twip):"_s, .left = 4440, .top = 560, .width = 1200, .height = 285, .parent = u"fra_margins"_s},
        {.kind = K::NumberInput, .name = u"tdbn_dobr_marginleft"_s, .left = 5680, .top = 520, .width = 800, .height = 315, .parent = u"fra_margins"_s},
        {.kind = K::Label, .name = u"lbl_dobr_marginright"_s, .caption = u"Desna (twip):"_s, .left = 6600, .top = 560, .width = 1200, .height = 285, .parent = u"fra_margins"_s},
        {.kind = K::NumberInput, .name = u"tdbn_dobr_marginright"_s, .left = 7840, .top = 520, .width = 800, .height = 315, .parent = u"fra_margins"_s},
        {.kind = K::Label, .name = u"lbl_twip_hint"_s, .caption = u"(1 mm = 57 twip-ova)"_s, .left = 8760, .top = 560, .width = 2000, .height = 285, .parent = u"fra_margins"_s},
        {.kind = K::CheckBox, .name = u"chkb_dobr_codzaknj"_s, .caption = u"Ispiši kod za automatsko knjiženje:"_s, .left = 120, .top = 840, .width = 3300, .height = 285, .parent = u"fra_margins"_s},
        {.kind = K::CheckBox, .name = u"chkb_dobr_codzapla"_s, .caption = u"Ispiši kod za automatsko plaćanje:"_s, .left = 3540, .top = 840, .width = 3300, .height = 285, .parent = u"fra_margins"_s},
        {.kind = K::CheckBox, .name = u"chkb_dobr_nasdokskr"_s, .caption = u"Nasdokskr:"_s, .left = 6960, .top = 840, .width = 1500, .height = 285, .parent = u"fra_margins"_s},
        {.kind = K::CheckBox, .name = u"chkb_dobr_chanv"_s, .caption = u"Exp:"_s, .left = 8580, .top = 840, .width = 1000, .height = 285, .parent = u"fra_margins"_s},
        {.kind = K::Label, .name = u"lbl_placeholder1"_s, .caption = u"1. Prodajni centar:"_s, .left = 120, .top = 1160, .width = 1500, .height = 285, .parent = u"fra_margins"_s},
        {.kind = K::TextBox, .name = u"tdbt_placeholder1"_s, .left = 1640, .top = 1120, .width = 1300, .height = 315, .parent = u"fra_margins"_s, .readOnly = true},
        {.kind = K::Label, .name = u"lbl_placeholder2"_s, .caption = u"2. Naziv korisnika:"_s, .left = 2980, .top = 1160, .width = 1500, .height = 285, .parent = u"fra_margins"_s},
        {.kind = K::TextBox, .name = u"tdbt_placeholder2"_s, .left = 4500, .top = 1120, .width = 1300, .height = 315, .parent = u"fra_margins"_s, .readOnly = true},
        {.kind = K::Label, .name = u"lbl_placeholder3"_s, .caption = u"3. Potpisnik:"_s, .left = 5840, .top = 1160, .width = 1500, .height = 285, .parent = u"fra_margins"_s},
        {.kind = K::TextBox, .name = u"tdbt_placeholder3"_s, .left = 7360, .top = 1120, .width = 1300, .height = 315, .parent = u"fra_margins"_s, .readOnly = true},
        {.kind = K::Label, .name = u"lbl_placeholder4"_s, .caption = u"4. Potpis korisnika:"_s, .left = 8700, .top = 1160, .width = 1500, .height = 285, .parent = u"fra_margins"_s},
        {.kind = K::TextBox, .name = u"tdbt_placeholder4"_s, .left = 10220, .top = 1120, .width = 1300, .height = 315, .parent = u"fra_margins"_s, .readOnly = true},
        {.kind = K::Button, .name = u"cmdb_vsreport"_s, .caption = u"VSREPORT"_s, .left = 240, .top = 240, .width = 2000, .height = 450, .parent = u"tab_korisnicki"_s},
        {.kind = K::CheckBox, .name = u"chkb_dobr_memorandum"_s, .caption = u"Uključi memorandum:"_s, .left = 240, .top = 240, .width = 3000, .height = 285, .parent = u"tab_memorandum"_s},
        {.kind = K::Label, .name = u"lbl_dobr_memopicture"_s, .caption = u"Učitaj datoteku slike memoranduma:"_s, .left = 240, .top = 660, .width = 3200, .height = 285, .parent = u"tab_memorandum"_s},
        {.kind = K::TextBox, .name = u"tdbt_dobr_memopicture"_s, .left = 3500, .top = 620, .width = 6800, .height = 315, .parent = u"tab_memorandum"_s},
        {.kind = K::Button, .name = u"cmdb_memopicture"_s, .caption = u"..."_s, .left = 10380, .top = 620, .width = 500, .height = 315, .parent = u"tab_memorandum"_s},
    }};
    // clang-format on
    return layout;
}

// The letterhead panel: shows a picture and reports a double click.
class PicturePanel : public QLabel
{
public:
    explicit PicturePanel(QWidget *parent)
        : QLabel(parent)
    {
        setAlignment(Qt::AlignCenter);
        setFrameShape(QFrame::StyledPanel);
    }
    // Set by the form after construction; it may stay empty.
    std::function<void()> doubleClicked;

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        // Calling an empty `std::function` throws, so a panel without a handler just swallows the
        // double click.
        if (doubleClicked)
            doubleClicked();
        event->accept();
    }
};

// May be null, so each caller tests the pointer before using it.
core::SyLibClsDataBase *pictureDatabase()
{
    return schema::imageTableDatabase();
}

// The key under which a kind's letterhead picture is read. Blanks around the code are cut: "AB "
// gives "DOBR:AB", so a padded code finds the same picture.
QString pictureKey(const QString &kind)
{
    return u"DOBR:"_s + kind.trimmed();
}

// The database is tested first because `TableByCode` takes it by reference; no database and no
// table both give false.
bool ensureTemplateTable()
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    return db && schema::TableByCode(*db, u"TABLE127"_s, QString());
}

// A pictures database that is missing, closed or without its table is told to the user here and
// comes back as the value false, not as a failure.
core::Result<bool> ensurePictureTable()
{
    core::SyLibClsDataBase *db = pictureDatabase();
    if (db && db->isOpen() && schema::TableByCode(*db, u"TABLE178"_s, QString()))
        return true;
    core::app().MessageService->MsgBox(u"Otvaranje baze podataka slika nije uspjelo!"_s, 48,
                                       core::programTitle());
    return false;
}

} // namespace

// Builds the whole form but loads no template yet: that waits for `onActivate`, when the code
// input gets its text. The order matters in several places: widgets come before the lookups by
// name, lists are filled before their signals are connected, and `m_empty` needs the finished font
// list.
mp_e_obr::mp_e_obr(const QString &kindCode, QWidget *parent)
    : WorkForm({.name = u"mp_e_obr"_s,
                .caption = u"Obrazac"_s,
                .placement = common::FormPlacement::CenterTop,
                .widthTwips = ObrWidthTwips,
                .heightTwips = ObrHeightTwips,
                .growToMainWindow = true},
               parent)
    , m_kindCode(kindCode)
{
    // Comes first, because the lookups by name further down need the widgets this call makes.
    buildLayout(obrLayout());
    m_tabs = control<QTabWidget>(u"TabOne1"_s);
    common::buildKeyedToolBar(this, u"Toolbar1"_s, ObrToolButtons, {u"tbok"_s, u"tbcancel"_s},
                              [this](const QString &key) {
                                  if (key == u"tbok"_s)
                                      ok();
                                  else
                                      cancel();
                              });
    const QStringList placeholders = {u"&PJED_NAZ&"_s, u"&SUSR_NAZ&"_s, u"&PJED_POTPISNIK&"_s,
                                      u"&SUSR_POTPIS&"_s};
    // The inputs are numbered from 1, the list from 0. The order of the list must match the
    // captions "1." to "4." in the layout.
    for (int i = 0; i < placeholders.size(); ++i) {
        auto *hint = control<QLineEdit>(u"tdbt_placeholder%1"_s.arg(i + 1));
        hint->setText(placeholders[i]);
        // Setting a text leaves the cursor at its end; at 0 a text wider than the box shows its
        // beginning.
        hint->setCursorPosition(0);
    }

    // The rich-text parts: the header's two beside each other in a split panel.
    const auto makePart = [this](const QString &name, QWidget *parent) {
        auto *box = new QTextEdit(parent);
        // `richPart` finds the boxes by this name, and so do `setRichText` and `richTextOf`.
        box->setObjectName(name);
        box->setAcceptRichText(true);
        return box;
    };
    m_headerSplit = new QSplitter(Qt::Horizontal, control(u"fra_header"_s));
    m_headerSplit->setObjectName(u"splt_dobr_hrtf"_s);
    // A splitter takes its children as panes in the order they are made: this one is pane 0, the
    // next is pane 1, whose width the form stores and restores.
    makePart(u"rtftb_dobr_hrtf"_s, m_headerSplit);
    makePart(u"rtftb_dobr_hrtf2"_s, m_headerSplit);
    makePart(u"rtftb_dobr_brtf"_s, control(u"fra_body"_s));
    makePart(u"rtftb_dobr_frtf"_s, control(u"fra_footer"_s));
    // The printable width over the footer: where the page's margins end a footer line.
    auto *guide = new QFrame(control(u"fra_footer"_s));
    guide->setObjectName(u"lin_margin_guide"_s);
    guide->setFrameShape(QFrame::VLine);
    guide->setStyleSheet(u"color: red;"_s);
    m_marginGuide = guide;
    // The guide line follows while a margin is being typed. `m_marginGuide` is already set here,
    // since `placeMarginGuide` uses it as soon as a margin changes.
    for (const QString &margin : {u"tdbn_dobr_marginleft"_s, u"tdbn_dobr_marginright"_s})
        connect(control<QLineEdit>(margin), &QLineEdit::textChanged, this,
                &mp_e_obr::placeMarginGuide);
    auto *panel = new PicturePanel(control(u"tab_memorandum"_s));
    panel->setObjectName(u"picb_memorandum"_s);
    panel->doubleClicked = [this] { showStoredPicture(); };
    m_picture = panel;
    listControls({richPart(u"rtftb_dobr_hrtf"_s), richPart(u"rtftb_dobr_hrtf2"_s),
                  richPart(u"rtftb_dobr_brtf"_s), richPart(u"rtftb_dobr_frtf"_s),
                  control(u"tdbt_dobr_memopicture"_s)});

    auto *type = control<QComboBox>(u"cbox_dobr_tip"_s);
    // The index of the entry is the stored type, so the order of these two is part of the data.
    type->addItems(
        {u"0 - Standardno kreiran obrazac"_s, u"1 - Korisnički kreiran obrazac (murta.xml)"_s});
    // Here too the index is what gets stored: the four entries stand for the variants 0 to 3.
    control<QComboBox>(u"cbox_dobr_defobr"_s)
        ->addItems(
            {u"Obrazac br. 0"_s, u"Obrazac br. 1"_s, u"Obrazac br. 2"_s, u"Obrazac br. 3"_s});
    // The screen fonts, and the Windows faces the prints draw with their installed stand-ins.
    m_fonts = QFontDatabase::families();
    for (const QString &face :
         {u"Arial"_s, u"Courier New"_s, u"Tahoma"_s, u"Times New Roman"_s, u"Verdana"_s})
        if (!m_fonts.contains(face) && m_fonts.contains(report::reportFontFamily(face)))
            m_fonts.append(face);
    // Sorted before the combo box is filled, so a position in `m_fonts` is also the index of the
    // entry in the box; `showTemplate` and `cmdb_margin_init` rely on that.
    m_fonts.sort(Qt::CaseInsensitive);
    control<QComboBox>(u"cbox_dobr_fontname"_s)->addItems(m_fonts);
    // The font size takes two decimals, the margins are whole twips.
    for (const QString &name :
         {u"tdbn_dobr_fontsize"_s, u"tdbn_dobr_margintop"_s, u"tdbn_dobr_marginbottom"_s,
          u"tdbn_dobr_marginleft"_s, u"tdbn_dobr_marginright"_s})
        control<common::NumberInput>(name)->setDecimals(name == u"tdbn_dobr_fontsize"_s ? 2 : 0);

    // The form can be built without the program's services; the fixed margins and "Arial" below
    // then take the place of the options.
    const core::AppServices *app = core::AppServices::exists() ? &core::app() : nullptr;
    const QString optionFont = app ? app->options.OptIspisFont : u"Arial"_s;
    // Shown for a kind that has no stored row or whose row cannot be read, and handed to
    // `templateOfRow` beside a stored one. An option font that is not in the list becomes an empty
    // name, which `showTemplate` does not find and so leaves the chosen font alone.
    m_empty = emptyTemplate(
        app ? app->options.OptIspisMarginTop : 1100, app ? app->options.OptIspisMarginBottom : 900,
        app ? app->options.OptIspisMarginLeft : 580, app ? app->options.OptIspisMarginRight : 380,
        m_fonts.contains(optionFont) ? optionFont : QString());
    // The designer button needs a session user of type 0, and stays off when there are no
    // services.
    control(u"cmdb_vsreport"_s)->setEnabled(app && app->user.SessionUserType == 0);
    // The login is compared exactly, upper and lower case included. Other users cannot change
    // these two boxes, yet they are still filled on loading and read on saving, so the loaded
    // state is carried on.
    const bool admin = app && app->user.SessionUserLogin == u"admin"_s;
    control(u"chkb_dobr_nasdokskr"_s)->setEnabled(admin);
    control(u"chkb_dobr_chanv"_s)->setEnabled(admin);

    // Connected after the list was filled, so filling it does not run `typeChosen`.
    connect(type, &QComboBox::currentIndexChanged, this, &mp_e_obr::typeChosen);
    auto *memorandum = control<QCheckBox>(u"chkb_dobr_memorandum"_s);
    const auto followMemorandum = [this, memorandum] {
        for (const QString &name : {u"tdbt_dobr_memopicture"_s, u"cmdb_memopicture"_s})
            control(name)->setEnabled(memorandum->isChecked());
    };
    connect(memorandum, &QCheckBox::toggled, this, followMemorandum);
    // `toggled` is emitted when the state changes, so the starting state has to be applied by a
    // direct call.
    followMemorandum();
    // The signal comes for a text set by the program too, so loading a template or choosing a file
    // also shows the picture.
    connect(control<QLineEdit>(u"tdbt_dobr_memopicture"_s), &QLineEdit::textChanged, this,
            &mp_e_obr::picturePathChanged);
    connect(control<QLineEdit>(u"tdbt_dobr_sif"_s), &QLineEdit::textChanged, this,
            &mp_e_obr::LoadTemplate);
    // Dragging the handle writes the right pane's width into its input. A pixel is 15 twips at 96
    // dpi, so 380 pixels give 5700; at 144 dpi it takes 570 pixels for the same 5700. The height
    // is copied from the left part, as both panes are equally high.
    connect(m_headerSplit, &QSplitter::splitterMoved, this, [this] {
        const int pane = m_headerSplit->sizes().value(1);
        setNumber(u"tdbn_dobr_hrtfw2"_s, pane * 15.0 * 96.0 / logicalDpiX());
        setNumber(u"tdbn_dobr_hrtfh2"_s, number(u"tdbn_dobr_hrtfh"_s));
    });

    // The buttons whose whole work is one method of the form; the others need to know their part
    // and get lambdas below.
    const QList<std::pair<QString, void (mp_e_obr::*)()>> buttons = {
        {u"cmdb_header_init"_s, &mp_e_obr::cmdb_header_init},
        {u"cmdb_body_init"_s, &mp_e_obr::cmdb_body_init},
        {u"cmdb_footer_init"_s, &mp_e_obr::cmdb_footer_init},
        {u"cmdb_margin_init"_s, &mp_e_obr::cmdb_margin_init},
        {u"cmdb_header_all"_s, &mp_e_obr::cmdb_header_all},
        {u"cmdb_vsreport"_s, &mp_e_obr::cmdb_vsreport},
        {u"cmdb_memopicture"_s, &mp_e_obr::choosePicture},
    };
    for (const auto &[name, handler] : buttons)
        connect(control<QPushButton>(name), &QPushButton::clicked, this, handler);
    // Empties both panes of the header; the width and height inputs keep their numbers.
    connect(control<QPushButton>(u"cmdb_header_clear"_s), &QPushButton::clicked, this, [this] {
        richPart(u"rtftb_dobr_hrtf"_s)->clear();
        richPart(u"rtftb_dobr_hrtf2"_s)->clear();
    });
    // The name of the part builds the button's name, "body" giving `cmdb_body_clear`. It is
    // captured by value, because the loop variable is gone when the button is clicked.
    for (const QString &part : {u"body"_s, u"footer"_s})
        connect(
            control<QPushButton>(u"cmdb_"_s + part + u"_clear"_s), &QPushButton::clicked, this,
            [this, part] {
                richPart(part == u"body"_s ? u"rtftb_dobr_brtf"_s : u"rtftb_dobr_frtf"_s)->clear();
            });
    // The header's button opens the left pane; there is no button here for the right one.
    for (const auto &[button, part] : {std::pair{u"cmdb_header_edit"_s, u"rtftb_dobr_hrtf"_s},
                                       std::pair{u"cmdb_body_edit"_s, u"rtftb_dobr_brtf"_s},
                                       std::pair{u"cmdb_footer_edit"_s, u"rtftb_dobr_frtf"_s}})
        connect(control<QPushButton>(button), &QPushButton::clicked, this, [this, part] {
            common::rk_e_rtxt::Isprava_Rtxt_Edit(richPart(part), QString(), 0, this);
        });
    // Enter in the last input asks before saving.
    QWidget *last = control(u"tdbt_dobr_memopicture"_s);
    // When the save is refused the form stays open with its inputs, so the result of `Pohrani` is
    // not needed here.
    const auto askAndSave = [this] {
        if (core::app().MessageService->MsgBox(u"Pohrani?"_s, 68, core::programTitle()) ==
            core::ResultYes)
            Pohrani();
    };
    // Qt has separate codes for the main Return key and the keypad's Enter, so both are bound.
    bindKeys(last,
             {{.key = Qt::Key_Return, .phase = common::KeyPhase::Press, .action = askAndSave},
              {.key = Qt::Key_Enter, .phase = common::KeyPhase::Press, .action = askAndSave}});

    // The header's split panel as stored.
    double split = 120;
    // The width stays at 120 twips, 8 pixels at 96 dpi, when there is no database, no stored row
    // or no width in it. A failed read is passed over here, since `LoadTemplate` reads the same
    // row again and reports it.
    if (core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase()) {
        core::Result<schema::DocumentKindRow> row = schema::DocumentKindRow::read(*db, kindCode);
        if (row && row.value().isStored() && !row.value().value(u"DOBR_HRTFW2"_s).isNull())
            split = row.value().real(u"DOBR_HRTFW2"_s);
    }
    // Kept in twips on the widget, because the splitter has no final size yet; `layOutFrames`
    // works out the pixels each time it runs.
    m_headerSplit->setProperty("paneTwips", split);
    type->setCurrentIndex(0);
    control<QComboBox>(u"cbox_dobr_defobr"_s)->setCurrentIndex(0);
    setNumber(u"tdbn_dobr_fontsize"_s, 10);
    m_tabs->setCurrentIndex(StandardPage);
}

// Opens the form for one kind over the active window. The gate names the form's needs: access to
// the module, the company database with the template table, and the pictures database, without
// which `Pohrani` does not save.
void mp_e_obr::Form_Init(const QString &kindCode)
{
    const common::FormGate gate{.module = u"mp_e_obr"_s,
                                .checkAccess = true,
                                .accessModule = TemplateModule,
                                .ensureTables = ensureTemplateTable,
                                .prepare = ensurePictureTable};
    common::openModalForm<mp_e_obr>(gate, kindCode, QApplication::activeWindow());
}

QTextEdit *mp_e_obr::richPart(const QString &name) const
{
    return control<QTextEdit>(name);
}

void mp_e_obr::onActivate()
{
    // Every activation puts the kind into the code input; a change of it loads the template.
    auto *code = control<QLineEdit>(u"tdbt_dobr_sif"_s);
    // A later activation, for instance after a file dialog closes, finds the same text and so does
    // not load the stored template over unsaved input.
    if (code->text() != m_kindCode)
        code->setText(m_kindCode);
    m_activated = true;
}

// Works everything out from the form's present size, so it may run again at any time, as
// `cmdb_header_init` does. The tabs are sized first, then the frames inside the page, then what
// stands in the frames, since each step measures the one before.
void mp_e_obr::layOutFrames()
{
    // The tabs fill what the form's height leaves below the code row.
    const int edge = core::scaledTwips(this, 120);
    m_tabs->setGeometry(m_tabs->x(), m_tabs->y(), width() - m_tabs->x() - edge,
                        std::max(height() - m_tabs->y() - edge, 0));
    auto *page = control(u"tab_standardni"_s);
    // A page that has no height yet would give frames of zero or negative size, so the rest waits
    // for a later call.
    if (!page || page->height() <= 0)
        return;
    const int margin = core::scaledTwips(this, 60);
    const int width = page->width() - 2 * margin;
    const int usable = page->height() - 2 * margin;
    // Shares of the height for header, body, footer and margins; they add up to the 7020 used as
    // divisor below, so a change of one must change that sum. With 702 usable pixels the frames
    // get 245, 155, 155 and 146: the division rounds down and leaves a pixel or so unused at the
    // bottom.
    const int parts[] = {2455, 1550, 1550, 1465};
    const QStringList frames = {u"fra_header"_s, u"fra_body"_s, u"fra_footer"_s, u"fra_margins"_s};
    int top = margin;
    for (int i = 0; i < frames.size(); ++i) {
        const int height = usable * parts[i] / 7020;
        control(frames[i])->setGeometry(margin, top, width, height);
        // Each frame starts where the last one ended, so rounding leaves no gaps between them.
        top += height;
    }
    const int boxMargin = core::scaledTwips(this, 120);
    const int rowsBelow = core::scaledTwips(this, 740);
    // Puts the text box at the top of a frame and its row of inputs and buttons under it. In
    // twips, a frame 1800 high has its box from 240 to 1180 and the row at 1240. The box height is
    // worked out from at least 300, so a very low frame pushes its row out of sight rather than
    // giving a negative size.
    const auto placePart = [&](const QString &frameName, QWidget *box, const QString &prefix) {
        QWidget *frame = control(frameName);
        const int boxTop = core::scaledTwips(this, 240);
        const int boxHeight = std::max(frame->height() - rowsBelow, core::scaledTwips(this, 300));
        box->setGeometry(boxMargin, boxTop, frame->width() - 2 * boxMargin, boxHeight - boxTop / 2);
        const int rowTop = boxTop + boxHeight - boxTop / 2 + core::scaledTwips(this, 60);
        // Goes over the direct children only, so the contents of the splitter stay put. A control
        // added to one of these frames in the layout lands in the row as well.
        for (QWidget *child : frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (child == box || !child->objectName().startsWith(prefix))
                continue;
            // Labels sit 40 twips lower than the inputs, the same offset as in the layout table,
            // so their texts line up.
            const bool label = qobject_cast<QLabel *>(child) != nullptr;
            child->move(child->x(), rowTop + (label ? core::scaledTwips(this, 40) : 0));
        }
    };
    placePart(u"fra_header"_s, m_headerSplit, QString());
    placePart(u"fra_body"_s, richPart(u"rtftb_dobr_brtf"_s), QString());
    placePart(u"fra_footer"_s, richPart(u"rtftb_dobr_frtf"_s), QString());
    // Has to follow the footer's placement: it measures the footer box, and the loop above has
    // just moved the guide line into the button row along with the other children.
    placeMarginGuide();
    const double pane = m_headerSplit->property("paneTwips").toDouble();
    // The reverse of the sum in the splitter's signal handler: 5700 twips are 380 pixels at 96
    // dpi. The left pane gets what remains, at least 0.
    const int panePixels = int(pane * logicalDpiX() / 96.0 / 15.0);
    m_headerSplit->setSizes({std::max(m_headerSplit->width() - panePixels, 0), panePixels});
    if (QWidget *memo = control(u"tab_memorandum"_s); memo && m_picture) {
        const int top2 = core::scaledTwips(this, 1080);
        m_picture->setGeometry(margin, top2, memo->width() - 2 * margin,
                               std::max(memo->height() - top2 - margin, 0));
        // Scaled afresh from the original bytes, because the panel's pixmap was already fitted to
        // its former size.
        if (!m_shownPicture.isEmpty())
            showPictureBytes(m_shownPicture);
    }
}

// Draws the line where the printed footer's width ends. It runs after each layout and on each
// change of the left or right margin.
void mp_e_obr::placeMarginGuide()
{
    // An A4 page of the preview is 11906 twips wide.
    constexpr double PageWidth = 11906;
    QTextEdit *footer = richPart(u"rtftb_dobr_frtf"_s);
    // With margins of 580 and 380 this gives 11906 - 580 - 380 - 60 = 10886 twips. Margins wider
    // than the page give a negative number, which the next step takes as 0.
    const double printable =
        PageWidth - number(u"tdbn_dobr_marginleft"_s) - number(u"tdbn_dobr_marginright"_s) - 60;
    const int x = footer->x() + core::scaledTwips(this, std::max(printable, 0.0));
    const int top = std::max(footer->y() - core::scaledTwips(this, 60), 0);
    const int bottom = std::min(footer->geometry().bottom() + core::scaledTwips(this, 240),
                                footer->parentWidget()->height() - 1);
    // The line is 3 pixels wide and kept inside the frame, so it stands at the right edge when the
    // printable width does not fit on the screen.
    m_marginGuide->setGeometry(std::min(x, footer->parentWidget()->width() - 3), top, 3,
                               std::max(bottom - top, 1));
    // The line crosses the footer box, a sibling widget, and has to lie above it to be seen.
    m_marginGuide->raise();
}

// The inputs hold `core::Decimal` and the template holds doubles; this method and `number` are the
// two crossings between them.
void mp_e_obr::setNumber(const QString &name, double value)
{
    control<common::NumberInput>(name)->setValue(core::Decimal::fromDoubleShortest(value));
}

// An empty input counts as 0. The Default buttons take a font size of 0 as "not given" and use
// their own.
double mp_e_obr::number(const QString &name) const
{
    const std::optional<core::Decimal> value = control<common::NumberInput>(name)->value();
    return value ? value->toString().toDouble() : 0;
}

// Keeps the text as it was stored beside what the box shows, because `richTextOf` hands both to
// `richTextToStore`. Filling a box from storage any other way would leave the former text in that
// property.
void mp_e_obr::setRichText(const QString &name, const QString &rtf)
{
    QTextEdit *box = richPart(name);
    box->setProperty("storedText", rtf);
    common::showStoredRichText(box->document(), rtf);
}

QString mp_e_obr::richTextOf(const QString &name) const
{
    QTextEdit *box = richPart(name);
    return common::richTextToStore(*box->document(), box->property("storedText").toString());
}

// Puts a template into the inputs, the counterpart of `templateOfInputs`. A new field has to be
// added to both, or saving would drop what was loaded.
void mp_e_obr::showTemplate(const PrintTemplate &t)
{
    // Lives until the method returns, so it spans all the changes below.
    ProgramFill fill(this);
    // Any type other than 1 is shown as the standard form.
    control<QComboBox>(u"cbox_dobr_tip"_s)->setCurrentIndex(t.type == 1 ? 1 : 0);
    // A variant outside 0 to 3 has no entry: a stored 7 shows as 0, and 0 is what the next save
    // writes.
    control<QComboBox>(u"cbox_dobr_defobr"_s)
        ->setCurrentIndex(t.variant >= 0 && t.variant <= 3 ? t.variant : 0);
    setNumber(u"tdbn_dobr_margintop"_s, t.marginTop);
    setNumber(u"tdbn_dobr_marginbottom"_s, t.marginBottom);
    setNumber(u"tdbn_dobr_marginleft"_s, t.marginLeft);
    setNumber(u"tdbn_dobr_marginright"_s, t.marginRight);
    // A font that is not in the list leaves the present choice as it is.
    if (const int font = m_fonts.indexOf(t.fontName); font >= 0)
        control<QComboBox>(u"cbox_dobr_fontname"_s)->setCurrentIndex(font);
    setNumber(u"tdbn_dobr_fontsize"_s, t.fontSize);
    // For these five switches just the value 1 counts as on; any other shows as off and is saved
    // as 0.
    control<QCheckBox>(u"chkb_dobr_nasdokskr"_s)->setChecked(t.printedShort == 1);
    control<QCheckBox>(u"chkb_dobr_chanv"_s)->setChecked(t.exportSwitch == 1);
    control<QCheckBox>(u"chkb_dobr_codzaknj"_s)->setChecked(t.postingCode == 1);
    control<QCheckBox>(u"chkb_dobr_codzapla"_s)->setChecked(t.paymentCode == 1);
    control<QCheckBox>(u"chkb_dobr_memorandum"_s)->setChecked(t.memorandum == 1);
    setRichText(u"rtftb_dobr_hrtf"_s, t.header);
    setRichText(u"rtftb_dobr_hrtf2"_s, t.header2);
    setRichText(u"rtftb_dobr_brtf"_s, t.body);
    setRichText(u"rtftb_dobr_frtf"_s, t.footer);
    setNumber(u"tdbn_dobr_hrtfw"_s, t.headerWidth);
    setNumber(u"tdbn_dobr_hrtfh"_s, t.headerHeight);
    setNumber(u"tdbn_dobr_hrtfw2"_s, t.header2Width);
    setNumber(u"tdbn_dobr_hrtfh2"_s, t.header2Height);
    setNumber(u"tdbn_dobr_brtfw"_s, t.bodyWidth);
    setNumber(u"tdbn_dobr_brtfh"_s, t.bodyHeight);
    setNumber(u"tdbn_dobr_frtfw"_s, t.footerWidth);
    setNumber(u"tdbn_dobr_frtfh"_s, t.footerHeight);
    // If this changes the text, its signal runs `picturePathChanged` at once, so a readable file
    // under this path is shown before the method returns.
    control<QLineEdit>(u"tdbt_dobr_memopicture"_s)->setText(t.picturePath);
}

// Ends in one of three ways for a database that opened. A read error is reported and drops
// `m_row`; a kind without a stored row keeps its `m_row` and shows the empty template; a stored
// one shows its own values. It reads by `m_kindCode`, not by the text that raised the signal.
void mp_e_obr::LoadTemplate()
{
    // Cleared before anything is read, so a kind without a letterhead does not show the previous
    // picture.
    m_storedPicture.clear();
    m_shownPicture.clear();
    m_picture->clear();
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    core::Result<schema::DocumentKindRow> row = schema::DocumentKindRow::read(*db, m_kindCode);
    if (!row) {
        report(row.failure(), u"LoadTemplate"_s);
        // Without a row `Pohrani` refuses, so the empty values shown now cannot be saved over data
        // that could not be read.
        m_row.reset();
        showTemplate(m_empty);
        return;
    }
    // Kept even for a kind that is not stored yet, because the save needs a row to start from.
    m_row = row.value();
    if (!m_row->isStored()) {
        showTemplate(m_empty);
        return;
    }
    const QStringList fonts = m_fonts;
    // `templateOfRow` gets the row, the empty template and a test for whether a font is in this
    // form's list.
    PrintTemplate shown = templateOfRow(
        *m_row, m_empty, [&fonts](const QString &font) { return fonts.contains(font); });
    showTemplate(shown);
    // `showTemplate` may already have shown the file under the path. Bytes stored in the database
    // replace it; with none stored, or none that decode, the file's picture stays.
    if (!shown.picturePath.isEmpty())
        if (core::SyLibClsDataBase *images = pictureDatabase()) {
            m_storedPicture = common::readStoredImageBytes(*images, pictureKey(m_kindCode));
            if (!m_storedPicture.isEmpty())
                showPictureBytes(m_storedPicture);
        }
}

// Bytes that are not a picture leave the panel and `m_shownPicture` as they were.
void mp_e_obr::showPictureBytes(const QByteArray &bytes)
{
    QImage image;
    if (!image.loadFromData(bytes))
        return;
    // The original bytes are kept rather than the fitted pixmap, so that a later resize does not
    // scale an already scaled picture.
    m_shownPicture = bytes;
    // Before the first layout the panel may have no size, and scaling to nothing gives an empty
    // pixmap, hence at least 1 by 1. The proportions stay: an 800 by 200 picture in a 400 by 400
    // panel becomes 400 by 100.
    m_picture->setPixmap(QPixmap::fromImage(image).scaled(
        m_picture->size().expandedTo(QSize(1, 1)), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Clears the panel for an empty path only. While a path is half typed the last picture stays in
// view until a readable one takes its place.
void mp_e_obr::picturePathChanged(const QString &path)
{
    if (path.isEmpty()) {
        m_picture->clear();
        m_shownPicture.clear();
        return;
    }
    // Typed a letter at a time: a file that cannot be shown is passed by without a word.
    if (const core::Result<QByteArray> bytes = readPictureFile(path))
        showPictureBytes(bytes.value());
}

// Shows the picture at full size as the database holds it, read anew. One that was chosen but not
// saved yet appears in the panel, not here.
void mp_e_obr::showStoredPicture()
{
    core::SyLibClsDataBase *images = pictureDatabase();
    const QByteArray bytes =
        images ? common::readStoredImageBytes(*images, pictureKey(m_kindCode)) : QByteArray();
    QImage image;
    // With nothing stored, or nothing that decodes, a double click has no effect.
    if (bytes.isEmpty() || !image.loadFromData(bytes))
        return;
    QDialog viewer(this);
    viewer.setObjectName(u"mp_e_obr_picture"_s);
    viewer.setWindowTitle(pictureKey(m_kindCode));
    auto *layout = new QVBoxLayout(&viewer);
    auto *scroll = new QScrollArea(&viewer);
    auto *label = new QLabel(scroll);
    label->setPixmap(QPixmap::fromImage(image));
    scroll->setWidget(label);
    layout->addWidget(scroll);
    // Opens 40 pixels larger than the picture, up to 1000 by 700: a picture of 1600 by 500 gets a
    // window of 1000 by 540 and is scrolled sideways.
    viewer.resize(std::min(image.width() + 40, 1000), std::min(image.height() + 40, 700));
    viewer.exec();
}

// Checks the chosen file before its path goes into the input, so a path put there by this button
// was a readable picture at that moment.
void mp_e_obr::choosePicture()
{
    const core::AppServices &app = core::app();
    // The folder from the settings comes first, then IMAGE in the company database's folder.
    QString folder = app.settings.ScfgTrgartcurdirpic;
    if (folder.isEmpty() && app.CompanyDatabase)
        folder = QDir(app.CompanyDatabase->DatabasePath).filePath(u"IMAGE"_s);
    QLineEdit *path = control<QLineEdit>(u"tdbt_dobr_memopicture"_s);
    // Qt takes the pattern from the last brackets, so all files are listed whatever the caption
    // says; the decoding below decides what is a picture.
    const QString chosen = QFileDialog::getOpenFileName(
        this, u"Otvaranje datoteke"_s, folder, u"Sve datoteke slika (*.jpg, *.bmp, *.gif) (*)"_s);
    // Cancelling the dialog gives an empty name and leaves the path as it was.
    if (!chosen.isEmpty()) {
        QImage image;
        const core::Result<QByteArray> bytes = readPictureFile(chosen);
        // Asked before the read result is looked at, so a file that is not there gets its own
        // message. The path in the input is left alone in this case.
        if (!QFileInfo::exists(chosen)) {
            app.MessageService->MsgBox(u"Oprostite, ne mogu naći datoteku."_s, 64,
                                       QFileInfo(chosen).fileName());
        } else if (!bytes && bytes.failure().number == core::RefusedFileNumber) {
            // A refused file explains itself: text and style come from the failure. The path is
            // then emptied, which also clears the panel through `picturePathChanged`.
            app.MessageService->MsgBox(bytes.failure().userText, bytes.failure().style,
                                       core::programTitle());
            path->clear();
        } else if (bytes && image.loadFromData(bytes.value())) {
            // A changed text makes `picturePathChanged` read the file again and show it, so
            // nothing is drawn here.
            path->setText(chosen);
        } else {
            // Covers a file that cannot be read as well as one that is no picture. It goes to the
            // error log, if there is one, and the path is emptied.
            if (app.ErrorLog)
                app.ErrorLog->Log(0, u"Datoteka nije slika: "_s + chosen, core::programTitle(),
                                  u"mp_e_obr"_s, u"choosePicture"_s, u"mp_e_obr"_s, false);
            path->clear();
        }
    }
    path->setFocus();
}

// Index 1 leaves only the user page open; any other index opens the standard and letterhead pages.
void mp_e_obr::typeChosen(int index)
{
    const bool user = index == 1;
    m_tabs->setTabEnabled(StandardPage, !user);
    m_tabs->setTabEnabled(MemorandumPage, !user);
    m_tabs->setTabEnabled(UserPage, user);
    // Chosen last, because disabling the current page makes Qt move to another one by itself.
    m_tabs->setCurrentIndex(user ? UserPage : StandardPage);
}

// Gives the Default buttons a face even when no font is chosen. `templateOfInputs` reads the box
// itself, so this "Arial" is not saved as the template's font name.
QString mp_e_obr::chosenFont() const
{
    const QString font = control<QComboBox>(u"cbox_dobr_fontname"_s)->currentText();
    return font.isEmpty() ? u"Arial"_s : font;
}

double mp_e_obr::sizeInput() const
{
    return number(u"tdbn_dobr_fontsize"_s);
}

// Replaces a part by plain text in one face and size. The face is set twice: as the document's
// default, which an empty part falls back on, and as the format of the inserted text, which then
// carries it itself.
void mp_e_obr::setPlainPart(QTextEdit *box, const QString &text, const QString &font, double size)
{
    QTextDocument *doc = box->document();
    doc->clear();
    QFont face(font);
    face.setPointSizeF(size);
    doc->setDefaultFont(face);
    QTextCursor cursor(doc);
    QTextCharFormat format;
    format.setFontFamilies({font});
    format.setFontPointSize(size);
    QString plain = text;
    plain.replace(u"\r\n"_s, u"\n"_s);
    cursor.insertText(plain, format);
    // An empty text inserts nothing, so the change is marked by hand; the "storedText" property
    // still holds the text as it was loaded.
    doc->setModified(true);
}

// Fills the left pane with the company's default header, empties the right one and enters the
// sizes that go with them. Nothing is written to the database.
void mp_e_obr::cmdb_header_init()
{
    const core::SyLibClsCompany &company = *core::app().CurrentCompany;
    const double size = sizeInput() > 0 ? sizeInput() : 10;
    QTextEdit *header = richPart(u"rtftb_dobr_hrtf"_s);
    setPlainPart(header, defaultHeaderText(company), chosenFont(), size);
    QTextCursor name(header->document());
    // Selects the company's name at the start of the text: a name of 12 characters selects
    // positions 0 to 12. This relies on `defaultHeaderText` beginning with the trimmed name.
    name.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor,
                      int(company.CompanyNaz.trimmed().size()));
    QTextCharFormat big;
    big.setFontPointSize(14);
    // Merging changes the size alone, so the name keeps the chosen face.
    name.mergeCharFormat(big);
    // Set before the layout runs, because `layOutFrames` takes the pane's width from this
    // property. The same 5700 goes into the width input below, and the two must agree.
    m_headerSplit->setProperty("paneTwips", 5700);
    layOutFrames();
    setPlainPart(richPart(u"rtftb_dobr_hrtf2"_s), QString(), u"Arial"_s, 10);
    setNumber(u"tdbn_dobr_hrtfw"_s, 12240);
    setNumber(u"tdbn_dobr_hrtfh"_s, 2160);
    setNumber(u"tdbn_dobr_hrtfw2"_s, 5700);
    setNumber(u"tdbn_dobr_hrtfh2"_s, 2160);
}

// Fills the body with the default text for this kind, in the chosen font and size, or in 10 points
// when no size is entered.
void mp_e_obr::cmdb_body_init()
{
    setPlainPart(richPart(u"rtftb_dobr_brtf"_s), defaultBodyText(m_kindCode), chosenFont(),
                 sizeInput() > 0 ? sizeInput() : 10);
    setNumber(u"tdbn_dobr_brtfw"_s, 12240);
    setNumber(u"tdbn_dobr_brtfh"_s, DefaultPartHeight);
}

void mp_e_obr::cmdb_footer_init()
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    // Without a database the text is built from an empty set of keys instead of giving up.
    const QHash<QString, QString> keys = db ? readRegisterKeys(*db) : QHash<QString, QString>();
    // The footer is set three points smaller than the rest: a size of 10 gives 7, the same 7 it
    // gets when no size is entered.
    setPlainPart(richPart(u"rtftb_dobr_frtf"_s),
                 defaultFooterText(m_kindCode, core::app().CurrentCompany->CompanyNaz, keys),
                 chosenFont(), sizeInput() > 0 ? sizeInput() - 3 : 7);
    setNumber(u"tdbn_dobr_frtfw"_s, 12240);
    setNumber(u"tdbn_dobr_frtfh"_s, DefaultPartHeight);
}

// Resets the variant, margins, font and size; texts, switches and the picture stay. The margins
// come from the kind, unlike those of `m_empty`, which come from the options.
void mp_e_obr::cmdb_margin_init()
{
    control<QComboBox>(u"cbox_dobr_defobr"_s)->setCurrentIndex(0);
    const std::array<double, 4> margins = defaultMargins(m_kindCode);
    // The array is ordered top, bottom, left, right. Setting the last two also moves the footer's
    // guide line through their change signals.
    setNumber(u"tdbn_dobr_margintop"_s, margins[0]);
    setNumber(u"tdbn_dobr_marginbottom"_s, margins[1]);
    setNumber(u"tdbn_dobr_marginleft"_s, margins[2]);
    setNumber(u"tdbn_dobr_marginright"_s, margins[3]);
    if (const int font = m_fonts.indexOf(core::app().options.OptIspisFont); font >= 0)
        control<QComboBox>(u"cbox_dobr_fontname"_s)->setCurrentIndex(font);
    setNumber(u"tdbn_dobr_fontsize"_s, 10);
}

// Reads all the inputs into a template, the counterpart of `showTemplate`, for saving and for
// `cmdb_header_all`. It checks nothing itself.
PrintTemplate mp_e_obr::templateOfInputs() const
{
    const auto checked = [this](const QString &name) {
        return control<QCheckBox>(name)->isChecked() ? 1 : 0;
    };
    PrintTemplate t;
    t.type = control<QComboBox>(u"cbox_dobr_tip"_s)->currentIndex();
    // No choice gives -1, which is saved as variant 0. The type is passed as it is, because
    // `Pohrani` has already turned -1 away.
    t.variant = std::max(control<QComboBox>(u"cbox_dobr_defobr"_s)->currentIndex(), 0);
    t.marginTop = number(u"tdbn_dobr_margintop"_s);
    t.marginBottom = number(u"tdbn_dobr_marginbottom"_s);
    t.marginLeft = number(u"tdbn_dobr_marginleft"_s);
    t.marginRight = number(u"tdbn_dobr_marginright"_s);
    t.fontName = control<QComboBox>(u"cbox_dobr_fontname"_s)->currentText();
    t.fontSize = number(u"tdbn_dobr_fontsize"_s);
    t.printedShort = checked(u"chkb_dobr_nasdokskr"_s);
    t.exportSwitch = checked(u"chkb_dobr_chanv"_s);
    t.postingCode = checked(u"chkb_dobr_codzaknj"_s);
    t.paymentCode = checked(u"chkb_dobr_codzapla"_s);
    t.memorandum = checked(u"chkb_dobr_memorandum"_s);
    // The texts go through `richTextOf`, which also takes account of the text as it was loaded.
    t.header = richTextOf(u"rtftb_dobr_hrtf"_s);
    t.header2 = richTextOf(u"rtftb_dobr_hrtf2"_s);
    t.body = richTextOf(u"rtftb_dobr_brtf"_s);
    t.footer = richTextOf(u"rtftb_dobr_frtf"_s);
    t.headerWidth = number(u"tdbn_dobr_hrtfw"_s);
    t.headerHeight = number(u"tdbn_dobr_hrtfh"_s);
    t.header2Width = number(u"tdbn_dobr_hrtfw2"_s);
    t.header2Height = number(u"tdbn_dobr_hrtfh2"_s);
    t.bodyWidth = number(u"tdbn_dobr_brtfw"_s);
    t.bodyHeight = number(u"tdbn_dobr_brtfh"_s);
    t.footerWidth = number(u"tdbn_dobr_frtfw"_s);
    t.footerHeight = number(u"tdbn_dobr_frtfh"_s);
    t.picturePath = control<QLineEdit>(u"tdbt_dobr_memopicture"_s)->text();
    return t;
}

// Writes the header to the other templates straight away, after a question. Cancelling the form
// later does not take this back.
void mp_e_obr::cmdb_header_all()
{
    if (core::app().MessageService->MsgBox(u"Ažuriraj zaglavlje za sve obrasce?"_s, 68,
                                           core::programTitle()) != core::ResultYes)
        return;
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    // `report` returns false for a failed status, and `m_row` then stays as it was.
    if (!report(updateAllTemplateHeaders(*db, templateOfInputs()), u"cmdb_header_all"_s))
        return;
    // The kind's own row may be one of those just written: the save compares with it as it is
    // now, the inputs stay as they are.
    if (core::Result<schema::DocumentKindRow> row = schema::DocumentKindRow::read(*db, m_kindCode))
        m_row = row.value();
}

// Starts the outside designer on MURTA.xml in the company's folder and does not wait for it.
void mp_e_obr::cmdb_vsreport()
{
    const core::AppServices &app = core::app();
    const core::OutsideTool designer{core::CommandAction::None, u"VSREPORT"_s, u"VSREPORT"_s};
    const std::optional<core::ToolCommand> command =
        core::outsideToolCommand(designer, app.programFolder);
    // The database's own folder comes first, then the company's path when no database is open or
    // its folder is empty.
    const QString folder = app.CompanyDatabase && !app.CompanyDatabase->DatabasePath.isEmpty()
                               ? app.CompanyDatabase->DatabasePath
                               : (app.CurrentCompany ? app.CurrentCompany->CompanyPath : QString());
    const QString definition = QDir(folder).absoluteFilePath(u"MURTA.xml"_s);
    if (command) {
        QStringList arguments = command->arguments;
        arguments.append(definition);
        // A detached process runs on after this program closes. One that cannot be started falls
        // through to the same message as a tool that was not found.
        if (QProcess::startDetached(command->program, arguments))
            return;
    }
    app.MessageService->MsgBox(core::outsideToolMissingText(designer), 48, core::programTitle());
}

// Saves and closes the form, returning true only when both were done. The checks run from the
// cheapest up, and each refusal leaves the form open with its inputs untouched.
bool mp_e_obr::Pohrani()
{
    if (!common::sy_util::CheckWriteRight(TemplateModule, QString()))
        return false;
    auto *type = control<QComboBox>(u"cbox_dobr_tip"_s);
    if (type->currentIndex() < 0) {
        showProblem({u"cbox_dobr_tip"_s,
                     u"Tip obrasca nije dobro upisan. Molimo Vas pokušajte ponovo!"_s, 48});
        return false;
    }
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    core::SyLibClsDataBase *images = pictureDatabase();
    // `m_row` is missing when the template was not loaded or its read failed; there is then
    // nothing to save against.
    if (!db || !images || !m_row)
        return false;
    const PrintTemplate t = templateOfInputs();
    // Stays empty when there is no path, no file under it or an ordinary read error; the template
    // is then saved without new picture bytes.
    std::optional<TemplatePicture> picture;
    if (!t.picturePath.isEmpty() && QFile::exists(t.picturePath)) {
        const core::Result<QByteArray> bytes = readPictureFile(t.picturePath);
        // A refused file stops the whole save, unlike an ordinary read error, so the user learns
        // of it before anything is written.
        if (!bytes && bytes.failure().number == core::RefusedFileNumber) {
            report(core::Status(bytes.failure()), u"Pohrani"_s);
            return false;
        }
        if (bytes)
            picture = TemplatePicture{t.picturePath, bytes.value()};
    }
    // `m_row` is the row as last read and the save compares with it, which is why
    // `cmdb_header_all` reads it again after writing.
    const core::Status saved = saveTemplate(*db, *m_row, t, core::app().user.SessionUserLogin,
                                            *images, picture, QDateTime::currentDateTime());
    if (!report(saved, u"Pohrani"_s))
        return false;
    // Reached only after a successful save, so a failed one keeps the window and the user's work.
    accept();
    return true;
}

} // namespace zorvu::admin
