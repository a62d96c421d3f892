#pragma once

#include <common/forms/workform.h>

class QLineEdit;

namespace zorvu::partners {

// What the partner workbook imports share: the file input with its "..." dialog, the check
// that the named file exists, the write right of the partner register, and the closing
// refused while an import runs with its buttons disabled.
class WorkbookImportForm : public common::WorkForm
{
    Q_OBJECT

public:
    using common::WorkForm::WorkForm;

protected:
    // Connects "..." (`cmdb_file_browse`) and "&Zatvori" (`cmdb_zatvori`); "&Import" starts
    // disabled.
    void wireImportButtons();
    QLineEdit *fileInput() const;
    // The file named exists; otherwise `missingText` is shown and the input focused.
    bool fileExists(const QString &missingText);
    // Disables "&Import", "&Zatvori" and "&Pomoć" and sets the busy flag, or undoes it
    // (leaving "&Import" disabled, emptying and focusing the file input).
    void setBusy(bool busy);
    void onCancel() override;

private:
    void browse();

    bool m_busy = false;
};

} // namespace zorvu::partners
