/*
 * Configures IntermediaryLookupForm for the partner information query: form name, caption, a
 * control name and subjectInformationRequest as the request to send. The static entry leaves
 * opening the window and returning the result to openLookup, instantiated with this class.
 */
#include "sy_eracun_getsubjectinformation.h"

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

sy_eracun_getsubjectinformation::sy_eracun_getsubjectinformation(const QString &provider,
                                                                 const IntermediaryPartner &partner,
                                                                 QWidget *parent)
    : IntermediaryLookupForm(u"sy_eracun_getsubjectinformation"_s,
                             u"Provjera informacija o partneru"_s,
                             u"cmdb_krit_getsubjectinformation"_s, subjectInformationRequest,
                             provider, partner, parent)
{}

QStringList sy_eracun_getsubjectinformation::ERacunGetSubjectInformation(
    const QString &pvar_posrednik, const QString &pvar_par, const QString &pvar_par_naz,
    const QString &pvar_par_oib, QWidget *parent)
{
    // The inner braces go by position: code, name, OIB. All three are strings, so the compiler
    // won't notice a swap.
    return openLookup<sy_eracun_getsubjectinformation>(
        u"sy_eracun_getsubjectinformation"_s, pvar_posrednik,
        {pvar_par, pvar_par_naz, pvar_par_oib}, parent);
}

} // namespace zorvu::partners
