/*
 * Drives the e-mail form through its fields and handlers and checks what reaches a local SMTP
 * server, the message boxes and the desktop opener. The fixture registers the mail entry, fills in
 * a sender and points the options at a port where nothing listens, so a send fails unless a test
 * starts a server and sets its port. runForm opens the form, lets the test work on it, closes it
 * and returns whether the mail was sent. The opener, the code picker and the entry registry are
 * shared by the whole program, so they are cleared after use.
 */
#include "smtptestserver.h"

#include <common/engine/mailform.h>
#include <common/engine/shellexec.h>
#include <common/forms/codepicker.h>
#include <common/forms/sy_email_send.h>
#include <schema/engine/tableregistry.h>

#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>

#include <support/testsupport.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace zorvu;
using namespace zorvu::common;
using namespace Qt::Literals::StringLiterals;

namespace {

class EmailForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        installMailEntries();
        auto &options = t.services().options;
        options.OptEmailUserName = u"Ivo Đurić"_s;
        options.OptEmailUserEmail = u"ivo@firma.hr"_s;
        options.OptEmailServerSmtp = u"127.0.0.1"_s;
        // The cast keeps the low 16 bits of the port, so 50000 becomes -15536; read as an unsigned
        // 16-bit number that is 50000 again.
        options.OptEmailServerPort = std::int16_t(test::freeLoopbackPort()); // nothing listens
    }

    void TearDown() override
    {
        // The registry and the opener outlive the fixture. An entry or opener left behind would
        // reach the next test, and the opener would refer to a list that no longer exists.
        core::EntryRegistry::instance().unregisterEntry(u"sy_email_send.Email_Send"_s);
        setDesktopOpener({});
        if (t.services().CompanyDatabase)
            t.services().CompanyDatabase->Connection_Close();
    }

    // The bytes need not be a PDF, and the name may lead into a subfolder if that already exists.
    // The open is checked with EXPECT because gtest's ASSERT macros work only in functions that
    // return nothing.
    QString writePdf(const QString &name, const QByteArray &bytes) const
    {
        const QString path = t.programFolder() + u'/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Runs the form in the user's hands: `work` drives it while it is open.
    bool runForm(const std::function<void(sy_email_send &)> &work, const QString &leadText = {},
                 const QString &textId = {}, const QString &recipientEmail = u"ana@example.hr"_s)
    {
        const test::ModalDriver driver(u"sy_email_send"_s, [&work](QWidget *w) {
            auto *form = qobject_cast<sy_email_send *>(w);
            ASSERT_NE(form, nullptr);
            work(*form);
            // Email_Send gives its result once the form has closed, so the form is closed here
            // after `work` has made its checks.
            form->cmdb_krit_odustani_Click();
        });
        // The last argument is 0, which leaves the sending to `work`. With -1, as two of the tests
        // pass it, the form sends by itself and closes.
        return sy_email_send::Email_Send(u"Ana Horvat"_s, recipientEmail, u"Nalog"_s, QString(),
                                         QString(), QString(), 0, 0, textId, u"Potpis"_s, leadText,
                                         0);
    }

    test::TestServices t;
};

