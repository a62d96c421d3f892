/*
 * Shows a mail form filled from the caller's arguments, lets the user change it and hands the
 * finished message to SendMail. Email_Send packs its parameters into Arguments, runs the form
 * modally and returns the result kept in m_sendResult. The constructor only builds and connects
 * the controls; the fields are filled on the first activation, which can also send and close
 * without the user. The body joins a fixed lead text with a text part, and a new text code swaps
 * that part. While a mail is being sent, status rows arrive through a callback and are painted at
 * once.
 */
#include "sy_email_send.h"

#include "codepicker.h"
#include "formbuilder.h"
#include "formlayout.h"
#include "rk_e_rtxt.h"

#include <common/engine/mailform.h>
#include <common/engine/mailsender.h>
#include <common/engine/shellexec.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/recordset.h>
#include <core/forms/formplacement.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::common {

namespace {

constexpr int FormWidth = 11355;
constexpr int FormHeight = 8610;
// Fields start at 120 and end at 120 + 9105 = 9225. The button beside the body ends there too, at
// 8955 + 270.
constexpr int FieldLeft = 120;
constexpr int FieldWidth = 9105;
constexpr int RowButton = 270;
// The steps between rows are uneven (315, 300, 300), so the tops are listed and not computed. Row
// n uses index n - 1.
const int AttachmentTops[4] = {3195, 3510, 3810, 4110};

// Rows count from 1: the stem "tdbt_attfile_name" and row 2 give "tdbt_attfile_name2". Both the
// layout and the later lookups build their names here, so they agree.
QString rowName(const QString &stem, int row)
{
    return stem + QString::number(row);
}

// The table is built on the first call and then shared by each later form, so it must stay free of
// anything that belongs to one message.
const FormLayout &mailLayout()
{
    using K = LayoutKind;
    static const FormLayout layout = [] {
        // One control a line, as the layout table reads best.
        // clang-format off
        FormLayout l{FormWidth, FormHeight, {
            {.kind = K::Label, .name = u"label_sender"_s, .caption = u"Pošiljatelj:"_s, .left = 120, .top = 120, .width = 9105, .height = 255},
            {.kind = K::TextBox, .name = u"tdbt_sender_name"_s, .left = 120, .top = 420, .width = 9105, .height = 285},
            {.kind = K::TextBox, .name = u"tdbt_sender_email"_s, .left = 120, .top = 720, .width = 9105, .height = 285},
            {.kind = K::Label, .name = u"label_recipient"_s, .caption = u"Primatelj:"_s, .left = 120, .top = 1140, .width = 9105, .height = 255},
            {.kind = K::TextBox, .name = u"tdbt_recipient_name"_s, .left = 120, .top = 1440, .width = 9105, .height = 285},
            {.kind = K::TextBox, .name = u"tdbt_recipient_email"_s, .left = 120, .top = 1740, .width = 9105, .height = 285},
            {.kind = K::Label, .name = u"label_subject"_s, .caption = u"Naslov:"_s, .left = 120, .top = 2160, .width = 9105, .height = 255},
            {.kind = K::TextBox, .name = u"tdbt_subject_text"_s, .left = 120, .top = 2460, .width = 9105, .height = 285},
            {.kind = K::Label, .name = u"label_attfile"_s, .caption = u"Priložene datoteke u PDF formatu:"_s, .left = 120, .top = 2895, .width = 9105, .height = 255},
            {.kind = K::CheckBox, .name = u"chkb_disposition_notification_to"_s, .caption = u"Zatraži potvrdu od primatelja da je ova poruka pročitana - za klijentske aplikacije koje podržavaju ovo mogućnost"_s, .left = 120, .top = 4530, .width = 9105, .height = 285},
            {.kind = K::CheckBox, .name = u"chkb_sendmailtosender"_s, .caption = u"Pošalji kopiju poruke pošiljatelju"_s, .left = 120, .top = 4935, .width = 9105, .height = 285},
            {.kind = K::Label, .name = u"label_textbody"_s, .caption = u"Tekst poruke:"_s, .left = 120, .top = 5400, .width = 9105, .height = 255},
            {.kind = K::TextBox, .name = u"tdbt_textbody_textid"_s, .left = 120, .top = 5695, .width = 1830, .height = 285},
            {.kind = K::Button, .name = u"cmdb_rtxt"_s, .caption = u"..."_s, .left = 8955, .top = 6040, .width = 270, .height = 1395},
            {.kind = K::Button, .name = u"cmdb_krit_send"_s, .caption = u"&Pošalji"_s, .left = 9515, .top = 120, .width = 1600, .height = 800},
            {.kind = K::Button, .name = u"cmdb_krit_odustani"_s, .caption = u"&Odustani"_s, .left = 9515, .top = 1020, .width = 1600, .height = 800},
        }};
        // clang-format on
        // Each row's buttons lie over the right end of its field: browse, view, delete.
        const std::pair<QString, QString> buttons[] = {{u"cmdb_attfile_browse"_s, u".."_s},
                                                       {u"cmdb_attfile_view"_s, u"P"_s},
                                                       {u"cmdb_attfile_delete"_s, u"X"_s}};
        // The field is listed ahead of its buttons because Qt stacks later siblings above earlier
        // ones, and the buttons have to lie on top of the field.
        for (int row = 1; row <= 4; ++row) {
            const int top = AttachmentTops[row - 1];
            l.controls.push_back({.kind = K::TextBox,
                                  .name = rowName(u"tdbt_attfile_name"_s, row),
                                  .left = FieldLeft,
                                  .top = top,
                                  .width = FieldWidth,
                                  .height = 285});
            // The three buttons fill the last 810 units of the field: 120 + 9105 - 810 = 8415 for
            // browse, then 8685 for view and 8955 for delete, which ends at 9225.
            int left = FieldLeft + FieldWidth - 3 * RowButton;
            for (const auto &[stem, caption] : buttons) {
                l.controls.push_back({.kind = K::Button,
                                      .name = rowName(stem, row),
                                      .caption = caption,
                                      .left = left,
                                      .top = top,
                                      .width = RowButton,
                                      .height = RowButton});
                left += RowButton;
            }
        }
        return l;
    }();
    return layout;
}

// Only picture 2 gives the error icon; any other number gives the tick.
QIcon statusPicture(const QWidget *widget, int picture)
{
    return widget->style()->standardIcon(picture == 2 ? QStyle::SP_MessageBoxCritical
                                                      : QStyle::SP_DialogApplyButton);
}

// Restores the pointer however the send ends.
class WaitPointer
{
public:
    // Qt keeps override cursors on a stack, so this push needs exactly one matching restore.
    WaitPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitPointer() { QApplication::restoreOverrideCursor(); }
    // A copy would restore a second time on destruction and could take away an override cursor set
    // by other code.
    WaitPointer(const WaitPointer &) = delete;
    WaitPointer &operator=(const WaitPointer &) = delete;
};

} // namespace

