#include "mp_e_topc9.h"

#include "mp_e_topc1.h"

#include <masterdata/engine/municipalities.h>

#include <codelists/engine/municipalitylookup.h>
#include <codelists/engine/sy_array.h>

#include <common/engine/userrights.h>
#include <common/forms/inputhelpers.h>
#include <common/forms/numberinput.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/recordset.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::masterdata {

namespace {

constexpr int Exclamation = 48;
const QString Choose = u"Odaberite..."_s;

using K = common::LayoutKind;

common::LayoutControl label(const QString &name, const QString &caption, int top)
{
    return {.kind = K::Label,
            .name = name,
            .caption = caption,
            .left = 240,
            .top = top + 40,
            .width = 2600,
            .height = 285};
}

common::LayoutControl input(const QString &name, int top, int width = 2400)
{
    return {
        .kind = K::TextBox, .name = name, .left = 2900, .top = top, .width = width, .height = 315};
}

// A dialog's layout: the drop-downs, then the fields (name, caption) one under another,
// then the two buttons.
common::FormLayout fillLayout(int width, int height,
                              const std::vector<std::pair<QString, QString>> &combos,
                              const std::vector<std::pair<QString, QString>> &fields)
{
    common::FormLayout layout{width, height, {}};
    int top = 240;
    int order = 1;
    for (const auto &[name, caption] : combos) {
        layout.controls.push_back(label(u"lbl_"_s + name, caption, top));
        layout.controls.push_back({.kind = K::ComboBox,
                                   .name = name,
                                   .left = 2900,
                                   .top = top,
                                   .width = 7200,
                                   .height = 315,
                                   .listOrder = order++});
        top += 460;
    }
    top += 200;
    for (const auto &[name, caption] : fields) {
        layout.controls.push_back(label(u"lbl_"_s + name, caption, top));
        layout.controls.push_back(
            input(name, top,
                  name.endsWith(u"nopc"_s) || name.endsWith(u"nzup"_s) || name.endsWith(u"napopc"_s)
                      ? 7200
                      : 2400));
        top += 400;
    }
    layout.controls.push_back({.kind = K::Button,
                               .name = u"cmdb_uredu"_s,
                               .caption = u"&U redu"_s,
                               .left = width - 3000,
                               .top = top + 200,
                               .width = 1260,
                               .height = 400,
                               .listOrder = order});
    layout.controls.push_back({.kind = K::Button,
                               .name = u"cmdb_odustani"_s,
                               .caption = u"&Odustani"_s,
                               .left = width - 1620,
                               .top = top + 200,
                               .width = 1260,
                               .height = 400});
    return layout;
}

const common::FormLayout &rateLayout()
{
    static const common::FormLayout layout = fillLayout(
        10800, 7600, {{u"cbox_hr_zupanija"_s, u"Županija:"_s}, {u"cbox_hr_opcina"_s, u"Općina:"_s}},
        {{u"tdbt_krit_nzup"_s, u"Županija:"_s},
         {u"tdbt_krit_szup"_s, u"Šifra županije:"_s},
         {u"tdbt_krit_nopc"_s, u"Općina:"_s},
         {u"tdbt_krit_sopc"_s, u"Šifra općine:"_s},
         {u"tdbt_krit_rsmsopc"_s, u"RS-m šifra općine:"_s},
         {u"tdbt_krit_joppdsopc"_s, u"JOPPD šifra općine:"_s},
         {u"tdbt_krit_porst1opc"_s, u"Stopa poreza (1):"_s},
         {u"tdbt_krit_porst2opc"_s, u"Stopa poreza (2):"_s},
         {u"tdbt_krit_przopc"_s, u"Stopa prireza:"_s},
         {u"tdbt_krit_zropc"_s, u"Žiro-račun:"_s},
         {u"tdbt_krit_ibanopc"_s, u"IBAN:"_s},
         {u"tdbt_krit_napopc"_s, u"Napomena:"_s}});
    return layout;
}

const common::FormLayout &countryLayout()
{
    static const common::FormLayout layout =
        fillLayout(10800, 6200, {{u"cbox_hr_drzava"_s, u"Država:"_s}},
                   {{u"tdbt_krit_nopc"_s, u"Općina:"_s},
                    {u"tdbt_krit_sopc"_s, u"Šifra općine:"_s},
                    {u"tdbt_krit_rsmsopc"_s, u"RS-m šifra općine:"_s},
                    {u"tdbt_krit_joppdsopc"_s, u"JOPPD šifra općine:"_s},
                    {u"tdbt_krit_przopc"_s, u"Stopa prireza:"_s},
                    {u"tdbt_krit_zropc"_s, u"Žiro-račun:"_s},
                    {u"tdbt_krit_ibanopc"_s, u"IBAN:"_s}});
    return layout;
}

// The code of a list text "code;..." (the part before the first ";").
QString cellCode(const QString &cell)
{
    return cell.section(u';', 0, 0);
}

QString cellName(const QString &cell, int part)
{
    return cell.section(u';', part);
}

void hideField(common::WorkForm &form, const QString &name)
{
    form.control<QWidget>(name)->setEnabled(false);
    form.control<QWidget>(name)->hide();
    form.control<QWidget>(u"lbl_"_s + name)->hide();
}

bool showProblemIfNoCode(common::WorkForm &form, const QString &code, const QString &message,
                         QComboBox *choice)
{
    if (code.trimmed().size() == 3)
        return false;
    form.showProblem({QString(), message, Exclamation});
    if (choice->isEnabled())
        form.focusControl(choice);
    return true;
}

} // namespace

