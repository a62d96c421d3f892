/*
 * Lets the user pick a company folder below a path and returns it as a list entry. A change of the
 * path text runs scan, which refills the list and enables OK only when something was found.
 * cmdURedu_Click then reads the header of the selected folder, appends the company to the recent
 * list in m_path and sets m_result, which dwCompanyOpen returns. The path on screen may move away
 * from m_path, but the recent list stays with m_path.
 */
#include "sylibfrmcompanyopen.h"

#include <common/forms/controlprops.h>
#include <common/forms/popupmenu.h>
#include <common/forms/textinput.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/recents.h>

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace zorvu::company {

using namespace Qt::Literals::StringLiterals;
using core::CompanyEntry;

SyLibFrmCompanyOpen::SyLibFrmCompanyOpen(const QString &strPath, QWidget *parent)
    : common::WorkForm({.name = u"SyLibFrmCompanyOpen"_s,
                        .caption = u"Otvaranje firme"_s,
                        .windows1250Texts = true},
                       parent)
    , m_path(strPath)
{
    auto *grid = new QGridLayout(this);
    auto *pathLabel = new QLabel(u"Putanja:"_s, this);
    m_folder = new common::TextInput(this);
    m_folder->setObjectName(u"txt_putanja"_s);
    auto *browse = new QPushButton(u"..."_s, this);
    browse->setObjectName(u"cmdb_putanja"_s);
    auto *nameLabel = new QLabel(u"Naziv firme:"_s, this);
    m_list = new QListWidget(this);
    m_list->setObjectName(u"lst_firme"_s);
    auto *ok = new QPushButton(u"&U redu"_s, this);
    ok->setObjectName(u"cmdb_ok"_s);
    // Stays disabled until scan finds a company.
    ok->setEnabled(false);
    auto *cancel = new QPushButton(u"&Odustani"_s, this);
    cancel->setObjectName(u"cmdb_cancel"_s);
    auto *help = new QPushButton(u"&Pomoć"_s, this);
    help->setObjectName(u"cmdb_help"_s);
    for (QPushButton *b : {ok, cancel, help})
        b->setAutoDefault(false);
    // Enter in the path field therefore opens the folder choice; in the list, the key bindings
    // below make it confirm instead.
    browse->setDefault(true);
    grid->addWidget(pathLabel, 0, 0);
    grid->addWidget(m_folder, 0, 1);
    grid->addWidget(browse, 0, 2);
    grid->addWidget(nameLabel, 1, 0);
    grid->addWidget(m_list, 2, 0, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    grid->addLayout(buttons, 3, 0, 1, 3);
    wireOkCancel(ok, cancel);

    connect(m_folder, &QLineEdit::textChanged, this, &SyLibFrmCompanyOpen::scan);
    connect(browse, &QPushButton::clicked, this, [this] {
        // An empty choice leaves the path and the list as they are.
        const QString chosen = common::sy_shf::BrowseForPath(u"Izbor putanje"_s);
        if (!chosen.isEmpty())
            m_folder->setText(chosen);
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, &common::WorkForm::ok);
    // The explicit this-> is required: the local button pointer named ok hides the member
    // function.
    const auto choose = [this] { this->ok(); };
    // Qt reports the main Enter key and the keypad one as different keys, so both are bound.
    bindKeys(m_list, {{Qt::Key_Return, Qt::NoModifier, common::KeyPhase::Press, choose},
                      {Qt::Key_Enter, Qt::NoModifier, common::KeyPhase::Press, choose}});

    // Comes after the connections because its textChanged starts the first scan. An empty m_path
    // changes nothing and starts no scan, leaving the list empty and OK disabled.
    m_folder->setText(m_path);
}

// Lists the direct subfolders that hold a Details.stf, and only if the folder itself holds one
// too. A folder without that file gives an empty list even when its subfolders have one.
void SyLibFrmCompanyOpen::scan()
{
    // A call arriving while a scan runs is dropped, not queued.
    if (m_scanning)
        return;
    m_scanning = true;
    m_list->clear();
    {
        common::BusyPointer busy;
        // Works on a copy with forward slashes for Qt; the field keeps the text as typed.
        const QString folder = QString(m_folder->text()).replace(u'\\', u'/');
        const QDir dir(folder);
        // An empty path must be ruled out, as QDir would take it for the working directory.
        if (!folder.isEmpty() &&
            QFileInfo::exists(core::findFileCaseBlind(folder, u"Details.stf"_s))) {
            const QStringList subfolders =
                dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
            for (const QString &sub : subfolders)
                if (QFileInfo::exists(core::findFileCaseBlind(dir.filePath(sub), u"Details.stf"_s)))
                    m_list->addItem(sub);
        }
    }
    m_list->setFocus();
    // Selecting the first row gives cmdURedu_Click a current item as soon as OK is enabled.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    okButton()->setEnabled(m_list->count() > 0);
    m_scanning = false;
}

void SyLibFrmCompanyOpen::cmdURedu_Click()
{
    const QListWidgetItem *item = m_list->currentItem();
    // The name is joined to the base path below, so it must be one component, which keeps the
    // result directly under that folder.
    if (!item || !core::isSinglePathComponent(item->text()))
        return;
    QString base = m_folder->text();
    // Either separator counts as present: "C:\Firme" with "Alfa" becomes "C:\Firme/Alfa", while
    // "C:\Firme\" gets nothing added.
    if (!base.endsWith(u'\\') && !base.endsWith(u'/'))
        base += u'/';
    const QString folder = base + item->text();
    // The folder may have been removed or renamed since the scan.
    if (!QFileInfo(QString(folder).replace(u'\\', u'/')).isDir()) {
        core::app().MessageService->MsgBox(u"Folder ne postoji!!!"_s, 0, QString());
        return;
    }
    // A header that cannot be read names no company: nothing is added to the list.
    if (!report(m_company.GetFirma(folder, QString()), u"cmdURedu_Click"_s))
        return;
    // The chosen company still opens; only the list did not keep it.
    report(core::appendToRecentList(m_company, m_path), u"cmdURedu_Click"_s);
    // The last entry is taken as the chosen company, which relies on new entries being added at
    // the end. With no entries m_result stays unset, though the dialog still closes as accepted.
    const std::vector<CompanyEntry> entries = core::companyEntries(m_company);
    if (!entries.empty())
        m_result = entries.back();
    accept();
}

// The result is copied out before the dialog is destroyed; it has no value when the user cancels.
std::optional<CompanyEntry> dwCompanyOpen(const QString &strPath, QWidget *parent)
{
    std::optional<CompanyEntry> result;
    common::runFormEntry(u"SyLibFrmCompanyOpen"_s, u"dwCompanyOpen"_s, [&] {
        SyLibFrmCompanyOpen dialog(strPath, parent);
        dialog.exec();
        result = dialog.result();
    });
    return result;
}

} // namespace zorvu::company
