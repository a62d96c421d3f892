#pragma once

#include <common/forms/workform.h>

#include <trade/engine/purchasevalue.h>

#include <QDate>

class QListWidget;
class QToolBar;

namespace zorvu::trade {

// "Obračun nabavne vrijednosti": the criteria of the purchase-value calculation of one or all
// business units, the run with its progress list, bar and stop button. Mode 0 the user works
// the window; mode 1 calculates `unit` from its calculated-up-to date and closes; mode 2
// calculates the articles of one document again from the start of the year and closes.
class rk_o_onv : public common::WorkForm, private PurchaseValueProgress
{
    Q_OBJECT

public:
    explicit rk_o_onv(int mode = 0, const QString &unit = QString(),
                      const QString &kind = QString(), int number = 0, QWidget *parent = nullptr);

    // The entry: the question when `askFirst`, the read right, the tables, then the window
    // modally. `x` and `date` are the callers' and not used.
    static void Form_Init(int x, int mode, const QString &unit, const QString &kind, int number,
                          const QDate &date, bool askFirst, QWidget *parent = nullptr);

    // "&Izvedi obračun": the checks, then the run of the chosen unit or of every unit.
    void cmdb_krit_ok_Click();
    bool running() const override { return m_running; }
    QToolBar *toolBar() const { return m_toolBar; }

protected:
    void onCancel() override;
    void onActivate() override;
    void layOutFrames() override;

private:
    void cbox_jed_tip_Click();
    void cbox_krit_jed_Click();
    void cmdb_proc_cancel_Click();
    // One unit's run; false when it failed (the failure has been logged and shown).
    bool RunCalculation();
    void showRunning();
    void finishRun();
    bool allUnits() const;
    QString chosenUnit() const;
    void startAutomaticRun();

    // The progress of a run.
    void appendLine(const QString &line) override;
    void replaceLastLine(const QString &line) override;
    void setBar(int percent) override;
    void yield() override;

    int m_mode = 0;
    QString m_unit;
    QString m_kind;
    int m_number = 0;
    QToolBar *m_toolBar = nullptr;
    QListWidget *m_lines = nullptr;
    bool m_running = false;
    bool m_activated = false;
};

} // namespace zorvu::trade
