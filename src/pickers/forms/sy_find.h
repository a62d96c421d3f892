#pragma once

#include <common/forms/workform.h>

class QListWidget;
class QLineEdit;
class QPushButton;

namespace zorvu::pickers {

// The find dialog of the pickers ("Traži"): a column, an operator, a value and a direction.
// Its choices go to the process-wide FindResults; it touches no recordset. "&U redu" hides
// it and keeps it with the user's choices; "&Odustani", Esc and the close box set
// FindCancelled. The owner fills the column list (lstFields) while it is empty.
class sy_find : public common::WorkForm
{
    Q_OBJECT

public:
    explicit sy_find(QWidget *parent = nullptr);

    QListWidget *fieldList() const { return m_fields; }

protected:
    void onOk() override;
    void onCancel() override;
    void onActivate() override;

private:
    void updateOk();

    QListWidget *m_fields = nullptr;
    QListWidget *m_operators = nullptr;
    QLineEdit *m_value = nullptr;
    QPushButton *m_ok = nullptr;
    bool m_centred = false;
};

} // namespace zorvu::pickers
