#pragma once

#include <common/forms/workform.h>

#include <QVariant>

namespace zorvu::joppd {

// Numbers the stored page B rows of a form from a start number on, in the order of their
// positions, after a question; all rows or none.
class joppd_e_obr1_strb93 : public common::WorkForm
{
    Q_OBJECT

public:
    joppd_e_obr1_strb93(const QString &ident, const QVariant &date, QWidget *parent = nullptr);

    // The register's entry for its current form.
    static void Form_Init(const QString &ident, const QVariant &date, QWidget *parent = nullptr);

protected:
    void onOk() override;
    void onActivate() override;

private:
    QString m_ident;
};

} // namespace zorvu::joppd
