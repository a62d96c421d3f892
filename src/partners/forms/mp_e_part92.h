#pragma once

#include <common/forms/workform.h>

#include <QPointer>

class QTreeWidget;

namespace zorvu::core {
class Recordset;
}

namespace zorvu::partners {

// "Promjena šifre partnera...": one partner's code typed in, or the pairs of a text file,
// changed in every table that holds partner codes (the working year's and the given number
// of earlier years'), each partner's change in one transaction. A new code that exists
// already merges the two partners. The partner list is read again after a single change and
// stands on the new code.
class mp_e_part92 : public common::WorkForm
{
    Q_OBJECT

public:
    mp_e_part92(core::Recordset &list, QWidget *parent = nullptr);

    // The administrator and read rights and the tables, then the dialog modally.
    static int Form_Init(core::Recordset &list, QWidget *parent = nullptr);

    // Changes the code of the old-code input to the new-code input; `batch` asks and says
    // nothing and leaves the list as it is. True when the change was made.
    bool ChangePartnerCode(bool batch);
    void loadCodeFile();
    void RunCodeFile();
    void browse();

protected:
    void onOk() override;
    void onActivate() override;

private:
    void positionOn(const QString &code, int fallback);
    QString separator() const;
    int earlierYears() const;

    QPointer<core::Recordset> m_list;
    QTreeWidget *m_lines = nullptr;
    bool m_busy = false;
};

} // namespace zorvu::partners
