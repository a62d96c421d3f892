/*
 * Ties text names to the functions that open forms, so that code holding only a name and a list of
 * QVariant arguments can reach them through the shared EntryRegistry. installAdminEntries has to
 * run before such a name is looked up. The lambdas unpack the list by position and put a default
 * where an argument is missing. They capture nothing, so they stay valid after the function
 * returns.
 */
#include "adminentries.h"

#include "mp_e_obr.h"
#include "mp_e_user0.h"
#include "mp_e_user1.h"
#include "mp_i_kor.h"
#include "rk_e_set.h"
#include "sy_chkver.h"
#include "sy_dbbck.h"
#include "sy_dbcom.h"
#include "sy_dbret.h"
#include "sy_dbstr.h"
#include "sy_exportyear.h"
#include "sy_firma.h"
#include "sy_kalendar.h"
#include "sy_opt.h"
#include "sy_optsys.h"
#include "sy_rokovnik.h"
#include "sy_syslog.h"

#include <core/engine/entryregistry.h>
#include <core/engine/recordset.h>

#include <QApplication>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

void installAdminEntries()
{
    auto &entries = core::EntryRegistry::instance();
    // The print-form templates have no menu item; a caller passes the kind code.
    entries.registerEntry(u"mp_e_obr.Form_Init"_s, [](const QVariantList &a) {
        // Only an empty list is tested for: without an argument the form gets a null QString,
        // which isEmpty() also reports as empty.
        mp_e_obr::Form_Init(a.isEmpty() ? QString() : a[0].toString());
    });
    entries.registerEntry(u"mp_e_user0.Form_Init"_s,
                          [](const QVariantList &) { mp_e_user0::Form_Init(); });
    entries.registerEntry(u"mp_e_user1.Stavka_BrSif_Add"_s, [](const QVariantList &) {
        // An open modal dialog comes first, as it is the window that takes input; otherwise the
        // active window is passed, which is null when the application has none.
        QWidget *caller = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                            : QApplication::activeWindow();
        mp_e_user1::Stavka_BrSif_Add(caller);
    });
    // The user register's print hands its list; the print reads the users itself.
    entries.registerEntry(u"mp_i_kor.Form_Init"_s, [](const QVariantList &) {
        // There is no fall-back to the active window here, so the caller is null unless a modal
        // dialog is open.
        QWidget *caller = QApplication::activeModalWidget();
        mp_i_kor::Form_Init(caller);
    });
    // The planner's "Postavke" opens it with "SROK".
    entries.registerEntry(u"rk_e_set.Form_Init"_s, [](const QVariantList &a) {
        rk_e_set::Form_Init(a.isEmpty() ? QString() : a[0].toString());
    });
    entries.registerEntry(u"sy_kalendar.Form_Init"_s, [](const QVariantList &a) {
        // toInt() gives 0 for text that is no number, the same value as a missing argument.
        sy_kalendar::Form_Init(a.isEmpty() ? 0 : a[0].toInt());
    });
    entries.registerEntry(u"sy_rokovnik.Form_Init"_s,
                          [](const QVariantList &) { sy_rokovnik::Form_Init(); });
    // No menu item opens the log; a caller passes the module code.
    entries.registerEntry(u"sy_syslog.Form_Init"_s, [](const QVariantList &a) {
        sy_syslog::Form_Init(a.isEmpty() ? QString() : a[0].toString());
    });
    entries.registerEntry(u"sy_firma.Form_Init"_s,
                          [](const QVariantList &) { sy_firma::Form_Init(); });
    entries.registerEntry(u"sy_optsys.Form_Init"_s,
                          [](const QVariantList &) { sy_optsys::Form_Init(); });
    // The same form stands under two names, with and without the suffix; a caller using either one
    // depends on its own line.
    entries.registerEntry(u"sy_opt"_s, [](const QVariantList &) { sy_opt::Form_Init(); });
    entries.registerEntry(u"sy_opt.Form_Init"_s, [](const QVariantList &) { sy_opt::Form_Init(); });
    entries.registerEntry(u"sy_dbbck.Form_Init"_s,
                          [](const QVariantList &) { sy_dbbck::Form_Init(); });
    entries.registerEntry(u"sy_dbret.Form_Init"_s,
                          [](const QVariantList &) { sy_dbret::Form_Init(); });
    entries.registerEntry(u"sy_chkver.Form_Init"_s,
                          [](const QVariantList &) { sy_chkver::Form_Init(); });
    entries.registerEntry(u"sy_dbcom.Form_Init"_s,
                          [](const QVariantList &) { sy_dbcom::Form_Init(); });
    entries.registerEntry(u"sy_exportyear.Form_Init"_s,
                          [](const QVariantList &) { sy_exportyear::Form_Init(); });
    // The menu opens it in call mode 1; the table check hands its catalogue in 2 or 3.
    entries.registerEntry(u"sy_dbstr.Form_Init"_s, [](const QVariantList &a) {
        // An empty list gives mode 1 and a null catalogue; (2, catalogue) gives mode 2 and that
        // pointer. A first argument that is no number gives 0, not 1.
        const int mode = a.isEmpty() ? 1 : a[0].toInt();
        // The variant carries a bare pointer, so the recordset must live through the call; a
        // variant of an unrelated type yields null.
        auto *given = a.size() > 1 ? a[1].value<core::Recordset *>() : nullptr;
        sy_dbstr::Form_Init(mode, given);
    });
}

} // namespace zorvu::admin
