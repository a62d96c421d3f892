#pragma once

#include <common/forms/workform.h>

#include <travel/engine/calcwizard.h>

#include <QPointer>

class QLineEdit;

namespace zorvu::common {
class NumberInput;
}

namespace zorvu::travel {

class pn_e_pn1;

// The calculation wizard "Obračun putnog naloga": the trip's departure and return, the domestic
// rate and the per-diem JOPPD codes and, for a trip abroad, the exit, the entry and the foreign
// country. OK splits the trip into the editor's per-diem blocks, fills its transport rows from
// the route and lets the editor recount. It keeps nothing of its own: it reads the editor's
// inputs when it opens and writes them on OK.
class pn_e_pn2 : public common::WorkForm
{
    Q_OBJECT

public:
    explicit pn_e_pn2(pn_e_pn1 &editor);

    // Shows the wizard modally over the editor.
    static void Form_Init(pn_e_pn1 &editor);

    // The checks, then the writes into the editor; closes the wizard when they are done.
    void ApplyToOrder();

protected:
    void onOk() override { ApplyToOrder(); }
    void onActivate() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Form_Load();
    void wireReactions();
    void inputLeft(QWidget *input);
    // The preview after a trip date or time, or after an exit or entry date or time.
    void tripRecount();
    void foreignRecount();
    void showPreview(const WizardPreview &preview);
    void foreignTicked();
    void foreignCountryChanged();
    void foreignCurrencyChanged();
    void pick(QLineEdit *input, const QString &list, const QString &keyField);
    WizardTrip trip() const;

    common::NumberInput *number(const QString &name) const;
    QLineEdit *line(const QString &name) const;
    // The transport rows the order's route and distance give.
    core::Result<std::vector<TransportRowFill>> transportRows() const;
    void writeEditorBlocks(const WizardTrip &trip);
    void writeEditorTransport(const std::vector<TransportRowFill> &rows);

    QPointer<pn_e_pn1> m_editor;
    bool m_activated = false;
};

} // namespace zorvu::travel
