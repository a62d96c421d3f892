#include "mp_e_fkon92.h"

#include <ledger/engine/chartofaccounts.h>

#include <masterdata/forms/registerlist.h>

#include <common/engine/userrights.h>
#include <common/forms/numberinput.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/identifiers.h>
#include <core/engine/recordset.h>
#include <core/engine/recordsetfilter.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/tabledef.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::ledger {

namespace {

constexpr int QuestionInfo = 68;
constexpr int Information = 64;
constexpr int Exclamation = 48;

const common::FormLayout &numberChangeLayout()
{
    using K = common::LayoutKind;
    const QString one = u"tab_pojedinacno"_s;
    const QString many = u"tab_visestruko"_s;
    // clang-format off
    static const common::FormLayout layout{9000, 7000, {
        {.kind = K::TabPanel, .name = u"TabOne1"_s, .left = 120, .top = 120, .width = 8760, .height = 6000},
        {.kind = K::TabPage, .name = one, .caption = u"&Pojedinačno"_s, .parent = u"TabOne1"_s},
        {.kind = K::Label, .name = u"lbl_krit_oldsif"_s, .caption = u"Stara šifra . . . . . . . . . .  . . . . . . . . . . "_s, .left = 240, .top = 340, .width = 3600, .height = 285, .parent = one},
        {.kind = K::TextBox, .name = u"tdbt_krit_oldsif"_s, .left = 3960, .top = 300, .width = 1500, .height = 315, .parent = one, .listOrder = 1},
        {.kind = K::Label, .name = u"lbl_krit_newsif"_s, .caption = u"Nova šifra . . . . . . . . . . . . . . . . . . .  . "_s, .left = 240, .top = 740, .width = 3600, .height = 285, .parent = one},
        {.kind = K::TextBox, .name = u"tdbt_krit_newsif"_s, .left = 3960, .top = 700, .width = 1500, .height = 315, .parent = one, .listOrder = 2},
        {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 3960, .top = 1200, .width = 1260, .height = 400, .parent = one, .listOrder = 3},
        {.kind = K::Button, .name = u"cmdb_odustani"_s, .caption = u"&Odustani"_s, .left = 5340, .top = 1200, .width = 1260, .height = 400, .parent = one},
        {.kind = K::ProgressBar, .name = u"pbar_proc"_s, .left = 240, .top = 1900, .width = 8000, .height = 255, .parent = one},
        {.kind = K::Label, .name = u"label_proc"_s, .left = 240, .top = 2200, .width = 8000, .height = 285, .parent = one},
        {.kind = K::TabPage, .name = many, .caption = u"&Višestruko"_s, .parent = u"TabOne1"_s},
        {.kind = K::Label, .name = u"lbl_format"_s, .caption = u"Format datoteke:"_s, .left = 240, .top = 240, .width = 2000, .height = 285, .parent = many},
        {.kind = K::TextBox, .name = u"tdbt_format"_s, .left = 2400, .top = 200, .width = 1200, .height = 315, .parent = many, .readOnly = true},
        {.kind = K::Label, .name = u"lbl_polja"_s, .caption = u"Polja u datoteci:"_s, .left = 240, .top = 640, .width = 2000, .height = 285, .parent = many},
        {.kind = K::Label, .name = u"lbl_polje1"_s, .caption = u"POLJE1"_s, .left = 2400, .top = 640, .width = 900, .height = 285, .parent = many},
        {.kind = K::TextBox, .name = u"tdbt_polje1"_s, .left = 3360, .top = 600, .width = 1800, .height = 315, .parent = many},
        {.kind = K::Label, .name = u"lbl_polje2"_s, .caption = u"POLJE2"_s, .left = 5280, .top = 640, .width = 900, .height = 285, .parent = many},
        {.kind = K::TextBox, .name = u"tdbt_polje2"_s, .left = 6240, .top = 600, .width = 1800, .height = 315, .parent = many},
        {.kind = K::Label, .name = u"lbl_opcije"_s, .caption = u"Opcije:"_s, .left = 240, .top = 1040, .width = 2000, .height = 285, .parent = many},
        {.kind = K::CheckBox, .name = u"chkb_zaglavlje"_s, .caption = u"Zaglavlje polja:"_s, .left = 2400, .top = 1000, .width = 2200, .height = 315, .parent = many},
        {.kind = K::Label, .name = u"lbl_razdvojnik"_s, .caption = u"Razdvojnik polja:"_s, .left = 4700, .top = 1040, .width = 1800, .height = 285, .parent = many},
        {.kind = K::ComboBox, .name = u"cbox_razdvojnik"_s, .caption = u"{Tab}|,|;"_s, .left = 6560, .top = 1000, .width = 1000, .height = 315, .parent = many},
        {.kind = K::Label, .name = u"lbl_file"_s, .caption = u"Putanja i naziv datoteke:"_s, .left = 240, .top = 1440, .width = 2200, .height = 285, .parent = many},
        {.kind = K::TextBox, .name = u"tdbt_tabela_ascii_file"_s, .left = 2400, .top = 1400, .width = 4200, .height = 315, .parent = many},
        {.kind = K::Button, .name = u"cmdb_tabela_ascii_file"_s, .caption = u"..."_s, .left = 6660, .top = 1400, .width = 400, .height = 315, .parent = many},
        {.kind = K::Button, .name = u"cmdb_tabela_ascii_file_ucitaj"_s, .caption = u"&Učitaj"_s, .left = 7140, .top = 1400, .width = 1200, .height = 315, .parent = many},
        {.kind = K::Label, .name = u"lbl_sadrzaj"_s, .caption = u"Sadržaj datoteke:"_s, .left = 240, .top = 1840, .width = 2200, .height = 285, .parent = many},
        {.kind = K::Frame, .name = u"frame_lview"_s, .left = 240, .top = 2140, .width = 8100, .height = 2900, .parent = many},
        {.kind = K::Button, .name = u"cmdb_tabela_uredu"_s, .caption = u"&U redu"_s, .left = 5700, .top = 5160, .width = 1260, .height = 400, .parent = many},
        {.kind = K::Button, .name = u"cmdb_tabela_odustani"_s, .caption = u"&Odustani"_s, .left = 7080, .top = 5160, .width = 1260, .height = 400, .parent = many},
        {.kind = K::Label, .name = u"lbl_krit_godine"_s, .caption = u"Broj godina unatrag za koje se mijenjaju podaci (0-100):"_s, .left = 240, .top = 6300, .width = 5400, .height = 285},
        {.kind = K::NumberInput, .name = u"tdbn_krit_godine"_s, .left = 5760, .top = 6260, .width = 900, .height = 315, .format = u"0"_s},
    }};
    // clang-format on
    return layout;
}

int workingYearNumber()
{
    const core::AppServices &app = core::app();
    return app.CurrentCompany
               ? core::parseWorkingYear(app.CurrentCompany->CompanyGod.trimmed()).value_or(0)
               : 0;
}

} // namespace

