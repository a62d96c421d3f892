#pragma once

#include <common/forms/workform.h>

namespace zorvu::admin {

// "Sažimanje baze": compacts the open company's file database in place, keeping the old file
// as VORAK.BAK, and opens the company again.
class sy_dbcom : public common::WorkForm
{
    Q_OBJECT

public:
    explicit sy_dbcom(QWidget *parent = nullptr);

    // The administrator's right, then the file engine and its file; the window modally.
    static void Form_Init();

    bool busy() const { return m_busy; }
    void cmdb_start_Click();

protected:
    void onCancel() override;

private:
    QString m_file;
    bool m_busy = false;
};

// The size of a file as the window shows it: thousands grouped ("###,###,##0").
QString compactionSizeText(qint64 bytes);

} // namespace zorvu::admin
