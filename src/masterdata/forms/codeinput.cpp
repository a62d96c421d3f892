#include "codeinput.h"

#include <pickers/forms/sy_brsif.h>

#include <common/engine/userrights.h>
#include <common/forms/workform.h>

#include <core/engine/recordset.h>
#include <core/engine/twips.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QStyle>

namespace zorvu::masterdata {

void addDropDownButton(QLineEdit *input, std::function<void()> open, bool focusFirst)
{
    QAction *button = input->addAction(QApplication::style()->standardIcon(QStyle::SP_ArrowDown),
                                       QLineEdit::TrailingPosition);
    button->setObjectName(input->objectName() + QStringLiteral("_dropdown"));
    QObject::connect(button, &QAction::triggered, input,
                     [input, focusFirst, open = std::move(open)] {
                         if (focusFirst)
                             input->setFocus();
                         open();
                     });
}

void attachCodeInput(common::WorkForm &form, QLineEdit *input, std::function<void()> open,
                     std::function<bool()> enterOpens, bool focusFirst)
{
    addDropDownButton(input, open, focusFirst);
    form.bindKeys(input, common::dropDownKeys(open, enterOpens));
}

void pickCode(QLineEdit *input, const QString &listCode, const QString &statement,
              const QString &keyField, bool addEdit)
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    core::Recordset rs;
    // A list that cannot be read offers nothing to pick from; the input stays as it is.
    if (!rs.open(*db, statement, {}, core::LockType::Optimistic, core::Fetch::AsNeeded))
        return;
    const QPoint below = input->mapToGlobal(QPoint(0, input->height()));
    pickers::sy_brsif::LookUpSif(listCode, rs, input->window(), {{input->objectName(), keyField}},
                                 addEdit, core::pixelsToTwips(below.x()),
                                 core::pixelsToTwips(below.y()), QString());
}

} // namespace zorvu::masterdata
