#pragma once

#include <partners/engine/intermediarylookup.h>

#include <common/forms/workform.h>

#include <QStringList>

#include <memory>

class QTreeWidget;

namespace zorvu::partners {

// The two look-ups at the company's e-invoice intermediary share one window: the intermediary
// and the partner on top, a check button that sends one request, and the progress list of
// its outcome. They differ in the request the button sends.
class IntermediaryLookupForm : public common::WorkForm
{
    Q_OBJECT

public:
    // The window's request for an intermediary; nullopt leaves the check button disabled.
    using RequestOf = std::optional<IntermediaryRequest> (*)(const QString &provider);

    IntermediaryLookupForm(const QString &name, const QString &caption, const QString &checkButton,
                           RequestOf requestOf, const QString &provider,
                           const IntermediaryPartner &partner, QWidget *parent);

    // The two texts handed back: the e-mail address the intermediary reported, and an empty
    // text.
    QStringList result() const { return m_result; }
    const eservices::SyLibEDokument &settings() const { return *m_holder; }

    // Reads the settings and the partner and fills the window (on the first activation).
    void LoadIntermediarySettings();
    // The check button: the guards, then one request and its lines.
    void runCheck();

protected:
    void onActivate() override;
    void layOutFrames() override;

    // Opens a window of the kind modally and gives its result (two empty texts when it did
    // not open).
    template <typename Form>
    static QStringList openLookup(const QString &module, const QString &provider,
                                  const IntermediaryPartner &partner, QWidget *parent)
    {
        QStringList result{QString(), QString()};
        common::runFormEntry(module, module, [&] {
            Form form(provider, partner, parent);
            form.exec();
            result = form.result();
        });
        return result;
    }

private:
    void AddProgressLine(const QString &text, int image);

    QString m_checkName;
    RequestOf m_requestOf;
    QString m_provider;
    IntermediaryPartner m_partner;
    std::unique_ptr<eservices::SyLibEDokument> m_holder =
        std::make_unique<eservices::SyLibEDokument>();
    QStringList m_result{QString(), QString()};
    bool m_activated = false;
    QTreeWidget *m_list = nullptr;
};

} // namespace zorvu::partners
