/*
 * Turns stored texts and column values into the fields of CompanySettings, driven by a table of
 * declarations that gives a setting's name, source, type, flags and target member. Loading starts
 * with reset, after which applyScfgValue and applyDcfgValue lay the stored values over the
 * defaults, so a value that does not convert leaves the default standing. Numbers pass through an
 * exact decimal before they are rounded and range-checked, and assign is the one place that writes
 * a declared member. get and set reach the same members by name, and the lookup tables are built
 * once, at first use.
 */
#include "companysettings.h"

#include "settingscatalogue_p.h"

#include <QHash>
#include <QMetaType>
#include <QMultiHash>
#include <QRegularExpression>

#include <limits>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;
using detail::SettingDecl;

namespace {

// Just these four characters count as blank. A no-break space does not, so in leadingNumber it
// ends the number: "1", no-break space, "234" reads as 1, while an ordinary space there gives
// 1234.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Fractional digits beyond this are dropped; they cannot move a rounding to whole numbers
// except on an exact tie, which no stored setting produces.
constexpr int kMaxFraction = 17;
// Nineteen digits are as many as the largest 64-bit integer has. A longer whole part is refused
// before it is parsed; roundedToInt then applies the narrower range of the target type.
constexpr int kMaxIntegerDigits = 19;

// Builds a decimal from its digits and a power of ten; nullopt when it cannot be held.
std::optional<Decimal> decimalOf(const QString &integerDigits, QString fractionDigits,
                                 bool negative, int exponent)
{
    // The exponent is applied to the digit strings, not by arithmetic, so nothing is lost to
    // binary fractions.
    QString digits = integerDigits;
    // Move the point by the exponent.
    if (exponent > 0) {
        const QString moved = fractionDigits.left(exponent);
        // With 1.5E3 the one fraction digit "5" is padded to "500" and the digits become "1500";
        // with 1.2345E2 the digits become "123" and "45" stays behind the point.
        digits += moved.leftJustified(exponent, u'0');
        fractionDigits = fractionDigits.mid(exponent);
    } else if (exponent < 0) {
        const int shift = -exponent;
        // For 12E-3 the digits are padded to "012", all three move behind the point and none is
        // left before it, giving 0.012. Padding first guarantees that there are enough digits to
        // take from the right.
        const QString padded = digits.rightJustified(shift, u'0');
        fractionDigits = padded.right(shift) + fractionDigits;
        digits = padded.left(padded.size() - shift);
    }
    // Leading zeros go before the length is checked, so 0E30, by now a run of zeros, counts as one
    // digit and is accepted as 0 instead of being refused as too long.
    while (digits.size() > 1 && digits.startsWith(u'0'))
        digits.remove(0, 1);
    if (digits.isEmpty())
        digits = u"0"_s;
    if (digits.size() > kMaxIntegerDigits)
        return std::nullopt;
    fractionDigits.truncate(kMaxFraction);
    QString text = digits;
    if (!fractionDigits.isEmpty())
        text += u'.' + fractionDigits;
    auto value = Decimal::parse(text);
    if (value && negative)
        value = -*value;
    return value;
}

// The number a text starts with: blanks anywhere are passed over, then an optional sign,
// digits, a "." and digits, and an exponent ("E" or "D", optional sign, digits). Reading
// stops at the first character that cannot continue the number. `whole` is set when the
// number used every character but blanks. No digits give 0.
std::optional<Decimal> leadingNumber(const QString &text, bool *whole)
{
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (!isBlank(c))
            s += c;
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        negative = s[i++] == u'-';
    QString integerDigits, fractionDigits;
    // isDigit is also true for the decimal digits of other scripts; the limit of 128 keeps to 0 to
    // 9, which is what the decimal text built from them needs.
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128)
        integerDigits += s[i++];
    if (i < s.size() && s[i] == u'.') {
        ++i;
        while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128)
            fractionDigits += s[i++];
    }
    const bool anyDigit = !integerDigits.isEmpty() || !fractionDigits.isEmpty();
    int exponent = 0;
    if (anyDigit && i < s.size() && QStringLiteral("eEdD").contains(s[i])) {
        // The exponent is read ahead with its own index, and i moves on only when digits follow
        // the letter. "5E" or "5Euro" therefore gives 5 with the letter unread, and the text does
        // not count as whole.
        qsizetype j = i + 1;
        bool negativeExponent = false;
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
            negativeExponent = s[j++] == u'-';
        QString expDigits;
        while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128)
            expDigits += s[j++];
        if (!expDigits.isEmpty()) {
            // Limits the zeros decimalOf may have to append. The digits are counted as written, so
            // 1E0005 is refused too. `whole` is not set on this way out, so callers must start it
            // as false.
            if (expDigits.size() > 3)
                return std::nullopt;
            exponent = expDigits.toInt() * (negativeExponent ? -1 : 1);
            i = j;
        }
    }
    if (whole)
        *whole = anyDigit && i == s.size();
    if (!anyDigit)
        return Decimal::fromInt(0);
    return decimalOf(integerDigits, fractionDigits, negative, exponent);
}

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The range is checked after rounding
// and in 128 bits, so 32767.4 fits a 16-bit target while 32767.5 becomes 32768 and gives nullopt.
template <typename Int> std::optional<Int> roundedToInt(const std::optional<Decimal> &value)
{
    if (!value)
        return std::nullopt;
    const __int128 whole = value->rounded(0, Rounding::HalfEven).mantissa();
    if (whole < std::numeric_limits<Int>::min() || whole > std::numeric_limits<Int>::max())
        return std::nullopt;
    return static_cast<Int>(whole);
}