TEST(MailBody, puts_cr_lf_between_a_lead_text_and_the_text_part)
{
    // The line break belongs to the lead text: "Uvod" with an empty text still ends in CR LF,
    // while a text without a lead gets no break before it.
    const struct
    {
        QString lead;
        QString text;
        QString body;
    } cases[] = {
        {u"Uvod"_s, u"x"_s, u"Uvod\r\nx"_s},
        {QString(), u"x"_s, u"x"_s},
        {u"Uvod"_s, QString(), u"Uvod\r\n"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(mailBody(c.lead, c.text), c.body) << c.lead.toStdString();
}

TEST_F(EmailForm, sends_at_once_and_closes_with_the_auto_argument)
{
    test::SmtpTestServer server;
    ASSERT_TRUE(server.startError().isEmpty()) << server.startError().toStdString();
    t.services().options.OptEmailServerPort = std::int16_t(server.port());
    QByteArray pdf = "%PDF-1.4 ";
    // The 300 bytes count down from 255 to 0 and then start again at 255, so all 256 values occur,
    // zero and the line ends among them. An attachment handled as text anywhere on the way would
    // not compare equal.
    for (int i = 0; i < 300; ++i)
        pdf += char(255 - i % 256);
    const QString path = writePdf(u"PNAL-2024-2.pdf"_s, pdf);

    // Goes through the registry by name, as a caller that does not know the form's class would, so
    // the untyped arguments and the returned QVariant are tested along with the sending.
    const QVariant sent = core::EntryRegistry::instance().callForResult(
        {u"sy_email_send.Email_Send"_s,
         {u"Ana Horvat"_s, u"ana@example.hr"_s, u"Putni nalog č"_s, path, QString(), QString(), 0,
          1, QString(), u"Lp, Ivo Đurić"_s, QString(), -1}});
    EXPECT_EQ(sent, QVariant(true));

    const auto delivered = server.messages();
    ASSERT_EQ(delivered.size(), 1);
    const QJsonObject mail = test::decodeMail(delivered.first());
    // The envelope has to name the sender as well as the recipient: an address in Cc gets the mail
    // only if it is also given to the server as a recipient.
    EXPECT_EQ(mail[u"rcptto"_s].toString(), u"ana@example.hr, ivo@firma.hr"_s);
    EXPECT_EQ(mail[u"cc"_s].toString(), u"ivo@firma.hr"_s);
    EXPECT_EQ(mail[u"subject"_s].toString(), u"Putni nalog č"_s);
    EXPECT_EQ(mail[u"text"_s].toString(), u"Lp, Ivo Đurić"_s);
    const QJsonArray attachments = mail[u"attachments"_s].toArray();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments[0][u"filename"_s].toString(), u"PNAL-2024-2.pdf"_s);
    EXPECT_EQ(QByteArray::fromBase64(attachments[0][u"base64"_s].toString().toLatin1()), pdf);
    EXPECT_TRUE(t.messages().shown.empty());
}

TEST_F(EmailForm, checks_the_parties_before_sending_anything)
{
    const QString first = u"SLANJE E-MAIL PORUKE NIJE DOZVOLJENO!\r\n"_s;
    struct Case
    {
        QString control, value, message, focused;
    };
    // The form is opened anew for each case, so the emptied field is the one thing wrong with it.
    // The sender cases leave `focused` empty, which skips the focus check for them.
    const Case cases[] = {
        {u"tdbt_sender_name"_s, QString(), u"Naziv pošiljatelja mora biti definiran!"_s, {}},
        {u"tdbt_sender_email"_s,
         QString(),
         u"E-mail adresa pošiljatelja mora biti definirana!"_s,
         {}},
        {u"tdbt_recipient_name"_s, QString(), u"Naziv primatelja mora biti definiran!"_s,
         u"tdbt_recipient_name"_s},
        {u"tdbt_recipient_email"_s, QString(), u"E-mail adresa primatelja mora biti definirana!"_s,
         u"tdbt_recipient_email"_s},
    };
    for (const Case &c : cases) {
        t.messages().shown.clear();
        EXPECT_FALSE(runForm([&c](sy_email_send &form) {
            form.control<QLineEdit>(c.control)->setText(c.value);
            form.cmdb_krit_send_Click();
            // A refusal comes before the sending starts: the progress list stays hidden and the
            // send button stays usable, so the user can correct the field and try again.
            EXPECT_FALSE(form.control<QTreeWidget>(u"lview_proc"_s)->isVisibleTo(&form));
            EXPECT_TRUE(form.control<QPushButton>(u"cmdb_krit_send"_s)->isEnabled());
            if (!c.focused.isEmpty()) {
                EXPECT_EQ(form.focusWidget(), form.control(c.focused));
            }
        }));
        ASSERT_EQ(t.messages().shown.size(), 1u) << c.control.toStdString();
        EXPECT_EQ(t.messages().shown[0].prompt, first + c.message);
        EXPECT_EQ(t.messages().shown[0].buttons, 48);
    }

    // A blank is a name: the send starts (and fails on the closed port).
    t.messages().shown.clear();
    runForm([](sy_email_send &form) {
        form.control<QLineEdit>(u"tdbt_sender_name"_s)->setText(u" "_s);
        form.cmdb_krit_send_Click();
        // The list gets its rows once the checks are passed. The closed port gives three of them,
        // for the start, the sending and the error, so three or more show that the blank name was
        // accepted.
        EXPECT_GE(form.control<QTreeWidget>(u"lview_proc"_s)->topLevelItemCount(), 3);
    });
    EXPECT_TRUE(t.messages().shown.empty());

    // Sent on its own with no recipient address: the message, then the form closes, false.
    t.messages().shown.clear();
    EXPECT_FALSE(sy_email_send::Email_Send(u"Ana Horvat"_s, QString(), u"Nalog"_s, QString(),
                                           QString(), QString(), 0, 0, QString(), QString(),
                                           QString(), -1));
    ASSERT_EQ(t.messages().shown.size(), 1u);
    EXPECT_EQ(t.messages().shown[0].prompt,
              first + u"E-mail adresa primatelja mora biti definirana!"_s);
}

TEST_F(EmailForm, shift_f2_and_shift_f10_do_nothing)
{
    bool stayedOpen = false;
    runForm([&stayedOpen](sy_email_send &form) {
        auto *field = form.control<QLineEdit>(u"tdbt_recipient_name"_s);
        // Qt gives a key to the widget it is sent to and passes it up to the parent if it is not
        // used there. Sending it to a field and to the form covers both ways in.
        for (const Qt::Key key : {Qt::Key_F10, Qt::Key_F2}) {
            QTest::keyClick(field, key, Qt::ShiftModifier);
            QTest::keyClick(&form, key, Qt::ShiftModifier);
        }
        // Has to be read while `work` runs, since runForm closes the form right afterwards.
        stayedOpen = form.isVisible();
        EXPECT_TRUE(form.control<QPushButton>(u"cmdb_krit_send"_s)->isEnabled());
    });
    EXPECT_TRUE(stayedOpen);
}

TEST_F(EmailForm, a_closed_port_shows_the_failure_and_leaves_only_close)
{
    const bool sent = runForm([](sy_email_send &form) {
        form.cmdb_krit_send_Click();
        auto *list = form.control<QTreeWidget>(u"lview_proc"_s);
        EXPECT_TRUE(list->isVisibleTo(&form));
        ASSERT_EQ(list->topLevelItemCount(), 3);
        EXPECT_EQ(list->topLevelItem(0)->text(2), u"Početak."_s);
        EXPECT_EQ(list->topLevelItem(1)->text(2), u"Slanje e-mail poruke u toku..."_s);
        const QString error = list->topLevelItem(2)->text(2);
        // The number between the two parts depends on the kind of failure, so the test checks the
        // words around it.
        EXPECT_TRUE(error.startsWith(u"Error "_s) && error.contains(u" sending mail."_s))
            << error.toStdString();
        // The role data sets the error row apart from the ordinary ones: 2 here, 1 on the first
        // row.
        EXPECT_EQ(list->topLevelItem(2)->data(0, Qt::UserRole), QVariant(2));
        EXPECT_EQ(list->topLevelItem(0)->data(0, Qt::UserRole), QVariant(1));
        EXPECT_TRUE(list->topLevelItem(0)->text(1).startsWith(u'['));
        // After a failed try the send button stays off, so another try needs a new opening of the
        // form. Close remains usable under its new caption, and the result stays false.
        EXPECT_FALSE(form.control<QPushButton>(u"cmdb_krit_send"_s)->isEnabled());
        auto *close = form.control<QPushButton>(u"cmdb_krit_odustani"_s);
        EXPECT_TRUE(close->isEnabled());
        EXPECT_EQ(close->text(), u"&Zatvori"_s);
        EXPECT_FALSE(form.sendResult());
    });
    EXPECT_FALSE(sent);
}

TEST_F(EmailForm, a_standard_text_replaces_the_text_part_behind_the_lead_text)
{
    core::SyLibClsDataBase &db = *t.services().CompanyDatabase;
    db.DatabaseProvider = u"ACCESS"_s;
    db.DatabasePath = t.programFolder() + u"/acme"_s;
    db.DatabaseName = u"VORAK.MDB"_s;
    ASSERT_TRUE(db.Connection_Open());
    ASSERT_TRUE(schema::TableByCode(db, u"TABLE126"_s, QString(), schema::TableRunSettings{}));
    QSqlQuery q(db.Connection());
    ASSERT_TRUE(q.prepare(u"INSERT INTO DTXT (DTXT_SIF, DTXT_NAZ, DTXT_MTXT) VALUES (?, ?, ?)"_s));
    // Aims at the cut after 800 characters: 799 times "a", then "č" as number 800 and "X" as
    // number 801. The body must end in "č"; a cut after 800 bytes of UTF-8 would split that
    // letter, which takes two.
    const QString longText = QString(799, u'a') + u"čX"_s + QString(99, u'b');
    for (const auto &[code, text] : {std::pair{u"DUG"_s, longText}, std::pair{u"D"_s, u"kratki"_s},
                                     std::pair{u"STARI"_s, u"stari tekst"_s}}) {
        // The code is bound twice, as the row's code and as its name. After exec the next
        // addBindValue starts again at the first placeholder, so the one prepared statement serves
        // all three rows.
        q.addBindValue(code);
        q.addBindValue(code);
        q.addBindValue(text);
        ASSERT_TRUE(q.exec());
    }

    runForm(
        [&longText](sy_email_send &form) {
            auto *code = form.control<QLineEdit>(u"tdbt_textbody_textid"_s);
            auto *body = form.control<QTextEdit>(u"rtxt_textbody_text"_s);
            // The code passed in is the current code: filling it in changes nothing.
            EXPECT_EQ(body->toPlainText(), u"Uvod\nPotpis"_s);
            code->setText(u"DUG"_s);
            // toPlainText separates lines with a bare line feed, so the text expected here has no
            // CR, unlike the result of mailBody.
            EXPECT_EQ(body->toPlainText(), u"Uvod\n"_s + longText.left(800));
            // An unknown code, one with a quote that would end an SQL string joined by hand, and
            // an empty one must all leave the body as it stands.
            for (const QString &other : {u"NEMA"_s, u"A'B"_s, QString()}) {
                code->setText(other);
                EXPECT_EQ(body->toPlainText(), u"Uvod\n"_s + longText.left(800));
            }
            // Every prefix that is a code replaces the body until the field is left.
            code->setText(u"D"_s);
            EXPECT_EQ(body->toPlainText(), u"Uvod\nkratki"_s);
            // STARI has a text in the table, but the form was opened with it and it is still the
            // current code, as DUG and D were typed without leaving the field. The body therefore
            // keeps the text of D.
            code->setText(u"STARI"_s);
            EXPECT_EQ(body->toPlainText(), u"Uvod\nkratki"_s);
            EXPECT_EQ(form.currentTextCode(), u"STARI"_s);

            // Enter in the empty field opens the picker of the standard texts; its pick lands
            // in the field and replaces the text part.
            QStringList asked;
            // Takes the place of the picker: it notes what the form asked for and then fills in a
            // code as a pick would. The field to fill is taken from the map, so a wrong mapping
            // would show up in the body as well as in `asked`.
            setCodePicker([&asked, &form](const QString &list, core::Recordset &rs, QWidget *on,
                                          const QList<QPair<QString, QString>> &map, bool addEdit,
                                          double, double, const QString &) {
                asked << list << QString::number(rs.recordCount()) << map.value(0).first
                      << map.value(0).second << QString::number(addEdit);
                EXPECT_EQ(on, &form);
                form.control<QLineEdit>(map.value(0).first)->setText(u"D"_s);
            });
            code->setText(u"DUG"_s);
            QTest::keyClick(code, Qt::Key_Return);
            EXPECT_TRUE(asked.isEmpty()); // only an empty field opens it
            EXPECT_EQ(body->toPlainText(), u"Uvod\n"_s + longText.left(800));
            code->clear();
            QTest::keyClick(code, Qt::Key_Return);
            // The picker refers to `asked` and `form`, so it is taken out before either of them
            // goes.
            setCodePicker({});
            EXPECT_EQ(asked, (QStringList{u"DTXT"_s, u"3"_s, u"tdbt_textbody_textid"_s,
                                          u"DTXT_SIF"_s, u"1"_s}));
            EXPECT_EQ(body->toPlainText(), u"Uvod\nkratki"_s);
        },
        u"Uvod"_s, u"STARI"_s);
}

TEST_F(EmailForm, attachment_rows_browse_view_and_delete)
{
    const QString pdf = writePdf(u"prilog.pdf"_s, "%PDF");
    const QString picture = writePdf(u"slika.png"_s, "png");
    QStringList opened;
    setDesktopOpener([&opened](const QString &file) {
        opened << file;
        return true;
    });
    // The path is captured by value because the returned action runs later, when the dialog is
    // open and choose has long returned.
    const auto choose = [](const QString &path) {
        return [path](QWidget *w) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->nameFilters(), QStringList{u"Adobe PDF Files (*.pdf)"_s});
            dialog->selectFile(path);
            static_cast<QDialog *>(dialog)->accept();
        };
    };

    runForm([&](sy_email_send &form) {
        const auto field = [&form](int row) {
            return form.control<QLineEdit>(u"tdbt_attfile_name"_s + QString::number(row));
        };
        {
            // The driver has to be waiting before attachmentBrowse opens the dialog. The inner
            // block ends it, so that the second driver, for a dialog of the same name, does not
            // meet the first.
            const test::ModalDriver missing(u"cdlg_attfile_browse"_s,
                                            choose(t.programFolder() + u"/nema.pdf"_s));
            form.attachmentBrowse(2);
        }
        // A file that does not exist is not taken over: the row stays empty and the message box
        // carries the path in its title.
        EXPECT_EQ(field(2)->text(), QString());
        ASSERT_EQ(t.messages().shown.size(), 1u);
        EXPECT_EQ(t.messages().shown[0].prompt, u"Oprostite, ne mogu naći datoteku."_s);
        EXPECT_EQ(t.messages().shown[0].buttons, 64);
        EXPECT_EQ(t.messages().shown[0].title, t.programFolder() + u"/nema.pdf"_s);
        {
            const test::ModalDriver found(u"cdlg_attfile_browse"_s, choose(pdf));
            form.attachmentBrowse(4);
        }
        EXPECT_EQ(field(4)->text(), pdf);

        // Browsing offers PDF files, but a path set in the field directly may be of another kind,
        // and viewing hands that one over too.
        field(1)->setText(picture);
        form.attachmentView(1);
        form.attachmentView(4);
        EXPECT_EQ(opened, (QStringList{picture, pdf}));
        form.attachmentDelete(4);
        EXPECT_EQ(field(4)->text(), QString());
    });
}