MunicipalityFillForm::MunicipalityFillForm(const common::WorkFormSpec &spec,
                                           const common::FormLayout &layout, mp_e_topc1 &editor,
                                           QWidget *parent)
    : WorkForm(spec, parent)
    , m_editor(&editor)
{
    buildLayout(layout);
    wireOkCancel(control<QPushButton>(u"cmdb_uredu"_s), control<QPushButton>(u"cmdb_odustani"_s));
}

void MunicipalityFillForm::onActivate()
{
    activateWindow();
    if (m_choice)
        focusControl(m_choice);
}

void MunicipalityFillForm::setField(const QString &name, const QString &text)
{
    control<QLineEdit>(name)->setText(text);
}

QString MunicipalityFillForm::field(const QString &name) const
{
    return control<QLineEdit>(name)->text();
}

std::pair<QString, QString> MunicipalityFillForm::splitItem(const QString &item)
{
    const qsizetype slash = item.lastIndexOf(u'/');
    if (slash < 0)
        return {item, QString()};
    return {item.left(slash), item.mid(slash + 1)};
}

void MunicipalityFillForm::fillCodes(const QString &code, const QString &name, const QString &joppd,
                                     const QString &account)
{
    setField(u"tdbt_krit_sopc"_s, code);
    setField(u"tdbt_krit_nopc"_s, name);
    setField(u"tdbt_krit_rsmsopc"_s, rsmCode(code));
    setField(u"tdbt_krit_joppdsopc"_s, joppd);
    setField(u"tdbt_krit_zropc"_s, account);
    setField(u"tdbt_krit_ibanopc"_s, account.isEmpty() ? QString() : ibanFromAccount(account));
}

void MunicipalityFillForm::copyToEditor(const std::vector<std::pair<QString, QString>> &fields)
{
    if (!m_editor)
        return;
    const QString code = field(u"tdbt_krit_sopc"_s);
    for (const auto &[from, to] : fields) {
        QString text = field(from);
        if (to == u"tdbt_opc_rsmsif"_s)
            text = text.left(4);
        else if (to == u"tdbt_opc_joppdsif"_s)
            text = text.left(5);
        if (auto *number = m_editor->control<common::NumberInput>(to))
            number->setValue(core::Decimal::parseCroatian(text).value_or(core::Decimal()));
        else
            m_editor->control<QLineEdit>(to)->setText(text);
    }
    // The state code last but before the codes it derives are put back: its rule fills them.
    m_editor->control<QLineEdit>(u"tdbt_opc_drzsif"_s)->setText(code.left(3));
    m_editor->control<QLineEdit>(u"tdbt_opc_rsmsif"_s)
        ->setText(field(u"tdbt_krit_rsmsopc"_s).left(4));
    m_editor->control<QLineEdit>(u"tdbt_opc_joppdsif"_s)
        ->setText(field(u"tdbt_krit_joppdsopc"_s).left(5));
}

