/*
 * Sets up the base tables for the login and registers the business-year dialog, with a refresh of
 * the main window after a change.
 */
#include "schemaentries.h"

#include "sy_godina.h"

#include <schema/engine/logintables.h>

#include <core/forms/mainzorvu.h>

#include <QPointer>

namespace zorvu::schema {

void installSchemaEntries(core::mainzorvu &window)
{
    installLoginTables();
    // The callback can outlive the window; the guarded pointer then turns null and the refresh is
    // skipped.
    QPointer<core::mainzorvu> w(&window);
    installBusinessYearEntries(&window, [w] {
        if (w)
            w->RefreshCompanyState();
    });
}

} // namespace zorvu::schema
