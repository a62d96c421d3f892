#pragma once

#include <core/engine/fieldtype.h>
#include <core/engine/result.h>

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

#include <vector>

namespace zorvu::core {
class Recordset;
}

namespace zorvu::common {

struct FormLayout;

// Moves values between a form's controls and the current row of a recordset, by field
// name. What a control holds becomes the field's own type on the way in:
// - text: trailing blanks dropped, cut to the field's width; a memo is written as typed;
// - amounts and other numbers: through the exact decimal type, never a binary double;
// - dates: an empty date input writes a null;
// - check boxes: 1 or 0; combo boxes: the item's number (1, 2, ...) with the format "index",
//   the code before " - " with "code", else the whole item text.
class RecordBinder
{
public:
    struct Binding
    {
        QPointer<QWidget> control;
        QString field;
        QString format;
        // The field as the last recordset the binder met describes it; none before.
        std::optional<core::RecordsetField> described{};
    };

    void bind(QWidget *control, const QString &field, const QString &format = QString());
    // Binds every control of the layout that names a field (controls found under `form`).
    void bindLayout(QWidget *form, const FormLayout &layout);
    // The control bound to a field (case-blind); null when none is.
    QWidget *controlFor(const QString &field) const;
    const std::vector<Binding> &bindings() const { return m_bindings; }
    // Takes the type and width of every bound field the recordset has, for the inputs to be
    // made wide enough for the values they hold (load does it too). A one-line text input
    // without an input mask takes no more than its text field's width (capStoredLength).
    void describe(const core::Recordset &rs);
    // The bound field of a control as described; null when none is.
    const core::RecordsetField *fieldOf(const QWidget *control) const;

    // Shows the recordset's current row in the bound controls; fields the recordset lacks
    // leave their controls alone.
    void load(const core::Recordset &rs);
    // Empties every bound control.
    void clear() const;
    // Writes every bound control into the current row (starting an edit when none is
    // pending). The first value the field refuses stops it with a failure naming the field.
    [[nodiscard]] core::Status store(core::Recordset &rs) const;

private:
    std::vector<Binding> m_bindings;
};

} // namespace zorvu::common