// --- The rate dialog -------------------------------------------------------------------

mp_e_topc9::mp_e_topc9(mp_e_topc1 &editor, QWidget *parent)
    : MunicipalityFillForm({.name = u"mp_e_topc9"_s,
                            .caption = u"Stanje na dan 01.01.2026."_s,
                            .placement = common::FormPlacement::CenterTop},
                           rateLayout(), editor, parent)
{
    m_counties = control<QComboBox>(u"cbox_hr_zupanija"_s);
    m_choice = control<QComboBox>(u"cbox_hr_opcina"_s);
    m_unconfirmed = codelists::unconfirmedMunicipalityCodes();
    m_municipalities = codelists::sy_array::MunicipalityList();
    m_counties->addItem(Choose);
    const codelists::CodeListArray counties = codelists::sy_array::CountyList();
    for (int row = counties.lowerBound(1); row <= counties.upperBound(1); ++row) {
        const QString cell = counties.text(row);
        m_counties->addItem(cellName(cell, 1) + u'/' + cellCode(cell));
    }
    chooseCounty(0);
    m_counties->setCurrentIndex(0);
    common::sy_util::StretchComboList(this, m_counties);
    common::sy_util::StretchComboList(this, m_choice);
    const MunicipalityRules rules = currentMunicipalityRules();
    if (!rules.accountShown) {
        hideField(*this, u"tdbt_krit_zropc"_s);
        control<QWidget>(u"tdbt_krit_ibanopc"_s)
            ->move(control<QWidget>(u"tdbt_krit_zropc"_s)->pos());
        control<QWidget>(u"lbl_tdbt_krit_ibanopc"_s)
            ->move(control<QWidget>(u"lbl_tdbt_krit_zropc"_s)->pos());
    }
    if (!rules.surtaxRows)
        hideField(*this, u"tdbt_krit_przopc"_s);
    connect(m_counties, &QComboBox::activated, this, &mp_e_topc9::chooseCounty);
    connect(m_choice, &QComboBox::activated, this, &mp_e_topc9::chooseMunicipality);
}

int mp_e_topc9::Form_Init(mp_e_topc1 &editor)
{
    const common::FormGate gate{.module = u"mp_e_topc9"_s, .checkAccess = false};
    return common::openModalForm<mp_e_topc9>(gate, editor, &editor);
}

void mp_e_topc9::chooseCounty(int index)
{
    const codelists::CodeListArray &municipalities = m_municipalities;
    m_choice->clear();
    m_choice->addItem(Choose);
    const int first =
        index > 0 ? municipalities.lowerBound(1) + index - 1 : municipalities.lowerBound(1);
    const int last = index > 0 ? first : municipalities.upperBound(1);
    for (int row = first; row <= last; ++row)
        for (int column = municipalities.lowerBound(2); column <= municipalities.upperBound(2);
             ++column) {
            const QString cell = municipalities.get(row, column).toString();
            if (!cell.isEmpty())
                m_choice->addItem(cellName(cell, 5) + u'/' + cellCode(cell));
        }
    m_choice->setCurrentIndex(0);
    if (index > 0) {
        const auto [name, code] = splitItem(m_counties->itemText(index));
        setField(u"tdbt_krit_szup"_s, code);
        setField(u"tdbt_krit_nzup"_s, name);
    }
}

void mp_e_topc9::chooseMunicipality(int index)
{
    if (index <= 0)
        return;
    const auto [name, code] = splitItem(m_choice->itemText(index));
    fillCodes(code, name, joppdCode(code), budgetAccount(code));
    const std::optional<codelists::MunicipalityEntry> entry =
        codelists::findMunicipality(m_municipalities, code);
    if (!entry)
        return;
    setField(u"tdbt_krit_porst1opc"_s, entry->lowerRateText);
    setField(u"tdbt_krit_porst2opc"_s, entry->higherRateText);
    setField(u"tdbt_krit_przopc"_s, entry->surtaxRateText);
    setField(u"tdbt_krit_napopc"_s, entry->note);
}

