/*
 * Turns partner field values into drop-down positions and back, packs contract numbers, proposes
 * the next partner code, checks a partner before it is saved and carries the partner's accounts
 * and addresses to and from the database. The two sub-tables `DZRN` and `DAOT` are edited through
 * in-memory work sets: they are made first, then filled from the stored rows, and at the save
 * written back by position through one shared rewrite. Checks stop at the first refusal, which
 * names the field, and put their yes/no questions through a callback. The write-back opens no
 * transaction of its own and works on the connection it is given, so keeping its steps together is
 * up to the caller.
 */
#include "partnereditor.h"

#include <codelists/engine/codechecks.h>

#include <common/engine/controldigits.h>
#include <common/engine/recordhelpers.h>
#include <common/engine/textconversion.h>

#include <core/engine/appservices.h>
#include <core/engine/appinfo.h>
#include <core/engine/fieldtype.h>
#include <core/engine/recordset.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sqlstatement.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclsmsg.h>
#include <core/engine/tabledef.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

// The first number fills positions 0 to 19 of the packed text, the bar stands at 20 and the
// further numbers start at 21; stored values rely on this layout.
constexpr int ContractNumberWidth = 20;
// Limit for the whole packed text, padding and bar included.
constexpr int ContractFieldWidth = 255;
constexpr int StyleInformation = 64;
constexpr int StyleQuestion = 4 + 48;
const QString PartnerSaveFailed = u"Partner se ne može spremiti."_s;

// Null, blank and non-numeric text all give 0, so the callers below can treat 0 as "nothing
// stored": " 3 " gives 3, "3a" gives 0.
int partnerNumberOf(const QVariant &stored)
{
    if (stored.isNull())
        return 0;
    bool ok = false;
    const int n = stored.toString().trimmed().toInt(&ok);
    return ok ? n : 0;
}

// An empty message still refuses the field; it is used, for example, after the user has answered
// No to a duplicate question and needs no second text.
core::FieldProblem partnerRefusal(const QString &field, const QString &message,
                                  int style = core::StyleExclamationOk)
{
    return {field, message, style};
}

// A code that another partner holds for the field asks whether to go on; rows with the
// partner's own code are passed over. False when the answer is No.
bool partnerDuplicateAccepted(core::SyLibClsDataBase &db, const QString &field,
                              const QString &value, const QString &ownCode, const QString &question,
                              const PartnerQuestion &ask)
{
    core::SqlStatement q(db);
    // The field name becomes part of the statement text, so it has to be a column name from the
    // code; only the value is bound. A lookup that cannot be prepared or run counts as no
    // duplicate and does not hold up the save.
    if (!q.prepare(u"SELECT PART_SIF FROM PART WHERE "_s + field + u" = ? ORDER BY PART_SIF"_s))
        return true;
    q.addBindValue(value.trimmed());
    if (!q.exec())
        return true;
    while (q.next()) {
        // Stored codes may carry trailing blanks, so both sides are trimmed before they are
        // compared. The first row of another partner decides, so the question comes once even when
        // several partners share the value.
        if (core::rightTrimmed(q.value(0).toString()) != ownCode.trimmed())
            return ask(question + u"\r\nNastavak?"_s);
    }
    return true;
}

// Countries 2 to 5, both ends included, make validatePartner pass over the OIB, the mandatory
// registration number, the VAT number, the account and the IBAN. The duplicate check of a filled
// registration number still runs.
bool partnerCountrySkipsIdentifiers(int installationCountry)
{
    return installationCountry >= 2 && installationCountry <= 5;
}

// Builds an SQL condition that holds only for codes made of digits: "0123" leaves nothing and
// passes, "12A4" leaves "A" and fails. The test against '' is needed because an empty code would
// leave nothing too.
QString digitsOnlyCondition(const QString &column)
{
    // Every digit taken out leaves nothing: the same on both engines.
    QString stripped = column;
    // Each pass wraps the expression of the pass before, so the result is ten nested REPLACE calls
    // around the column.
    for (char16_t d = u'0'; d <= u'9'; ++d)
        stripped = u"REPLACE("_s + stripped + u", '"_s + QChar(d) + u"', '')"_s;
    return column + u" <> '' AND "_s + stripped + u" = ''"_s;
}

