#pragma once

#include <admin/engine/optionpages.h>

#include <common/forms/workform.h>

#include <core/engine/workstationoptions.h>

class QTabWidget;

namespace zorvu::admin {

// The workstation options of Options.dat on eight pages. The controls show the options in
// memory; OK writes the editor's keys to the file (all or none) and only then takes the new
// values into memory and shows or hides the toolbar. A failed write keeps the form open.
class sy_opt : public common::WorkForm
{
    Q_OBJECT

public:
    explicit sy_opt(QWidget *parent = nullptr);

    // The entry: shows the editor modally; no rights are checked. The dialog's result.
    static int Form_Init();

    // The options as the controls stand.
    // `refused`, when given, receives the first number box its option refused.
    core::WorkstationOptions optionsFromControls(QWidget **refused = nullptr) const;

protected:
    void onOk() override;

private:
    void loadControls();
    void loadRegistryBoxes();
    void loadScanProfiles();
    void wireBehaviours();
    void wireResets();
    void enableGmailApiControls();
    void showZoomBox();
    void chooseColour();
    void chooseWorkingFolder();
    void sendTestMail();
    void sendWebTestMail();
    void startAuthorisation();

    QTabWidget *m_tabs = nullptr;
};

} // namespace zorvu::admin
