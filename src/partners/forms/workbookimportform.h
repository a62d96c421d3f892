#pragma once

#include <common/forms/formlayout.h>
#include <common/forms/workform.h>
#include <common/engine/xlsxreader.h>

#include <optional>

class QLineEdit;

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::common {
class WorkbookRead;
}

namespace zorvu::partners {

struct ImportOutcome;

// What the partner workbook imports share: the window's frame with the file input, "...",
// "&Učitaj" and the row of "&Import", "&Zatvori" and "&Pomoć" under it; the check that the
// named file exists; the read of its first sheet off the user-interface thread with the
// progress bar and "&Prekid" beside the buttons; the question and the write right of the partner
// register before an import; the closing refused while an import runs with its buttons disabled;
// and the closing message that counts the rows that failed, each of them logged.
class WorkbookImportForm : public common::WorkForm
{
    Q_OBJECT

public:
    using common::WorkForm::WorkForm;

protected:
    // The window `height` twips high (11600 wide): the file frame with `inside` below the
    // file row (parented to "frame_file"), and the buttons under the frame, the read's
    // progress bar and "&Prekid" at their left.
    static common::FormLayout importLayout(int height, std::vector<common::LayoutControl> inside);
    // Builds `layout`, puts `content` into the frame `frame` and connects "..." and
    // "&Zatvori"; "&Import" starts disabled.
    void buildImportForm(const common::FormLayout &layout, const QString &frame, QWidget *content);
    QLineEdit *fileInput() const;
    // The first steps of "&Učitaj": "&Import" disabled, an empty input only focused, a
    // missing file "Datoteka ne postoji!". True when the load goes on.
    bool loadStarts();
    // The first steps of "&Import": the file must exist (else `missingText`), `question` is
    // answered Yes and the user may write partners. Then the form is busy and the company
    // database is returned; nullptr when the import does not start.
    core::SyLibClsDataBase *importStarts(const QString &missingText, const QString &question);
    // Logs each failure under `procedure`, shows the closing message and ends the busy state.
    void importEnds(const ImportOutcome &outcome, const QString &procedure);
    // The first sheet of the named file, read off the user-interface thread
    // (common::WorkbookRead); nullopt after a failure, shown and logged under `procedure`,
    // or a stop (readStopped).
    std::optional<common::XlsxSheet> readSheet(const QString &procedure);
    bool readStopped() const;
    // After a stopped read: the window as before the button was pressed, "&Import" as
    // `importEnabled`, the file input kept and focused, no longer busy.
    void readStoppedRestore(bool importEnabled);
    // The file exists; otherwise `missingText` is shown and the input focused.
    bool fileExists(const QString &missingText);
    // Disables "&Import", "&Zatvori" and "&Pomoć" and sets the busy flag, or undoes it
    // (leaving "&Import" disabled, emptying and focusing the file input).
    void setBusy(bool busy);
    void onOk() override {}
    void onCancel() override;
    void onActivate() override;

private:
    void browse();

    common::WorkbookRead *m_read = nullptr;
    bool m_busy = false;
};

} // namespace zorvu::partners
