/*
 * Moves values between a form's controls and the fields of a recordset. Bindings pair a control
 * with a field name and a format; load shows the fields through showValue, and store reads the
 * controls back through valueOf and writes them to the recordset. Both conversions choose by the
 * control's class and must agree on what a format means, or a value would change on its way
 * through the form. Fields are looked up by name on each pass, and bindings whose control is null
 * are passed over.
 */
#include "recordbinder.h"

#include "dateinput.h"
#include "formlayout.h"
#include "numberinput.h"
#include "textinput.h"
#include "timeinput.h"

#include <core/engine/money.h>
#include <core/engine/recordset.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <cmath>
#include <cstdint>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::common {

namespace {

using core::Decimal;
using core::FieldType::Currency;
using core::FieldType::Date;
using core::FieldType::Double;
using core::FieldType::Integer;
using core::FieldType::Memo;
using core::FieldType::Single;
using core::FieldType::SmallInt;
using core::FieldType::Text;
using core::FieldType::Timestamp;

QString withoutTrailingBlanks(const QString &s)
{
    qsizetype end = s.size();
    while (end > 0 && s.at(end - 1) == u' ')
        --end;
    return s.left(end);
}

// The code of a combo item "<code> - <name>"; the whole text when it has no " - ".
QString codeOfItem(const QString &item)
{
    // The first " - " ends the code, so "12 - North - East" gives "12" and a name may hold further
    // dashes.
    const qsizetype dash = item.indexOf(u" - "_s);
    return dash < 0 ? item : item.left(dash);
}

std::optional<Decimal> decimalOf(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    if (v.metaType() == QMetaType::fromType<core::Money>())
        return v.value<core::Money>().toDecimal();
    switch (v.metaType().id()) {
    // A float is converted as a float: widened to double first, 0.1 would turn into 0.10000000149
    // and show those digits.
    case QMetaType::Float:
        return Decimal::fromFloatShortest(v.toFloat());
    case QMetaType::Double:
        return Decimal::fromDoubleShortest(v.toDouble());
    case QMetaType::QString:
        return Decimal::parse(v.toString().trimmed());
    default:
        return Decimal::fromInt(v.toLongLong());
    }
}

void showValue(QWidget *control, const QVariant &v, const QString &format)
{
    // NumberInput is itself a QLineEdit, so it must be tested before the plain line edit, or its
    // value would be shown as raw text without its decimals. valueOf keeps the same order.
    if (auto *number = qobject_cast<NumberInput *>(control)) {
        number->setValue(decimalOf(v));
    } else if (auto *date = qobject_cast<DateInput *>(control)) {
        date->setDate(v.isNull() ? QDate() : v.toDateTime().date());
    } else if (auto *time = qobject_cast<TimeInput *>(control)) {
        time->setTime(v.isNull() ? QTime() : v.toDateTime().time());
    } else if (auto *line = qobject_cast<QLineEdit *>(control)) {
        line->setText(v.toString());
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(control)) {
        plain->setPlainText(v.toString());
    } else if (auto *rich = qobject_cast<QTextEdit *>(control)) {
        rich->setPlainText(v.toString());
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        const QString text = v.toString().trimmed();
        int index = -1;
        // The stored number counts from 1: with three items "3" selects the last one, while "0",
        // "4" or a text that is no number selects nothing.
        if (format == u"index") {
            bool ok = false;
            const int n = text.toInt(&ok);
            index = ok && n >= 1 && n <= combo->count() ? n - 1 : -1;
        } else {
            // The first match wins, whatever its case: with the format "code" the value "a1" finds
            // "A1 - Main". No match leaves the index at -1.
            for (int i = 0; i < combo->count() && index < 0; ++i) {
                const QString item = combo->itemText(i);
                if ((format == u"code" ? codeOfItem(item) : item)
                        .compare(text, Qt::CaseInsensitive) == 0)
                    index = i;
            }
        }
        combo->setCurrentIndex(index);
        // A free-text box takes a value its list does not offer as typed text.
        if (index < 0 && combo->isEditable() && format.isEmpty())
            combo->setEditText(text);
    } else if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        // Checked for the text "1" or any value that converts to a whole number other than 0; a
        // null value unchecks it.
        button->setChecked(v.toString().trimmed() == u"1" || v.toInt() != 0);
    } else if (auto *label = qobject_cast<QLabel *>(control)) {
        label->setText(v.toString());
    }
}

