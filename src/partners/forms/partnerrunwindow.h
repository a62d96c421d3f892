#pragma once

#include <report/forms/printwindow.h>

#include <core/engine/result.h>

#include <QStringList>

#include <QDate>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;

namespace zorvu::common {
class DateInput;
}

namespace zorvu::partners {

// The window of a print run over partners and accounts (the IOS statements, the payment
// reminders): the first page's partner range, account and date with their pickers, the run's
// progress, the stop that Esc, "&Odustani" and the close box only ask for while it runs, the
// PDF by the workstation's route and the automatic run that writes the PDF without a window.
class PartnerRunWindow : public report::PrintWindow
{
    Q_OBJECT

public:
    // "&U redu": the form's checks, texts, selection and run.
    virtual void cmdb_uredu_Click() = 0;
    // Back to the criteria ("Opcije"), the document given up.
    void ShowCriteria();
    void ExportPdf();
    // The automatic run; true when the PDF was written.
    bool RunPdf();
    bool running() const { return m_running; }

    // The entry of a run window `Form` made from `arguments`: the read right and the tables,
    // then the window modally, or with `autoPdf` the run without a window. True when the
    // window ran, or when the automatic run wrote its file.
    template <typename Form, typename Arguments>
    static bool openRunWindow(const QString &module, const QStringList &tables,
                              const Arguments &arguments, bool autoPdf, QWidget *parent)
    {
        bool ok = false;
        runGated(module, tables, [&] {
            Form form(arguments, parent);
            if (autoPdf) {
                ok = form.RunPdf();
                return;
            }
            form.exec();
            ok = true;
        });
        return ok;
    }

protected:
    // `runProcedure` names the run in the error log; an automatic run writes `pdfFile`.
    PartnerRunWindow(const common::WorkFormSpec &spec, const QString &reportCode,
                     const QString &runProcedure, bool autoPdf, const QString &pdfFile,
                     QWidget *parent);

    // After the form's layout is built: the shared controls found by their names (cbox_par_tip,
    // tdbt_krit_par_od, tdbt_krit_par_do, cbox_kon_tip, tdbt_krit_kon, cbox_dan_tip,
    // tdbd_krit_dan, the panel tabone_vsp with cmdb_uredu and cmdb_odustani, the headings
    // lbl_krit_filter, lbl_krit_tip, lbl_krit_od, lbl_krit_do, ProgressBar1 and
    // label_progressbar), the window's size and toolbar, and the handed-over partner (empty:
    // every partner), account (empty: "1200") and date (empty: `defaultDate`).
    void setUpRunCriteria(const QString &partner, const QString &account, const QDate &date,
                          const QDate &defaultDate);

    void onOk() override { cmdb_uredu_Click(); }
    void onCancel() override;
    void onActivate() override;
    void rebuildDocument() override;
    // The run itself, from the selection on.
    virtual void buildDocument() = 0;

    bool autoPdf() const { return m_autoPdf; }
    // "Pohrani" and "Tisak" usable or not.
    void setDocumentState(bool document);
    // The failure of a run: logged in the automatic run, else shown; the run counts as failed.
    void logRunFailure(const core::Failure &failure);
    // Whether a run goes on with what its selection found. In the automatic run a selection
    // without partners or accounts is a logged failure; otherwise no account says "Nema slogova
    // koji zadovoljavaju kriterije!" and goes back to the criteria, and no partner ends the run
    // without a word.
    bool selectionUsable(bool anyPartner, bool anyAccount);
    // The progress bar shown from 0 and its label emptied.
    void startProgress();
    void showProgress(int partner, int partners);
    // Lets waiting input through; false once a stop is asked for.
    bool keepGoing();
    // The end of a run in the automatic mode: the PDF written when `anything` was printed.
    void writeAutomaticPdf(bool anything);

    bool m_running = false;
    bool m_stop = false;
    QComboBox *cbox_par_tip = nullptr;
    QLineEdit *tdbt_krit_par_od = nullptr;
    QLineEdit *tdbt_krit_par_do = nullptr;
    QComboBox *cbox_kon_tip = nullptr;
    QLineEdit *tdbt_krit_kon = nullptr;
    common::DateInput *tdbd_krit_dan = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QLabel *label_progressbar = nullptr;

private:
    // Runs `open` as the entry of `module` once the read right and `tables` pass.
    static void runGated(const QString &module, const QStringList &tables,
                         const std::function<void()> &open);
    void rangeTypeChanged(QComboBox *type, std::initializer_list<QLineEdit *> inputs);

    QString m_reportCode;
    QString m_runProcedure;
    QString m_pdfFile;
    bool m_autoPdf = false;
    bool m_activated = false;
    bool m_failed = false;
    bool m_written = false;
};

} // namespace zorvu::partners
