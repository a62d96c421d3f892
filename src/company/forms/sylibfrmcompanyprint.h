#pragma once

#include <common/forms/workform.h>

class QAction;
class QMouseEvent;
class QToolBar;

namespace zorvu::report {
class ReportDocument;
class ReportPreview;
} // namespace zorvu::report

namespace zorvu::company {

// The copy of the list prints' workbook work file under a name chosen in "Pohrani listu kao"
// (the program folder, `proposedName` proposed, *.xlsx). Cancel copies nothing; a failed copy
// goes to the error log under `procedure` of `module`.
void SaveListWorkbookAs(QWidget *parent, const QString &proposedName, const QString &procedure,
                        const QString &module);

// "Popis firmi - ispis": the company list on the print preview, with PDF, print, page
// set-up and, when the workstation makes workbook copies, the copy of the list as .xlsx.
// The document (and the work file) is built each time the window becomes active.
class syLibFrmCompanyPrint : public common::WorkForm
{
    Q_OBJECT

public:
    explicit syLibFrmCompanyPrint(QWidget *parent = nullptr);
    // Another list print on the same window: its own name and caption; it builds its document
    // in buildContent and proposes workbookName for the workbook copy.
    syLibFrmCompanyPrint(const QString &name, const QString &caption, QWidget *parent);
    ~syLibFrmCompanyPrint() override;

    report::ReportPreview *preview() const { return m_preview; }
    QAction *toolAction(const QString &key) const;
    // Builds the document from the list file; makes the work file when asked to.
    void buildDocument();

    // The reading line: Alt with a left click on the preview draws it at the click's
    // height; any other click, or a second Alt-click, removes it. The preview's "Tag"
    // property is "REDLINETRUE" while it is shown, else "REDLINEFALSE".
    bool readingLineShown() const;

protected:
    bool event(QEvent *event) override;
    // The print has no OK for Shift+F2 to stand for.
    void onOk() override {}
    // Fills the document (margins and font already set) and, with `workbook`, writes the
    // workbook work file as well.
    virtual void buildContent(report::ReportDocument &doc, bool workbook);
    virtual QString workbookName() const;

private:
    void clickOnPreview(QWidget *target, const QMouseEvent &click);
    void exportPdf();
    void copyWorkbook();
    void showOptions();
    void setBuildingState(bool building);

    QToolBar *m_toolBar = nullptr;
    QWidget *m_readingLine = nullptr;
    report::ReportPreview *m_preview = nullptr;
    bool m_building = false;
};

} // namespace zorvu::company