// What a control holds as the value of a field of `type`, or a failure text.
core::Result<QVariant> valueOf(const QWidget *control, const core::RecordsetField &field,
                               const QString &format)
{
    const int type = field.type;
    if (auto *number = qobject_cast<const NumberInput *>(control)) {
        // Nothing wraps: a number beyond its field's type is refused, never stored cut or 0.
        const auto tooLarge = [&](const QString &typed) {
            return core::Failure{type == Currency ? u"Iznos je prevelik."_s
                                                  : u"Broj je prevelik."_s,
                                 field.name + u": "_s + typed};
        };
        const std::optional<Decimal> typed = number->value();
        // No value from an input that is not empty means more digits than a Decimal can carry.
        // Without this test the next line would turn such a text into 0.
        if (!typed && !number->isEmpty())
            return tooLarge(number->text());
        // An empty input becomes 0 for the numeric field types; the default branch below stores an
        // empty text instead.
        const Decimal d = typed.value_or(Decimal());
        switch (type) {
        case Currency: {
            const auto m = core::Money::fromDecimal(d);
            if (!m)
                return tooLarge(d.toString());
            return QVariant::fromValue(*m);
        }
        case SmallInt:
        case Integer: {
            // "12,0" equals its rounded value and passes, while "12,5" is refused rather than
            // rounded silently.
            const Decimal whole = d.rounded(0);
            if (!(whole == d))
                return core::Failure{u"Upišite cijeli broj."_s,
                                     field.name + u": "_s + d.toString()};
            // The comparison runs in 128 bits, so even a huge mantissa is tested before it is
            // narrowed. The lower bound reaches one further than the upper: a SmallInt takes
            // -32768 to 32767.
            const __int128 n = whole.mantissa();
            const std::int64_t limit = type == SmallInt ? std::numeric_limits<std::int16_t>::max()
                                                        : std::numeric_limits<std::int32_t>::max();
            if (n > limit || n < -limit - 1)
                return tooLarge(d.toString());
            return QVariant(qlonglong(n));
        }
        case Single:
        case Double: {
            const double x = d.toDouble();
            const double limit = type == Single ? double(std::numeric_limits<float>::max())
                                                : std::numeric_limits<double>::max();
            // Tested while still a double, because a value beyond the range of float could not be
            // converted to one below.
            if (!std::isfinite(x) || x > limit || x < -limit)
                return tooLarge(d.toString());
            return type == Single ? QVariant(float(x)) : QVariant(x);
        }
        default:
            return QVariant(number->isEmpty() ? QString() : d.toString());
        }
    }
    if (auto *date = qobject_cast<const DateInput *>(control)) {
        if (!date->date().isValid())
            return QVariant();
        return QVariant(QDateTime(date->date(), QTime(0, 0)));
    }
    // A time needs some date to travel in a QDateTime; showValue takes only the time part back, so
    // this fixed date never reaches the input.
    if (auto *time = qobject_cast<const TimeInput *>(control))
        return time->time().isValid() ? QVariant(QDateTime(QDate(1899, 12, 30), time->time()))
                                      : QVariant();
    QString text;
    if (auto *line = qobject_cast<const QLineEdit *>(control))
        text = line->text();
    else if (auto *plain = qobject_cast<const QPlainTextEdit *>(control))
        text = plain->toPlainText();
    else if (auto *rich = qobject_cast<const QTextEdit *>(control))
        text = rich->toPlainText();
    else if (auto *combo = qobject_cast<const QComboBox *>(control))
        text = format == u"index"  ? QString::number(combo->currentIndex() + 1)
               : format == u"code" ? codeOfItem(combo->currentText())
                                   : combo->currentText();
    else if (auto *button = qobject_cast<const QAbstractButton *>(control))
        return QVariant(button->isChecked() ? 1 : 0);
    else if (auto *label = qobject_cast<const QLabel *>(control))
        text = label->text();
    // Memo text leaves before any trimming or cutting, so its trailing blanks and full length are
    // kept.
    if (type == Memo)
        return QVariant(text);
    if (type == Text) {
        text = withoutTrailingBlanks(text);
        // The cut can bare a blank again, hence the second trim: "AB CD" in a field of 3 becomes
        // "AB " and then "AB".
        if (field.definedSize > 0 && text.size() > field.definedSize)
            text = withoutTrailingBlanks(text.left(field.definedSize));
        return QVariant(text);
    }
    // A blank date becomes null, not an empty text.
    if ((type == Date || type == Timestamp) && text.trimmed().isEmpty())
        return QVariant();
    return QVariant(text.trimmed());
}

} // namespace