// Copies the arguments and builds the window, but leaves the fields empty until onActivate. The
// caller's text code starts out as the current one, so showing it later does not replace the
// caller's text.
sy_email_send::sy_email_send(const Arguments &arguments, QWidget *parent)
    : WorkForm({.name = u"sy_email_send"_s,
                .caption = u"Slanje e-mail poruke"_s,
                .placement = FormPlacement::CenterTop},
               parent)
    , m_args(arguments)
    , m_currentTextCode(arguments.textId)
    , m_textPart(arguments.textPart)
{
    // Creates the controls that the lookups below fetch by name, so it has to run before them.
    buildLayout(mailLayout());
    // The form has no OK and Cancel keys: only Esc and the close box close it.
    setKeys({{Qt::Key_F2, Qt::ShiftModifier, KeyPhase::Release, {}},
             {Qt::Key_F10, Qt::ShiftModifier, KeyPhase::Release, {}}});
    // The rich text body and the status list are added by hand beside the layout table. The body
    // ends at 6040 + 1395 = 7435, and the list starts at 7525.
    FormBuilder builder(this);
    m_body = builder.add<QTextEdit>(u"rtxt_textbody_text"_s, 120, 6040, 8835, 1395);
    m_body->setAcceptRichText(true);
    m_status = builder.add<QTreeWidget>(u"lview_proc"_s, 120, 7525, 9105, 960);
    m_status->setRootIsDecorated(false);
    m_status->setHeaderLabels({u"Status"_s, u"Vrijeme"_s, u"Opis"_s});
    // The width is multiplied before it is divided, since 5 / 100 alone would be 0 in whole
    // numbers. The three shares add up to 93 percent of the list.
    m_status->setColumnWidth(0, m_status->width() * 5 / 100);
    m_status->setColumnWidth(1, m_status->width() * 18 / 100);
    m_status->setColumnWidth(2, m_status->width() * 70 / 100);
    // Stays hidden until the first send shows it.
    m_status->hide();

    for (int row = 1; row <= 4; ++row) {
        control<QPushButton>(rowName(u"cmdb_attfile_browse"_s, row))
            ->setToolTip(u"Pronađi PDF datoteku"_s);
        // Row 1 may hold a file of another kind, as attachmentView allows, so its hint does not
        // speak of PDF.
        control<QPushButton>(rowName(u"cmdb_attfile_view"_s, row))
            ->setToolTip(row == 1 ? u"Prikaži datoteku"_s : u"Prikaži PDF datoteku"_s);
        control<QPushButton>(rowName(u"cmdb_attfile_delete"_s, row))
            ->setToolTip(u"Obriši datoteku iz priloga"_s);
        // The row is captured by value, so each button keeps its own number after the loop has
        // moved on.
        connect(control<QPushButton>(rowName(u"cmdb_attfile_browse"_s, row)), &QPushButton::clicked,
                this, [this, row] { attachmentBrowse(row); });
        connect(control<QPushButton>(rowName(u"cmdb_attfile_view"_s, row)), &QPushButton::clicked,
                this, [this, row] { attachmentView(row); });
        connect(control<QPushButton>(rowName(u"cmdb_attfile_delete"_s, row)), &QPushButton::clicked,
                this, [this, row] { attachmentDelete(row); });
    }
    connect(control<QPushButton>(u"cmdb_krit_send"_s), &QPushButton::clicked, this,
            &sy_email_send::cmdb_krit_send_Click);
    connect(control<QPushButton>(u"cmdb_krit_odustani"_s), &QPushButton::clicked, this,
            &sy_email_send::cmdb_krit_odustani_Click);
    connect(control<QPushButton>(u"cmdb_rtxt"_s), &QPushButton::clicked, this,
            [this] { rk_e_rtxt::Isprava_Rtxt_Edit(m_body, QString(), 0, this); });

    auto *code = control<QLineEdit>(u"tdbt_textbody_textid"_s);
    connect(code, &QLineEdit::textChanged, this, &sy_email_send::textCodeChanged);
    // Enter opens the list of texts only in an empty field; a typed code has already been looked
    // up through textChanged.
    connect(code, &QLineEdit::returnPressed, this, [this, code] {
        if (code->text().isEmpty())
            textCodePicker();
    });
    // When the focus leaves the code field, its text becomes the current code, and textCodeChanged
    // then ignores a return to that same code. Passing this as the context ends the connection
    // together with the form, although qApp lives on.
    connect(qApp, &QApplication::focusChanged, this, [this, code](QWidget *old, QWidget *) {
        if (old == code)
            m_currentTextCode = code->text();
    });

    // Tab goes from top to bottom, each attachment field followed by its three buttons.
    QStringList order{u"tdbt_sender_name"_s, u"tdbt_sender_email"_s, u"tdbt_recipient_name"_s,
                      u"tdbt_recipient_email"_s, u"tdbt_subject_text"_s};
    for (int row = 1; row <= 4; ++row)
        order << rowName(u"tdbt_attfile_name"_s, row) << rowName(u"cmdb_attfile_browse"_s, row)
              << rowName(u"cmdb_attfile_view"_s, row) << rowName(u"cmdb_attfile_delete"_s, row);
    order << u"chkb_disposition_notification_to"_s << u"chkb_sendmailtosender"_s
          << u"tdbt_textbody_textid"_s << u"rtxt_textbody_text"_s << u"cmdb_rtxt"_s
          << u"cmdb_krit_send"_s << u"cmdb_krit_odustani"_s;
    // Each call places one control right after its predecessor, so the pairs must run from front
    // to back to form a single chain: 28 names give 27 calls.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(control(order[i - 1]), control(order[i]));

    // Fits the height to the main window less 120 twips. The test above 120 keeps the result
    // positive, and without the application services the design height stays.
    if (core::AppServices::exists() && core::app().MainWindowHeight > 120)
        resize(width(), core::scaledTwips(this, core::app().MainWindowHeight - 120));
}

