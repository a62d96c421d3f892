#pragma once

#include "maintenancewindow.h"

namespace zorvu::admin {

// "Izdvajanje podataka jedne ili više poslovnih godina u novu bazu podataka...": copies the
// common tables and the per-year and per-day tables of one year or a range of years into a
// new file database beside the company database, optionally dropping the copied per-year
// tables from the company database.
class sy_exportyear : public MaintenanceRunWindow
{
    Q_OBJECT

public:
    explicit sy_exportyear(QWidget *parent = nullptr);

    // Behind the administrator lock; the window modally.
    static void Form_Init();

    // The target file's full path as the criteria give it.
    QString targetPath() const;

    void UpdateTargetName();
    void cmdb_krit_uredu_Click();
    void RunExtraction();

protected:
    void layOutFrames() override;

private:
    void yearKindChanged();
};

} // namespace zorvu::admin
