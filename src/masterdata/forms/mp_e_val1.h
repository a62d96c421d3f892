#pragma once

#include <common/forms/recordeditor.h>

namespace zorvu::masterdata {

// The editor of a currency (DVAL): codes, name, unit, the three rates and the home box. The
// rate-list date is the download's: the editor never writes it.
class mp_e_val1 : public common::RecordEditor
{
    Q_OBJECT

public:
    explicit mp_e_val1(QWidget *parent = nullptr,
                       const QString &addCaption = QStringLiteral("Dodavanje..."));

    // Called by the code-list picker: the editor on a list of its own, in add mode.
    static int Stavka_BrSif_Add(QWidget *parent = nullptr);

protected:
    core::Validation validate() const override;
    void clearInputs() override;
    void loadInputs(const core::Recordset &list) override;
};

} // namespace zorvu::masterdata