// Carries three attachments, though the form has four rows; the last row is left to the user. Any
// nonzero value ticks the receipt and copy boxes, whereas automatic sending needs exactly -1.
bool sy_email_send::Email_Send(const QString &pvar_recipiend_name,
                               const QString &pvar_recipiend_email,
                               const QString &pvar_subject_text, const QString &pvar_attfile_name1,
                               const QString &pvar_attfile_name2, const QString &pvar_attfile_name3,
                               int pvar_disposition_notification_to, int pvar_sendmailtosender,
                               const QString &pvar_textbody_textid,
                               const QString &pvar_textbody_text,
                               const QString &pvar_textbody_deftext, int pvar_auto, QWidget *parent)
{
    Arguments arguments;
    arguments.recipientName = pvar_recipiend_name;
    arguments.recipientEmail = pvar_recipiend_email;
    arguments.subject = pvar_subject_text;
    arguments.attachments[0] = pvar_attfile_name1;
    arguments.attachments[1] = pvar_attfile_name2;
    arguments.attachments[2] = pvar_attfile_name3;
    arguments.readReceipt = pvar_disposition_notification_to;
    arguments.copyToSender = pvar_sendmailtosender;
    arguments.textId = pvar_textbody_textid;
    arguments.textPart = pvar_textbody_text;
    arguments.leadText = pvar_textbody_deftext;
    arguments.autoSend = pvar_auto;
    // Remains false if the entry ends before the form has returned.
    bool result = false;
    runFormEntry(u"sy_email_send"_s, u"Email_Send"_s, [&] {
        // The form lives only inside this block, so its result has to be copied out before the
        // block ends.
        sy_email_send form(arguments, parent);
        form.exec();
        result = form.sendResult();
    });
    return result;
}

