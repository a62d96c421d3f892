#include "sy_kalendar.h"

#include <admin/engine/yearcalendar.h>

#include <common/engine/shellexec.h>
#include <common/forms/formlayout.h>
#include <common/forms/keyedtoolbar.h>

#include <core/engine/appservices.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/twips.h>
#include <core/forms/formplacement.h>

#include <QCalendarWidget>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTextCharFormat>
#include <QToolBar>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

namespace {

const QString Module = u"sy_kalendar"_s;
constexpr int CalendarHelpContext = 100802;

constexpr common::ToolButton CalendarToolButtons[] = {
    {u"tbclose", u"Zatvori", QStyle::SP_DialogCloseButton},
    {u"tbhelp", u"Pomoć", QStyle::SP_DialogHelpButton},
};

// clang-format off
const common::FormLayout &calendarLayout()
{
    using K = common::LayoutKind;
    static const common::FormLayout layout{11600, 7000, {
        {.kind = K::Button, .name = u"cmdb_previous"_s, .caption = u"<"_s, .left = 120, .top = 960, .width = 450, .height = 360, .listOrder = 1},
        {.kind = K::Label, .name = u"label_godina"_s, .left = 720, .top = 1000, .width = 1200, .height = 285},
        {.kind = K::Button, .name = u"cmdb_next"_s, .caption = u">"_s, .left = 2040, .top = 960, .width = 450, .height = 360, .listOrder = 2},
    }};
    return layout;
}
// clang-format on

int openingYear()
{
    const core::AppServices &app = core::app();
    bool number = false;
    const int year =
        app.CurrentCompany ? app.CurrentCompany->CompanyGod.trimmed().toInt(&number) : 0;
    return number && year > 0 ? year : QDate::currentDate().year();
}

} // namespace

sy_kalendar::sy_kalendar(int placement, QWidget *parent)
    : WorkForm({.name = Module,
                .caption = u"Kalendar"_s,
                .placement = common::FormPlacement::None,
                .widthTwips = 11600,
                .heightTwips = 7000,
                .growToMainWindow = true,
                .helpContext = CalendarHelpContext},
               parent)
    , m_placement(placement)
{
    m_toolBar =
        common::buildKeyedToolBar(this, u"Toolbar1"_s, CalendarToolButtons,
                                  {u"tbclose"_s, u"tbhelp"_s}, [this](const QString &key) {
                                      if (key == u"tbclose")
                                          cancel();
                                      else if (key == u"tbhelp")
                                          common::sy_util::ShowHelpTopic(CalendarHelpContext);
                                  });
    buildLayout(calendarLayout());
    m_yearLabel = control<QLabel>(u"label_godina"_s);
    m_yearLabel->setAlignment(Qt::AlignCenter);
    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(u"TDBCalendar"_s);
    m_calendar->setLocale(QLocale(QLocale::Croatian, QLocale::Croatia));
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    QTextCharFormat weekend;
    weekend.setForeground(QColor(255, 0, 0));
    m_calendar->setWeekdayTextFormat(Qt::Saturday, weekend);
    m_calendar->setWeekdayTextFormat(Qt::Sunday, weekend);
    listControls({m_calendar});
    connect(control<QPushButton>(u"cmdb_previous"_s), &QPushButton::clicked, this,
            [this] { FillYear(m_year - 1); });
    connect(control<QPushButton>(u"cmdb_next"_s), &QPushButton::clicked, this,
            [this] { FillYear(m_year + 1); });
    FillYear(openingYear());
}

void sy_kalendar::Form_Init(int placement)
{
    common::runFormEntry(Module, u"Form_Init"_s, [placement] {
        sy_kalendar form(placement);
        form.exec();
    });
}

void sy_kalendar::FillYear(int year)
{
    if (year < 1 || year > 9999)
        return;
    // The dates of the year shown before lose their marks and tips.
    m_calendar->setDateTextFormat(QDate(), QTextCharFormat());
    m_year = year;
    m_yearLabel->setText(QString::number(year));
    QHash<QDate, QStringList> names;
    QList<QDate> order;
    for (const common::Holiday &holiday : yearCalendarHolidays(year)) {
        if (!names.contains(holiday.date))
            order << holiday.date;
        names[holiday.date] << holiday.name;
    }
    for (const QDate &date : std::as_const(order)) {
        QTextCharFormat format;
        format.setForeground(QColor(255, 0, 0));
        format.setToolTip(names.value(date).join(u'\n'));
        m_calendar->setDateTextFormat(date, format);
    }
    m_calendar->setDateRange(QDate(year, 1, 1), QDate(year, 12, 31));
    const QDate today = QDate::currentDate();
    QDate selected(year, today.month(), today.day());
    if (!selected.isValid())
        selected = QDate(year, 3, 1);
    m_calendar->setSelectedDate(selected);
    m_calendar->setCurrentPage(year, selected.month());
}

void sy_kalendar::onActivate()
{
    if (m_placed)
        return;
    m_placed = true;
    if (m_placement == 1)
        core::sy_util::MoveFormTopLeft(this);
    else if (m_placement == 2)
        core::sy_util::PlaceFormRight(this);
    else
        core::sy_util::CenterFormTop(this);
}

void sy_kalendar::layOutFrames()
{
    const auto px = [this](int twips) { return core::scaledTwips(this, twips); };
    m_toolBar->setGeometry(0, 0, width(), m_toolBar->sizeHint().height());
    const int top = px(1440);
    m_calendar->setGeometry(px(120), top, std::max(1, width() - px(240)),
                            std::max(1, height() - top - px(120)));
}

} // namespace zorvu::admin
