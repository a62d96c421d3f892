/*
 * Checks single values while a document line is being entered and answers true to go on or false
 * to stop. A check first looks for a reason to object and returns true without a message when
 * there is none. Otherwise it builds the message lines and shows them, either as a refusal, which
 * gives false, or as a question, where only a yes gives true. For stock, margin and price changes
 * the settings choose between the two. The checks store nothing and depend on no call order;
 * MarginPercent shows nothing and only calculates.
 */
#include "lineentrychecks.h"

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/fieldtype.h>
#include <core/engine/recordset.h>
#include <core/engine/recordsetmodel.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclsmsg.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::trade {

namespace {

// Setting values shared by the checks: 1 refuses and 3 asks. With any other value the configurable
// checks let the entry through without a message.
constexpr int CheckRefuse = 1;
constexpr int CheckAsk = 3;
// Styles passed to MsgBox. Each yes/no style is the matching OK style plus 4: 48 and 52, 64 and
// 68.
constexpr int StyleWarningOk = 48;
constexpr int StyleInformationOk = 64;
constexpr int StyleInformationYesNo = 68;
constexpr int StyleWarningYesNo = 52;

// Each line ends with CR LF, the last one too unless `lastBreak` is false.
QString checkMessage(const QStringList &lines, bool lastBreak = true)
{
    QString text = lines.join(u"\r\n"_s);
    if (lastBreak)
        text += u"\r\n"_s;
    return text;
}

// Every message goes through here. Without a message service nothing is shown or sounded and
// NoResult is returned, so the checks can also be called where no application services exist. An
// empty title becomes the program title.
int showCheckMessage(const QString &text, int style, bool beep, const QString &title = QString())
{
    if (!core::AppServices::exists() || !core::app().MessageService)
        return core::NoResult;
    core::SyLibClsMsg &service = *core::app().MessageService;
    if (beep)
        service.Beep();
    return service.MsgBox(text, style, title.isEmpty() ? core::programTitle() : title);
}

// Always returns false, whatever the message box answers, so a check can return this call directly
// as its verdict.
bool refuseEntry(const QStringList &lines, bool beep, int style = StyleWarningOk)
{
    showCheckMessage(checkMessage(lines), style, beep);
    return false;
}

// Anything but ResultYes counts as stopping, including a box closed in another way.
bool askToGoOn(const QStringList &lines, bool beep = false, int style = StyleInformationYesNo,
               bool lastBreak = true)
{
    return showCheckMessage(checkMessage(lines, lastBreak), style, beep) == core::ResultYes;
}

QString checkNumberText(const core::Decimal &value)
{
    return core::formatGridValue(toSingle(value), core::FieldType::Single, QString());
}

QString checkAmountText(core::Money amount, const QString &format)
{
    return core::formatGridValue(QVariant::fromValue(amount), core::FieldType::Currency, format);
}

// Shared by the incoming and outgoing checks, which differ only in the setting they pass. An old
// price of zero means there is nothing to compare with, so a first price passes under any setting.
bool checkPriceChange(int setting, core::Money oldPrice, core::Money newPrice)
{
    if (oldPrice.isZero() || newPrice == oldPrice)
        return true;
    const QString format = u"###,##0.00"_s;
    const QStringList prices = {u"Stara cijena: "_s + checkAmountText(oldPrice, format),
                                u"Nova cijena : "_s + checkAmountText(newPrice, format)};
    if (setting == CheckRefuse)
        return refuseEntry(prices +
                               QStringList{u"Cijena artikla je promijenjena - promijena cijene "
                                           u"nije dozvoljena!"_s,
                                           u"- unesite nepromijenjenu cijenu ili"_s,
                                           u"- napravite zapisnik o promijeni cijena."_s},
                           true);
    if (setting == CheckAsk)
        return askToGoOn(prices +
                         QStringList{u"Cijena artikla je promijenjena - promijena cijene je "
                                     u"dozvoljena!"_s,
                                     u"Nastavak?"_s});
    return true;
}

} // namespace

bool CheckNegativeStock(const TradeSettings &settings, const QString &article, int direction,
                        float stockBefore, float quantity)
{
    const int setting = settings.DcfgTrgNegzal;
    if (setting != CheckRefuse && setting != CheckAsk)
        return true;
    // Both floats are turned into decimals before adding, so the sum is rounded and tested for its
    // sign without binary fractions getting in the way.
    const core::Decimal before = core::Decimal::fromFloatShortest(stockBefore);
    const core::Decimal movement =
        core::Decimal::fromFloatShortest(quantity) * core::Decimal::fromInt(StockSign(direction));
    core::Decimal after = roundTo(before + movement, 3);
    // A movement that does not lower the stock passes, even if the stock stays below zero: -5 with
    // +2 gives -3, which is not less than -5, so the result is set to 0. With 2 and -3 the result
    // is -1 and the check goes on; 2 and -2 gives 0 and passes.
    if (after >= before)
        after = core::Decimal();
    if (!after.isNegative())
        return true;
    const QStringList lines = {
        u"KONTROLA NEGATIVNE ZALIHE!"_s,
        u"Način izračuna zalihe: "_s +
            (settings.DcfgTrgIzrzal == 2 ? u"2-promet artikla"_s : u"1-cjenik artikla"_s),
        u"Stara zaliha: "_s + checkNumberText(before),
        u"Količina: "_s + checkNumberText(movement),
        u"Nova zaliha: "_s + checkNumberText(after),
        u"Zaliha artikla "_s + article + u" ide u minus - negativna zaliha "_s,
    };
    if (setting == CheckRefuse) {
        // The last shared line ends in the middle of a sentence, so the ending added here, or
        // below for the question, completes it. A line appended to the list must come after that.
        QStringList refused = lines;
        refused.last() += u"nije dozvoljena!"_s;
        return refuseEntry(refused, true);
    }
    QStringList asked = lines;
    asked.last() += u"dozvoljena!"_s;
    return askToGoOn(asked << u"Nastavak?"_s, true);
}