// Null becomes an empty text in the work set. The value is set before `ok` is looked at, so one
// failed field neither skips the later ones nor gets lost.
void setWorkText(core::Recordset &target, const QString &field, const QVariant &value, bool &ok)
{
    ok = target.setValue(field, value.isNull() ? QVariant(QString()) : value) && ok;
}

// Loading and writing both go through the work set by these names, so a field added here also
// needs its column in makeAddressWorkSet. `DAOT_SIF` has to stay first, as writePartnerWorkSets
// takes the first name off and puts the code back in its place.
const QStringList &addressWorkFields()
{
    static const QStringList fields{
        u"DAOT_SIF"_s,      u"DAOT_NAZ"_s,      u"DAOT_OPI"_s,  u"DAOT_ULI"_s,  u"DAOT_DRZ"_s,
        u"DAOT_PTT"_s,      u"DAOT_MJE"_s,      u"DAOT_TEL"_s,  u"DAOT_FAX"_s,  u"DAOT_KOS"_s,
        u"DAOT_LIN"_s,      u"DAOT_SZUP"_s,     u"DAOT_NZUP"_s, u"DAOT_SOPC"_s, u"DAOT_NOPC"_s,
        u"DAOT_ERACUNPJ"_s, u"DAOT_ERACUNGLN"_s};
    return fields;
}

// One sub-table's stored rows of the partner rewritten from a work set, by position.
struct SubRowsRewrite
{
    // Also the prefix of the user column: `DZRN` gives `DZRN_USR`.
    QString table;
    QString partnerField;
    // Orders the stored rows and the work set alike, which is what makes pairing them by position
    // meaningful.
    QString sort;
    QStringList fields;
    // True writes each value as trimmed text, so null becomes empty. False keeps the values and
    // turns null into an empty text, except for `DAOT_LIN`.
    bool trimValues;
};

// Pairs the rows by position instead of deleting and inserting them all, so stored rows live on as
// far as they are needed. With 3 stored and 2 work rows, two are rewritten and one is deleted;
// with 1 stored and 3 work rows, one is rewritten and two are added. It starts no transaction: a
// failure part way leaves the earlier rows written unless the caller rolls back.
core::Status rewriteSubRows(QSqlDatabase connection, const SubRowsRewrite &rule,
                            const QString &code, const QString &user, core::Recordset &work)
{
    core::Recordset stored;
    // `AUTOID` as the last key fixes the order of rows whose sort value is the same.
    const QString statement = u"SELECT * FROM "_s + rule.table + u" WHERE "_s + rule.partnerField +
                              u" = ? ORDER BY "_s + rule.partnerField + u","_s + rule.sort +
                              u",AUTOID"_s;
    if (!stored.open(connection, statement, {code.trimmed()}, core::LockType::Optimistic))
        return core::recordsetFailure(stored.lastError(), PartnerSaveFailed);
    if (!work.setSort(rule.sort))
        return core::recordsetFailure(work.lastError(), PartnerSaveFailed);
    const QString userField = rule.table + u"_USR"_s;
    // Counted before the loop, because rows added there must not be taken for stored ones.
    const int storedRows = stored.recordCount();
    int reused = 0;
    for (bool more = work.moveFirst() && !work.isEOF(); more;
         more = work.moveNext() && !work.isEOF()) {
        // The n-th stored row takes the n-th work row; rows added here are never reused.
        const bool reuse = reused < storedRows;
        // Record positions count from 1 while `reused` counts from 0.
        if (reuse && !stored.setAbsolutePosition(reused + 1))
            return core::recordsetFailure(stored.lastError(), PartnerSaveFailed);
        // The new row is initialised before the values are set, so that initialising cannot
        // overwrite them.
        if (!reuse && (!stored.addNew() || !common::sy_util::InitRecordFields(stored)))
            return core::recordsetFailure(stored.lastError(), PartnerSaveFailed);
        bool ok = stored.setValue(rule.partnerField, code.trimmed());
        for (const QString &field : rule.fields) {
            QVariant value = work.value(field);
            // `DAOT_LIN` is the one number among the address fields; its null is written as null,
            // since an empty text is no number.
            if (rule.trimValues)
                value = value.toString().trimmed();
            else if (value.isNull() && field != u"DAOT_LIN"_s)
                value = QString();
            ok = stored.setValue(field, value) && ok;
        }
        ok = stored.setValue(userField, user) && ok;
        if (!ok || !stored.update())
            return core::recordsetFailure(stored.lastError(), PartnerSaveFailed);
        // Only rewritten rows count, so after the loop the first stored row left over stands at
        // `reused` + 1.
        if (reuse)
            ++reused;
    }
    // The stored rows no work row took; a deletion moves the next one into its place.
    for (int left = storedRows - reused; left > 0; --left) {
        // The position stays the same on purpose: with 5 stored rows and 2 reused, position 3 is
        // deleted three times. When rows were added, every stored row was reused and the loop does
        // not run.
        if (!stored.setAbsolutePosition(reused + 1))
            return core::recordsetFailure(stored.lastError(), PartnerSaveFailed);
        if (!stored.deleteRecord())
            return core::recordsetFailure(stored.lastError(), PartnerSaveFailed);
    }
    return {};
}

} // namespace

