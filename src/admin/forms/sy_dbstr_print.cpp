/*
 * Prints the list of tables from rows of its own: the constructor clones the catalogue, Form_Init
 * shows the preview modally, and buildContent turns the clone into lines that fill the document
 * and, when asked, the workbook.
 */
#include "sy_dbstr_print.h"

#include <admin/engine/tablelistprint.h>

#include <company/engine/companylistprint.h>

#include <report/engine/reportdocument.h>
#include <report/engine/reportheader.h>

#include <common/forms/workform.h>

#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

sy_dbstr_print::sy_dbstr_print(const core::Recordset &catalogue, QWidget *parent)
    : company::syLibFrmCompanyPrint(u"sy_dbstr_print"_s, u"Popis tabela - ispis"_s, parent)
    , m_rows(catalogue.clone())
{}

sy_dbstr_print::~sy_dbstr_print() = default;

void sy_dbstr_print::Form_Init(const core::Recordset &catalogue, QWidget *parent)
{
    common::runFormEntry(u"sy_dbstr_print"_s, u"Form_Init"_s, [&] {
        sy_dbstr_print print(catalogue, parent);
        print.exec();
    });
}

void sy_dbstr_print::buildContent(report::ReportDocument &doc, bool workbook)
{
    core::AppServices &app = core::app();
    doc.setHeader(report::MakeReportHeader(TableListReportCode, report::CurrentReportCompany()));
    doc.setFooter(report::MakeReportFooter(TableListReportCode));
    // The lines are made once and serve both outputs, so the document and the workbook cannot show
    // different rows. A null clone gives no lines, and without a company database the name stays
    // empty.
    const std::vector<TableListLine> lines =
        m_rows ? tableListLines(*m_rows) : std::vector<TableListLine>{};
    BuildTableListDocument(
        doc, app.CompanyDatabase ? tableListDatabaseName(*app.CompanyDatabase) : QString(), lines);
    // A failed write goes to report(); the document is already built by then.
    if (workbook)
        report(WriteTableListWorkbook(company::CompanyListWorkFile(app.programFolder), lines),
               u"Form_Activate"_s);
}

QString sy_dbstr_print::workbookName() const
{
    return u"PopisTabela.xlsx"_s;
}

} // namespace zorvu::admin
