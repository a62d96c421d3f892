/*
 * Builds SELECT statements over DART, DCIJ and PART and opens each one as a recordset for a
 * picker. An opening function takes a PickListStatement from articleList or partnerList with its
 * order column and editability already chosen, completes the text and the bound values, and hands
 * it to openPickList, which joins the parts and runs them. Nothing is kept between calls:
 * settings, unit and price list come in as arguments.
 */
#include "picklists.h"

#include "tradebasics.h"

#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sylibclsdatabase.h>

#include <QVariantList>

namespace zorvu::trade {

using namespace Qt::Literals::StringLiterals;

namespace {

// One pick list: its statement's parts as the settings chose them.
struct PickListStatement
{
    // Must end in a space, as must a filter that is not empty, because openPickList puts ORDER BY
    // straight after them.
    QString head;             // up to and with FROM and joins, and a list's own WHERE
    QString filter;           // a further WHERE, or empty
    QString code;             // the column the list is ordered by
    bool numericCode = false; // codes ordered as numbers
    bool editable = false;
    // One value for each ? in head and filter, in the order the marks stand in the text.
    QVariantList values{};
};

// The result is never a null pointer: when the open fails, a fresh recordset that was never opened
// takes the place of the failed one.
std::unique_ptr<core::Recordset> openPickList(core::SyLibClsDataBase &db,
                                              const PickListStatement &statement)
{
    QString sql = statement.head + statement.filter + u"ORDER BY "_s;
    // The number is the first key and the code the second: 10, 9 and 9A come out as 9, 9A, 10,
    // where text order gives 10, 9, 9A. The second key settles codes with equal numbers.
    if (statement.numericCode)
        sql += db.dialect().numericOrder(statement.code) + u", "_s;
    sql += statement.code;
    auto rs = std::make_unique<core::Recordset>();
    if (!rs->open(db, sql, statement.values,
                  statement.editable ? core::LockType::Optimistic : core::LockType::ReadOnly,
                  core::Fetch::AsNeeded))
        return std::make_unique<core::Recordset>();
    return rs;
}

// Ends in a comma, so more columns must follow it in the SELECT.
const QString ArticleCore =
    u"DART.DART_SIF,DART.DART_SN,DART.DART_NAZ,DART.DART_TXT,DART.DART_TXTEU,DART.DART_JM,"
    "DART.DART_EAN,DART.DART_KAT,DART.DART_LOK,DART.DART_GRU,DART.DART_PAK,DART.DART_TIP,"
    "DART.DART_BCK,DART.DART_ZPOR,DART.DART_SAKD,DART.DART_NOIC,DART.DART_PICTURE,"_s;

// A plain DART_AKT <> 1 is unknown for NULL and would drop the unmarked article; COALESCE turns
// NULL into 0, which passes.
QString inactiveLeftOut()
{
    return u"COALESCE(DART.DART_AKT, 0) <> 1"_s;
}

QString noicLeftOut()
{
    return u"COALESCE(DART.DART_NOIC, 0) <> 1"_s;
}

// An article list: ordered by the article code, as numbers under DcfgTrgTipsifart 2.
PickListStatement articleList(const PickListSettings &settings, bool editable)
{
    PickListStatement s;
    s.editable = editable;
    s.code = u"DART.DART_SIF"_s;
    s.numericCode = settings.DcfgTrgTipsifart == 2;
    return s;
}

// A WHERE that asks every term; empty for none.
QString whereAll(const QStringList &terms)
{
    return terms.isEmpty() ? QString() : u"WHERE "_s + terms.join(u" AND "_s) + u" "_s;
}

// The condition must not be empty, since WHERE is put in front of it unconditionally. It becomes
// part of the head, so filter stays empty. Inactive partners are listed too: PART_AKT is a column
// here, not a condition.
PickListStatement partnerList(const PickListSettings &settings, const QString &where)
{
    PickListStatement s;
    s.editable = settings.DcfgTrgBrsifadd == 1;
    s.head = s.editable ? u"SELECT * FROM PART "_s
                        : u"SELECT PART_SIF,PART_SN,PART_NAZ,PART_ULI,PART_PTT,PART_MJE,PART_OIB,"
                          "PART_MBR,PART_ORAB,PART_BDAN,PART_TXT,PART_SDUG,PART_SPOT,PART_AKT "
                          "FROM PART "_s;
    s.head += u"WHERE "_s + where + u" "_s;
    s.code = u"PART_SIF"_s;
    s.numericCode = settings.DcfgTrgTipsifpar == 2;
    return s;
}

} // namespace

// Without application services the member defaults stand: editable lists, inactive articles left
// out, codes ordered as text. The values are copied, so a later change of the settings needs a new
// call.
PickListSettings PickListSettings::current()
{
    PickListSettings s;
    if (!core::AppServices::exists())
        return s;
    const core::CompanySettings &c = core::app().settings;
    s.DcfgTrgBrsifaddArt = c.DcfgTrgBrsifaddArt;
    s.DcfgTrgBrsifadd = c.DcfgTrgBrsifadd;
    s.ScfgDartshowneakt = c.ScfgDartshowneakt;
    s.DcfgTrgTipsifart = c.DcfgTrgTipsifart;
    s.DcfgTrgTipsifpar = c.DcfgTrgTipsifpar;
    s.ScfgTrgpesticidi = c.ScfgTrgpesticidi;
    return s;
}

std::unique_ptr<core::Recordset> OpenArticlePickList(core::SyLibClsDataBase &db,
                                                     const PickListSettings &settings)
{
    PickListStatement s = articleList(settings, settings.DcfgTrgBrsifaddArt == 1);
    s.head = s.editable ? u"SELECT * FROM DART "_s
                        : u"SELECT DART_SIF,DART_SN,DART_NAZ,DART_TXT,DART_TXTEU,DART_JM,DART_EAN,"
                          "DART_KAT,DART_ZPOR,DART_SAKD,DART_GRU,DART_POR,DART_TIP,DART_BCK,"
                          "DART_LOK,DART_PICTURE,DART_AKT FROM DART "_s;
    if (settings.ScfgDartshowneakt != 1)
        s.filter = whereAll({inactiveLeftOut()});
    return openPickList(db, s);
}

std::unique_ptr<core::Recordset> OpenArticleStockPickList(core::SyLibClsDataBase &db,
                                                          const PickListSettings &settings,
                                                          const QString &unit, bool leaveOutNoic)
{
    PickListStatement s = articleList(settings, settings.DcfgTrgBrsifaddArt == 1);
    // The unit is tested inside the joined subquery. In the outer WHERE it would drop the articles
    // with no DCIJ row in the unit, because their DCIJ_JED is NULL after the join.
    s.head = s.editable
                 ? u"SELECT * FROM DART LEFT JOIN (SELECT * FROM DCIJ WHERE DCIJ_JED = ?) AS B "_s
                 : u"SELECT "_s + ArticleCore +
                       u"DART.DART_WEBNOA,DART.DART_AKT,B.DCIJ_JED,B.DCIJ_ART,B.DCIJ_ZAL,"
                       "B.DCIJ_REZ,B.DCIJ_NAR,B.DCIJ_NC,B.DCIJ_CBP,B.DCIJ_CPN,B.DCIJ_CSP,"
                       "B.DCIJ_DSR,B.DCIJ_CBP2,B.DCIJ_CSP2 FROM DART LEFT JOIN (SELECT DCIJ_JED,"
                       "DCIJ_ART,DCIJ_ZAL,DCIJ_REZ,DCIJ_NAR,DCIJ_NC,DCIJ_CBP,DCIJ_CPN,DCIJ_CSP,"
                       "DCIJ_DSR,DCIJ_CBP2,DCIJ_CSP2 FROM DCIJ WHERE DCIJ_JED = ?) AS B "_s;
    s.head += u"ON DART.DART_SIF = B.DCIJ_ART "_s;
    // Both variants of the head hold exactly one ?, so this single value serves either.
    s.values << codeKey(unit, 4);
    QStringList terms;
    if (leaveOutNoic)
        terms << noicLeftOut();
    if (settings.ScfgDartshowneakt != 1)
        terms << inactiveLeftOut();
    s.filter = whereAll(terms);
    return openPickList(db, s);
}

std::unique_ptr<core::Recordset> OpenArticlePricePickList(core::SyLibClsDataBase &db,
                                                          const PickListSettings &settings,
                                                          const QString &unit, int priceList)
{
    // DcfgTrgBrsifaddArt is not consulted here; the list is read-only under either setting.
    PickListStatement s = articleList(settings, false);
    s.head = u"SELECT "_s + ArticleCore + u"DART.DART_AKT,"_s;
    if (settings.ScfgTrgpesticidi == 1)
        s.head += u"DART.DART_SBP,DART.DART_SZBID,DART.DART_SZBPACKID,"_s;
    // Only 2 selects the second price list; 0, 1 or another number gives the first. The aliases
    // let the reader use the same column names in both cases.
    if (priceList == 2)
        s.head +=
            u"B.DCIJ_JED,B.DCIJ_ART,B.DCIJ_ZAL,B.DCIJ_REZ,B.DCIJ_NAR,B.DCIJ_NC,"
            "B.DCIJ_CBP2 AS DCIJ_CBP,B.DCIJ_CPN,B.DCIJ_CSP2 AS DCIJ_CSP,B.DCIJ_DSR FROM DART "
            "LEFT JOIN (SELECT DCIJ_JED,DCIJ_ART,DCIJ_ZAL,DCIJ_REZ,DCIJ_NAR,DCIJ_NC,DCIJ_CBP2,"
            "DCIJ_CPN,DCIJ_CSP2,DCIJ_DSR FROM DCIJ WHERE DCIJ_JED = ?) AS B "_s;
    else
        s.head +=
            u"B.DCIJ_JED,B.DCIJ_ART,B.DCIJ_ZAL,B.DCIJ_REZ,B.DCIJ_NAR,B.DCIJ_NC,B.DCIJ_CBP,"
            "B.DCIJ_CPN,B.DCIJ_CSP,B.DCIJ_DSR FROM DART LEFT JOIN (SELECT DCIJ_JED,DCIJ_ART,"
            "DCIJ_ZAL,DCIJ_REZ,DCIJ_NAR,DCIJ_NC,DCIJ_CBP,DCIJ_CPN,DCIJ_CSP,DCIJ_DSR FROM DCIJ "
            "WHERE DCIJ_JED = ?) AS B "_s;
    s.head += u"ON DART.DART_SIF = B.DCIJ_ART "_s;
    s.values << codeKey(unit, 4);
    // Inactive articles are left out here even under ScfgDartshowneakt 1, unlike in the two lists
    // above.
    s.filter = whereAll({noicLeftOut(), inactiveLeftOut()});
    return openPickList(db, s);
}

std::unique_ptr<core::Recordset> OpenCustomerPickList(core::SyLibClsDataBase &db,
                                                      const PickListSettings &settings)
{
    return openPickList(db, partnerList(settings, u"PART_VRS = 1"_s));
}

std::unique_ptr<core::Recordset> OpenSupplierPickList(core::SyLibClsDataBase &db,
                                                      const PickListSettings &settings)
{
    return openPickList(db, partnerList(settings, u"PART_VRS = 2"_s));
}

// Tests a column other than PART_VRS, so a partner can stand here and among the customers or
// suppliers as well.
std::unique_ptr<core::Recordset> OpenWastePartnerPickList(core::SyLibClsDataBase &db,
                                                          const PickListSettings &settings)
{
    return openPickList(db, partnerList(settings, u"PART_OTPAD_PARSTR = 2"_s));
}

} // namespace zorvu::trade