// Activation comes again whenever the window regains focus, for example after a file dialog. The
// flag limits the filling to the first time, since a second one would overwrite what the user has
// typed.
void sy_email_send::onActivate()
{
    if (m_activated)
        return;
    // Set ahead of the filling, so a further activation during it returns at once.
    m_activated = true;
    core::sy_util::CenterFormTop(this);
    FillForm();
    focusControl(m_body);
    // Only -1 starts the automatic send; 1 does not. The form closes afterwards whatever the send
    // gave, also when the addresses were refused and a problem was shown.
    if (m_args.autoSend == -1) {
        // After the show has finished, so the closing ends the form's own event loop.
        QTimer::singleShot(0, this, [this] {
            cmdb_krit_send_Click();
            cmdb_krit_odustani_Click();
        });
    }
}

void sy_email_send::FillForm()
{
    ProgramFill fill(this);
    // Without the application services the sender fields come from default-constructed options.
    const core::WorkstationOptions options =
        core::AppServices::exists() ? core::app().options : core::WorkstationOptions();
    control<QLineEdit>(u"tdbt_sender_name"_s)->setText(options.OptEmailUserName);
    control<QLineEdit>(u"tdbt_sender_email"_s)->setText(options.OptEmailUserEmail);
    control<QLineEdit>(u"tdbt_recipient_name"_s)->setText(m_args.recipientName);
    control<QLineEdit>(u"tdbt_recipient_email"_s)->setText(m_args.recipientEmail);
    control<QLineEdit>(u"tdbt_subject_text"_s)->setText(m_args.subject);
    // Arguments supplies rows 1 to 3; the check on the row keeps the index within them and leaves
    // row 4 blank.
    for (int row = 1; row <= 4; ++row)
        control<QLineEdit>(rowName(u"tdbt_attfile_name"_s, row))
            ->setText(row <= 3 ? m_args.attachments[row - 1] : QString());
    control<QCheckBox>(u"chkb_disposition_notification_to"_s)->setChecked(m_args.readReceipt != 0);
    control<QCheckBox>(u"chkb_sendmailtosender"_s)->setChecked(m_args.copyToSender != 0);
    rebuildBody();
    // This code equals m_currentTextCode from the constructor, so a textChanged raised here
    // returns early and the body built above keeps the caller's text.
    control<QLineEdit>(u"tdbt_textbody_textid"_s)->setText(m_args.textId);
}

