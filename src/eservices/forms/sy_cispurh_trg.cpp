/*
 * Shows one business premises from table PJED with the application certificate, and sends the data
 * to the fiscalization service on request. loadPremises fills the boxes during construction; from
 * then on the boxes hold the data, and premises() reads them back with the user's edits. send()
 * validates that record, asks for confirmation, copies it into the client, makes the blocking
 * request and reports each step in the log list. m_busy is set for that stretch, and closing the
 * window then means something else: onCancel only clears the mark.
 */
#include "sy_cispurh_trg.h"

#include "sy_cispurh.h"

#include <eservices/engine/fiscalmarks.h>
#include <eservices/engine/sylibfiskalizacija.h>

#include <common/forms/controlprops.h>
#include <common/forms/formbuilder.h>
#include <common/forms/keyedtoolbar.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclsmsg.h>
#include <core/forms/formplacement.h>
#include <core/engine/tabledef.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTime>
#include <QToolBar>
#include <QTreeWidget>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::eservices {

namespace {

// The keys are repeated as text in the constructor, in the button list and in the callback; the
// three places have to agree.
const common::ToolButton PremisesToolButtons[] = {
    {u"tbclose", u"Zatvori", QStyle::SP_DialogCloseButton},
    {u"tbcispurh", u"CIS", QStyle::SP_DriveNetIcon},
    {u"tbhelp", u"Pomoć", QStyle::SP_DialogHelpButton},
};

// Shared by the layout and the toolbar, so that the bar spans the whole form.
constexpr int PremisesWidth = 9360;

// Built once and kept. Boxes with a field name the PJED column they belong to; the editable ones
// without a field get their text one by one in loadPremises. The bottom buttons end at 6960 + 400
// = 7360, and the constructor puts the log list at 7500, below them, so a row added here means
// moving the list as well.
const common::FormLayout &premisesLayout()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{PremisesWidth, 9000, {
        {.kind = K::Label, .name = u"lbl_work"_s, .caption = u"Podaci o poslovnom prostoru:"_s, .left = 240, .top = 1020, .width = 6000, .height = 285},
        {.kind = K::Label, .name = u"lbl_work_oznaka"_s, .caption = u"Oznaka*..........................."_s, .left = 240, .top = 1380, .width = 2520, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_work_oznaka"_s, .left = 2820, .top = 1340, .width = 1500, .height = 315, .listOrder = 1},
        {.kind = K::Label, .name = u"lbl_work_ulica"_s, .caption = u"Ulica............................."_s, .left = 240, .top = 1740, .width = 2520, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_work_ulica"_s, .left = 2820, .top = 1700, .width = 6300, .height = 315, .field = u"PJED_ULI"_s, .listOrder = 2},
        {.kind = K::Label, .name = u"lbl_work_kucnibroj"_s, .caption = u"Kućni broj........................"_s, .left = 240, .top = 2100, .width = 2520, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_work_kucnibroj"_s, .left = 2820, .top = 2060, .width = 900, .height = 315, .field = u"PJED_KBR"_s, .listOrder = 3},
        {.kind = K::Label, .name = u"lbl_work_kucnibrojdodatak"_s, .caption = u"Kućni broj - dodatak.............."_s, .left = 240, .top = 2460, .width = 2520, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_work_kucnibrojdodatak"_s, .left = 2820, .top = 2420, .width = 900, .height = 315, .field = u"PJED_KBRADD"_s, .listOrder = 4},
        {.kind = K::Label, .name = u"lbl_work_brojposte"_s, .caption = u"Broj pošte........................"_s, .left = 240, .top = 2820, .width = 2520, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_work_brojposte"_s, .left = 2820, .top = 2780, .width = 900, .height = 315, .field = u"PJED_PTT"_s, .listOrder = 5},
        {.kind = K::Label, .name = u"lbl_work_naselje"_s, .caption = u"Naselje..........................."_s, .left = 240, .top = 3180, .width = 2520, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_work_naselje"_s, .left = 2820, .top = 3140, .width = 6300, .height = 315, .field = u"PJED_MJE"_s, .listOrder = 6},
        {.kind = K::Label, .name = u"lbl_work_opcina"_s, .caption = u"Općina............................"_s, .left = 240, .top = 3540, .width = 2520, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_work_opcina"_s, .left = 2820, .top = 3500, .width = 6300, .height = 315, .field = u"PJED_OPC"_s, .listOrder = 7},
        {.kind = K::Label, .name = u"lbl_work_radnovrijeme"_s, .caption = u"Radno vrijeme*...................."_s, .left = 240, .top = 3900, .width = 2520, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_work_radnovrijeme"_s, .left = 2820, .top = 3860, .width = 6300, .height = 315, .field = u"PJED_RVR"_s, .listOrder = 8},
        {.kind = K::Label, .name = u"lbl_work_datumpocetkaprimjene"_s, .caption = u"Dat.poč.primjene*................."_s, .left = 240, .top = 4260, .width = 2520, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_work_datumpocetkaprimjene"_s, .left = 2820, .top = 4220, .width = 1500, .height = 315, .listOrder = 9},
        {.kind = K::Label, .name = u"lbl_work_oznakazatvaranja"_s, .caption = u"Oznaka zatvaranja................."_s, .left = 240, .top = 4620, .width = 2520, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_work_oznakazatvaranja"_s, .left = 2820, .top = 4580, .width = 900, .height = 315, .listOrder = 10},
        {.kind = K::Label, .name = u"lbl_work_specnamj"_s, .caption = u"Specifična namjena................"_s, .left = 240, .top = 4980, .width = 2520, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_work_specnamj"_s, .left = 2820, .top = 4940, .width = 2700, .height = 315, .listOrder = 11},
        {.kind = K::Label, .name = u"lbl_cert"_s, .caption = u"Certifikat:"_s, .left = 240, .top = 5460, .width = 6000, .height = 285},
        {.kind = K::Label, .name = u"lbl_cert_subjectname"_s, .caption = u"Nositelj.........................."_s, .left = 240, .top = 5820, .width = 2520, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_cert_subjectname"_s, .left = 2820, .top = 5780, .width = 6300, .height = 315, .readOnly = true},
        {.kind = K::Label, .name = u"lbl_cert_subjectname_oib"_s, .caption = u"OIB..............................."_s, .left = 240, .top = 6180, .width = 2520, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_cert_subjectname_oib"_s, .left = 2820, .top = 6140, .width = 2700, .height = 315, .readOnly = true},
        {.kind = K::Label, .name = u"lbl_cert_validtodate"_s, .caption = u"Vrijedi do........................"_s, .left = 240, .top = 6540, .width = 2520, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_cert_validtodate"_s, .left = 2820, .top = 6500, .width = 1500, .height = 315, .readOnly = true},
        {.kind = K::Label, .name = u"lbl_process"_s, .caption = u"Process"_s, .left = 5640, .top = 6540, .width = 1000, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_process"_s, .left = 6660, .top = 6500, .width = 600, .height = 315, .readOnly = true},
        {.kind = K::Button, .name = u"cmdb_krit_ok"_s, .caption = u"&Potpiši i pošalji"_s, .left = 5400, .top = 6960, .width = 1800, .height = 400, .listOrder = 12},
        {.kind = K::Button, .name = u"cmdb_proc_prekid"_s, .caption = u"&Prekid"_s, .left = 7320, .top = 6960, .width = 1800, .height = 400},
    }};
    // clang-format on
    return layout;
}

// The fields left red when empty: the premises' required ones and the certificate's.
const QStringList &requiredPremisesFields()
{
    // Read once, at the end of loadPremises. Each name must be that of a QLineEdit in the layout
    // above, as it is looked up by this text.
    static const QStringList names{u"tdbt_work_oznaka"_s,       u"tdbt_work_ulica"_s,
                                   u"tdbt_work_radnovrijeme"_s, u"tdbt_work_datumpocetkaprimjene"_s,
                                   u"tdbt_cert_subjectname"_s,  u"tdbt_cert_subjectname_oib"_s,
                                   u"tdbt_cert_validtodate"_s};
    return names;
}

// Null when there are no application services or no company database, so callers test the pointer
// before they use it. The database stays owned by the services and must not be deleted here.
core::SyLibClsDataBase *premisesDatabase()
{
    return core::AppServices::exists() ? core::app().CompanyDatabase.get() : nullptr;
}

} // namespace

// Builds the whole window and fills it before it is shown. The steps depend on each other: the
// layout must exist before controls are looked up, and loadPremises comes last because it needs
// both the boxes and the client.
sy_cispurh_trg::sy_cispurh_trg(const QString &unit, QWidget *parent)
    : WorkForm({.name = u"sy_cispurh_trg"_s,
                .caption = u"Zahtjev za dostavu podataka o poslovnom prostoru..."_s,
                .placement = common::FormPlacement::CenterTop},
               parent)
    , m_unit(unit)
    , m_client(std::make_unique<SyLibFiskalizacija>())
{
    // Replaces the window's flags as a whole. Qt hides a visible widget when its flags change, so
    // this belongs here, before the window is shown.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    QToolBar *bar = common::buildKeyedToolBar(this, u"tbar_tbar"_s, PremisesToolButtons,
                                              {u"tbclose"_s, u"tbcispurh"_s, u"tbhelp"_s},
                                              [this](const QString &key) {
                                                  // The CIS test opens in mode 1 with this window as
                                                  // parent. It is refused while a request runs,
                                                  // because send() processes events before it clears
                                                  // the mark, and a click that waited could otherwise
                                                  // open a modal window in the middle of it.
                                                  if (key == u"tbclose"_s)
                                                      cancel();
                                                  else if (key == u"tbcispurh"_s && !m_busy)
                                                      sy_cispurh::Form_Init(1, this);
                                              });
    common::FormBuilder::place(bar, 0, 0, PremisesWidth, 900);
    buildLayout(premisesLayout());
    // Nothing is saved here: Shift+F2 is no key of this window, which closes only as Esc,
    // Shift+F10, its close buttons and its frame do (and not while the request runs).
    setKeys({{Qt::Key_F2, Qt::ShiftModifier, common::KeyPhase::Release, {}}});
    common::setBackColor(this, QColor(255, 192, 128));
    common::FormBuilder builder(this);
    // Not part of the layout table, because it is a tree widget added by hand. It is kept in m_log
    // for the resizing and the progress lines.
    m_log = builder.add<QTreeWidget>(u"lview_proc"_s, 240, 7500, 8880, 1320);
    m_log->setRootIsDecorated(false);
    m_log->setHeaderLabels({u"Status"_s, u"Vrijeme"_s, u"Opis"_s});
    // The three shares add up to 93 percent, so the columns fit without filling the list.
    // Multiplying first keeps the integer division exact enough: a width of 600 gives 30, 108 and
    // 420, where 5 / 100 on its own would be 0.
    m_log->setColumnWidth(0, m_log->width() * 5 / 100);
    m_log->setColumnWidth(1, m_log->width() * 18 / 100);
    m_log->setColumnWidth(2, m_log->width() * 70 / 100);
    // The list and the interrupt button stay hidden until send() shows them.
    m_log->hide();
    auto *interrupt = control<QPushButton>(u"cmdb_proc_prekid"_s);
    interrupt->hide();
    connect(control<QPushButton>(u"cmdb_krit_ok"_s), &QPushButton::clicked, this,
            &sy_cispurh_trg::send);
    // One connection serves both captions of this button. While the request runs, cancel ends in
    // clearing the busy mark; once send() has finished, the same click closes the window.
    connect(interrupt, &QPushButton::clicked, this, &WorkForm::cancel);
    loadPremises();
}

// The client's type is only complete in this file, and unique_ptr needs that to delete it.
sy_cispurh_trg::~sy_cispurh_trg() = default;

// The unit code given here selects the PJED row that the window loads. The return value is the one
// from openModalForm.
int sy_cispurh_trg::Form_Init(const QString &pvar_jed, QWidget *parent)
{
    const common::FormGate gate{
        .module = u"sy_cispurh_trg"_s,
        .checkAccess = false,
        .ensureTables =
            [] {
                // Reports failure when there is no database, without calling
                // ensureFiscalPremisesTables, which takes a reference and so needs a real one.
                core::SyLibClsDataBase *db = premisesDatabase();
                return db && ensureFiscalPremisesTables(*db);
            },
    };
    return common::openModalForm<sy_cispurh_trg>(gate, pvar_jed, parent);
}

// Works in a fixed order: the record, the texts set by hand, the cut to width, the certificate and
// then the red marks, which judge what the earlier steps left in the boxes.
void sy_cispurh_trg::loadPremises()
{
    core::Recordset rs;
    core::SyLibClsDataBase *db = premisesDatabase();
    // The chain stops at the first step that fails, so the recordset is only asked for rows after
    // it has opened. With no database or no row, the premises boxes stay empty and the required
    // ones turn red below.
    const bool found =
        db &&
        rs.open(*db, u"SELECT * FROM PJED WHERE PJED_SIF = ?"_s, {core::boundKey(m_unit, 4)}) &&
        rs.recordCount() > 0 && rs.moveFirst();
    if (found) {
        loadRecord(rs);
        // Lives to the end of this block, so it covers the texts set by hand and the cutting loop
        // as well. A new setText for the premises belongs inside the block.
        ProgramFill fill(this);
        // The code comes from a lookup by unit, not from a column of the row just read, and it is
        // asked with the blanks around the unit removed.
        control<QLineEdit>(u"tdbt_work_oznaka"_s)
            ->setText(sy_util::GetFiscalPremisesCode(db, m_unit.trimmed()));
        // A missing date gives an invalid QDate, whose text is empty; the box then counts as
        // unfilled and is marked red.
        control<QLineEdit>(u"tdbt_work_datumpocetkaprimjene"_s)
            ->setText(rs.value(u"PJED_RVRDPP"_s).toDate().toString(u"dd.MM.yyyy"_s));
        // Only the value 1 gives the mark. A null column converts to 0 and leaves the box empty,
        // like any other number.
        control<QLineEdit>(u"tdbt_work_oznakazatvaranja"_s)
            ->setText(rs.value(u"PJED_AKT"_s).toInt() == 1 ? u"Z"_s : QString());
        // app() needs no test here: a row was found, so there was a database, and
        // premisesDatabase() only returns one when the services exist.
        const int distributor = core::app().DistributorKind;
        control<QLineEdit>(u"tdbt_work_specnamj"_s)
            ->setText(premisesSpecialPurpose(distributor, core::app().options.OptFisSpecNamjOib));
        // Each text cut to what the service takes.
        for (QLineEdit *input : findChildren<QLineEdit *>()) {
            // Zero or less means no limit, and the text is left whole. With a width of 4, "12345"
            // becomes "1234", while "123" stays as it is. The loop visits every line edit, but the
            // certificate boxes are filled after it and so are not cut.
            const int width = premisesTextWidth(input->objectName());
            if (width > 0)
                input->setText(input->text().left(width));
        }
    }
    {
        // Outside the branch above, so the certificate is shown even when the premises were not
        // found.
        ProgramFill fill(this);
        const QString holder = m_client->Fiskalizacija_Cert_Apl_SubjectName;
        control<QLineEdit>(u"tdbt_cert_subjectname"_s)->setText(holder);
        // The holder decides for all three boxes: without one, the OIB and the date are left empty
        // too, whatever the client holds, and all three are marked red.
        control<QLineEdit>(u"tdbt_cert_subjectname_oib"_s)
            ->setText(holder.isEmpty() ? QString()
                                       : m_client->Fiskalizacija_Cert_Apl_SubjectName_Oib);
        const QDateTime validTo = m_client->Fiskalizacija_Cert_Apl_ValidToDate;
        control<QLineEdit>(u"tdbt_cert_validtodate"_s)
            ->setText(holder.isEmpty() || !validTo.isValid()
                          ? QString()
                          : validTo.date().toString(u"dd.MM.yyyy"_s));
    }
    // Must follow both blocks that fill the boxes, since it looks at the finished texts. The
    // colour is only a hint on loading; send() checks the texts themselves and does not look at
    // it.
    for (const QString &name : requiredPremisesFields()) {
        auto *input = control<QLineEdit>(name);
        if (input->text().isEmpty())
            common::setBackColor(input, QColor(255, 0, 0));
    }
}

// Takes the texts as they stand in the boxes at the time of the call, so the user's changes are
// included and nothing is read from the database again.
PremisesRecord sy_cispurh_trg::premises() const
{
    const auto text = [this](const char16_t *name) {
        return control<QLineEdit>(QString::fromUtf16(name))->text();
    };
    // Filled by position, so the order must be that of the members of PremisesRecord. The values
    // are all strings, and the compiler would accept two of them swapped.
    return {text(u"tdbt_work_oznaka"),
            text(u"tdbt_work_ulica"),
            text(u"tdbt_work_kucnibroj"),
            text(u"tdbt_work_kucnibrojdodatak"),
            text(u"tdbt_work_brojposte"),
            text(u"tdbt_work_naselje"),
            text(u"tdbt_work_opcina"),
            text(u"tdbt_work_radnovrijeme"),
            text(u"tdbt_work_datumpocetkaprimjene"),
            text(u"tdbt_work_oznakazatvaranja"),
            text(u"tdbt_work_specnamj")};
}

// Runs on each activation, not only the first. After a send the button stays disabled, so the test
// keeps the focus where send() put it.
void sy_cispurh_trg::onActivate()
{
    activateWindow();
    auto *sendButton = control<QPushButton>(u"cmdb_krit_ok"_s);
    if (sendButton->isEnabled())
        sendButton->setFocus();
}

void sy_cispurh_trg::onCancel()
{
    // While the request runs, closing only clears the busy mark.
    if (m_busy) {
        // Does not stop the request: send() never reads the mark while it works. The window stays
        // open, and a later close finds the mark cleared and goes on to reject().
        m_busy = false;
        return;
    }
    reject();
}

// Stretches the log list to the bottom of the window, less a margin, and leaves its width alone.
// With a height of 600, a margin of 8 and the list at 500, the bottom is 592 and the list becomes
// 92 high.
void sy_cispurh_trg::layOutFrames()
{
    const int bottom = height() - core::scaledTwips(this, 120);
    // In a window too low for the list the height would be zero or negative, so the old size is
    // kept.
    if (bottom > m_log->y())
        m_log->resize(m_log->width(), bottom - m_log->y());
}

// Adds one line at the end of the log. An image of 2 marks an error; other numbers get the tick.
// The list owns the item, so it is not deleted here and goes with the next clear().
void sy_cispurh_trg::AddProgressLine(const QString &text, int image)
{
    // Milliseconds are included, which tells apart steps within the same second, as in
    // [09:05:07:042].
    const QString time = u'[' + QTime::currentTime().toString(u"hh:mm:ss:zzz"_s) + u']';
    auto *item = new QTreeWidgetItem(m_log, {QString(), time, text});
    item->setIcon(0, style()->standardIcon(image == 2 ? QStyle::SP_MessageBoxCritical
                                                      : QStyle::SP_DialogApplyButton));
    // Keeps the number with the line, because the icon alone does not say which one it was made
    // from.
    item->setData(0, Qt::UserRole, image);
    m_log->scrollToItem(item);
    // Paints at once instead of waiting for the event loop, which does not run while send() is
    // blocked in the request; without it the line would appear only afterwards.
    m_log->repaint();
}

// Until the question is answered nothing in the window has changed, so each early return can
// simply leave. After that there is no return before the end, where the mark and the cursor are
// put back.
void sy_cispurh_trg::send()
{
    if (m_busy)
        return;
    // Read once and used for the check, the request and the log row, so all three see the same
    // texts even though events are processed in between.
    const PremisesRecord record = premises();
    // The client may hold no certificate; its subject then goes into the check as an empty string.
    const QString loadedSubject =
        m_client->Fiskalizacija_Cert_Apl_Certificate
            ? m_client->Fiskalizacija_Cert_Apl_Certificate->subjectCommonName()
            : QString();
    // A Validation that converts to true holds a problem, so the body runs only when something is
    // wrong.
    if (const core::Validation problem =
            validatePremisesRequest(record, m_client->Fiskalizacija_Cert_Apl_Subject, loadedSubject,
                                    control<QLineEdit>(u"tdbt_cert_subjectname_oib"_s)->text())) {
        showProblem(*problem);
        return;
    }
    if (core::app().MessageService->MsgBox(u"Jeste li sigurni da želite poslati zahtjev za "
                                           u"dostavu podataka o poslovnom prostoru?"_s,
                                           68, core::programTitle()) != 6)
        return;
    // Lets the closed question disappear from the screen before the thread blocks. User input
    // waits, as the busy mark is not set yet and a second click could start another send.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto *sendButton = control<QPushButton>(u"cmdb_krit_ok"_s);
    auto *interrupt = control<QPushButton>(u"cmdb_proc_prekid"_s);
    // Not enabled again in this class, after a failure either, so one window makes one attempt.
    sendButton->setEnabled(false);
    // Set before the progress lines and the request, and cleared only after the events at the end,
    // so that onCancel can tell a waiting close from a new one.
    m_busy = true;
    // The box is read-only, so keys pressed while it has the focus do not change the premises'
    // data.
    control<QLineEdit>(u"tdbt_process"_s)->setFocus();
    m_log->show();
    m_log->clear();
    interrupt->show();
    interrupt->setEnabled(true);
    interrupt->setText(u"&Prekid"_s);
    AddProgressLine(u"Početak."_s, 1);
    AddProgressLine(u"Priprema podataka o poslovnom prostoru..."_s, 1);
    // The request takes no arguments and works from the client's properties, so the record has to
    // be copied into them first.
    setPremisesProperties(*m_client, record);
    AddProgressLine(u"Slanje xml zahtjeva o poslovnom prostoru..."_s, 1);
    const bool answered = m_client->Fiskalizacija_Cis_PoslovniProstorZahtjev();
    // Taken when the request has returned, so the logged time includes the wait for the answer.
    const QDateTime sentAt = QDateTime::currentDateTime();
    // The return value alone does not decide; the client's state after the request is judged with
    // it.
    if (premisesSendSucceeded(*m_client, answered)) {
        AddProgressLine(u"Slanje xml zahtjeva uspješno završeno."_s, 1);
        AddProgressLine(u"Kraj."_s, 1);
        // Only a successful send is logged, and without a database the row is skipped while the
        // send still counts as done.
        if (core::SyLibClsDataBase *db = premisesDatabase())
            (void)writePremisesLog(*db, m_unit, record, sentAt); // a lost log row stays quiet
    } else {
        // May be empty, in which case the line keeps its fixed text without a trailing blank.
        const QString message = premisesSendMessage(*m_client);
        AddProgressLine(u"Greška - Slanje xml zahtjeva nije uspjelo."_s +
                            (message.isEmpty() ? QString() : u' ' + message),
                        2);
    }
    // A close, Esc or Shift+F10 pressed while the request ran has waited for it: taken now,
    // with the busy mark still set, it only clears the mark, and the window stays with the
    // outcome of the send.
    QApplication::processEvents();
    // From here on closing really closes, also through the button renamed below.
    m_busy = false;
    QApplication::restoreOverrideCursor();
    interrupt->setText(u"&Zatvori"_s);
    interrupt->setFocus();
}

} // namespace zorvu::eservices