// A price equal to the purchase price passes; only a lower one is reported. The refusal beeps, the
// question does not.
bool CheckNegativeMargin(const TradeSettings &settings, core::Money purchasePrice,
                         core::Money priceWithoutTax)
{
    if (priceWithoutTax >= purchasePrice)
        return true;
    const QString format = u"###,###,##0.00"_s;
    const QStringList lines = {u"KONTROLA NEGATIVNE MARŽE."_s,
                               u"Cijena bez poreza: "_s + checkAmountText(priceWithoutTax, format) +
                                   u" je manja od nabavne cijene: "_s +
                                   checkAmountText(purchasePrice, format) + u"."_s};
    if (settings.ScfgTrgnegruc == CheckRefuse)
        return refuseEntry(lines + QStringList{u"Negativna marža nije dozvoljena!"_s}, true);
    if (settings.ScfgTrgnegruc == CheckAsk)
        return askToGoOn(lines + QStringList{u"Nastavak?"_s});
    return true;
}

bool CheckPriceChangeIn(const TradeSettings &settings, core::Money oldPrice, core::Money newPrice)
{
    return checkPriceChange(settings.DcfgTrgPromcijul, oldPrice, newPrice);
}

bool CheckPriceChangeOut(const TradeSettings &settings, core::Money oldPrice, core::Money newPrice)
{
    return checkPriceChange(settings.DcfgTrgPromcijiz, oldPrice, newPrice);
}

// Follows the setting for incoming price changes, but only its refusing value has an effect: with
// 3 the deletion passes without a question.
bool CheckPriceDeletion(const TradeSettings &settings)
{
    if (settings.DcfgTrgPromcijul != CheckRefuse)
        return true;
    return refuseEntry({u"Brisanje cijene nije dozvoljeno!"_s}, true, StyleInformationOk);
}

// A zero discount given or a zero limit switches the check off. Exceeding the limit is never
// refused outright, only asked about. With a limit of 10 and a margin of 20, a discount of 15 is
// reported as above the limit and 25 as above the margin.
bool CheckAllowedDiscount(float marginPercent, float allowedDiscount, float givenDiscount)
{
    if (givenDiscount == 0.0f || allowedDiscount == 0.0f || givenDiscount <= allowedDiscount)
        return true;
    const auto percent = [](float value) {
        return core::formatGridValue(value, core::FieldType::Single, u"###,##0.00"_s) + u'%';
    };
    return askToGoOn(
        {u"KONTROLA DOZVOLJENOG RABATA."_s, u"Dozvoljeni rabat: "_s + percent(allowedDiscount),
         u"Dati rabat: "_s + percent(givenDiscount),
         givenDiscount <= marginPercent ? u"Dati rabat je veći od dozvoljenog rabata!"_s
                                        : u"Dati rabat je veći od marže!"_s,
         u"Nastavak?"_s});
}

bool CheckDiscountBan(float banMark)
{
    if (banMark == 0.0f)
        return true;
    return askToGoOn({u"KONTROLA ODOBRAVANJA POPUSTA."_s,
                      u"Uključena je zabrana odobravanja popusta na ovaj artikl."_s,
                      u"Nastavak?"_s});
}

// Searches a clone, so the caller's set stays on its current line, and stops at the first match.
// The codes are compared exactly, so padding or letter case makes them different.
bool CheckDuplicateArticle(const QString &article, const core::Recordset &lines,
                           const QString &articleField, int mode)
{
    if (!lines.isOpen() || lines.recordCount() == 0)
        return true;
    const core::Recordset::Bookmark current = lines.bookmark();
    const std::unique_ptr<core::Recordset> walk = lines.clone();
    bool found = false;
    for (walk->moveFirst(); !walk->isEOF() && !found; walk->moveNext()) {
        // Except in mode 2, the current row is skipped so that a line does not count as its own
        // duplicate. A bookmark of 0 excludes no row.
        if (mode != 2 && current != 0 && walk->bookmark() == current)
            continue;
        found = walk->value(articleField).toString() == article;
    }
    if (!found)
        return true;
    return askToGoOn({u"KONTROLA UNOSA ISTOG ARTIKLA VIŠE PUTA."_s,
                      u"Ista šifra artikla postoji unešena u pozicijama isprave!"_s,
                      u"Nastavak?"_s});
}

