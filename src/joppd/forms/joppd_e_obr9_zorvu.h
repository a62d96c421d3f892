#pragma once

#include <common/forms/workform.h>

class QListWidget;

namespace zorvu::joppd {

struct CreationCriteria;

// The creation of a JOPPD form from the travel orders paid out in a period: the criteria,
// then one run that writes the form and lists what it did. Once a run has ended only closing
// is left.
class joppd_e_obr9_zorvu : public common::WorkForm
{
    Q_OBJECT

public:
    joppd_e_obr9_zorvu(const QString &orderNumber, const QString &note, QWidget *parent = nullptr);

    // The read right and the tables (municipalities, travel orders, forms, page B), then the
    // form modally. The order number is kept; the note starts the note field.
    static void Form_Init(double pvar_pnl, const QString &pvar_nap, QWidget *parent = nullptr);

    bool isRunning() const { return m_running; }

protected:
    void onCancel() override;
    void onActivate() override;
    void layOutFrames() override;

private:
    void Kriterij_Init();
    void start();
    void Obrazac_Create(const CreationCriteria &criteria);
    void addLine(const QString &text);
    void reportReadFailure(const core::Failure &failure);
    void monthChosen(int index);
    CreationCriteria criteria() const;

    QString m_orderNumber;
    QString m_note;
    QListWidget *m_runList = nullptr;
    bool m_running = false;
    int m_grown = 0; // pixels the run list has grown by
};

} // namespace zorvu::joppd