// --- Drop-downs -------------------------------------------------------------------------------

int rebateSystemPosition(const QVariant &stored)
{
    // The stored number counts from 1 and the position from 0. Null, 0 or text fall back to the
    // first entry; there is no upper limit, as the number of entries is not known here.
    const int value = partnerNumberOf(stored);
    return value >= 1 ? value - 1 : 0;
}

// No selection (-1) is stored as 1, like the first entry.
int rebateSystemValue(int position)
{
    return std::max(position, 0) + 1;
}

// Unlike the rebate system, a value outside the list selects nothing: with `count` 4, a stored 4
// gives position 3, while 5 and 0 give -1.
int discountGroupPosition(const QVariant &stored, int count)
{
    const int value = partnerNumberOf(stored);
    return value >= 1 && value <= count ? value - 1 : -1;
}

// No selection is stored as 0, which discountGroupPosition reads back as -1.
int discountGroupValue(int position)
{
    return position < 0 ? 0 : position + 1;
}

// Only the first letter counts, and its case matters. An empty or unknown status shows the first
// entry, so an unknown letter is replaced if the shown entry is then saved.
int statusPosition(const QStringList &items, const QString &stored)
{
    const QString letter = core::rightTrimmed(stored);
    if (letter.isEmpty())
        return 0;
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).left(1) == letter.left(1))
            return i;
    }
    return 0;
}

// The letter in front of the item is what gets stored, so the wording after it may change but its
// first letter may not. An item that starts with a blank gives an empty status.
QString statusValue(const QString &item)
{
    return item.left(1).trimmed();
}

int webTypePosition(const QString &stored)
{
    // The positions are fixed, so the list has to hold the "M" entry first and the "V" entry
    // second; anything else selects nothing.
    const QString type = core::rightTrimmed(stored);
    return type == u"M"_s ? 0 : type == u"V"_s ? 1 : -1;
}

QString webTypeValue(const QString &item)
{
    return item.left(1).toUpper();
}

// Everything but "2", an empty value included, shows the first entry.
int debtKindPosition(const QString &stored)
{
    const QString kind = core::rightTrimmed(stored);
    return kind == u"2"_s ? 1 : 0;
}

// No selection (-1) is stored as "1".
QString debtKindValue(int position)
{
    return position == 1 ? u"2"_s : u"1"_s;
}

// The first ten characters of an item have to equal the stored account without its trailing
// blanks. The search starts at 1 because entry 0 is the answer when nothing matches.
int debtAccountPosition(const QStringList &items, const QString &stored)
{
    const QString account = core::rightTrimmed(stored);
    for (int i = 1; i < items.size(); ++i) {
        if (items.at(i).left(10) == account)
            return i;
    }
    return 0;
}

PersonKind personKindOf(const QVariant &stored)
{
    // Null has to be told apart before the conversion, which turns it into 0: a stored 0 counts as
    // Legal, null as None. Of the numbers, 1 and below give Legal, 2 gives Natural and 3 or more
    // give None.
    if (stored.isNull())
        return PersonKind::None;
    const int value = partnerNumberOf(stored);
    return value <= 1 ? PersonKind::Legal : value == 2 ? PersonKind::Natural : PersonKind::None;
}

