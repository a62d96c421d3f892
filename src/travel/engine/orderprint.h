#pragma once

#include "orderamounts.h"

#include <common/engine/eurochangeover.h>

#include <core/engine/entryregistry.h>
#include <core/engine/money.h>
#include <core/engine/recordset.h>
#include <core/engine/result.h>

#include <QDate>
#include <QString>

#include <optional>
#include <utility>

namespace zorvu::core {
class CompanySettings;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::report {
class ReportDocument;
}

namespace zorvu::travel {

// In PDF-file mode the ten Croatian letters Č Ć Đ Š Ž and č ć đ š ž become C C D S Z and
// c c d s z; every other character, and every text outside that mode, stays as it is.
QString TransliterateForPdf(const QString &text, bool pdfOutput);

// The two layouts of the printed travel order.
enum class OrderLayout { One = 1, Two = 2 };

// The pages choice of layout 2 (the list index of its combo).
enum OrderPages { BothPages = 0, FirstPageOnly = 1, SecondPageOnly = 2 };

// PrintMode of the blank form: one order whose value cells are empty, no look-up.
inline constexpr int BlankFormMode = 2;

inline constexpr qint64 LowestOrderNumber = 1;
inline constexpr qint64 HighestOrderNumber = 999999;

// The orders OpenOrders selects, every bound inclusive.
struct OrderSelection
{
    std::optional<qint64> employee; // nothing: every person
    QDate dateFrom;
    QDate dateTo;
    qint64 numberFrom = LowestOrderNumber;
    qint64 numberTo = HighestOrderNumber;
};

// The selection of what the criteria panel holds. An empty input never fails: an empty
// person (under "=") selects every person, an empty from-date 1 January and an empty
// to-date 31 December of the working year, an empty from-number 1 and to-number 999999.
OrderSelection SelectionOf(int year, bool onePerson, std::optional<qint64> person,
                           const QDate &dateFrom, const QDate &dateTo,
                           std::optional<qint64> numberFrom, std::optional<qint64> numberTo);

// The first and last day of `month` in `year`.
std::pair<QDate, QDate> MonthPeriod(int year, int month);

// The file a mailed order is written to: TEMP/PNAL-<yyyy>-<number>.pdf in the program folder.
QString OrderPdfPath(const QString &programFolder, int year, qint64 number);

// The travel-order register's three print calls for its current order (employee, date and
// number), in the layout DcfgPnObrazac chooses: the order with the criteria pre-filled, the
// blank form, and the order written to `pdfFile` for mailing.
enum class RegisterPrint { Order, BlankForm, Mail };
core::EntryCall RegisterPrintCall(RegisterPrint kind, int DcfgPnObrazac, qint64 employee,
                                  const QDate &date, qint64 number, const QString &pdfFile = {});

// What the document prints of the company and its settings.
struct OrderPrintSetup
{
    OrderLayout layout = OrderLayout::One;
    int year = 0;
    QString companyName;
    QString companyStreet;
    QString companyPostalCode;
    QString companyPlace;
    int DcfgPnIrb = 1; // 0: ten blanks in place of the order number
    QString DcfgVal;   // home currency after the advance
    int DcfgKor = 0;   // customer profile: 8 prints per-diem hours as times, 51 the vehicle large
    int DcfgPnRelacija = 1; // 2: routes as a description, else from and to
    EuroSettings euro;
};

// The open company's setup for `layout` (working year, company data, settings).
OrderPrintSetup CurrentOrderPrintSetup(OrderLayout layout);

// The travel-order document of a selection, built order by order on a report document:
// the order page, the statement heading, the four cost sections, the totals, the signatures
// and the trip report. The document's page set-up, start and end belong to the caller.
// Every step answers with a status; the body stops at the first failure and keeps what it
// printed before.
class OrderDocument
{
public:
    OrderDocument(report::ReportDocument &doc, core::SyLibClsDataBase &db, OrderPrintSetup setup);
    virtual ~OrderDocument();
    OrderDocument(const OrderDocument &) = delete;
    OrderDocument &operator=(const OrderDocument &) = delete;

    int PrintMode = 0; // BlankFormMode: the blank form
    bool PdfOutput = false;
    int Pages = BothPages; // layout 2 only

    // The current order's sums, summed by the order loop.
    core::Money AdvanceTotal;
    core::Money PerDiemTotal;
    core::Money TransportTotal;
    core::Money OtherCostTotal;

    const OrderPrintSetup &setup() const { return m_setup; }

    // Selects the working year's orders, ordered by number, into the order recordset.
    [[nodiscard]] core::Status OpenOrders(const OrderSelection &selection);
    core::Recordset &orders() { return m_orders; }

    // The body: every order from a new page, none after the last; the blank form once.
    [[nodiscard]] core::Status PrintOrders();

    [[nodiscard]] core::Status LookUpEmployee();
    [[nodiscard]] core::Status PrintOrderPage();
    [[nodiscard]] core::Status PrintStatementHeading();
    // The statement's cost sections, each a heading bar and its table with the section's
    // total in the one row where the form expects it.
    [[nodiscard]] virtual core::Status PrintPerDiems();
    [[nodiscard]] virtual core::Status PrintTransportCosts();
    [[nodiscard]] virtual core::Status PrintVehicleBlock();
    [[nodiscard]] virtual core::Status PrintOtherCosts();
    [[nodiscard]] core::Status PrintTotals();
    [[nodiscard]] core::Status PrintSignatures();
    [[nodiscard]] core::Status PrintTripReport();

protected:
    report::ReportDocument &document() { return m_doc; }
    bool blankForm() const { return PrintMode == BlankFormMode; }
    QString T(const QString &text) const { return TransliterateForPdf(text, PdfOutput); }

private:
    struct Employee
    {
        QString firstName, surname, residence, occupation, workplace;
    };

    [[nodiscard]] core::Status printOrder();
    [[nodiscard]] core::Status printSections();
    [[nodiscard]] core::Status addTotals();
    [[nodiscard]] core::Status printOrderPageOne();
    [[nodiscard]] core::Status printOrderPageTwo();
    [[nodiscard]] core::Result<QString> vehicleText();
    [[nodiscard]] core::Result<QString> vehicleLine();
    void printHeadingBar(const QString &title);
    void blankParagraphs(int count);
    // The current order's value of `field`, a stored time of 00:00 included.
    QVariant orderValue(const QString &field) const;
    // The current order's field of `type` in a print pattern; empty for a Null.
    QString fieldText(const QString &field, int type, const QString &pattern) const;
    // A kilometre or odometer field of `type`: empty for Null or 0, else the general number.
    QString distanceText(const QString &field, int type) const;
    QString perDiemHours(int block) const;
    QString totalText(const core::Money &total) const;
    QString numberText(bool withYear) const;
    bool euroPeriod() const;

    report::ReportDocument &m_doc;
    core::SyLibClsDataBase &m_db;
    OrderPrintSetup m_setup;
    core::Recordset m_orders;
    Employee m_employee;
};

} // namespace zorvu::travel
