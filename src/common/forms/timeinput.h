#pragma once

#include <QLineEdit>
#include <QTime>

namespace zorvu::common {

// A time input that may be empty and takes typed times "hh:mm" ("8:05", "0805" and "8" are
// read too). A typed text that is no time gives way to the last good value when the input
// is left.
class TimeInput : public QLineEdit
{
    Q_OBJECT
public:
    explicit TimeInput(QWidget *parent = nullptr);

    // The value; a null time when the input is empty.
    QTime time() const;
    void setTime(const QTime &time);
    bool isEmpty() const { return !time().isValid(); }

    static QTime parse(const QString &text);

private:
    void normalize();

    QString m_lastGood;
};

} // namespace zorvu::common
