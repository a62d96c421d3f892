#include "registerdelete.h"

#include <common/forms/datagrid.h>
#include <common/forms/reportfailure.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclsmsg.h>
#include <core/engine/transactionguard.h>

#include <QColor>
#include <QSqlDatabase>
#include <QSqlError>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::travel {

namespace {
constexpr int StyleQuestionInfo = 68;
}

bool confirmAndDeleteRow(core::SyLibClsDataBase &db, core::Recordset &list, common::DataGrid &grid,
                         const QString &question, const QString &module)
{
    const QColor previous = grid.highlightRowColor();
    grid.setHighlightRowColor(QColor(255, 0, 0));
    const int answer =
        core::app().MessageService->MsgBox(question, StyleQuestionInfo, core::programTitle());
    grid.setHighlightRowColor(previous);
    // Begun after the answer: a transaction holds the company's write lock while it lasts, and
    // the other workstations would wait on the question.
    std::optional<core::TransactionGuard> guard;
    if (answer == core::ResultYes && core::app().settings.ScfgTransmod == 1) {
        QSqlDatabase connection = db.Connection();
        guard.emplace(connection);
    }
    bool failed = false;
    if (answer == core::ResultYes) {
        if (!list.deleteRecord()) {
            common::reportRecordsetFailure(list.lastError(), u"Brisanje nije uspjelo!"_s,
                                           u"Obrisi"_s, module);
            failed = true;
        } else if (list.isEOF() && list.recordCount() > 0) {
            list.moveLast();
        }
    }
    // A transaction that could not begin is no transaction: the delete stands on its own.
    if (guard && guard->isActive()) {
        if (failed)
            guard->rollback();
        else if (!guard->commit()) {
            common::reportFailure(
                core::Failure{u"Brisanje nije uspjelo!"_s, db.Connection().lastError().text()},
                u"Obrisi"_s, module);
            failed = true;
        }
    }
    return !failed;
}

} // namespace zorvu::travel
