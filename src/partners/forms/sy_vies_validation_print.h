#pragma once

#include <partners/engine/vieslookup.h>

#include <report/forms/printwindow.h>

namespace zorvu::partners {

// The confirmation of a VAT-number check in the print preview, built again each time the
// window is activated.
class sy_vies_validation_print : public report::PrintWindow
{
    Q_OBJECT

public:
    explicit sy_vies_validation_print(const ViesPrintTexts &texts, QWidget *parent = nullptr);

    // The user's general read right, then the window modally.
    static void Form_Init(const ViesPrintTexts &texts, QWidget *parent = nullptr);

    void RunReport();

protected:
    void onActivate() override;
    void changeEvent(QEvent *event) override;
    void rebuildDocument() override { RunReport(); }

private:
    void runQueuedReport();

    ViesPrintTexts m_texts;
    bool m_leftForAnother = false;
};

} // namespace zorvu::partners