// Replaces the whole body, including anything typed into it, with the unchanged lead text and the
// current text part.
void sy_email_send::rebuildBody()
{
    m_body->setPlainText(mailBody(m_args.leadText, m_textPart));
}

// Runs at each change of the field, not just at its end: typing "12" looks up "1" first and then
// "12". A code that is not found leaves the body alone.
void sy_email_send::textCodeChanged(const QString &text)
{
    if (!core::AppServices::exists() || !core::app().CompanyDatabase)
        return;
    const std::optional<QString> found = standardText(*core::app().CompanyDatabase, text);
    // An empty optional means no text was found. A found text that is itself empty still passes
    // and replaces the old part.
    if (!found || text == m_currentTextCode)
        return;
    m_textPart = *found;
    rebuildBody();
}

void sy_email_send::textCodePicker()
{
    if (!core::AppServices::exists() || !core::app().CompanyDatabase)
        return;
    auto *code = control<QLineEdit>(u"tdbt_textbody_textid"_s);
    core::Recordset rs;
    if (!rs.open(*core::app().CompanyDatabase, u"SELECT * FROM DTXT ORDER BY DTXT_SIF"_s))
        return;
    // The lower left corner of the code field in screen coordinates, turned into twips below for
    // the list's position.
    const QPoint corner = code->mapToGlobal(QPoint(0, code->height()));
    focusControl(code);
    // The pair ties the code field to the DTXT_SIF column. A new code set in the field raises
    // textChanged, which brings the body up to date.
    LookUpCode(u"DTXT"_s, rs, this, {{u"tdbt_textbody_textid"_s, u"DTXT_SIF"_s}}, true,
               core::pixelsToTwips(corner.x()), core::pixelsToTwips(corner.y()));
}

void sy_email_send::attachmentBrowse(int row)
{
    QFileDialog dialog(this);
    dialog.setObjectName(u"cdlg_attfile_browse"_s);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // AnyFile also accepts a typed name that does not exist, which is why the result is tested
    // with isFile below. That test turns away folders as well.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(u"Adobe PDF Files (*.pdf)"_s);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString name = dialog.selectedFiles().constFirst();
    if (name.isEmpty())
        return;
    if (QFileInfo(name).isFile()) {
        control<QLineEdit>(rowName(u"tdbt_attfile_name"_s, row))->setText(name);
        return;
    }
    // The value 64 is the information icon with a plain OK, and the file name serves as the window
    // title.
    if (core::AppServices::exists() && core::app().MessageService)
        core::app().MessageService->MsgBox(u"Oprostite, ne mogu naći datoteku."_s, 64, name);
}

