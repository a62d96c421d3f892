#pragma once

#include <common/forms/workform.h>

class QProgressBar;

namespace zorvu::company {

// "Kreiranje baze podataka": a progress window; TableCreate advances its bar by one.
class SyLibFrmDatabaseCreate : public common::WorkForm
{
    Q_OBJECT

public:
    explicit SyLibFrmDatabaseCreate(QWidget *parent = nullptr);

    void TableCreate();
    int counter() const { return m_counter; }

private:
    QProgressBar *m_bar;
    int m_counter = 0;
};

} // namespace zorvu::company
