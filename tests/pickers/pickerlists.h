#pragma once

#include <pickers/engine/pickerlayout.h>

#include <core/engine/companysettings.h>
#include <core/engine/recordset.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <utility>

namespace zorvu::test {

// An in-memory list for the picker tests: its fields as (name, type, size), then its rows,
// values in field order; it stands on its first row.
inline std::unique_ptr<core::Recordset>
memoryList(const QList<std::tuple<QString, int, int>> &fields, const QList<QVariantList> &rows)
{
    auto rs = std::make_unique<core::Recordset>();
    for (const auto &[name, type, size] : fields)
        EXPECT_TRUE(rs->appendField(name, type, size));
    EXPECT_TRUE(rs->openInMemory());
    for (const QVariantList &row : rows) {
        EXPECT_TRUE(rs->addNew());
        for (int i = 0; i < row.size(); ++i)
            EXPECT_TRUE(rs->setValue(i, row.at(i))) << rs->lastError().description.toStdString();
        EXPECT_TRUE(rs->update());
    }
    rs->moveFirst();
    return rs;
}

// The values of one field over the rows in view, as texts.
inline QStringList viewValues(const core::Recordset &rs, const QString &field)
{
    QStringList values;
    for (int row = 0; row < rs.viewRowCount(); ++row)
        values << rs.valueAt(row, rs.fieldIndex(field)).toString();
    return values;
}

// The captions of the columns a layout shows, in their order.
inline QStringList visibleCaptions(const QList<pickers::PickerColumn> &columns)
{
    QStringList captions;
    for (const pickers::PickerColumn &c : columns)
        if (c.visible)
            captions << c.caption;
    return captions;
}

// Company settings by name, each set over a settings object as made (which is not what the
// login loads: its list orders are 0 there, not 2).
using LayoutSettings = QList<std::pair<QString, QVariant>>;

// The plan of a list's layout under those settings; an empty plan (and a failure) for a list
// without a layout.
inline pickers::PickerGridPlan settingsPlan(const QString &code, const LayoutSettings &values = {})
{
    core::CompanySettings settings;
    for (const auto &[name, value] : values)
        EXPECT_TRUE(settings.set(name, value)) << name.toStdString();
    const pickers::PickerLayout *layout =
        pickers::PickerLayoutRegistry::instance().forListCode(code);
    EXPECT_NE(layout, nullptr) << code.toStdString();
    return layout ? pickers::planPickerGrid(*layout, {.settings = &settings})
                  : pickers::PickerGridPlan{};
}

} // namespace zorvu::test