mp_e_fkon92::mp_e_fkon92(core::Recordset &list, QWidget *parent)
    : WorkForm({.name = u"mp_e_fkon92"_s,
                .caption = u"Promjena broja konta..."_s,
                .placement = common::FormPlacement::CenterTop},
               parent)
    , m_list(&list)
{
    buildLayout(numberChangeLayout());
    wireOkCancel(control<QPushButton>(u"cmdb_uredu"_s), control<QPushButton>(u"cmdb_odustani"_s));
    connect(control<QPushButton>(u"cmdb_tabela_odustani"_s), &QPushButton::clicked, this,
            &common::WorkForm::cancel);
    connect(control<QPushButton>(u"cmdb_tabela_ascii_file"_s), &QPushButton::clicked, this,
            &mp_e_fkon92::browse);
    connect(control<QPushButton>(u"cmdb_tabela_ascii_file_ucitaj"_s), &QPushButton::clicked, this,
            &mp_e_fkon92::readList);
    connect(control<QPushButton>(u"cmdb_tabela_uredu"_s), &QPushButton::clicked, this,
            &mp_e_fkon92::applyList);
    control<QPushButton>(u"cmdb_tabela_ascii_file"_s)->setDefault(true);
    control<QPushButton>(u"cmdb_tabela_uredu"_s)->setEnabled(false);
    control<QLineEdit>(u"tdbt_format"_s)->setText(u"*.TXT"_s);
    control<QLineEdit>(u"tdbt_format"_s)->setEnabled(false);
    control<QLineEdit>(u"tdbt_polje1"_s)->setText(u"Stara šifra"_s);
    control<QLineEdit>(u"tdbt_polje2"_s)->setText(u"Nova šifra"_s);
    control<QComboBox>(u"cbox_razdvojnik"_s)->setCurrentIndex(0);
    control<common::NumberInput>(u"tdbn_krit_godine"_s)->setValue(core::Decimal());
    m_lines = new QTreeWidget(control(u"frame_lview"_s));
    m_lines->setObjectName(u"lview_tabela_ascii_file"_s);
    m_lines->setRootIsDecorated(false);
    auto *box = new QVBoxLayout(control(u"frame_lview"_s));
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_lines);
    for (const QString &name : {u"tdbt_krit_oldsif"_s, u"tdbt_krit_newsif"_s})
        control<QLineEdit>(name)->setMaxLength(AccountNumberWidth);
    control<QLineEdit>(u"tdbt_krit_oldsif"_s)->setText(list.text(u"FKON_SIF"_s));
    control<QProgressBar>(u"pbar_proc"_s)->setRange(0, 100);
    control<QProgressBar>(u"pbar_proc"_s)->hide();
    control<QLabel>(u"label_proc"_s)->hide();
}