// A stored value of a DCFG column as a decimal number; nullopt when it is none.
std::optional<Decimal> decimalOfVariant(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::UShort:
        return Decimal::fromInt(value.toLongLong());
    case QMetaType::ULongLong:
        // Without this check a value above the signed 64-bit maximum would not survive the
        // conversion to qint64 below.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return Decimal::fromInt(value.toLongLong());
    case QMetaType::Bool:
        // True counts as -1, not 1, so a bit column that is set reaches an integer setting as -1.
        return Decimal::fromInt(value.toBool() ? -1 : 0);
    case QMetaType::Double:
        return Decimal::fromDoubleShortest(value.toDouble());
    case QMetaType::Float:
        return Decimal::fromFloatShortest(value.toFloat());
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>().toDecimal();
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>();
    if (value.canConvert<QString>()) {
        // Stricter than numberValue: the text must be a number from end to end. "12abc" and an
        // empty text give nullopt here, where numberValue gives 12 and 0.
        bool whole = false;
        const auto number = leadingNumber(value.toString(), &whole);
        return whole ? number : std::nullopt;
    }
    return std::nullopt;
}

// Converts a value to the setting's type and stores it; false, nothing changed, when it
// does not convert.
bool assign(CompanySettings &s, const SettingDecl &decl, const QVariant &value)
{
    // The declaration holds a pointer to a member, and its type picks the conversion at compile
    // time. An invalid QVariant fails in all three branches, which is how a catalogue entry
    // without a value leaves the field as it is.
    return std::visit(
        [&](auto member) -> bool {
            using T = std::remove_reference_t<decltype(s.*member)>;
            if constexpr (std::is_same_v<T, QString>) {
                if (!value.canConvert<QString>())
                    return false;
                s.*member = value.toString();
                return true;
            } else if constexpr (std::is_same_v<T, Money>) {
                const auto number = decimalOfVariant(value);
                const auto money = number ? Money::fromDecimal(*number) : std::nullopt;
                if (!money)
                    return false;
                s.*member = *money;
                return true;
            } else {
                const auto number = roundedToInt<T>(decimalOfVariant(value));
                if (!number)
                    return false;
                s.*member = *number;
                return true;
            }
        },
        decl.member);
}

// The integer members come out widened to int, so callers see one integer type whatever the width
// of the field.
QVariant valueOf(const CompanySettings &s, const SettingDecl &decl)
{
    return std::visit(
        [&](auto member) -> QVariant {
            using T = std::remove_cvref_t<decltype(s.*member)>;
            if constexpr (std::is_same_v<T, Money>)
                return QVariant::fromValue(s.*member);
            else if constexpr (std::is_same_v<T, QString>)
                return s.*member;
            else
                return int(s.*member);
        },
        decl.member);
}

// A reset or empty value of the catalogue, read by the setting's type.
QVariant catalogueValue(const SettingDecl &decl, const char16_t *text)
{
    // A null pointer means the catalogue has no value and yields an invalid QVariant; an empty
    // text is a value of its own and for a Text setting gives an empty string.
    if (!text)
        return {};
    const QString value = QString::fromUtf16(text);
    switch (decl.type) {
    case SettingType::Text:
        return value;
    case SettingType::Currency: {
        // A catalogue text that is no amount gives no value, so the setting keeps the one it
        // has instead of turning into 0.
        const auto money = Money::parse(value);
        return money ? QVariant::fromValue(*money) : QVariant();
    }
    default:
        return value.toInt();
    }
}

const QHash<QString, const SettingDecl *> &byName()
{
    // The hash keeps pointers to the declarations, so the table behind settingDecls must stay in
    // place for as long as the program runs.
    static const QHash<QString, const SettingDecl *> hash = [] {
        QHash<QString, const SettingDecl *> h;
        for (const auto &d : detail::settingDecls())
            h.insert(QString::fromUtf16(d.name), &d);
        return h;
    }();
    return hash;
}

