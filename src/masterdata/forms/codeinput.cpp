/*
 * Equips line edits that take a code from another register: a drop-down button, the matching keys,
 * a length limit and the picker itself. The button and the keys are given the same callback, which
 * a form would typically point at pickCode or pickFrom. pickCode opens a recordset for the length
 * of one pick and hands it to pickFrom, which places the picker and names the input to fill.
 */
#include "codeinput.h"

#include <pickers/forms/sy_brsif.h>

#include <schema/engine/tabledefinition.h>
#include <schema/engine/tableregistry.h>

#include <common/engine/userrights.h>
#include <common/forms/reportfailure.h>
#include <common/forms/workform.h>

#include <core/engine/fieldtype.h>
#include <core/engine/recordset.h>
#include <core/engine/twips.h>

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QLineEdit>
#include <QStyle>

#include <algorithm>

namespace zorvu::masterdata {

const QString PickListUnreadable = QStringLiteral("Popis za odabir nije moguće pročitati.");

void addDropDownButton(QLineEdit *input, std::function<void()> open, bool focusFirst)
{
    QAction *button = input->addAction(QApplication::style()->standardIcon(QStyle::SP_ArrowDown),
                                       QLineEdit::TrailingPosition);
    button->setObjectName(input->objectName() + QStringLiteral("_dropdown"));
    // The input is the context object, so the connection ends with it and the callback never runs
    // on a destroyed input.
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
    // The callback is copied here and not moved, because the key bindings on the next line need it
    // too.
    addDropDownButton(input, open, focusFirst);
    form.bindKeys(input, common::dropDownKeys(open, enterOpens));
}

void holdKeysOf(QLineEdit *input, const QString &keyField)
{
    // Key fields are named after their table, so the name alone finds the definition.
    static const QHash<QString, int> longest = [] {
        // Filled on the first call and kept for the life of the program.
        QHash<QString, int> all;
        for (const schema::TableDefinition &def : schema::TableRegistry::instance().definitions())
            for (const core::TableFieldDef &f :
                 schema::definitionFields(def, QStringLiteral("ACCESS"))) {
                // Number keys are measured by their longest value without a sign: 32767 has 5
                // digits and 2147483647 has 10. Other field types stay at 0 and are left out.
                int characters = 0;
                if (f.type == core::FieldType::Text)
                    characters = f.size;
                else if (f.type == core::FieldType::SmallInt)
                    characters = 5;
                else if (f.type == core::FieldType::Integer)
                    characters = 10;
                // A name found in several definitions keeps the widest size: 8 and then 13 give
                // 13, in either order.
                if (characters > 0)
                    all.insert(f.name.toUpper(), std::max(characters, all.value(f.name.toUpper())));
            }
        return all;
    }();
    // An unknown key field looks up as 0, and the input then keeps the limit it had.
    if (const int characters = longest.value(keyField.toUpper()); characters > 0)
        input->setMaxLength(characters);
}

void pickCode(QLineEdit *input, const QString &listCode, const QString &statement,
              const QString &keyField, bool addEdit)
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    // Lives on this stack frame, so the picker may use it only until pickFrom returns.
    core::Recordset rs;
    // A list that cannot be read offers nothing to pick from: the user is told so, and the
    // input stays as it is.
    if (!rs.open(*db, statement, {}, core::LockType::Optimistic, core::Fetch::AsNeeded)) {
        common::reportRecordsetFailure(rs.lastError(), PickListUnreadable,
                                       QStringLiteral("LookUpSif ") + listCode,
                                       input->window()->objectName());
        return;
    }
    pickFrom(input, listCode, rs, keyField, addEdit);
}

void pickFrom(QLineEdit *input, const QString &listCode, core::Recordset &list,
              const QString &keyField, bool addEdit)
{
    // The lower left corner of the input in screen pixels; the picker takes its position in twips,
    // hence the conversion below.
    const QPoint below = input->mapToGlobal(QPoint(0, input->height()));
    pickers::sy_brsif::LookUpSif(listCode, list, input->window(), {{input->objectName(), keyField}},
                                 addEdit, core::pixelsToTwips(below.x()),
                                 core::pixelsToTwips(below.y()), QString());
}

} // namespace zorvu::masterdata
