/*
 * Builds and runs the partner export window: its check boxes are generated from a kind's column
 * table, and the ticked ones decide which columns go into the work set handed to the generic
 * export. The base constructor creates the controls, then each derived constructor sets the ticks,
 * one from the table's defaults and the other from the stored settings. The OK handler checks the
 * choice, builds the set, saves the ticks for the web shop kind, opens the export and closes.
 * Check boxes, flags and table columns are matched by position alone.
 */
#include "partnerexportdialog.h"

#include <common/engine/userrights.h>
#include <common/forms/controlprops.h>
#include <common/forms/formlayout.h>
#include <common/forms/reportfailure.h>
#include <common/forms/sy_dbexport.h>

#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/sy_log.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

// The row height is also the step between rows, so the painted rows touch: the first three start
// at 420, 720 and 1020.
constexpr int ExportRowHeight = 300;
constexpr int ExportRowsTop = 420;
const QString WebFlagsKey = u"EXPORTWEBPAR"_s;

// The rows come from the kind's column table: a caption and a check box each, then the
// filter box, the progress bar and the buttons.
common::FormLayout exportLayout(const PartnerExportKind &kind)
{
    using K = common::LayoutKind;
    // Width and height start at 0 because the height depends on the number of columns; both are
    // set at the end.
    common::FormLayout layout{0, 0, {}};
    auto &c = layout.controls;
    c.push_back({.kind = K::Label,
                 .name = u"lbl_kolona"_s,
                 .caption = u"Kolona"_s,
                 .left = 120,
                 .top = 120,
                 .width = 3960,
                 .height = 285});
    c.push_back({.kind = K::Label,
                 .name = u"lbl_ukljuci"_s,
                 .caption = u"Uključi/Isključi"_s,
                 .left = 4080,
                 .top = 120,
                 .width = 1500,
                 .height = 285});
    int top = ExportRowsTop;
    for (const PartnerExportColumn &column : kind.columns) {
        const QString box = QString::fromUtf16(column.checkBox);
        // The label is named after the check box, with the first five characters replaced by
        // "lbl_". The constructor rebuilds this name to find the label, so both places must change
        // together.
        c.push_back({.kind = K::Label,
                     .name = u"lbl_"_s + box.mid(5),
                     .caption = QString::fromUtf16(column.caption),
                     .left = 120,
                     .top = top,
                     .width = 3960,
                     .height = ExportRowHeight});
        c.push_back({.kind = K::CheckBox,
                     .name = box,
                     .left = 4080,
                     .top = top,
                     .width = 1500,
                     .height = ExportRowHeight});
        top += ExportRowHeight;
    }
    // Everything below the rows moves with their number. With 10 columns the rows end at 3420, so
    // the filter box sits at 3540, the progress bar at 3960 and the buttons at 4335, and the
    // layout is 4830 high.
    top += 120;
    c.push_back({.kind = K::CheckBox,
                 .name = QString::fromUtf16(kind.filterBox),
                 .caption = QString::fromUtf16(kind.filterCaption),
                 .left = 120,
                 .top = top,
                 .width = 5460,
                 .height = 315});
    top += 420;
    c.push_back({.kind = K::ProgressBar,
                 .name = u"pbar_proc"_s,
                 .left = 120,
                 .top = top,
                 .width = 5460,
                 .height = 255});
    top += 375;
    c.push_back({.kind = K::Button,
                 .name = u"cmdb_uredu"_s,
                 .caption = u"&U redu"_s,
                 .left = 2040,
                 .top = top,
                 .width = 1700,
                 .height = 375,
                 .listOrder = 1});
    c.push_back({.kind = K::Button,
                 .name = u"cmdb_odustani"_s,
                 .caption = u"&Odustani"_s,
                 .left = 3880,
                 .top = top,
                 .width = 1700,
                 .height = 375});
    layout.width = 5700;
    layout.height = top + 495;
    return layout;
}

void paintRow(QWidget *w, int row)
{
    // Odd rows in the darker grey, counted from 1.
    const int grey = row % 2 == 1 ? 200 : 221;
    QPalette p = w->palette();
    p.setColor(QPalette::Window, QColor(grey, grey, grey));
    w->setPalette(p);
    // A child widget doesn't fill its own background by default, so without this the grey would
    // not show.
    w->setAutoFillBackground(true);
}

} // namespace

