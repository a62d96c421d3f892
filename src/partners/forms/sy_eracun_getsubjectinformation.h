#pragma once

#include "intermediarylookupform.h"

namespace zorvu::partners {

// What the intermediary's metadata service knows of the partner: MOJERACUN's subject
// information, EPOSLOVANJE's business units or FINA's receiver-list acknowledgement.
class sy_eracun_getsubjectinformation : public IntermediaryLookupForm
{
    Q_OBJECT

public:
    sy_eracun_getsubjectinformation(const QString &provider, const IntermediaryPartner &partner,
                                    QWidget *parent = nullptr);

    // The entry: intermediary code, partner code, name and OIB; the window modally. Element 1
    // of the result is the e-mail address MOJERACUN reported, else empty.
    static QStringList ERacunGetSubjectInformation(const QString &pvar_posrednik,
                                                   const QString &pvar_par,
                                                   const QString &pvar_par_naz,
                                                   const QString &pvar_par_oib,
                                                   QWidget *parent = nullptr);
};

} // namespace zorvu::partners
