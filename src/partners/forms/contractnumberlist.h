#pragma once

#include <common/forms/workform.h>

#include <QStringList>

namespace zorvu::core {
class Recordset;
}

namespace zorvu::common {
class DataGrid;
class syLibClsPopUpMenu;
} // namespace zorvu::common

namespace zorvu::partners {

// The partner's extra contract numbers: a list over the caller's in-memory set (one
// PART_BUGO of 20 characters a row), edited as multi-line text (mp_e_part_bugo1); OK drops
// the empty numbers.
class mp_e_part_bugo0 : public common::WorkForm
{
    Q_OBJECT

public:
    mp_e_part_bugo0(const QString &partnerCode, core::Recordset &numbers,
                    QWidget *parent = nullptr);

    static int Form_Init(const QString &p_par, core::Recordset &p_rs, QWidget *parent = nullptr);
    // A fresh in-memory set of the numbers, one row each in order, each cut to 20 characters.
    static bool makeNumberSet(core::Recordset &set, const QStringList &numbers);
    // The set's numbers from its first row on.
    static QStringList numbersOf(core::Recordset &set);

    void Stavka_Edit();
    void Stavka_Del();

protected:
    void onOk() override;
    void onActivate() override;
    void layOutFrames() override;

private:
    QString m_partnerCode;
    core::Recordset &m_numbers;
    common::DataGrid *m_grid = nullptr;
    common::syLibClsPopUpMenu *m_popup = nullptr;
    bool m_placed = false;
};

} // namespace zorvu::partners
