/*
 * Asks for the date and kind of a new JOPPD form, then writes it as an empty form or as a copy of
 * the register's current one. The inputs are chained by signals: the date gives the label, the
 * chosen kind gives a hidden code, and label and code together give a hidden identifier. Pohrani()
 * checks the date, prepares the tables of another year if needed, looks for a free identifier and
 * only then writes. The source of a clone is fixed when the dialog opens, so it does not depend on
 * where the shared list stands later.
 */
#include "joppd_e_obr1.h"

#include "joppdsession.h"

#include <joppd/engine/joppdforms.h>

#include <common/engine/datehelpers.h>
#include <common/engine/userrights.h>
#include <common/forms/dateinput.h>
#include <common/forms/formlayout.h>

#include <core/engine/appservices.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::joppd {

namespace {

// Built once and shared by all openings. The constructor and Pohrani() find the controls by these
// names, so a renamed control has to be renamed there too.
const common::FormLayout &newFormLayout()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{11600, 8200, {
        {.kind = K::Label, .name = u"lbl_naslov"_s, .caption = u"PODACI O IZVJEŠĆU"_s, .left = 360, .top = 360, .width = 6000, .height = 315},
        {.kind = K::Label, .name = u"lbl_joppdzobr_dat"_s, .caption = u"DATUM IZVJEŠĆA:"_s, .left = 360, .top = 900, .width = 2400, .height = 315},
        {.kind = K::DateInput, .name = u"tdbd_joppdzobr_dat"_s, .left = 2880, .top = 900, .width = 1600, .height = 315, .listOrder = 1},
        {.kind = K::Label, .name = u"lbl_joppdzobr_oznizv"_s, .caption = u"OZNAKA IZVJEŠĆA:"_s, .left = 360, .top = 1320, .width = 2400, .height = 315},
        {.kind = K::TextBox, .name = u"tdbt_joppdzobr_oznizv"_s, .left = 2880, .top = 1320, .width = 1600, .height = 315, .readOnly = true, .listOrder = 2},
        {.kind = K::Label, .name = u"lbl_joppdzobr_vrsizv"_s, .caption = u"VRSTA IZVJEŠČA:"_s, .left = 360, .top = 1740, .width = 2400, .height = 315},
        {.kind = K::ComboBox, .name = u"cbox_joppdzobr_vrsizv"_s, .left = 2880, .top = 1740, .width = 4800, .height = 315, .listOrder = 3},
        {.kind = K::TextBox, .name = u"tdbt_joppdzobr_vrsizv"_s, .left = 7800, .top = 1740, .width = 400, .height = 315, .readOnly = true},
        {.kind = K::TextBox, .name = u"tdbt_joppdzobr_ident"_s, .left = 8300, .top = 1740, .width = 1200, .height = 315, .readOnly = true},
        {.kind = K::OkButton, .name = u"cmdb_uredu"_s, .left = 4440, .top = 7000, .width = 1200, .height = 560, .listOrder = 4},
        {.kind = K::CancelButton, .name = u"cmdb_odustani"_s, .left = 5760, .top = 7000, .width = 1200, .height = 560},
    }};
    // clang-format on
    return layout;
}

// There is no default branch, so a compiler that warns of unhandled cases points here when a mode
// is added. CloneClear leaves the switch to reach the last return, which also gives every path a
// value.
QString caption(joppd_e_obr1::Mode mode)
{
    switch (mode) {
    case joppd_e_obr1::Mode::Add:
        return u"Obrazac JOPPD - dodavanje..."_s;
    case joppd_e_obr1::Mode::Clone:
        return u"Obrazac JOPPD - kloniranje..."_s;
    case joppd_e_obr1::Mode::CloneClear:
        break;
    }
    return u"Obrazac JOPPD - kloniranje i poništavanje..."_s;
}

} // namespace

