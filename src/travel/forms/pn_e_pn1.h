#pragma once

#include <common/forms/workform.h>

#include <travel/engine/perdiem.h>

#include <core/engine/recordset.h>

#include <QHash>
#include <QPointer>
#include <QStringList>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;

namespace zorvu::common {
class NumberInput;
}

namespace zorvu::travel {

// The travel-order editor: one order of the year's table, new or stored, with its header,
// per-diem blocks, transport and other-cost rows and totals on two pages. It works on the
// register's recordset `prsPNAL` (borrowed, never closed) and re-reads it after a save.
class pn_e_pn1 : public common::WorkForm
{
    Q_OBJECT

public:
    static constexpr int AddMode = 2;
    static constexpr int EditMode = 1;

    // `editMode` AddMode or EditMode; `fixedHours` leaves the hours, days and per-diem amounts
    // to the user. The order is filled (ClearAndFill) before the constructor returns.
    pn_e_pn1(core::Recordset &prsPNAL, int editMode, bool fixedHours, QWidget *parent = nullptr);

    // The entries: open the editor modally on a new order, on the current row of `prsPNAL`,
    // or on that row with hand-typed hours, and return when it is closed.
    static void Isprava_Add(core::Recordset &prsPNAL);
    static void Isprava_Edit(core::Recordset &prsPNAL);
    static void Isprava_ShiftEdit(core::Recordset &prsPNAL);

    int editMode() const { return m_editMode; }
    bool fixedHours() const { return m_fixedHours; }
    // The country code of a per-diem block (1..7) as loaded.
    QString rememberedCountryCode(int block) const { return m_rememberedCountry.at(block - 1); }

    void ClearAndFill();
    void SetNewOrderDefaults();
    void LoadOrder();
    // Checks and saves the order; true when it was saved (the editor is then closed).
    bool Pohrani();
    // Cancel: asks whether to save when the order was changed.
    void CloseEditor();
    void RequeryKeepPosition();
    void Obracun_zbroj();
    // The hours of all seven per-diem blocks from their dates and times, each block then
    // through its day rule in order, so every block sees its predecessor's new carry. Nothing
    // while the hours are typed by hand.
    void Obracun_sati();
    // The half-hour list: "00:00", "00:30" ... "23:30", "23:59", the first selected.
    static void FillTimeList(QComboBox *list);

protected:
    void onOk() override;
    void onCancel() override;
    void onActivate() override;
    void layOutFrames() override;

private:
    void Form_Load();
    void Form_Resize();
    void wireReactions();
    void watchInput(QWidget *input);
    // `action` runs when `input` is left.
    void onLeave(QWidget *input, std::function<void()> action);
    // `open` runs from the input's drop-down button, F4 or Alt+Down.
    void onDropDown(QLineEdit *input, std::function<void()> open);
    // The currency list of a block or an other-cost row: a pick writes the code only, and the
    // input's currency rule then sets the rate of one unit.
    void pickCurrency(QLineEdit *currency);
    // A watched input was left.
    void inputLeft(QWidget *input);
    // Whether the code input of that name holds no code (an employee number of 0 is none).
    bool codeInputEmpty(const QString &name) const;

    void employeeChanged();
    void routeChanged();
    void vehicleChanged();
    void subNumberLeft();
    void tripDatesLeft(QWidget *input);
    void kmPriceLeft();
    void outerPageSwitched(int page);
    void innerPageSwitched(int page);
    void pickCode(const QString &input);

    // Per-diem blocks (1..7).
    QString blockInput(int block, const QString &suffix) const;
    void wireBlock(int block);
    void blockDateLeft(int block);
    void blockHoursTyped(int block);
    void blockAmount(int block);
    void countryLeft(int block);
    void currencyChanged(int block);
    void writeBlockDay(int block, const PerDiemBlock &day);

    // Transport rows (1..7).
    void wireTransportRow(int row);
    void transportAmount(int row);
    void transportDescriptionLeft(int row);
    // The other end of the odometer from the distances: the end from the start, or the start
    // from the end.
    void odometerFollows(bool endFromStart);

    // The JOPPD code pair of a line (`stem` as in "pnal_pt3"): a list on each code, and a code
    // that its list does not hold is shown and keeps the focus.
    void wireJoppdPair(const QString &stem);
    void joppdCodeLeft(QLineEdit *input, bool receipt);

    // Other-cost rows (1..6).
    void wireOtherCostRow(int row);
    void otherCostAmount(int row);
    void otherCostAmountOnly(int row); // the row's amount without the totals
    void otherCostTextLeft(int row);
    void otherCostCurrencyChanged(int row);

    common::NumberInput *number(const QString &name) const;
    QLineEdit *line(const QString &name) const;
    void setNumber(const QString &name, const core::Decimal &value);

    QPointer<core::Recordset> m_prsPNAL;
    core::RowSnapshot m_loaded; // the stored order as LoadOrder read it
    int m_editMode;
    bool m_fixedHours;
    std::array<QString, 7> m_rememberedCountry{};
    core::Recordset m_record; // the order as the inputs hold it
    QCheckBox *m_update = nullptr;
    QTabWidget *m_outer = nullptr;
    QTabWidget *m_inner = nullptr;
    // Reactions of inputs that are left.
    QHash<QWidget *, std::function<void()>> m_onLeave;
    // Set while the form is filled from a record: the stored values stand as they are.
    bool m_loading = false;
    bool m_widened = false;
    // Set while a JOPPD code is checked and its input takes the focus back.
    bool m_checkingCode = false;
};

} // namespace zorvu::travel