// Every kind other than Legal gives 2, None included, so None does not survive being stored
// through this value.
int personKindValue(PersonKind kind)
{
    return kind == PersonKind::Legal ? 1 : 2;
}

// Only a stored 2 selects the second entry; null and other values show the first.
int craftPosition(const QVariant &stored)
{
    return partnerNumberOf(stored) == 2 ? 1 : 0;
}

// No selection (-1) is stored as 1, the same as the first entry.
int craftValue(int position)
{
    return std::max(position, 0) + 1;
}

// --- Contract numbers -----------------------------------------------------------------------

QString packContractNumbers(const ContractNumbers &numbers)
{
    // Without further numbers the first one is stored alone, with no padding or bar, and may then
    // use the whole field.
    if (numbers.further.isEmpty())
        return numbers.number.left(ContractFieldWidth);
    // "12/A" with the further number "77" becomes "12/A", 16 blanks, a bar and "77". The padding
    // keeps the bar at position 20, where unpacking expects it.
    const QString head =
        numbers.number.left(ContractNumberWidth).leftJustified(ContractNumberWidth, u' ') + u'|';
    // The head is 21 characters long, so 234 remain for the further numbers; the rest is cut off.
    return head + numbers.further.left(ContractFieldWidth - head.size());
}

// Splits by position and does not look for the bar, so the further numbers may contain bars
// themselves. A short text without further numbers gives an empty second part.
ContractNumbers unpackContractNumbers(const QString &stored)
{
    return {stored.left(ContractNumberWidth).trimmed(),
            stored.mid(ContractNumberWidth + 1).trimmed()};
}

// --- Codes ----------------------------------------------------------------------------------

PartnerCodeRules currentPartnerCodeRules(int kindFilter)
{
    // Without application services there are no settings to read; the other rules keep their
    // defaults and only the filter is passed on.
    if (!core::AppServices::exists())
        return {.kindFilter = kindFilter};
    const core::CompanySettings &s = core::app().settings;
    return {.numeric = s.DcfgTrgTipsifpar == 2,
            .length = s.DcfgTrgLensifpar,
            .lower = s.DcfgTrgMinsifpar.trimmed(),
            .upper = s.DcfgTrgMaxsifpar.trimmed(),
            .customerProfile = s.DcfgKor,
            .kindFilter = kindFilter};
}

// Takes the highest code that fits the rules and increments it. The result is a proposal: nothing
// is written or reserved, so the same code can be proposed again until a partner is saved with it.
QString GetNextPartnerCode(core::SyLibClsDataBase &db, const PartnerCodeRules &rules)
{
    const core::SqlDialect &dialect = db.dialect();
    QStringList where;
    QVariantList values;
    // The values are bound in the order in which they are collected, so each condition with a "?"
    // has to add its value in the same step. An empty bound adds nothing.
    const auto addBounds = [&] {
        if (!rules.lower.isEmpty()) {
            where << u"PART_SIF >= ?"_s;
            values << rules.lower;
        }
        if (!rules.upper.isEmpty()) {
            where << u"PART_SIF <= ?"_s;
            values << rules.upper;
        }
    };
    QString maximum = u"MAX(PART_SIF)"_s;
    if (rules.numeric) {
        // As text "9" is higher than "10", which would make the numbering stick; numeric codes are
        // therefore compared by their numeric order.
        maximum = u"MAX("_s + dialect.numericOrder(u"PART_SIF"_s) + u')';
        // On the server, codes holding anything but digits are kept out of the numeric maximum,
        // and with a fixed length so are codes of another length.
        if (dialect.isServer()) {
            where << digitsOnlyCondition(u"PART_SIF"_s);
            if (rules.length > 0) {
                where << u"LENGTH(PART_SIF) = ?"_s;
                values << rules.length;
            }
        }
        addBounds();
    } else if (rules.customerProfile == 65) {
        // This profile numbers customers and suppliers each in their own run.
        if (rules.kindFilter > 0) {
            where << u"PART_VRS = ?"_s;
            values << rules.kindFilter;
        }
    } else {
        addBounds();
    }
    QString statement = u"SELECT "_s + maximum + u" AS PART_SIF FROM PART"_s;
    if (!where.isEmpty())
        statement += u" WHERE "_s + where.join(u" AND "_s);

    QString proposal;
    core::SqlStatement q(db);
    if (q.prepare(statement)) {
        for (const QVariant &v : values)
            q.addBindValue(v);
        // MAX over no rows still returns one row, holding null, so a successful `next()` alone
        // does not prove that a code was found.
        if (q.exec() && q.next() && !q.value(0).isNull())
            proposal = common::sy_util::IncrementCode(q.value(0).toString().trimmed(), 10);
    }
    // Reached when no code fits, the query fails or the increment gives nothing. Numbering then
    // starts at the lower bound, else at "1" or "0001".
    if (proposal.isEmpty())
        proposal = !rules.lower.isEmpty() ? rules.lower : rules.numeric ? u"1"_s : u"0001"_s;
    return proposal;
}

