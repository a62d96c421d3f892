#pragma once

#include <common/forms/recordeditor.h>

class QComboBox;

namespace zorvu::partners {

// The item editor of the general code lists kept in DSIF (partner groups and the other
// kinds the code-list picker passes): code, name and background colour of one item of one
// kind. The code is stored trimmed and never changes once added.
class mp_e_dsif1 : public common::RecordEditor
{
    Q_OBJECT

public:
    mp_e_dsif1(const QString &kind, QWidget *parent = nullptr);

    // The picker's entries: the editor on the picker's list of `kind`; an edit of an empty
    // list shows nothing.
    static int Stavka_Add(core::Recordset &list, const QString &kind, QWidget *parent = nullptr);
    static int Stavka_Edit(core::Recordset &list, const QString &kind, QWidget *parent = nullptr);

    QComboBox *colourBox() const { return m_colour; }

protected:
    core::Validation validate() const override;
    void clearInputs() override;
    void loadInputs(const core::Recordset &list) override;
    core::Status storeUnbound(core::Recordset &list) override;
    void onOk() override;

private:
    QString m_kind;
    QComboBox *m_colour = nullptr;
};

} // namespace zorvu::partners