int mp_e_fkon92::Form_Init(core::Recordset &list, QWidget *parent)
{
    const common::FormGate gate{
        .module = u"mp_e_fkon92"_s,
        .right = [] { return common::sy_util::CheckAdminRight(); },
        .ensureTables =
            [] {
                return masterdata::ensureMemberTables(
                    {u"TABLE102"_s, u"TABLE114"_s, u"TABLE202"_s, u"TABLE204"_s, u"TABLE208"_s,
                     u"TABLE215"_s, u"TABLE221"_s, u"TABLE225"_s, u"TABLE226"_s, u"TABLE403"_s});
            },
    };
    return common::openModalForm<mp_e_fkon92>(gate, list, parent);
}

void mp_e_fkon92::onActivate()
{
    focusControl(control(u"tdbt_krit_oldsif"_s));
}

QString mp_e_fkon92::separator() const
{
    return listSeparator(control<QComboBox>(u"cbox_razdvojnik"_s)->currentText());
}

bool mp_e_fkon92::ChangeAccountNumber(bool silent)
{
    auto *oldInput = control<QLineEdit>(u"tdbt_krit_oldsif"_s);
    auto *newInput = control<QLineEdit>(u"tdbt_krit_newsif"_s);
    const QString oldNumber = oldInput->text();
    const QString newNumber = newInput->text();
    if (!silent &&
        core::app().MessageService->MsgBox(u"Ova operacija mijenja broj konta u svim tabelama.\r\n"
                                           u"Nastavak operacije?\r\n"_s,
                                           QuestionInfo, core::programTitle()) != core::ResultYes)
        return false;
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return false;
    const int remembered = m_list->absolutePosition();
    auto *bar = control<QProgressBar>(u"pbar_proc"_s);
    auto *label = control<QLabel>(u"label_proc"_s);
    bar->setValue(0);
    bar->show();
    label->show();
    const int earlier = std::clamp(int(control<common::NumberInput>(u"tdbn_krit_godine"_s)
                                           ->value()
                                           .value_or(core::Decimal())
                                           .toDouble()),
                                   0, 100);
    const core::Status changed = changeAccountNumber(
        *db, {oldNumber, newNumber, workingYearNumber(), earlier, currentChartTableName()},
        [bar, label](int step, const QString &table) {
            bar->setValue(step);
            label->setText(table);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    const auto finish = [&] {
        bar->hide();
        label->hide();
        focusControl(oldInput);
    };
    if (!changed) {
        if (!silent)
            report(changed, u"ChangeAccountNumber"_s);
        finish();
        return false;
    }
    bar->setValue(100);
    label->clear();
    m_list->requery();
    positionOn(newNumber, remembered);
    if (!silent)
        core::app().MessageService->MsgBox(u"Broj konta "_s + core::rightTrimmed(oldNumber) +
                                               u" promjenjen u "_s + core::rightTrimmed(newNumber),
                                           Information, core::programTitle());
    oldInput->clear();
    newInput->clear();
    finish();
    return true;
}

void mp_e_fkon92::positionOn(const QString &number, int fallback)
{
    if (m_list->moveFirst() &&
        m_list->find(u"FKON_SIF = "_s +
                     core::filterTextLiteral(core::boundKey(number, AccountNumberWidth))))
        return;
    if (fallback > 0)
        m_list->setAbsolutePosition(fallback);
}

void mp_e_fkon92::browse()
{
    auto *path = control<QLineEdit>(u"tdbt_tabela_ascii_file"_s);
    path->clear();
    const QString file =
        QFileDialog::getOpenFileName(this, u"Otvaranje datoteke"_s, QString(), u"Text (*.txt)"_s);
    path->setText(file);
    focusControl(path);
}

void mp_e_fkon92::readList()
{
    m_lines->clear();
    m_lines->setColumnCount(0);
    auto *path = control<QLineEdit>(u"tdbt_tabela_ascii_file"_s);
    auto *run = control<QPushButton>(u"cmdb_tabela_uredu"_s);
    run->setEnabled(false);
    if (path->text().isEmpty()) {
        focusControl(path);
        return;
    }
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    const auto lines =
        readAccountNumberList(*db, currentChartTableName(), path->text(), separator());
    if (!lines) {
        core::app().MessageService->MsgBox(lines.failure().userText, Exclamation,
                                           core::programTitle());
        focusControl(path);
        return;
    }
    m_lines->setHeaderLabels({u"Stara šifra"_s, u"Nova šifra"_s, u"Kontrola"_s});
    m_lines->header()->resizeSection(0, core::twipsToPixels(1600));
    m_lines->header()->resizeSection(1, core::twipsToPixels(1600));
    m_lines->header()->resizeSection(2, core::twipsToPixels(5760));
    for (const AccountNumberListLine &line : lines.value()) {
        auto *item = new QTreeWidgetItem(m_lines, {line.shown, line.newNumber, line.control});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    run->setEnabled(true);
    run->setFocus();
}

void mp_e_fkon92::applyList()
{
    auto *path = control<QLineEdit>(u"tdbt_tabela_ascii_file"_s);
    if (!QFile::exists(path->text())) {
        core::app().MessageService->MsgBox(u"Tekst datoteka ne postoji!"_s, Exclamation,
                                           core::programTitle());
        focusControl(path);
        return;
    }
    if (core::app().MessageService->MsgBox(u"Promjena šifri?"_s, QuestionInfo,
                                           core::programTitle()) != core::ResultYes) {
        focusControl(path);
        return;
    }
    auto *run = control<QPushButton>(u"cmdb_tabela_uredu"_s);
    auto *close = control<QPushButton>(u"cmdb_tabela_odustani"_s);
    run->setEnabled(false);
    close->setEnabled(false);
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    const auto lines =
        db ? readAccountNumberList(*db, currentChartTableName(), path->text(), separator())
           : core::Result<QList<AccountNumberListLine>>(
                 core::Failure{u"Otvaranje baze podataka nije uspjelo!"_s, QString()});
    int failed = 0;
    if (!lines) {
        report(lines.failure(), u"ApplyAccountNumberList"_s);
    } else {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        for (const AccountNumberListLine &line : lines.value()) {
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            if (!line.found)
                continue;
            control<QLineEdit>(u"tdbt_krit_oldsif"_s)->setText(line.oldNumber);
            control<QLineEdit>(u"tdbt_krit_newsif"_s)->setText(line.newNumber);
            if (!ChangeAccountNumber(true))
                ++failed;
        }
        QApplication::restoreOverrideCursor();
        // A line that could not change is counted, never reported as done.
        core::app().MessageService->MsgBox(
            failed == 0 ? u"Import podataka uspješno završen!"_s
                        : u"Import podataka završen s greškama!\r\nBroj neuspjelih: "_s +
                              QString::number(failed),
            failed == 0 ? Information : Exclamation, core::programTitle());
    }
    close->setEnabled(true);
    path->clear();
    focusControl(path);
}

} // namespace zorvu::ledger
