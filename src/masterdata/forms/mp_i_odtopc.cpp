/*
 * Prints the rows of ODTOPC as a table and shows it in a preview window. Form_Init opens the
 * recordset and hands it to the modal window; the first show builds the document, and an accepted
 * page setup builds it again. buildMunicipalityPrint writes the body rows, while pageTop, tied to
 * the document's pageBegin signal for the length of one build, writes what stands above them. Both
 * triggers go through m_built, which must be cleared before buildDocument does anything a second
 * time.
 */
#include "mp_i_odtopc.h"

#include "registerlist.h"

#include <report/engine/reportheader.h>
#include <report/engine/tablerow.h>
#include <report/forms/reportpreview.h>
#include <report/forms/reportroutes.h>

#include <common/engine/userrights.h>

#include <core/engine/appservices.h>
#include <core/engine/money.h>
#include <core/engine/recordset.h>
#include <core/forms/formplacement.h>

#include <QAction>
#include <QApplication>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::masterdata {

namespace {

const QString ReportCode = u"IZV300301"_s;
const QString Columns = u"<10%|<35%|^10%|^10%|>10%|<25%"_s;

int headerBorder()
{
    // The options are reached through the application services, so a fixed border stands in when
    // those do not exist; detailBorder does the same with 0.
    return core::AppServices::exists() ? core::app().options.OptIspisBorderHeader : 8;
}

int detailBorder()
{
    return core::AppServices::exists() ? core::app().options.OptIspisBorderDetails : 0;
}

// The top of every page: the title, a line, the column heading; the body's table settings
// stay as they were.
void pageTop(report::ReportDocument &doc)
{
    // A page can begin while the body has its own border and font size set, so both are read
    // before the title changes them. The size is put back before the column heading, which
    // therefore prints in the body's size, and the border after it.
    const int border = doc.tableBorder();
    const double size = doc.font().pointSize;
    doc.setTableBorder(report::ReportBorderNone);
    doc.startTable();
    doc.setTableCell(report::ReportTableSetting::Rows, 0, 0, 1);
    doc.setTableCell(report::ReportTableSetting::Cols, 0, 0, 1);
    doc.setTableCell(report::ReportTableSetting::ColWidth, 0, 1, u"100%"_s);
    doc.setTableCell(report::ReportTableSetting::FontSize, 0, 0, 12);
    doc.setTableCell(report::ReportTableSetting::Align, 0, 0, int(report::ReportAlignCenterMiddle));
    doc.setTableCell(report::ReportTableSetting::Text, 1, 1, u"Općine"_s);
    doc.endTable();
    doc.paragraph(u" "_s);
    doc.setTableBorder(headerBorder());
    doc.setFontSize(size);
    doc.addTableRow(Columns, u"Šifra|Naziv općine|Drž.šifra|R-Sm šifra|Prirez|Žiro-račun"_s,
                    QString());
    doc.setTableBorder(border);
}

QString cell(const core::Recordset &rows, int row, const QString &field)
{
    // A null field prints as an empty cell.
    const QVariant value = rows.valueAt(row, rows.fieldIndex(field));
    return value.isNull() ? QString() : value.toString();
}

} // namespace

void buildMunicipalityPrint(report::ReportDocument &doc, const core::Recordset &rows,
                            const report::ReportCompany &company)
{
    doc.setFontSize(10);
    doc.setHeaderFontSize(8);
    doc.setHeader(report::MakeReportHeader(ReportCode, company));
    doc.setFooter(report::MakeReportFooter(ReportCode));
    // Connected before startDoc so that the first page gets its heading too.
    const QMetaObject::Connection top =
        QObject::connect(&doc, &report::ReportDocument::pageBegin, &doc, [&doc] { pageTop(doc); });
    doc.startDoc();
    const int surtax = rows.fieldIndex(u"ODTOPC_PRZ"_s);
    for (int row = 0; row < rows.viewRowCount() && !doc.isAborted(); ++row) {
        // A null rate leaves the cell empty instead of printing a zero with a percent sign. A
        // stored one is taken as a float and turned into its shortest decimal, so that 12.1 does
        // not carry the extra binary digits a plain widening to double would show.
        const QVariant rate = rows.valueAt(row, surtax);
        const QString rateText =
            rate.isNull()
                ? QString()
                : core::Decimal::fromFloatShortest(rate.toFloat()).toCroatian(2, false) + u'%';
        doc.setFontSize(10);
        doc.setTableBorder(detailBorder());
        doc.addTableRow(
            Columns, QString(),
            QStringList{cell(rows, row, u"ODTOPC_SIF"_s), cell(rows, row, u"ODTOPC_NAZ"_s),
                        cell(rows, row, u"ODTOPC_DRZSIF"_s), cell(rows, row, u"ODTOPC_RSMSIF"_s),
                        rateText, cell(rows, row, u"ODTOPC_ZRN"_s)}
                .join(u'|'));
        doc.setTableBorder(report::ReportBorderNone);
    }
    doc.endDoc();
    // The preview keeps the document and may build it again after a page setup; a connection left
    // in place would then write the heading twice on each page.
    QObject::disconnect(top);
}