// Key settings by key, column settings by column (DCFG_KPI_BRBI feeds two).
const QMultiHash<QString, const SettingDecl *> &bySource(SettingStore store)
{
    static const auto build = [](SettingStore wanted) {
        QMultiHash<QString, const SettingDecl *> h;
        const auto &decls = detail::settingDecls();
        // QMultiHash returns values of one key with the latest inserted first. Inserting from the
        // back makes settings that share a column come out in catalogue order.
        for (auto it = decls.rbegin(); it != decls.rend(); ++it)
            if (it->store == wanted)
                h.insert(QString::fromUtf16(it->source), &*it);
        return h;
    };
    static const auto scfg = build(SettingStore::Scfg);
    static const auto dcfg = build(SettingStore::Dcfg);
    return store == SettingStore::Scfg ? scfg : dcfg;
}

} // namespace

// Lenient: "12abc" gives 12, "abc" and an empty text give 0. Only a number out of range, such as
// 40000, gives nullopt.
std::optional<std::int16_t> CompanySettings::numberValue(const QString &text)
{
    return roundedToInt<std::int16_t>(leadingNumber(text, nullptr));
}

std::optional<std::int32_t> CompanySettings::number32Value(const QString &text)
{
    return roundedToInt<std::int32_t>(leadingNumber(text, nullptr));
}

// Trailing characters or a text without digits give nullopt instead of a partial number or 0. A
// fraction is still accepted and rounded, so "2.5" gives 2.
std::optional<std::int16_t> CompanySettings::directNumberValue(const QString &text)
{
    bool whole = false;
    const auto number = leadingNumber(text, &whole);
    if (!whole)
        return std::nullopt;
    return roundedToInt<std::int16_t>(number);
}

// Must run before the stored values are applied, since it overwrites them. A declaration without a
// reset text gives an invalid value that assign refuses, so that field keeps what it held.
void CompanySettings::reset(int optTableExist, const QString &companyOrac)
{
    for (const auto &decl : detail::settingDecls()) {
        if (decl.flags & detail::ResetFromOption)
            assign(*this, decl, optTableExist);
        else if (decl.flags & detail::ResetFromVatMethod)
            assign(*this, decl, companyOrac == u"2"_s ? 1 : 0);
        else
            assign(*this, decl, catalogueValue(decl, decl.reset));
    }
    // These fields are not reached through the catalogue, so the loop does not touch them. The
    // values repeat the initialisers in the class and must be changed together with them; 75345 at
    // scale 4 is 7.5345.
    EuroChangeoverMode = 1;
    EuroChangeoverDate = u"20230101"_s;
    EuroConversionRate = Decimal::fromScaled(75345, 4);
    JoppdFormVersion = 1;
}

bool CompanySettings::applyScfgValue(const QString &key, const QVariant &storedValue)
{
    const auto it = bySource(SettingStore::Scfg).constFind(key);
    if (it == bySource(SettingStore::Scfg).cend() || storedValue.isNull())
        return false;
    const SettingDecl &decl = **it;
    const QString text = storedValue.toString();
    bool set = false;
    // The number types are parsed from text first because assign alone would refuse a text such as
    // "12abc", which a Number setting reads as 12.
    switch (decl.type) {
    case SettingType::Number:
        if (const auto v = numberValue(text))
            set = assign(*this, decl, int(*v));
        break;
    case SettingType::DirectNumber:
        if (const auto v = directNumberValue(text))
            set = assign(*this, decl, int(*v));
        break;
    case SettingType::Number32:
        if (const auto v = number32Value(text))
            set = assign(*this, decl, int(*v));
        break;
    default:
        set = assign(*this, decl, text);
        break;
    }
    // A stored 0 or 3 becomes 1, while 2 stays. The rule looks at the converted value and is
    // skipped when nothing was set, so a reset value is not altered by it.
    if (set && (decl.flags & detail::OneUnlessOneOrTwo)) {
        const int v = valueOf(*this, decl).toInt();
        if (v < 1 || v > 2)
            assign(*this, decl, 1);
    }
    return set;
}

