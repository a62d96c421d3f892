#pragma once

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;
class QFrame;

namespace zorvu::common {

// A date input that may be empty and takes typed Croatian dates ("dd.mm.yyyy", or
// "dd.mm.yy" in the short form; "1.3.2025" and "01032025" are read too). A typed text that
// is no date gives way to the last good value when the input is left. F4, Alt+Down or the
// arrow at its end drop down a calendar with Croatian day and month names.
class DateInput : public QLineEdit
{
    Q_OBJECT
public:
    explicit DateInput(QWidget *parent = nullptr);

    // The value; a null date when the input is empty.
    QDate date() const;
    void setDate(const QDate &date);
    bool isEmpty() const { return !date().isValid(); }

    // Two-digit years ("dd.mm.yy") instead of four.
    void setShortYear(bool shortYear);
    bool shortYear() const { return m_shortYear; }

    void showCalendar();
    void hideCalendar();
    // The drop-down calendar, made on first use.
    QCalendarWidget *calendar();

    // Reads "d.m.yyyy", "d.m.yy", "ddmmyyyy" and "ddmmyy"; two-digit years below 50 are
    // 20xx, the others 19xx. A null date when the text is no date.
    static QDate parse(const QString &text);

Q_SIGNALS:
    void dateChosen(const QDate &date);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString format(const QDate &date) const;
    void normalize();

    bool m_shortYear = false;
    QString m_lastGood;
    QFrame *m_popup = nullptr;
    QCalendarWidget *m_calendar = nullptr;
};

} // namespace zorvu::common