mp_i_odtopc::mp_i_odtopc(core::Recordset &rows, QWidget *parent)
    : WorkForm({.name = u"mp_i_odtopc"_s,
                .caption = u"Općine"_s,
                .placement = common::FormPlacement::TopRight},
               parent)
    , m_rows(rows)
{
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(u"tbr_print"_s);
    const QStringList captions{u"Zatvori"_s, u"Pohrani"_s,  u"Opcije"_s,
                               u"Tisak"_s,   u"Stranica"_s, u"Pomoć"_s};
    // The handlers below find their action by its position in captions: 0 closes, 1 saves, 3
    // prints and 4 opens the page setup. A caption inserted or moved means changing these indexes
    // as well.
    QList<QAction *> actions;
    for (const QString &caption : captions)
        actions << m_toolBar->addAction(caption);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    report::SetPreviewToolbarImages(m_toolBar);
    actions[2]->setEnabled(false);
    m_preview = new report::ReportPreview(this);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(m_toolBar);
    box->addWidget(m_preview, 1);
    connect(actions[0], &QAction::triggered, this, &common::WorkForm::cancel);
    connect(actions[1], &QAction::triggered, this,
            [this] { report::SaveReportAs(*m_preview, ReportCode); });
    connect(actions[3], &QAction::triggered, this, [this] { m_preview->printDocument(); });
    connect(actions[4], &QAction::triggered, this, [this] {
        // Clearing m_built is what lets buildDocument run again; a cancelled page setup leaves the
        // document as it is.
        if (m_preview->pageSetup()) {
            m_built = false;
            buildDocument();
        }
    });
    core::sy_util::SizePrintWindow(this);
    setWindowState(windowState() | Qt::WindowMaximized);
}

int mp_i_odtopc::Form_Init(QWidget *parent)
{
    // The form keeps just a reference to these rows, so they live here, in the frame that waits
    // for the modal window to end.
    core::Recordset rows;
    common::FormGate gate{
        .module = u"mp_i_odtopc"_s,
        .ensureTables = [] { return ensureMemberTables({u"TABLE301"_s}); },
    };
    gate.prepare = [&rows]() -> core::Result<bool> {
        // Without a database the failure carries no description, since the recordset was never
        // asked; otherwise its last error is passed on.
        core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
        if (!db || !rows.open(*db, u"SELECT * FROM ODTOPC ORDER BY ODTOPC_SIF"_s))
            return core::Failure{u"Otvaranje baze podataka nije uspjelo!"_s,
                                 db ? rows.lastError().description : QString()};
        return true;
    };
    return common::openModalForm<mp_i_odtopc>(gate, rows, parent);
}

void mp_i_odtopc::showEvent(QShowEvent *event)
{
    WorkForm::showEvent(event);
    // A window can be shown more than once; m_built turns the later calls into no-ops.
    buildDocument();
}

void mp_i_odtopc::buildDocument()
{
    if (m_built)
        return;
    // Set before the work starts, so that a show event arriving during the build cannot start a
    // second one.
    m_built = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    report::ReportDocument &doc = m_preview->document();
    doc.setStatusText(u"Kreiranje izvješća u toku..."_s);
    buildMunicipalityPrint(doc, m_rows, report::CurrentReportCompany());
    doc.setStatusText(QString());
    m_preview->refresh();
    QApplication::restoreOverrideCursor();
}

} // namespace zorvu::masterdata
