#pragma once

#include <common/forms/workform.h>

namespace zorvu::joppd {

// The form a page B row is cloned into: this business year or the next, the identifier typed
// or picked from the year's forms, the form's date and the position the row would take shown
// beside it.
class joppd_e_obr1_strb92 : public common::WorkForm
{
    Q_OBJECT

public:
    explicit joppd_e_obr1_strb92(const QString &key, QWidget *parent = nullptr);

    // The identifier accepted with "&U redu"; empty when the dialog was left otherwise.
    static QString sy_joppd_key(const QString &key, QWidget *parent = nullptr);

    QString result() const { return m_result; }
    // The year the dialog looks in: the business year and the combo's index.
    int chosenYear() const;

protected:
    void onOk() override;

private:
    void identChanged();
    void pickForm();

    QString m_result;
};

} // namespace zorvu::joppd