void sy_email_send::attachmentView(int row)
{
    // Only row 1 looks at the ending, ignoring case: "a.pdf" goes to the PDF viewer and "a.xml" to
    // the desktop's opener. Rows 2 to 4 go to the viewer whatever they hold.
    const QString path = control<QLineEdit>(rowName(u"tdbt_attfile_name"_s, row))->text();
    // An attachment is only ever shown, never started: it goes to the desktop's opener or
    // to the configured viewer as an argument, even when it carries the executable bit.
    if (row == 1 && path.right(3).toUpper() != "PDF"_L1)
        (void)sy_util::OpenWithDesktop(path);
    else
        (void)sy_util::OpenPdfInViewer(path);
}

// Takes the file off the message only; the file on disk is untouched.
void sy_email_send::attachmentDelete(int row)
{
    control<QLineEdit>(rowName(u"tdbt_attfile_name"_s, row))->clear();
}

// The new item belongs to the tree through its constructor, so a later clear() deletes it.
void sy_email_send::addStatusRow(const QString &time, const QString &text, int picture)
{
    auto *item = new QTreeWidgetItem(m_status, {QString(), time, text});
    item->setIcon(0, statusPicture(this, picture));
    // The number is stored beside the icon because it cannot be read back from a QIcon.
    item->setData(0, Qt::UserRole, picture);
    m_status->scrollToItem(item);
    // Paints immediately, as a mere update() would wait for the event loop while SendMail occupies
    // this thread.
    m_status->repaint();
}

// Checks the parties, gathers the message from the fields, locks the buttons, sends, and then sets
// the buttons for the finished state. A problem found by the check ends the method before
// m_sendResult is touched.
void sy_email_send::cmdb_krit_send_Click()
{
    const auto text = [this](const QString &name) { return control<QLineEdit>(name)->text(); };
    if (const core::Validation problem =
            checkMailParties(text(u"tdbt_sender_name"_s), text(u"tdbt_sender_email"_s),
                             text(u"tdbt_recipient_name"_s), text(u"tdbt_recipient_email"_s))) {
        showProblem(*problem);
        return;
    }
    MailMessage message;
    message.senderAddress = text(u"tdbt_sender_email"_s);
    message.recipientAddress = text(u"tdbt_recipient_email"_s);
    message.subject = text(u"tdbt_subject_text"_s);
    // The message takes plain text, so formatting applied in the editor is not sent.
    message.body = m_body->toPlainText();
    // Adds all four rows in order, with blank ones as empty strings, so the list has four entries
    // in each message.
    for (int row = 1; row <= 4; ++row)
        message.attachments << text(rowName(u"tdbt_attfile_name"_s, row));
    message.readReceipt = control<QCheckBox>(u"chkb_disposition_notification_to"_s)->isChecked();
    message.copyToSender = control<QCheckBox>(u"chkb_sendmailtosender"_s)->isChecked();

    auto *send = control<QPushButton>(u"cmdb_krit_send"_s);
    auto *close = control<QPushButton>(u"cmdb_krit_odustani"_s);
    // Applies one set of button states, so the states during and after sending are set in the same
    // way.
    const auto apply = [&](const MailButtons &buttons) {
        send->setEnabled(buttons.sendEnabled);
        close->setEnabled(buttons.closeEnabled);
        close->setText(buttons.closeCaption);
    };
    QCoreApplication::processEvents();
    apply(mailButtonsWhileSending());
    m_status->show();
    // Removes the rows of an earlier attempt, so the list describes this send alone.
    m_status->clear();
    {
        // The block ends the wait pointer before the buttons change to their finished state.
        WaitPointer wait;
        const MailSettings settings = mailSettingsFromOptions(
            core::AppServices::exists() ? core::app().options : core::WorkstationOptions());
        // SendMail returns only when it is done, so the callback may use this form freely. Each
        // send overwrites the earlier result.
        m_sendResult = SendMail(message, settings, [this](const MailStatusRow &row) {
            addStatusRow(row.time, row.text, row.picture);
        });
    }
    apply(mailButtonsAfterSending());
    close->setFocus();
}

