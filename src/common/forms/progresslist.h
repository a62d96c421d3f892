#pragma once

#include <core/forms/formplacement.h>

#include <QGroupBox>
#include <QListWidget>
#include <QProgressBar>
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

// The progress panel of a long run: the list in `frame`, the frame hidden and disabled until a
// run starts, `bar` at 0 of 100. Returns the list.
inline QListWidget *setUpProgressPanel(QGroupBox *frame, QProgressBar *bar, int heightTwips)
{
    QListWidget *list = makeProgressList(frame, heightTwips);
    frame->hide();
    frame->setEnabled(false);
    bar->setRange(0, 100);
    bar->setValue(0);
    return list;
}

inline void addProgressLine(QListWidget *list, const QString &line)
{
    list->addItem(line);
    list->scrollToBottom();
}

} // namespace zorvu::common
