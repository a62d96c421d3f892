#pragma once

#include "intermediarylookupform.h"

namespace zorvu::partners {

// Is the partner's identifier published on the tax administration's AMS? Asked of MOJERACUN
// or EPOSLOVANJE.
class sy_eracun_ams_check : public IntermediaryLookupForm
{
    Q_OBJECT

public:
    sy_eracun_ams_check(const QString &provider, const IntermediaryPartner &partner,
                        QWidget *parent = nullptr);

    // The entry: intermediary code, partner code, name and OIB; the window modally. The
    // result pair is always two empty texts.
    static QStringList ERacunAmsSubjectInformation(const QString &pvar_posrednik,
                                                   const QString &pvar_par,
                                                   const QString &pvar_par_naz,
                                                   const QString &pvar_par_oib,
                                                   QWidget *parent = nullptr);
};

} // namespace zorvu::partners