// Ends exec() with the rejected code even after a successful send; Email_Send reads sendResult()
// and not the dialog code.
void sy_email_send::cmdb_krit_odustani_Click()
{
    reject();
}

void sy_email_send::resizeEvent(QResizeEvent *event)
{
    WorkForm::resizeEvent(event);
    layOut();
}

// Stretches the left column with the window and keeps the buttons at the right edge. The design
// positions serve only as a start, since each resize recomputes them.
void sy_email_send::layOut()
{
    auto *send = control<QPushButton>(u"cmdb_krit_send"_s);
    auto *close = control<QPushButton>(u"cmdb_krit_odustani"_s);
    // A resize can arrive before the controls exist, and then there is nothing to place.
    if (!send || !close || !m_status)
        return;
    const int gap = core::scaledTwips(this, 240);
    // Width left for the fields beside the button column. At the design width, in twips, that is
    // 11355 - 480 - 1600 - 240 = 9035, and the send button lands at 11355 - 1600 - 240 = 9515, its
    // place in the table.
    const int w = width() - core::scaledTwips(this, 480) - send->width() - gap;
    if (w <= 0)
        return;
    // The list reaches down to one gap above the bottom edge; qMax keeps its height from going
    // negative in a low window.
    m_status->resize(w, qMax(0, height() - m_status->y() - gap));
    send->move(width() - send->width() - gap, send->y());
    close->move(width() - close->width() - gap, close->y());
    // Only controls that span the column are listed. The text code field is absent and keeps its
    // own short width.
    for (const QString &name :
         {u"label_sender"_s, u"tdbt_sender_name"_s, u"tdbt_sender_email"_s, u"label_recipient"_s,
          u"tdbt_recipient_name"_s, u"tdbt_recipient_email"_s, u"label_subject"_s,
          u"tdbt_subject_text"_s, u"label_attfile"_s, u"label_textbody"_s,
          u"chkb_disposition_notification_to"_s, u"chkb_sendmailtosender"_s}) {
        QWidget *c = control(name);
        c->resize(w, c->height());
    }
    for (int row = 1; row <= 4; ++row) {
        QWidget *field = control(rowName(u"tdbt_attfile_name"_s, row));
        field->resize(w, field->height());
        QWidget *del = control(rowName(u"cmdb_attfile_delete"_s, row));
        QWidget *view = control(rowName(u"cmdb_attfile_view"_s, row));
        QWidget *browse = control(rowName(u"cmdb_attfile_browse"_s, row));
        // Places the buttons from the right edge inwards, so they stay over the end of the resized
        // field. With an edge at 9155, delete starts at 8885, view at 8615 and browse at 8345.
        const int right = field->x() + field->width();
        del->move(right - del->width(), del->y());
        view->move(right - del->width() - view->width(), view->y());
        browse->move(right - del->width() - view->width() - browse->width(), browse->y());
    }
    auto *rtxt = control(u"cmdb_rtxt"_s);
    // The body gives up the width of its button, so the two together are as wide as the other
    // fields.
    m_body->resize(w - rtxt->width(), m_body->height());
    rtxt->move(m_body->x() + m_body->width(), rtxt->y());
}

// Makes the form callable by name with a list of variants, in the same order as the parameters of
// Email_Send. The parent is not part of that list.
void installMailEntries()
{
    core::EntryRegistry::instance().registerResultEntry(
        u"sy_email_send.Email_Send"_s, [](const QVariantList &a) -> QVariant {
            // Arguments missing from the end become empty text or 0, so a short list still works.
            // With fewer than twelve values the last flag is 0, and the form waits for the user.
            const auto text = [&a](int i) { return i < a.size() ? a[i].toString() : QString(); };
            const auto number = [&a](int i) { return i < a.size() ? a[i].toInt() : 0; };
            return sy_email_send::Email_Send(text(0), text(1), text(2), text(3), text(4), text(5),
                                             number(6), number(7), text(8), text(9), text(10),
                                             number(11));
        });
}

} // namespace zorvu::common