// --- Checks ---------------------------------------------------------------------------------

PartnerCheckRules currentPartnerCheckRules()
{
    // Without application services the checks run with the default rules.
    if (!core::AppServices::exists())
        return {};
    const core::AppServices &app = core::app();
    // The kind filter only matters for proposing a code; validatePartner reads just the length and
    // the bounds. Without an open company the business year stays empty.
    return {.installationCountry = app.settings.DcfgDrz,
            .businessYear = app.CurrentCompany ? app.CurrentCompany->CompanyGod : QString(),
            .oibCheckOff = app.settings.DcfgTrgParOib == 1,
            .wasteRegister = app.settings.ScfgTrgotpad == 1,
            .code = currentPartnerCodeRules(-1)};
}

QString normalizedCountry(const QString &country)
{
    // A blank country and "HRV" in either case become "HR". Other codes come back as given, blanks
    // included, so callers trim the result before they compare it.
    const QString trimmed = country.trimmed();
    return trimmed.isEmpty() || trimmed.compare(u"HRV"_s, Qt::CaseInsensitive) == 0 ? u"HR"_s
                                                                                    : country;
}

bool domesticAccountValid(const QString &account)
{
    return common::sy_util::IsGiroAccountValid(account);
}

bool domesticIbanValid(const QString &iban)
{
    return common::sy_util::IsCroatianIban(iban);
}

// Needs running application services. Every answer but Yes counts as No.
bool askThroughMessages(const QString &question)
{
    return core::app().MessageService->MsgBox(question, StyleQuestion, core::programTitle()) ==
           core::ResultYes;
}