bool CompanySettings::applyDcfgValue(const QString &column, const QVariant &columnValue)
{
    const auto &index = bySource(SettingStore::Dcfg);
    bool known = false;
    // Entries of one key lie next to each other in the hash, so the walk ends at the first other
    // key. Each setting gets its own conversion from the untouched column value.
    for (auto it = index.constFind(column); it != index.cend() && it.key() == column; ++it) {
        known = true;
        const SettingDecl &decl = **it;
        QVariant value = columnValue;
        if (value.isNull())
            value = catalogueValue(decl, decl.empty);
        if (decl.type == SettingType::Text) {
            QString text = value.toString();
            if (decl.flags & detail::HomeCurrency) {
                // Only trailing spaces are cut, as a fixed-width column pads them. A text of
                // nothing but spaces becomes empty here and so takes the default below; the order
                // of the two steps matters.
                while (text.endsWith(u' '))
                    text.chop(1);
            }
            if ((decl.flags & (detail::HomeCurrency | detail::DefaultWhenEmpty)) && text.isEmpty())
                text = QString::fromUtf16(decl.empty);
            value = text;
        }
        // A failed conversion skips just this setting; the others on the column are still tried,
        // and the result stays true because the column is known.
        if (!assign(*this, decl, value))
            continue;
        if ((decl.flags & detail::OneWhenZero) && valueOf(*this, decl).toInt() == 0)
            assign(*this, decl, 1);
    }
    return known;
}

QVariant CompanySettings::get(const QString &name) const
{
    if (const SettingDecl *decl = byName().value(name))
        return valueOf(*this, *decl);
    if (name == u"EuroChangeoverMode"_s)
        return int(EuroChangeoverMode);
    if (name == u"EuroChangeoverDate"_s)
        return EuroChangeoverDate;
    if (name == u"EuroConversionRate"_s)
        return QVariant::fromValue(EuroConversionRate);
    if (name == u"JoppdFormVersion"_s)
        return int(JoppdFormVersion);
    if (name == u"SinkontoMissing"_s)
        return SinkontoMissing;
    return {};
}

// The flag rules of the two apply methods are not used here: a 0 given for a setting marked
// OneWhenZero is stored as 0. Numbers in text form must be whole, as in decimalOfVariant.
bool CompanySettings::set(const QString &name, const QVariant &value)
{
    if (const SettingDecl *decl = byName().value(name))
        return assign(*this, *decl, value);
    const auto asInt16 = [&](std::int16_t *target) {
        const auto v = roundedToInt<std::int16_t>(decimalOfVariant(value));
        if (v)
            *target = *v;
        return v.has_value();
    };
    if (name == u"EuroChangeoverMode"_s)
        return asInt16(&EuroChangeoverMode);
    if (name == u"JoppdFormVersion"_s)
        return asInt16(&JoppdFormVersion);
    if (name == u"EuroChangeoverDate"_s) {
        EuroChangeoverDate = value.toString();
        return true;
    }
    if (name == u"EuroConversionRate"_s) {
        const auto v = decimalOfVariant(value);
        if (v)
            EuroConversionRate = *v;
        return v.has_value();
    }
    if (name == u"SinkontoMissing"_s) {
        SinkontoMissing = value.toBool();
        return true;
    }
    return false;
}

const std::vector<SettingInfo> &CompanySettings::catalogue()
{
    static const std::vector<SettingInfo> list = [] {
        std::vector<SettingInfo> l;
        // The secret mark is worked out from the source name by isSecret, not declared in the
        // table, so a new secret key has to be covered by the pattern there.
        for (const auto &d : detail::settingDecls())
            l.push_back({d.store, QString::fromUtf16(d.source), QString::fromUtf16(d.name), d.type,
                         catalogueValue(d, d.reset), catalogueValue(d, d.empty),
                         d.store == SettingStore::Dcfg && !(d.flags & detail::NotWritten),
                         isSecret(QString::fromUtf16(d.source))});
        return l;
    }();
    return list;
}

const std::vector<HeaderColumnInfo> &CompanySettings::headerColumns()
{
    static const std::vector<HeaderColumnInfo> list = [] {
        std::vector<HeaderColumnInfo> l;
        for (const auto &h : detail::headerDecls())
            l.push_back({QString::fromUtf16(h.column), QString::fromUtf16(h.property), h.width});
        return l;
    }();
    return list;
}

// The pattern is anchored and case-sensitive: "CERT_A1_FILEKEY" matches, the same name in lower
// case or with a suffix does not.
bool CompanySettings::isSecret(const QString &keyOrColumn)
{
    // The external accounting service's token, the warehouse database's password, the
    // certificate files' passwords, the e-invoice intermediaries' passwords and key and the
    // register service's key.
    static const QRegularExpression secret(
        u"^(SINKONTOTOKEN|SINKDWSPASSWORD|CERT_[A-Z0-9]+_FILEKEY|FIRMA[A-Z]+PASS|FIRMAEPOSLOVANJEAPIK|SUDREGAPIKEY)$"_s);
    return secret.match(keyOrColumn).hasMatch();
}

} // namespace zorvu::core
