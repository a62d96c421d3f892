#pragma once

#include <admin/engine/optionpages.h>
#include <admin/engine/systemoptions.h>

#include <common/forms/workform.h>

#include <core/engine/companysettings.h>

#include <optional>

class QTabWidget;

namespace zorvu::admin {

// The company's system options on eight pages. The controls show the settings in memory;
// OK checks them, writes the SCFG keys and the DCFG row in one transaction and only then
// takes the new values into memory. A refused or failed save keeps the form open and memory
// as it was.
class sy_optsys : public common::WorkForm
{
    Q_OBJECT

public:
    explicit sy_optsys(QWidget *parent = nullptr);

    // The entry: an administrator only, the tables SCFG, DVAL, DCFG and CERT made sure of;
    // then the editor shows modally. The dialog's result, or -1 when it did not open.
    static int Form_Init();

    // The settings as the controls stand (the save's step of taking them into memory).
    // `refused`, when given, receives the first number box its setting refused.
    core::CompanySettings settingsFromControls(QWidget **refused = nullptr) const;

protected:
    void onOk() override;

private:
    void loadControls();
    // Reads the SCFG keys and the DCFG row as stored now into the process's settings and
    // into what the editor's save compares with.
    void readStoredSettings();
    void wireBehaviours();
    void setNewChartYearEnabled(bool enabled);
    void setTruvelinPathEnabled(bool enabled);
    void chooseColour(QWidget *label);
    void choosePictureFolder();
    void unlockSeparateDatabases();
    bool save();

    QTabWidget *m_tabs = nullptr;
    core::CompanySettings m_asRead;               // the settings the controls were loaded from
    std::optional<SystemOptionRows> m_storedRows; // the settings rows that stood then
};

} // namespace zorvu::admin
