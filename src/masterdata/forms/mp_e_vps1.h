#pragma once

#include <common/forms/recordeditor.h>

namespace zorvu::masterdata {

// The editor of a vehicle (DVPS): a new vehicle is offered the next code; the owner's name
// follows the owner code from the partner register; the make and model can be taken from
// the lists of earlier values. Its user field is left unwritten.
class mp_e_vps1 : public common::RecordEditor
{
    Q_OBJECT

public:
    explicit mp_e_vps1(QWidget *parent = nullptr);

    using RecordEditor::Stavka_Add;
    using RecordEditor::Stavka_Edit;
    // With the owner a new vehicle starts with (the edit takes the row's own).
    int Stavka_Add(core::Recordset &list, const QString &owner);
    int Stavka_Edit(core::Recordset &list, const QString &owner);

protected:
    core::Validation validate() const override;
    void clearInputs() override;

private:
    void fillLists();

    QString m_owner;
};

} // namespace zorvu::masterdata
