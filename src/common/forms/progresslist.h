#pragma once

#include <core/forms/formplacement.h>

#include <QListWidget>
#include <QString>

namespace zorvu::common {

// The progress list of long runs (rebuilds, checks, postings): a list named "lbox_proc" filling
// the top of its frame (`heightTwips` tall), every line added scrolled into view.
inline QListWidget *makeProgressList(QWidget *frame, int heightTwips)
{
    auto *list = new QListWidget(frame);
    list->setObjectName(QStringLiteral("lbox_proc"));
    list->setGeometry(core::scaledTwips(frame, 240), core::scaledTwips(frame, 240),
                      core::scaledTwips(frame, 8880), core::scaledTwips(frame, heightTwips));
    return list;
}

inline void addProgressLine(QListWidget *list, const QString &line)
{
    list->addItem(line);
    list->scrollToBottom();
}

} // namespace zorvu::common
