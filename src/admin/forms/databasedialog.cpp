/*
 * Gives database dialogs one fixed frame and finishes their shared parts; the layout passed in
 * must hold the controls "cmdb_zatvori" and "picture_strip".
 */
#include "databasedialog.h"

#include <common/forms/formlayout.h>

#include <core/forms/commandicons.h>

#include <QLabel>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

common::WorkFormSpec databaseDialogSpec(const QString &name, const QString &caption)
{
    return {.name = name,
            .caption = caption,
            .placement = common::FormPlacement::Center,
            .widthTwips = 10400,
            .heightTwips = 5200};
}

void setUpDatabaseDialog(common::WorkForm &form, const common::FormLayout &layout)
{
    form.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    form.buildLayout(layout);
    auto *close = form.control<QPushButton>(u"cmdb_zatvori"_s);
    form.wireOkCancel(nullptr, close);
    // Runs after buildLayout, since only existing buttons are found; without auto-default, a
    // focused button does not take Enter from the close button.
    for (QPushButton *b : form.findChildren<QPushButton *>())
        b->setAutoDefault(false);
    close->setDefault(true);
    auto *strip = form.control<QLabel>(u"picture_strip"_s);
    strip->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The strip's width serves as both sides of the square asked for.
    strip->setPixmap(core::programLogo(QSize(strip->width(), strip->width())));
}

} // namespace zorvu::admin
