#pragma once

#include <partners/engine/registerlookup.h>

#include <common/forms/workform.h>

#include <core/engine/recordset.h>

#include <QPointer>
#include <QStringList>

class QPushButton;

namespace zorvu::common {
class DataGrid;
}

namespace zorvu::partners {

// Finds a business entity in the court and crafts register by name or OIB, shows its data
// and hands fourteen of its values to the caller ("Preuzmi podatke").
class sy_pondi_business_entities : public common::WorkForm
{
    Q_OBJECT

public:
    explicit sy_pondi_business_entities(QWidget *parent = nullptr);

    // The entry: the window modally. The fourteen texts taken over; nullopt when the window
    // closed without "Preuzmi podatke". The flag is not consulted.
    static std::optional<QStringList> Form_Init(bool pvar_krit_preuzmi, QWidget *parent = nullptr);

    std::optional<QStringList> taken() const { return m_taken; }

    void ClearEntityFields();
    void FindByName(const QString &name);
    void LookUpByName(const QString &name);
    void LookUpByOib(const QString &oib);

protected:
    void onActivate() override;
    void layOutFrames() override;

private:
    void nameButtonClicked();
    void oibButtonClicked();
    void takeOver();
    void chooseGridRow();
    // The answer of one request; a failure is shown (critical, empty title) and gives nullopt.
    std::optional<common::HttpResponse> ask(RegisterPath path, const QString &text);
    void setEntity(const RegisterEntity &entity);
    RegisterEntity entity() const;
    QString text(const QString &input) const;

    common::DataGrid *m_grid = nullptr;
    QPointer<core::Recordset> m_names;
    std::optional<QStringList> m_taken;
    bool m_activated = false;
};

} // namespace zorvu::partners