// Returns the first refusal, or nothing when the partner may be saved. It writes nothing, but it
// reads the database and may stop to ask, so the order of the checks is also the order in which
// the user meets the questions.
core::Validation validatePartner(core::SyLibClsDataBase &db, const PartnerSaveInput &input,
                                 const PartnerCheckRules &rules, const PartnerQuestion &ask)
{
    const QString code = input.code.trimmed();
    if (code.isEmpty())
        return partnerRefusal(u"PART_SIF"_s, u"Šifra partnera mora biti popunjena!"_s);
    // Length and bounds apply to new partners only, so one whose code was given under earlier
    // settings can still be saved.
    if (input.adding) {
        const PartnerCodeRules &c = rules.code;
        if (c.length > 0 && code.size() != c.length)
            return partnerRefusal(u"PART_SIF"_s, u"Šifra partnera mora biti duljine "_s +
                                                     QString::number(c.length) +
                                                     (c.length > 4 ? u" znakova"_s : u" znaka"_s));
        // The comparison is by text, not by number: "20" lies above "100". For digit codes of
        // equal length both orders agree.
        if (!c.lower.isEmpty() && code < c.lower)
            return partnerRefusal(
                u"PART_SIF"_s,
                u"Šifra partnera mora biti veća od definirane najmanje šifre partnera: "_s +
                    c.lower);
        if (!c.upper.isEmpty() && code > c.upper)
            return partnerRefusal(
                u"PART_SIF"_s,
                u"Šifra partnera mora biti manja od definirane najveće šifre partnera: "_s +
                    c.upper);
    }

    const QString country = normalizedCountry(input.country);
    // A blank country skips the code list and counts as domestic through the normalised value.
    if (!input.country.trimmed().isEmpty() &&
        !codelists::sy_util::CheckCountryCode(country.trimmed()))
        return partnerRefusal(u"PART_DRZ"_s, QString());
    const bool foreign = country.trimmed() != u"HR"_s;
    const bool identifiersChecked = !partnerCountrySkipsIdentifiers(rules.installationCountry);

    if (identifiersChecked) {
        // The OIB takes the place of the registration number: where it is required, the
        // registration number may stay empty, even for a foreign partner or with the OIB check
        // switched off. Otherwise the registration number is mandatory.
        if (common::sy_util::IsOibRequired(rules.installationCountry, rules.businessYear)) {
            if (!foreign && !rules.oibCheckOff) {
                const QString oib = input.oib.trimmed();
                // The length comes first, so that the last character compared below really is the
                // eleventh.
                if (oib.size() != 11)
                    return partnerRefusal(u"PART_OIB"_s,
                                          u"OIB partnera mora biti duljine 11 znakova!"_s);
                if (common::sy_util::GetControlDigit(oib) != oib.right(1))
                    return partnerRefusal(u"PART_OIB"_s, u"OIB partnera nije točno upisan!"_s);
                if (!partnerDuplicateAccepted(db, u"PART_OIB"_s, oib, code,
                                              u"Partner s istim OIB brojem postoji u evidenciji!"_s,
                                              ask))
                    return partnerRefusal(u"PART_OIB"_s, QString());
            }
        } else if (input.registration.trimmed().isEmpty()) {
            return partnerRefusal(u"PART_MBR"_s, u"Matični broj partnera mora biti popunjen!"_s);
        }
    }
    // Stands outside the country conditions: a filled registration number is checked for
    // duplicates for foreign partners too.
    if (!input.registration.trimmed().isEmpty() &&
        !partnerDuplicateAccepted(db, u"PART_MBR"_s, input.registration, code,
                                  u"Partner s istim matičnim brojem postoji u evidenciji!"_s, ask))
        return partnerRefusal(u"PART_MBR"_s, QString());

    if (identifiersChecked && !foreign) {
        const QString &vat = input.vatNumber;
        if (!vat.trimmed().isEmpty()) {
            if (vat.trimmed().size() != 13)
                return partnerRefusal(u"PART_PDVID"_s,
                                      u"PDV broj partnera mora biti duljine 13 znakova!"_s);
            // The 13 characters are "HR" and 11 more; those 11 get the same control digit check as
            // the OIB.
            if (vat.left(2) != u"HR"_s ||
                common::sy_util::GetControlDigit(vat.mid(2)) != vat.right(1))
                return partnerRefusal(u"PART_PDVID"_s, u"PDV broj partnera nije točno upisan!"_s);
        }
        if (!input.account.trimmed().isEmpty() && !domesticAccountValid(input.account))
            return partnerRefusal(u"PART_ZRN"_s, u"Broj žiro-računa nije dobro upisan."_s);
        if (!input.iban.trimmed().isEmpty() && !domesticIbanValid(input.iban))
            return partnerRefusal(u"PART_IBAN"_s, u"IBAN nije dobro upisan."_s);
    }

    if (!input.line.isEmpty() && !codelists::sy_util::CheckLineCode(input.line))
        return partnerRefusal(u"PART_LIN"_s, QString());
    // With the invoice message switched on, an empty text code goes to the check as well; switched
    // off, the code is ignored.
    if (input.invoiceMessage && !codelists::sy_util::CheckTextCode(input.messageCode))
        return partnerRefusal(u"PART_RACTXTSIF"_s, QString());

    // A web user name is needed to sign in, so here a duplicate found is refused outright instead
    // of leading to a question.
    if (input.webLogin) {
        if (input.webUser.isEmpty())
            return partnerRefusal(u"PART_WEBLOG"_s, u"Korisničko ime mora biti definirano!"_s,
                                  StyleInformation);
        core::SqlStatement q(db);
        if (q.prepare(u"SELECT PART_SIF FROM PART WHERE PART_WEBLOG = ? ORDER BY PART_SIF"_s)) {
            q.addBindValue(core::rightTrimmed(input.webUser));
            if (q.exec() && q.next() && core::rightTrimmed(q.value(0).toString()) != code)
                return partnerRefusal(
                    u"PART_WEBLOG"_s,
                    u"Partner s istim korisničkim imenom već postoji u evidenciji!"_s,
                    StyleInformation);
        }
    }

    // The person kind decides which fields count: activity and NKD code for Legal, municipality
    // for Natural, none of them for None. Empty fields and activity 0 pass as not filled in.
    if (rules.wasteRegister) {
        if (input.wastePerson == PersonKind::Legal) {
            if (input.activityKind != 0 &&
                !codelists::sy_util::CheckWasteActivityKind(std::int16_t(input.activityKind)))
                return partnerRefusal(u"PART_OTPAD_VDJ"_s, QString());
            if (!input.nkdCode.isEmpty() && !codelists::sy_util::CheckWasteNkdCode(input.nkdCode))
                return partnerRefusal(u"PART_OTPAD_NKD"_s, QString());
        } else if (input.wastePerson == PersonKind::Natural && !input.municipality.isEmpty() &&
                   !codelists::sy_util::CheckMunicipalityCode(input.municipality)) {
            return partnerRefusal(u"PART_OTPAD_OPCPRE"_s, QString());
        }
    }
    return std::nullopt;
}

