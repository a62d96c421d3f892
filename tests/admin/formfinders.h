#pragma once

#include <QAbstractButton>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace zorvu::test {

// A form's control by its name; the test fails (and goes on with null) when there is none.
template <typename T = QWidget> T *child(QWidget *form, const QString &name)
{
    auto *w = form->findChild<T *>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
}

inline QString textOf(QWidget *form, const QString &name)
{
    return child<QLineEdit>(form, name)->text();
}

inline void click(QWidget *form, const QString &name)
{
    QTest::mouseClick(child<QAbstractButton>(form, name), Qt::LeftButton);
}

} // namespace zorvu::test