// The signals are connected before the first values are set, so the starting date and kind run
// through the same chain as later input.
joppd_e_obr1::joppd_e_obr1(core::Recordset &forms, Mode mode, QWidget *parent)
    : WorkForm({.name = u"joppd_e_obr1"_s,
                .caption = caption(mode),
                .placement = common::FormPlacement::CenterTop,
                .widthTwips = 11600,
                .heightTwips = 8200,
                .pageDownSendsCtrlF2 = true},
               parent)
    , m_forms(forms)
    , m_mode(mode)
    , m_sourceIdent(currentIdent(forms))
{
    buildLayout(newFormLayout());
    wireOkCancel(control<QPushButton>(u"cmdb_uredu"_s), control<QPushButton>(u"cmdb_odustani"_s));
    auto *date = control<common::DateInput>(u"tdbd_joppdzobr_dat"_s);
    auto *label = control<QLineEdit>(u"tdbt_joppdzobr_oznizv"_s);
    auto *kinds = control<QComboBox>(u"cbox_joppdzobr_vrsizv"_s);
    auto *kind = control<QLineEdit>(u"tdbt_joppdzobr_vrsizv"_s);
    auto *ident = control<QLineEdit>(u"tdbt_joppdzobr_ident"_s);
    kind->hide();
    ident->hide();
    connect(date, &QLineEdit::textChanged, this,
            [date, label] { label->setText(reportLabel(date->date())); });
    // Only a preview: the save does not read this box but derives a free identifier from the label
    // and kind.
    const auto identify = [label, kind, ident] {
        ident->setText(formIdentifier(label->text(), kind->text()));
    };
    connect(label, &QLineEdit::textChanged, this, identify);
    connect(kind, &QLineEdit::textChanged, this, identify);
    // The code is the first character of the list's text, so each text from reportKinds() must
    // begin with its one-character code.
    connect(kinds, &QComboBox::currentTextChanged, this,
            [kind](const QString &text) { kind->setText(text.left(1)); });

    for (const ReportKind &k : reportKinds(mode != Mode::Add))
        kinds->addItem(k.text);
    // Adding the first item has already selected it and set off the chain, so the boxes are
    // brought to a known state before the date is set.
    kinds->setCurrentIndex(0);
    ident->clear();
    label->clear();
    kind->setText(u"1"_s);
    const int year = companyYear();
    const QDate today = QDate::currentDate();
    // Today's day and month in the company's year: opened on 15 May 2024 with 2023 as the working
    // year, the dialog offers 15 May 2023. On 29 February 2024 that date would not exist, and 1
    // March 2023 is offered.
    QDate initial(year, today.month(), today.day());
    if (!initial.isValid())
        initial = QDate(year, 3, 1); // 29 February of a year that has none
    date->setDate(initial);
    // A cancelling clone starts from the date of the form it cancels; a source without a valid
    // date inside the allowed range leaves today's date standing.
    if (mode == Mode::CloneClear) {
        const QDate source = forms.value(u"JOPPDZOBR_DAT"_s).toDate();
        if (forms.recordCount() > 0 && source.isValid() && source >= firstDate() &&
            source <= lastDate())
            date->setDate(source);
        // The second item exists because the clone modes ask reportKinds() for the longer list.
        // Selecting it also updates the hidden code and the identifier through the signals.
        kinds->setCurrentIndex(1);
    }
}

QDate joppd_e_obr1::firstDate() const
{
    return QDate(companyYear(), 1, 1);
}

// A new form must stay in the working year, while a clone may also go into the next one: for 2024
// the limit is 31 December 2024 or 31 December 2025.
QDate joppd_e_obr1::lastDate() const
{
    return QDate(companyYear() + (m_mode == Mode::Add ? 0 : 1), 12, 31);
}

// The dialog keeps only a reference to the list, so the list must live until exec() returns. The
// other two openers differ only in the mode.
int joppd_e_obr1::Obrazac_Add(core::Recordset &forms, QWidget *parent)
{
    return joppd_e_obr1(forms, Mode::Add, parent).exec();
}

int joppd_e_obr1::Obrazac_Clone(core::Recordset &forms, QWidget *parent)
{
    return joppd_e_obr1(forms, Mode::Clone, parent).exec();
}

int joppd_e_obr1::Obrazac_Clone_Clear(core::Recordset &forms, QWidget *parent)
{
    return joppd_e_obr1(forms, Mode::CloneClear, parent).exec();
}

bool joppd_e_obr1::Pohrani()
{
    if (!common::sy_util::CheckWriteRight(QString(), QString()))
        return false;
    auto *dateInput = control<common::DateInput>(u"tdbd_joppdzobr_dat"_s);
    const QDate date = dateInput->date();
    if (!date.isValid() || date < firstDate() || date > lastDate()) {
        showProblem({u"tdbd_joppdzobr_dat"_s, DateRequired, StyleWarning});
        return false;
    }
    // Clones skip this check; their date is held only to the range tested above.
    if (m_mode == Mode::Add && !common::sy_util::CheckDocumentDate(date, true)) {
        focusControl(dateInput);
        return false;
    }
    core::SyLibClsDataBase *db = companyDatabase();
    if (!db)
        return false;
    const int year = companyYear();
    // True for clones only, since a new form dated outside the working year was refused above.
    const bool otherYear = date.year() != year;
    // A clone into the next year needs that year's tables before its identifier is tested.
    if (otherYear && !report(ensureYearTables(*db, date.year()), u"Pohrani"_s))
        return false;
    const QString label = control<QLineEdit>(u"tdbt_joppdzobr_oznizv"_s)->text();
    const QString kind = control<QLineEdit>(u"tdbt_joppdzobr_vrsizv"_s)->text();
    // Three outcomes are possible: a failed query, a query that found no free identifier, and a
    // found one. The first two need separate tests, and only after both may the value be
    // dereferenced.
    const auto ident = freeIdentifier(*db, date.year(), label, kind);
    if (!ident) {
        report(ident.failure(), u"Pohrani"_s);
        return false;
    }
    if (!ident.value()) {
        showProblem({u"tdbd_joppdzobr_dat"_s, IdentExists, StyleInfo});
        return false;
    }
    const NewForm form{date, label, kind, *ident.value()};
    // The working year goes along with the form because the date may lie in another year, so the
    // year of the source and that of the copy can differ.
    const core::Status saved =
        m_mode == Mode::Add
            ? addNewForm(*db, m_forms, year, form, core::app().user.SessionUserLogin)
            : cloneForm(*db, m_forms, year, m_sourceIdent, form, m_mode == Mode::CloneClear);
    if (!report(saved, u"Pohrani"_s))
        return false;
    // The register lists the working year, so a copy in another year would not appear there; the
    // message tells the user where it went.
    if (m_mode != Mode::Add && otherYear)
        say(clonedIntoYearText(date.year()), StyleInfo);
    accept();
    return true;
}

} // namespace zorvu::joppd