// --- Work sets ------------------------------------------------------------------------------

bool makeAccountWorkSet(core::Recordset &set)
{
    using core::FieldType::Text;
    // The columns have to be appended before the set is opened; the chain stops at the first step
    // that fails.
    return set.appendField(u"DZRN_BAN"_s, Text, 30) && set.appendField(u"DZRN_ZRN"_s, Text, 30) &&
           set.appendField(u"DZRN_IBAN"_s, Text, 30) && set.openInMemory();
}

bool makeAddressWorkSet(core::Recordset &set)
{
    using core::FieldType::SmallInt;
    using core::FieldType::Text;
    // A width of 0 marks the number column, `DAOT_LIN`; the others are texts with their greatest
    // length.
    static const QList<std::pair<QString, int>> widths{
        {u"DAOT_SIF"_s, 10},      {u"DAOT_NAZ"_s, 80},      {u"DAOT_OPI"_s, 80},
        {u"DAOT_ULI"_s, 80},      {u"DAOT_DRZ"_s, 3},       {u"DAOT_PTT"_s, 5},
        {u"DAOT_MJE"_s, 40},      {u"DAOT_TEL"_s, 30},      {u"DAOT_FAX"_s, 30},
        {u"DAOT_KOS"_s, 30},      {u"DAOT_LIN"_s, 0},       {u"DAOT_SZUP"_s, 40},
        {u"DAOT_NZUP"_s, 40},     {u"DAOT_SOPC"_s, 40},     {u"DAOT_NOPC"_s, 40},
        {u"DAOT_ERACUNPJ"_s, 20}, {u"DAOT_ERACUNGLN"_s, 20}};
    for (const auto &[name, width] : widths) {
        if (!set.appendField(name, width == 0 ? SmallInt : Text, width))
            return false;
    }
    return set.openInMemory();
}

// Both sets have to be made and open already. Rows are appended and nothing is cleared, so a
// second call on the same sets would double them. Accounts come first; if they fail, the addresses
// are not touched.
core::Status loadPartnerWorkSets(core::SyLibClsDataBase &db, const QString &code,
                                 core::Recordset &accounts, core::Recordset &addresses)
{
    const QString partner = code.trimmed();
    // Shared by both tables. The statements passed in sort the rows just as rewriteSubRows later
    // sorts the stored ones.
    const auto copy = [&](const QString &statement, const QStringList &fields,
                          core::Recordset &work) -> core::Status {
        core::Recordset stored;
        if (!stored.open(db, statement, {partner}))
            return core::recordsetFailure(stored.lastError(), PartnerSaveFailed);
        for (bool more = stored.moveFirst() && !stored.isEOF(); more;
             more = stored.moveNext() && !stored.isEOF()) {
            bool ok = work.addNew();
            for (const QString &field : fields) {
                // The number keeps its null instead of becoming an empty text, so an address
                // without a line is written back without one.
                if (field == u"DAOT_LIN"_s)
                    ok = work.setValue(field, stored.value(field)) && ok;
                else
                    setWorkText(work, field, stored.value(field), ok);
            }
            if (!ok || !work.update())
                return core::recordsetFailure(work.lastError(), PartnerSaveFailed);
        }
        // Leaves the set on its first row rather than on the last one added.
        work.moveFirst();
        return {};
    };
    if (core::Status s =
            copy(u"SELECT * FROM DZRN WHERE DZRN_PAR = ? ORDER BY DZRN_PAR,DZRN_BAN,AUTOID"_s,
                 {u"DZRN_BAN"_s, u"DZRN_ZRN"_s, u"DZRN_IBAN"_s}, accounts);
        !s)
        return s;
    return copy(u"SELECT * FROM DAOT WHERE DAOT_PAR = ? ORDER BY DAOT_PAR,DAOT_SIF,AUTOID"_s,
                addressWorkFields(), addresses);
}