TEST_F(EmailForm, viewing_an_attachment_never_starts_it)
{
    // A script marked executable, as every file is on a FAT mount, in a folder put on the
    // search path: viewing hands it to the desktop's opener by its path; starting it, by its
    // path or by its bare name, would leave the marker behind.
    const QString marker = t.programFolder() + u"/started"_s;
    ASSERT_TRUE(QDir(t.programFolder()).mkpath(u"bin"_s));
    const QString script =
        writePdf(u"bin/zorvuprobe"_s, "#!/bin/sh\ntouch '" + marker.toUtf8() + "'\n");
    ASSERT_TRUE(QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner));
    const QByteArray searchPath = qgetenv("PATH");
    // The folder goes to the front of the search path, so starting the bare name "zorvuprobe"
    // would find the script and leave the marker.
    qputenv("PATH", QFile::encodeName(t.programFolder() + u"/bin:"_s) + searchPath);
    QStringList opened;
    setDesktopOpener([&opened](const QString &file) {
        opened << file;
        return true;
    });

    runForm([&](sy_email_send &form) {
        const auto field = [&form](int row) {
            return form.control<QLineEdit>(u"tdbt_attfile_name"_s + QString::number(row));
        };
        // Each spelling is tried in rows 1 and 4. The full path reaches the opener from both, and
        // the bare name from neither, which makes two entries in all.
        for (const QString &typed : {script, u"zorvuprobe"_s}) {
            field(1)->setText(typed);
            field(4)->setText(typed);
            form.attachmentView(1);
            form.attachmentView(4);
        }
        // Only the file's own path reached the opener; the bare name is no file here.
        EXPECT_EQ(opened, (QStringList{script, script}));
    });
    // The search path belongs to the whole test process, so it is put back for the tests that
    // follow.
    qputenv("PATH", searchPath);
    // A started script would run on its own and might write the marker a little later, so one look
    // is not enough: the test watches for 1.5 seconds and passes if the file has not appeared.
    EXPECT_FALSE(test::waitUntil([&marker] { return QFile::exists(marker); },
                                 std::chrono::milliseconds(1500)));
}

} // namespace