void RecordBinder::bind(QWidget *control, const QString &field, const QString &format)
{
    // Ignoring a null control lets bindLayout pass on the result of findChild untested: a layout
    // name with no widget on the form simply gets no binding.
    if (control && !field.isEmpty())
        m_bindings.push_back({control, field, format});
}

void RecordBinder::bindLayout(QWidget *form, const FormLayout &layout)
{
    for (const LayoutControl &c : layout.controls) {
        if (c.field.isEmpty())
            continue;
        bind(form->findChild<QWidget *>(c.name), c.field, c.format);
    }
}

QWidget *RecordBinder::controlFor(const QString &field) const
{
    // With several controls on one field the first one bound is returned; field names match
    // whatever their case.
    for (const Binding &b : m_bindings)
        if (b.field.compare(field, Qt::CaseInsensitive) == 0)
            return b.control.data();
    return nullptr;
}

void RecordBinder::describe(const core::Recordset &rs)
{
    // The description stays with the binding, so fieldOf can answer without the recordset. A field
    // the recordset lacks leaves its binding's earlier description in place.
    for (Binding &b : m_bindings) {
        const int index = rs.fieldIndex(b.field);
        if (index < 0)
            continue;
        b.described = rs.field(index);
        // A one-line text input takes no more than its field holds, so nothing typed is
        // refused or cut at the save; blanks the save trims do not count, and an input mask
        // sets its own length.
        auto *line = qobject_cast<QLineEdit *>(b.control.data());
        // The limit is only ever lowered: an input already held to 10 characters keeps that for a
        // field of 30.
        if (line && !qobject_cast<DateInput *>(line) && !qobject_cast<NumberInput *>(line) &&
            !qobject_cast<TimeInput *>(line) && line->inputMask().isEmpty() &&
            b.described->type == core::FieldType::Text && b.described->definedSize > 0 &&
            line->maxLength() > b.described->definedSize)
            capStoredLength(line, b.described->definedSize);
    }
}

const core::RecordsetField *RecordBinder::fieldOf(const QWidget *control) const
{
    for (const Binding &b : m_bindings)
        if (b.control == control && b.described)
            return &*b.described;
    return nullptr;
}

void RecordBinder::load(const core::Recordset &rs)
{
    // Runs first, so the descriptions and length limits are those of this recordset before its
    // values are shown. A control whose field is missing keeps what it holds.
    describe(rs);
    for (const Binding &b : m_bindings) {
        const int index = rs.fieldIndex(b.field);
        if (b.control && index >= 0)
            showValue(b.control, rs.value(index), b.format);
    }
}

// Shows a null value everywhere: numbers, dates, times and texts become empty, and buttons
// unchecked. The bindings and their field descriptions stay.
void RecordBinder::clear() const
{
    for (const Binding &b : m_bindings)
        if (b.control)
            showValue(b.control, QVariant(), b.format);
}

// Writes in the order of binding and stops at the first failure; fields set before it stay changed
// in `rs`, as nothing is undone here. Unlike load, a field missing from the recordset is a
// failure, since what the user typed would otherwise be lost without a word.
core::Status RecordBinder::store(core::Recordset &rs) const
{
    for (const Binding &b : m_bindings) {
        if (!b.control)
            continue;
        const int index = rs.fieldIndex(b.field);
        if (index < 0)
            return core::Failure{u"Podatak se ne može spremiti."_s,
                                 u"Polje %1 ne postoji u skupu podataka."_s.arg(b.field)};
        const core::Result<QVariant> value = valueOf(b.control, rs.field(index), b.format);
        if (!value)
            return value.failure();
        if (!rs.setValue(index, value.value()))
            return core::Failure{rs.lastError().description,
                                 b.field + u": "_s + rs.lastError().description};
    }
    return {};
}

} // namespace zorvu::common
