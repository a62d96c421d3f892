#pragma once

#include <QComboBox>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

namespace zorvu::test {

// Chooses a drop-down entry as the user does: from the first entry down with the arrow key.
inline void chooseByKeys(QComboBox *box, const QString &text)
{
    const int wanted = box->findText(text);
    ASSERT_GE(wanted, 0) << text.toStdString();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < wanted; ++i)
        QTest::keyClick(box, Qt::Key_Down);
    ASSERT_EQ(box->currentText(), text);
}

} // namespace zorvu::test
