#pragma once

#include <eservices/engine/fiscalforms.h>

#include <common/forms/workform.h>

#include <memory>

class QTreeWidget;

namespace zorvu::eservices {

class SyLibFiskalizacija;

// The request that registers a business unit's premises with the fiscalization service: the
// premises from the unit's row, the certificate that signs, the checks and the question, a
// step log of the send, and the `SFPP` row of a successful one.
class sy_cispurh_trg : public common::WorkForm
{
    Q_OBJECT

public:
    explicit sy_cispurh_trg(const QString &unit, QWidget *parent = nullptr);
    ~sy_cispurh_trg() override;

    // Opens the request modally for the business unit.
    static int Form_Init(const QString &pvar_jed, QWidget *parent = nullptr);

    // The premises fields as the user left them.
    PremisesRecord premises() const;
    bool isBusy() const { return m_busy; }

    // "&Potpiši i pošalji": the checks, the question, then the send with its step log.
    void send();

protected:
    void onActivate() override;
    void onCancel() override;
    void layOutFrames() override;

private:
    void loadPremises();
    void AddProgressLine(const QString &text, int image);

    QString m_unit;
    std::unique_ptr<SyLibFiskalizacija> m_client;
    bool m_busy = false;
    QTreeWidget *m_log = nullptr;
};

} // namespace zorvu::eservices
