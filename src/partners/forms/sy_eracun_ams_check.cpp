/*
 * A thin variant of IntermediaryLookupForm: it supplies the form name, the caption, a control name
 * and amsCheckRequest, the request that sets this lookup apart. The static entry passes the
 * intermediary code and the partner's three texts to openLookup, instantiated with this class.
 */
#include "sy_eracun_ams_check.h"

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

sy_eracun_ams_check::sy_eracun_ams_check(const QString &provider,
                                         const IntermediaryPartner &partner, QWidget *parent)
    : IntermediaryLookupForm(
          u"sy_eracun_ams_check"_s,
          u"Provjera postoji li identifikator korisnika na AMS servisu porezne uprave?"_s,
          u"cmdb_krit_ams_check"_s, amsCheckRequest, provider, partner, parent)
{}

QStringList sy_eracun_ams_check::ERacunAmsSubjectInformation(const QString &pvar_posrednik,
                                                             const QString &pvar_par,
                                                             const QString &pvar_par_naz,
                                                             const QString &pvar_par_oib,
                                                             QWidget *parent)
{
    // The braces are filled by position: code, name, then OIB. Swapping two of the strings would
    // still compile.
    return openLookup<sy_eracun_ams_check>(u"sy_eracun_ams_check"_s, pvar_posrednik,
                                           {pvar_par, pvar_par_naz, pvar_par_oib}, parent);
}

} // namespace zorvu::partners