bool CheckWholeQuantity(core::SyLibClsDataBase &db, float quantity, const QString &unit)
{
    const core::Decimal q = core::Decimal::fromFloatShortest(quantity);
    // Trailing zeros are dropped before the test, so 3.0 counts as whole while 2.5 keeps one
    // decimal place and goes on to the unit lookup.
    if (q.normalized().scale() == 0)
        return true;
    core::Recordset rs;
    // Only a unit with DJMJ_INT = 1 leads to the question. A unit without such a row and a failed
    // read both let the quantity through.
    if (!rs.open(db, u"SELECT * FROM DJMJ WHERE DJMJ_SIF = ? AND DJMJ_INT = 1"_s,
                 {codeKey(unit, 4)}) ||
        rs.recordCount() == 0)
        return true;
    return askToGoOn({u"Unešena količina nije cijeli broj (jedinica mjere dozvoljava samo cijele "
                      u"brojeve)."_s,
                      u"Nastavak?"_s});
}

// Compares the last character with a check digit calculated from those before it. Only the first
// 13 characters of a longer code are examined, and an empty code gives false without a message.
bool CheckBarcode(const QString &code)
{
    // A code whose first 13 characters, trimmed, are fewer than 8 is taken as passed (padding
    // blanks too) and weighs nothing, so it must end in 0.
    const QString cut = code.left(13).trimmed();
    const bool weighed = cut.size() >= 8;
    const QString taken = weighed ? cut : code;
    if (taken.isEmpty())
        return false;
    const qsizetype length = taken.size();
    // The digit next to the check digit always weighs 3.
    const bool oddWeighsThree = length % 2 == 0;
    // Leaves out the last character, which is the check digit itself. For 1234567890128 the
    // weights run 1, 3, 1, 3 and the sum is 92, so the digit must be 8. For 12345670 they run 3,
    // 1, 3, 1, the sum is 60 and the digit is 0.
    int sum = 0;
    for (qsizetype i = 0; i + 1 < length; ++i) {
        const QChar c = taken.at(i);
        // A character other than 0 to 9 adds nothing to the sum but still takes up a place in the
        // weighting.
        const int digit = c >= u'0' && c <= u'9' ? c.unicode() - u'0' : 0;
        const bool odd = i % 2 == 0;
        const int weight = !weighed ? 0 : (odd == oddWeighsThree ? 3 : 1);
        sum += weight * digit;
    }
    // A sum that ends in 0 is handled separately, since 10 minus 0 would not be a single digit.
    const int check = sum % 10 == 0 ? 0 : 10 - sum % 10;
    const QChar expected = QChar(u'0' + check);
    if (taken.back() == expected)
        return true;
    // The suggested code keeps everything but the last character: 12345678 is answered with
    // 12345670.
    showCheckMessage(checkMessage({u"Bar-code Šifra artikla "_s + taken + u" nije korektna!"_s,
                                   u"Šifra mora biti "_s + taken.chopped(1) + expected},
                                  false),
                     StyleInformationOk, false, u"Greška na disku programa"_s);
    return false;
}

// Years before 2023 are not checked. From then on the fee must match exactly, so a higher fee also
// brings up the question.
bool CheckReturnFee(const TradeSettings &settings, core::Money fee)
{
    if (settings.year < 2023)
        return true;
    const bool from2025 = settings.year >= 2025;
    // Raw money counts ten-thousandths: 1000 is the 0,10 and 700 the 0,07 named in the messages.
    // The amounts here and in the texts must be changed together.
    const core::Money expected = core::Money::fromRaw(from2025 ? 1000 : 700);
    if (fee == expected)
        return true;
    return askToGoOn({u"Za unešeni artikl uključeno je vođenje povratne naknade."_s,
                      from2025 ? u"Povratna naknada od 0,10€ nije unešena."_s
                               : u"Povratna naknada od 0,07€ nije unešena."_s,
                      u"Nastavak?"_s},
                     false, StyleWarningYesNo, false);
}

// Gives the markup on the purchase price: 80 sold at 100 is 1.25, less 1, times 100, so 25.
// Selling at 80 what cost 100 gives -20. A purchase price of zero has no ratio and gives 0, as
// does a division that yields no value.
float MarginPercent(core::Money purchasePrice, core::Money sellingPrice)
{
    if (purchasePrice.isZero())
        return 0;
    // Enough places for a single's precision; the value is not rounded further.
    const auto ratio =
        core::Decimal::divide(sellingPrice.toDecimal(), purchasePrice.toDecimal(), 12);
    if (!ratio)
        return 0;
    return toSingle((*ratio - core::Decimal::fromInt(1)) * core::Decimal::fromInt(100));
}

} // namespace zorvu::trade
