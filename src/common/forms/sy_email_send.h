#pragma once

#include "workform.h"

class QTreeWidget;
class QTextEdit;

namespace zorvu::common {

// The e-mail form "Slanje e-mail poruke": sender and recipient, subject, up to four attached
// files, the read receipt and the copy to the sender, and a body that can be taken from the
// standard texts (DTXT). Its send button checks the parties and sends the message once; the
// status list shows every step.
class sy_email_send : public WorkForm
{
    Q_OBJECT

public:
    // The entry: shows the form modally and gives the send result (true only after a
    // successful send). With pvar_auto -1 the form sends on its first activation and closes.
    static bool Email_Send(const QString &pvar_recipiend_name, const QString &pvar_recipiend_email,
                           const QString &pvar_subject_text, const QString &pvar_attfile_name1,
                           const QString &pvar_attfile_name2, const QString &pvar_attfile_name3,
                           int pvar_disposition_notification_to, int pvar_sendmailtosender,
                           const QString &pvar_textbody_textid, const QString &pvar_textbody_text,
                           const QString &pvar_textbody_deftext, int pvar_auto,
                           QWidget *parent = nullptr);

    struct Arguments
    {
        QString recipientName;
        QString recipientEmail;
        QString subject;
        QString attachments[3];
        int readReceipt = 0;
        int copyToSender = 0;
        QString textId;
        QString textPart;
        QString leadText;
        int autoSend = 0;
    };

    explicit sy_email_send(const Arguments &arguments, QWidget *parent = nullptr);

    bool sendResult() const { return m_sendResult; }
    QString currentTextCode() const { return m_currentTextCode; }

    void cmdb_krit_send_Click();
    void cmdb_krit_odustani_Click();
    void attachmentBrowse(int row);
    void attachmentView(int row);
    void attachmentDelete(int row);
    void textCodePicker();

protected:
    void onOk() override {}
    void onCancel() override { reject(); }
    void onActivate() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FillForm();
    void textCodeChanged(const QString &text);
    void rebuildBody();
    void addStatusRow(const QString &time, const QString &text, int picture);
    void layOut();

    Arguments m_args;
    QString m_currentTextCode;
    QString m_textPart;
    bool m_sendResult = false;
    bool m_activated = false;
    QTextEdit *m_body = nullptr;
    QTreeWidget *m_status = nullptr;
};

// Registers "sy_email_send.Email_Send" (a result entry taking the entry's twelve arguments
// and answering with the send result).
void installMailEntries();

} // namespace zorvu::common