// The kind and the list are held by reference and must outlive the dialog; the work set is its
// child and is deleted with it.
PartnerExportDialog::PartnerExportDialog(const QString &formName, const PartnerExportKind &kind,
                                         core::Recordset &list, QWidget *parent)
    : WorkForm({.name = formName,
                .caption = u"Izvoz podataka o partnerima..."_s,
                .placement = common::FormPlacement::CenterTop},
               parent)
    , m_kind(kind)
    , m_list(list)
    , m_workSet(new core::Recordset(this))
{
    // The controls exist only after this call, so each look-up by name has to follow it.
    buildLayout(exportLayout(kind));
    wireOkCancel(control<QPushButton>(u"cmdb_uredu"_s), control<QPushButton>(u"cmdb_odustani"_s));
    int row = 1;
    for (const PartnerExportColumn &column : kind.columns) {
        const QString box = QString::fromUtf16(column.checkBox);
        auto *check = control<QCheckBox>(box);
        m_columns.push_back(check);
        paintRow(check, row);
        paintRow(control<QLabel>(u"lbl_"_s + box.mid(5)), row);
        ++row;
    }
    m_filter = control<QCheckBox>(QString::fromUtf16(kind.filterBox));
    m_filter->setChecked(true);
    m_progress = control<QProgressBar>(u"pbar_proc"_s);
    m_progress->setRange(0, 100);
    m_progress->hide();
}

bool PartnerExportDialog::administrator()
{
    return common::sy_util::CheckAdminRight();
}

void PartnerExportDialog::onActivate()
{
    control<QPushButton>(u"cmdb_uredu"_s)->setFocus();
}

// One flag per column, in table order. The flags carry no names, so reordering the table would
// apply a stored web shop choice to different columns.
std::vector<bool> PartnerExportDialog::checkedColumns() const
{
    std::vector<bool> checked;
    for (const QCheckBox *box : m_columns)
        checked.push_back(box->isChecked());
    return checked;
}

// A missing choice or a failed build leaves the window open for another try. A choice that can't
// be saved is reported, but the export still goes ahead.
void PartnerExportDialog::cmdb_uredu_Click()
{
    const std::vector<bool> checked = checkedColumns();
    // none_of is also true for an empty list, so a kind without columns stops here too.
    if (std::none_of(checked.begin(), checked.end(), [](bool on) { return on; })) {
        QApplication::beep();
        return;
    }
    // The kind is recognised by its address, not its content: the base must be given the very
    // object WebShopExport() returns, as a copy would export but skip saving the ticks.
    const bool web = &m_kind == &WebShopExport();
    // Declared outside the block so that the result can be reported after the busy pointer object
    // is gone.
    core::Status built;
    {
        common::BusyPointer busy;
        m_progress->setValue(0);
        m_progress->show();
        built = BuildPartnerWorkSet(*m_workSet, m_list, m_kind, checked, m_filter->isChecked(),
                                    [this](int value) { m_progress->setValue(value); });
        m_progress->hide();
    }
    if (!report(built, u"cmdb_uredu_Click"_s))
        return;
    // Reached only once the set is built, so a failed build leaves the stored choice as it was.
    if (web) {
        core::AppServices &app = core::app();
        QString error;
        core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
        if (!db || !core::saveKeySetting(*db, app.settings, WebFlagsKey, ExportColumnFlags(checked),
                                         &error)) {
            common::reportFailure(core::Failure{u"Postavke izvoza nije moguće spremiti."_s, error},
                                  u"cmdb_uredu_Click"_s, objectName());
        }
    }
    // The work set belongs to this dialog, so the dialog closes only after this call returns.
    common::sy_dbexport::Form_Init(QString::fromUtf16(m_kind.exportName), m_workSet,
                                   m_kind.allowedSecrets);
    accept();
}

// The base has already made the check boxes, so the table's defaults can be applied here by name.
mp_e_part72::mp_e_part72(core::Recordset &list, QWidget *parent)
    : PartnerExportDialog(u"mp_e_part72"_s, EInvoiceExport(), list, parent)
{
    const std::vector<PartnerExportColumn> &columns = EInvoiceExport().columns;
    for (const PartnerExportColumn &column : columns)
        control<QCheckBox>(QString::fromUtf16(column.checkBox))->setChecked(column.onByDefault);
}

void mp_e_part72::Form_Init(core::Recordset &list)
{
    openExport<mp_e_part72>(u"mp_e_part72"_s, list);
}

mp_e_part71::mp_e_part71(core::Recordset &list, QWidget *parent)
    : PartnerExportDialog(u"mp_e_part71"_s, WebShopExport(), list, parent)
{
    const std::vector<PartnerExportColumn> &columns = WebShopExport().columns;
    const QString stored =
        core::AppServices::exists() ? core::app().settings.ScfgExportwebpar : QString();
    // The loop below reads one flag for each column, so the parser is told the count and must
    // return at least that many, whatever the length of the stored text.
    const std::vector<bool> checked = ParseExportColumnFlags(stored, int(columns.size()));
    for (size_t i = 0; i < columns.size(); ++i)
        control<QCheckBox>(QString::fromUtf16(columns[i].checkBox))->setChecked(checked[i]);
}

void mp_e_part71::Form_Init(core::Recordset &list)
{
    openExport<mp_e_part71>(u"mp_e_part71"_s, list);
}

} // namespace zorvu::partners
