/*
 * Lets an administrator tick JOPPD code lists and have them written back to their built-in rows.
 * Form_Init checks the rights, asks for the administrator login and makes sure of the tables
 * before the modal window is built. Start then collects the ticked members and hands them to
 * refreshCodeLists in one call. The members from codeListMembers drive each loop, and the check
 * boxes are found by names derived from the table codes, so the layout and the member list have to
 * agree.
 */
#include "joppd_u_updatesif.h"

#include "joppdsession.h"

#include <joppd/engine/joppdcodelists.h>

#include <masterdata/forms/registerlist.h>

#include <common/engine/dataexport.h>
#include <common/engine/userrights.h>
#include <common/forms/formlayout.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::joppd {

namespace {

// The static layout is built on the first call and shared afterwards. The constructor,
// setInputsEnabled and boxName find controls by the names given here, so a renamed control has to
// be renamed there too. The check boxes have the frame as parent and their positions count from
// its corner: the first stands at 300 although the frame itself begins at 840.
const common::FormLayout &refreshLayout()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{9600, 7800, {
        {.kind = K::Label, .name = u"label_naslov"_s, .caption = u"Obnova šifrarnika za JOPPD obrazac"_s, .left = 240, .top = 240, .width = 9000, .height = 400},
        {.kind = K::Frame, .name = u"fram_krit"_s, .left = 240, .top = 840, .width = 9000, .height = 3000},
        {.kind = K::CheckBox, .name = u"chkb_krit_table851"_s, .caption = u"Tabela 851 - šifre podnositelja izvješća"_s, .left = 240, .top = 300, .width = 8400, .height = 315, .parent = u"fram_krit"_s, .listOrder = 1},
        {.kind = K::CheckBox, .name = u"chkb_krit_table852"_s, .caption = u"Tabela 852 - šifre stjecatelja primitka/osiguranika"_s, .left = 240, .top = 780, .width = 8400, .height = 315, .parent = u"fram_krit"_s, .listOrder = 2},
        {.kind = K::CheckBox, .name = u"chkb_krit_table853"_s, .caption = u"Tabela 853 - šifre primitaka/obveza doprinosa"_s, .left = 240, .top = 1260, .width = 8400, .height = 315, .parent = u"fram_krit"_s, .listOrder = 3},
        {.kind = K::CheckBox, .name = u"chkb_krit_table854"_s, .caption = u"Tabela 854 - šifre neoporezivih primitaka"_s, .left = 240, .top = 1740, .width = 8400, .height = 315, .parent = u"fram_krit"_s, .listOrder = 4},
        {.kind = K::CheckBox, .name = u"chkb_krit_table855"_s, .caption = u"Tabela 855 - šifra vrsta plaćanja"_s, .left = 240, .top = 2220, .width = 8400, .height = 315, .parent = u"fram_krit"_s, .listOrder = 5},
        {.kind = K::Button, .name = u"cmdb_krit_uredu"_s, .caption = u"&Start"_s, .left = 3100, .top = 6400, .width = 1600, .height = 450, .listOrder = 6},
        {.kind = K::Button, .name = u"cmdb_krit_odustani"_s, .caption = u"&Odustani"_s, .left = 4800, .top = 6400, .width = 1600, .height = 450},
    }};
    // clang-format on
    return layout;
}

// Links a member to its check box through the table code.
QString boxName(const CodeListMember &member)
{
    // The first five characters of the table code are dropped: a code whose rest is "851" gives
    // "chkb_krit_table851". A new member therefore needs a check box of that name in
    // refreshLayout.
    return u"chkb_krit_table"_s + member.tableCode.mid(5);
}

} // namespace

joppd_u_updatesif::joppd_u_updatesif(QWidget *parent)
    : WorkForm({.name = u"joppd_u_updatesif"_s,
                .caption = u"Obnova šifrarnika..."_s,
                .placement = common::FormPlacement::CenterTop,
                .widthTwips = 9600,
                .heightTwips = 7800,
                .helpContext = 100901},
               parent)
{
    // The controls exist only after this call, so the look-ups by name below have to follow it.
    buildLayout(refreshLayout());
    // The window opens with each list ticked; the user unticks what is to stay as it is.
    for (const CodeListMember &member : codeListMembers())
        control<QCheckBox>(boxName(member))->setChecked(true);
    connect(control<QPushButton>(u"cmdb_krit_uredu"_s), &QPushButton::clicked, this,
            [this] { Start(); });
    // reject ends exec with QDialog::Rejected, so Form_Init returns 0 for a cancelled window.
    connect(control<QPushButton>(u"cmdb_krit_odustani"_s), &QPushButton::clicked, this,
            &QDialog::reject);
}

// Returns -1 when the window never opened, otherwise the dialog's result: 1 after a successful
// Start, 0 after a cancel.
int joppd_u_updatesif::Form_Init(QWidget *parent)
{
    QStringList codes;
    for (const CodeListMember &member : codeListMembers())
        codes << member.tableCode;
    int result = -1;
    common::runFormEntry(u"joppd_u_updatesif"_s, u"Form_Init"_s, [&] {
        // The order matters: without the read right the condition ends early and the administrator
        // login is not asked for.
        if (!common::sy_util::CheckAccessRight(QString()) ||
            !common::sy_util::sy_superadmin_login())
            return;
        // The tables are made sure of for each member, not just the ticked ones, because the ticks
        // are not known until the window is open.
        if (!masterdata::ensureMemberTables(codes, true)) {
            say(u"Otvaranje baze podataka nije uspjelo!"_s, StyleWarning);
            return;
        }
        joppd_u_updatesif form(parent);
        result = form.exec();
    });
    return result;
}

// Locks or frees the inputs around the renewal, so that neither a tick nor a second Start can come
// in between.
void joppd_u_updatesif::setInputsEnabled(bool enabled)
{
    control<QWidget>(u"fram_krit"_s)->setEnabled(enabled);
    // Boxes are set one by one as well as through the frame: in Qt a child disabled on its own
    // stays disabled when its parent is enabled again.
    for (const CodeListMember &member : codeListMembers())
        control<QCheckBox>(boxName(member))->setEnabled(enabled);
    control<QPushButton>(u"cmdb_krit_uredu"_s)->setEnabled(enabled);
    control<QPushButton>(u"cmdb_krit_odustani"_s)->setEnabled(enabled);
}

bool joppd_u_updatesif::Start()
{
    // Form_Init asked for the read right; writing is checked separately here, before anything is
    // locked, so a refusal leaves the window usable.
    if (!common::sy_util::CheckWriteRight(QString(), QString()))
        return false;
    core::SyLibClsDataBase *db = companyDatabase();
    if (!db)
        return false;
    setInputsEnabled(false);
    // Disabled boxes still report their tick, so reading them after the lock is fine. With nothing
    // ticked the list goes on empty.
    QStringList tables;
    for (const CodeListMember &member : codeListMembers())
        if (control<QCheckBox>(boxName(member))->isChecked())
            tables << member.table;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const core::Status renewed = refreshCodeLists(*db, tables);
    // The cursor is restored before report runs, otherwise the failure message would appear under
    // the wait cursor.
    QApplication::restoreOverrideCursor();
    if (!report(renewed, u"Start"_s)) {
        // After a failure the window stays open with its ticks unchanged, and the user can start
        // again or cancel.
        setInputsEnabled(true);
        return false;
    }
    accept();
    return true;
}

} // namespace zorvu::joppd