// Changes the work sets as well as the database: the default address and the trimmed address codes
// stay in `addresses`. Accounts are written before addresses, and a failure in the second part
// does not take back the first.
core::Status writePartnerWorkSets(QSqlDatabase connection, const QString &code, const QString &user,
                                  core::Recordset &accounts, core::Recordset &addresses,
                                  const DefaultAddress &fallback)
{
    // A partner is thus saved with at least one address; when the set is empty, address "001" is
    // made from the partner's own data. Fields not listed here stay unset, and the rewrite stores
    // them as empty texts, `DAOT_LIN` as null.
    if (addresses.recordCount() == 0) {
        bool ok = addresses.addNew();
        const QList<std::pair<QString, QString>> values{{u"DAOT_SIF"_s, u"001"_s},
                                                        {u"DAOT_NAZ"_s, fallback.name},
                                                        {u"DAOT_OPI"_s, fallback.description},
                                                        {u"DAOT_ULI"_s, fallback.street},
                                                        {u"DAOT_DRZ"_s, fallback.country},
                                                        {u"DAOT_PTT"_s, fallback.postcode},
                                                        {u"DAOT_MJE"_s, fallback.place},
                                                        {u"DAOT_TEL"_s, fallback.phone},
                                                        {u"DAOT_FAX"_s, fallback.fax},
                                                        {u"DAOT_KOS"_s, fallback.contact}};
        for (const auto &[field, value] : values)
            ok = addresses.setValue(field, value) && ok;
        if (!ok || !addresses.update())
            return core::recordsetFailure(addresses.lastError(), PartnerSaveFailed);
    }
    if (core::Status s = rewriteSubRows(connection,
                                        {u"DZRN"_s,
                                         u"DZRN_PAR"_s,
                                         u"DZRN_BAN"_s,
                                         {u"DZRN_BAN"_s, u"DZRN_ZRN"_s, u"DZRN_IBAN"_s},
                                         true},
                                        code, user, accounts);
        !s)
        return s;
    QStringList addressFields = addressWorkFields();
    addressFields.removeFirst();
    if (!addresses.setSort(u"DAOT_SIF"_s))
        return core::recordsetFailure(addresses.lastError(), PartnerSaveFailed);
    // The code is trimmed like the accounts; the other fields go as they are.
    for (bool more = addresses.moveFirst() && !addresses.isEOF(); more;
         more = addresses.moveNext() && !addresses.isEOF()) {
        if (!addresses.setValue(u"DAOT_SIF"_s, addresses.text(u"DAOT_SIF"_s).trimmed()) ||
            !addresses.update())
            return core::recordsetFailure(addresses.lastError(), PartnerSaveFailed);
    }
    addressFields.prepend(u"DAOT_SIF"_s);
    // Trimming has to stay off here: it would turn each value into text, and a null `DAOT_LIN`
    // into an empty one.
    return rewriteSubRows(connection,
                          {u"DAOT"_s, u"DAOT_PAR"_s, u"DAOT_SIF"_s, addressFields, false}, code,
                          user, addresses);
}

// --- Web address and e-mail -----------------------------------------------------------------

QString webAddressUrl(const QString &text)
{
    // An address that already has one of the two schemes, in upper or lower case, is kept.
    // Everything else gets the prefix, so an empty text returns the bare scheme.
    const QString address = text.trimmed();
    if (address.startsWith(u"http://"_s, Qt::CaseInsensitive) ||
        address.startsWith(u"https://"_s, Qt::CaseInsensitive))
        return address;
    return u"http://"_s + address;
}

// Only the outer blanks are removed; the address is not checked, and an empty text gives just
// "mailto:".
QString mailUrl(const QString &text)
{
    return u"mailto:"_s + text.trimmed();
}

} // namespace zorvu::partners
