#pragma once

#include <common/forms/registerform.h>

namespace zorvu::admin {

// The register of the company's users. Adding and changing go through the user editor, which
// saves the user with its rights and units at once; the list is then read again. The
// logged-in user and the last active administrator cannot be deleted.
class mp_e_user0 : public common::RegisterForm
{
    Q_OBJECT

public:
    mp_e_user0(core::Recordset &list, QWidget *parent = nullptr);

    // The entry: the read right, the tables, the list; with users in it only an
    // administrator gets further; the rights catalogue is rebuilt, then the register shows
    // modally. The dialog's result, or -1 when it did not open.
    static int Form_Init();
    static common::RegisterSpec registerSpec();

    void Stavka_Add() override;
    void Stavka_Edit() override;

protected:
    bool deleteRefused() override;
    void changeCode() override;
    void print() override;
    // The import of the common wizard, kept only when an active administrator remains;
    // plain passwords it brings are stored hashed.
    void importList() override;

private:
    void afterEditor(int result, const QString &login);
};

} // namespace zorvu::admin
