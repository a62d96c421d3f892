#pragma once

#include <common/forms/workform.h>

#include <functional>

class QAction;
class QPushButton;
class QToolBar;

namespace zorvu::report {

class ReportDocument;
class ReportPreview;

// The window of a print form: a criteria panel with its OK and Cancel buttons beside it, and
// the print preview under the toolbar "Zatvori", "Pohrani", "Opcije", "Tisak", "Stranica" and
// a help button. The panel is shown while the criteria are entered and the preview once the
// document is built; "Opcije" goes back to the panel. While a document is built the status
// text says so, buttons 1 to 5 are disabled and Esc stops the building.
class PrintWindow : public common::WorkForm
{
    Q_OBJECT

public:
    // Page margins in twips.
    struct Margins
    {
        double left = 0;
        double top = 0;
        double right = 0;
        double bottom = 0;
    };

    PrintWindow(const common::WorkFormSpec &spec, const QString &reportCode,
                QWidget *parent = nullptr);
    ~PrintWindow() override;

    ReportPreview *preview() const { return m_preview; }
    ReportDocument &document();
    QToolBar *toolBar() const { return m_toolBar; }
    // The toolbar button at `position` (1 "Zatvori" ... 6 help); null outside 1 to 6.
    QAction *toolButton(int position) const;
    QWidget *criteriaPanel() const { return m_panel; }

    // ShowCriteria: the panel and its buttons shown, the preview hidden.
    void showCriteria();
    // The preview shown, the panel and its buttons hidden.
    void showPreview();
    // A built document given up: an empty one takes its place.
    void clearDocument();
    bool criteriaShown() const;

    // A criterion's value input made usable or not: enabled on the window background, or
    // disabled on the button face.
    static void setCriterionUsable(QWidget *input, bool usable);
    // Paints the criteria panel's column headers (labels by name) in a BGR colour.
    void paintCriteriaHeaders(const QStringList &names, int bgrColor);

    // The page set-up every build starts with: portrait, the default paper, these margins,
    // text at 10 points, no header, the legal notice as the footer (printed at 8 points).
    void setUpPage(const Margins &margins);

protected:
    // Takes the form's criteria panel and its OK and Cancel buttons (made by its layout).
    void attachCriteria(QWidget *panel, QPushButton *ok, QPushButton *cancel);
    // Button 2 becomes "Izvoz(pdf" with the workstation's OptIspisExportPdf and ")" and saves
    // the PDF by that route (ExportPdfByOption) with the window's report code. Returns it.
    QAction *exportByOption();
    // The toolbar of a list print with a workbook copy: button 2 becomes "Izvoz(pdf" with the
    // workstation's OptIspisExportPdf and ")" and runs `exportPdf`, "Izvoz(xls)" ("tbxls")
    // stands before "Opcije" ("tboptions") and runs `copy`, and the help button is "Pomoć"
    // ("tbhelp"); every button shows the picture of its key. Returns the copy's button.
    QAction *addListOutputs(const std::function<void()> &exportPdf,
                            const std::function<void()> &copy);
    // Builds the document again after a confirmed page set-up.
    virtual void rebuildDocument() = 0;
    // The status text while a document is built, and whether the help button is disabled
    // then too (list prints say so of a list and disable all six).
    void setGeneratingLook(const QString &text, bool helpDisabled);
    // The first activation sets the preview's zoom: 100 % from a screen 1024 pixels wide,
    // else 75 %. A form that overrides it calls it first.
    void onActivate() override;
    // Each return to the shown window from another window of the program (a message window, a
    // form opened from it); a file, print or page set-up dialog closing does not count. Runs
    // after the return's own events, so a build that showed a message has finished.
    virtual void onReturn() {}
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void onGenerationState(int state);
    void setCriteriaVisible(bool visible);
    void placeControls();

    QString m_reportCode;
    QToolBar *m_toolBar = nullptr;
    QList<QAction *> m_buttons;
    ReportPreview *m_preview = nullptr;
    QWidget *m_panel = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_zoomSet = false;
    bool m_leftForAnother = false;
    QString m_generatingText;
    bool m_helpDisabledWhileGenerating = false;
};

} // namespace zorvu::report