void mp_e_topc9::onOk()
{
    if (showProblemIfNoCode(*this, field(u"tdbt_krit_sopc"_s), u"Šifra općine nije izabrana!"_s,
                            m_choice))
        return;
    // Placeholder rates must not pass into the register as if they were published ones.
    if (m_unconfirmed.contains(field(u"tdbt_krit_sopc"_s).trimmed()))
        core::app().MessageService->MsgBox(
            u"Stope poreza odabrane općine nisu potvrđene!\r\nProvjerite ih prije spremanja."_s,
            Exclamation, core::programTitle());
    copyToEditor({{u"tdbt_krit_sopc"_s, u"tdbt_opc_sif"_s},
                  {u"tdbt_krit_nopc"_s, u"tdbt_opc_naz"_s},
                  {u"tdbt_krit_porst1opc"_s, u"tdbn_opc_porst1"_s},
                  {u"tdbt_krit_porst2opc"_s, u"tdbn_opc_porst2"_s},
                  {u"tdbt_krit_przopc"_s, u"tdbn_opc_prz"_s},
                  {u"tdbt_krit_zropc"_s, u"tdbt_opc_zrn"_s},
                  {u"tdbt_krit_ibanopc"_s, u"tdbt_opc_iban"_s},
                  {u"tdbt_krit_napopc"_s, u"tdbt_opc_nap"_s}});
    accept();
}

// --- The country dialog ----------------------------------------------------------------

mp_e_topc9drz::mp_e_topc9drz(mp_e_topc1 &editor, QWidget *parent)
    : MunicipalityFillForm({.name = u"mp_e_topc9drz"_s,
                            .caption = u"Stanje na dan 01.01.2023."_s,
                            .placement = common::FormPlacement::CenterTop},
                           countryLayout(), editor, parent)
{
    m_choice = control<QComboBox>(u"cbox_hr_drzava"_s);
    m_choice->addItem(Choose);
    if (core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase()) {
        core::Recordset countries;
        if (countries.open(*db, u"SELECT DZEM_NAZ, DZEM_SIF FROM DZEM ORDER BY DZEM_NAZ"_s))
            for (int row = 0; row < countries.viewRowCount(); ++row)
                m_choice->addItem(countries.valueAt(row, 0).toString().trimmed() + u'/' +
                                  countries.valueAt(row, 1).toString().trimmed());
    }
    m_choice->setCurrentIndex(0);
    common::sy_util::StretchComboList(this, m_choice);
    connect(m_choice, &QComboBox::activated, this, &mp_e_topc9drz::chooseCountry);
}

int mp_e_topc9drz::Form_Init(mp_e_topc1 &editor)
{
    const common::FormGate gate{.module = u"mp_e_topc9drz"_s, .checkAccess = false};
    return common::openModalForm<mp_e_topc9drz>(gate, editor, &editor);
}

void mp_e_topc9drz::chooseCountry(int index)
{
    if (index <= 0)
        return;
    const auto [name, code] = splitItem(m_choice->itemText(index));
    fillCodes(code, name, u"99"_s + code, QString());
    setField(u"tdbt_krit_przopc"_s, core::Decimal().toCroatian(2, false));
}

void mp_e_topc9drz::onOk()
{
    if (showProblemIfNoCode(*this, field(u"tdbt_krit_sopc"_s), u"Šifra države nije izabrana!"_s,
                            m_choice))
        return;
    copyToEditor({{u"tdbt_krit_sopc"_s, u"tdbt_opc_sif"_s},
                  {u"tdbt_krit_nopc"_s, u"tdbt_opc_naz"_s},
                  {u"tdbt_krit_przopc"_s, u"tdbn_opc_prz"_s},
                  {u"tdbt_krit_zropc"_s, u"tdbt_opc_zrn"_s},
                  {u"tdbt_krit_ibanopc"_s, u"tdbt_opc_iban"_s}});
    accept();
}

} // namespace zorvu::masterdata
