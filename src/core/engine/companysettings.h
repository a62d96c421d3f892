#pragma once

#include "money.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <vector>

namespace zorvu::core {

class SyLibClsCompany;

// Where a setting is stored in the company database: a key row of SCFG or a column of the
// single DCFG row.
enum class SettingStore { Scfg, Dcfg };

// How a stored value becomes the setting.
//   Number:       the number the text starts with (blanks skipped, "." decimal point; no
//                 number gives 0), rounded half to even to a 16-bit integer.
//   DirectNumber: the whole text as a 16-bit integer; anything else keeps the reset value.
//   Number32:     as Number, to a 32-bit integer.
//   Text:         the stored text as it is.
//   Int16, Int32, Currency: a DCFG column's value converted to the type (halves to even).
// A value that cannot be converted (or does not fit) keeps the reset value.
enum class SettingType { Number, DirectNumber, Number32, Text, Int16, Int32, Currency };

// One entry of the settings catalogue, as generic code sees it.
struct SettingInfo
{
    SettingStore store;
    QString source; // the SCFG key or the DCFG column
    QString name;   // the setting's name in the program: "ScfgTransmod"
    SettingType type;
    QVariant resetValue;  // before anything is read (see CompanySettings::reset for the two
                          // settings whose reset value depends on the company)
    QVariant emptyValue;  // DCFG: taken for a null column; SCFG: invalid (a null keeps reset)
    bool writtenToNewRow; // DCFG: written into a new row with its reset value
    bool secret;          // never logged or shown
};

// The header columns of the DCFG row: copied into the open company's properties when the
// row is read, written from them (cut to `width`) when the row is made.
struct HeaderColumnInfo
{
    QString column;
    QString property; // "CompanyNaz"
    int width;        // characters a new row receives
};

// The company's settings in memory: every SCFG key setting and DCFG column setting, and the
// values derived from them at the load. One instance lives in the process services; the
// settings load at login resets it and fills it from the company database, and settings
// editors update it together with the tables (see settingsload.h). Forms read it, never the
// tables.
class CompanySettings
{
public:
    // --- Key settings (SCFG) -----------------------------------------------------------
    std::int16_t ScfgTransmod{};
    std::int16_t ScfgVorakdimg{};
    std::int16_t ScfgVorakdreg{};
    std::int16_t ScfgChecktableexist{};
    std::int16_t ScfgSyslog{};
    std::int16_t ScfgIspsortdesc{};
    std::int16_t ScfgPnosttuzino{};
    std::int16_t ScfgJoppdnpunr{};
    std::int16_t ScfgNzpbarcode{};
    std::int16_t ScfgNzpbarcodesirina{};
    std::int16_t ScfgNzpbarcodevisina{};
    std::int16_t ScfgFinfkp{};
    std::int16_t ScfgFinurnl{};
    QString ScfgFinobropzkon{};
    std::int16_t ScfgFinobropzoib{};
    std::int16_t ScfgFinfkon16{};
    std::int16_t ScfgFinpdvpreoibpdvk{};
    std::int16_t ScfgFinpdvppom{};
    std::int16_t ScfgFinkpiraconopis{};
    std::int16_t ScfgFinirafinkpr{};
    std::int16_t ScfgFinakpii{};
    std::int16_t ScfgPdvdatumknjizenja{};
    std::int16_t ScfgPartispdugnarac{};
    std::int16_t ScfgPartshowneakt{};
    std::int16_t ScfgDartshowneakt{};
    std::int16_t ScfgDartshowdcij{};
    std::int16_t ScfgDartedekrtxt{};
    QString ScfgExportwebart{};
    QString ScfgExportwebpar{};
    std::int16_t ScfgTrgeanondoc{};
    std::int16_t ScfgTrgkatondoc{};
    std::int16_t ScfgTrgtxtondoc{};
    std::int16_t ScfgTrglokondoc{};
    std::int16_t ScfgTrgtezondoc{};
    std::int16_t ScfgTrgpakondoc{};
    std::int16_t ScfgTrgkomondoc{};
    std::int16_t ScfgTrgkolondoc{};
    std::int16_t ScfgTrgprosnc{};
    std::int16_t ScfgTrgaonv{};
    std::int16_t ScfgTrguzdoktime{};
    std::int16_t ScfgTrgaddartgru{};
    std::int16_t ScfgTrgmaxlensifart{};
    std::int16_t ScfgTrgdobnar{};
    std::int16_t ScfgTrgpesticidi{};
    std::int16_t ScfgTrglot{};
    std::int16_t ScfgTrgotpad{};
    QString ScfgTrgartcurdirpic{};
    std::int16_t ScfgTrgprofinkpr{};
    std::int32_t ScfgTrgbackcolorcsp2{};
    std::int16_t ScfgTrgposouvk{};
    std::int16_t ScfgTrgnegruc{};
    std::int16_t ScfgTrgvrezcij{};
    std::int16_t ScfgTrgvnarcij{};
    std::int16_t ScfgTrgprocijsloart{};
    std::int16_t ScfgTrgprogdeflabel{};
    std::int16_t ScfgGramnuvis{};
    std::int16_t ScfgEdokmnuvis{};
    std::int16_t ScfgFisCisSavexml{};
    std::int16_t ScfgPosKeub{};
    std::int16_t ScfgPosNewday{};
    std::int16_t ScfgPosNapgot{};
    std::int16_t ScfgPosNapkar{};
    std::int16_t ScfgPosNapcek{};
    std::int16_t ScfgPosNapvir{};
    std::int16_t ScfgPosNapost{};
    std::int16_t ScfgPosZakbezsumart{};
    std::int16_t ScfgPosNapojnica{};
    std::int16_t ScfgPosTruvelin{};
    QString ScfgPosTruvelinpath{};
    std::int16_t ScfgOdopudz{};
    std::int16_t ScfgOdubprj{};
    std::int16_t ScfgOdupprj{};
    std::int16_t ScfgOdtrvd{};
    std::int16_t ScfgOddjesort{};
    std::int16_t ScfgOdnaknon{};
    std::int16_t ScfgOdjonnirnp{};
    std::int16_t ScfgOdppdjoppd{};
    std::int16_t ScfgFirmamojeracun{};
    std::int16_t ScfgFirmaeposlovanje{};
    std::int16_t ScfgFirmafinaeracun{};
    std::int16_t ScfgFirmapostaeracun{};
    std::int16_t ScfgFirmaeditel{};
    std::int16_t ScfgFirmab2beracun{};
    std::int16_t ScfgFirmaarhiveracun{};
    std::int16_t ScfgFirmautf8hreracun{};
    QString ScfgViesurl{};      // the VAT-number check service's member-state address
    QString ScfgSudregurl{};    // the court and crafts register service's address
    QString ScfgSudregapikey{}; // that service's key: secret
    std::int16_t ScfgSinkdwsind{};
    std::int16_t ScfgSinkdncind{};
    std::int16_t ScfgSinkdwcind{};
    std::int16_t ScfgSinkfisind{};
    std::int16_t ScfgSinkminimaxind{};

    // --- Wide-row settings (DCFG) ------------------------------------------------------
    QString DcfgVer{};
    std::int16_t DcfgDrz{};
    std::int16_t DcfgKor{};
    QString DcfgVal{};
    std::int16_t DcfgPpamp{};
    std::int16_t DcfgPpptb{};
    std::int16_t DcfgFinRav{};
    std::int16_t DcfgFinUkom{};
    std::int16_t DcfgFinUmjt{};
    std::int16_t DcfgFinUkal{};
    std::int16_t DcfgFinUdev{};
    std::int16_t DcfgFinCukon{};
    std::int16_t DcfgFinCurac{};
    std::int16_t DcfgFinPoksr{};
    std::int16_t DcfgFinApdvk{};
    std::int16_t DcfgFinFostSort{};
    Money DcfgPdvStopa{};
    std::int16_t DcfgPdvAprac{};
    std::int16_t DcfgPdvRacfinpdv{};
    std::int16_t DcfgPdvAkpii{};
    std::int16_t DcfgKpiBrbi{};
    std::int16_t DcfgKpiUkon{};
    std::int16_t DcfgKpiKpid{};
    std::int16_t DcfgKpiBrbi2{};
    std::int16_t DcfgTrgIzrzal{};
    std::int16_t DcfgTrgNegzal{};
    std::int16_t DcfgTrgPromcijul{};
    std::int16_t DcfgTrgPromcijiz{};
    QString DcfgTrgMalDefjed{};
    // The names of the four additional dependent costs of costings.
    QString DcfgTrgNdzt1{};
    QString DcfgTrgNdzt2{};
    QString DcfgTrgNdzt3{};
    QString DcfgTrgNdzt4{};
    std::int16_t DcfgTrgPartOrder{};
    std::int16_t DcfgTrgDartOrder{};
    std::int16_t DcfgTrgNaMnuvis{};
    std::int16_t DcfgTrgPrMnuvis{};
    std::int16_t DcfgTrgProMnuvis{};
    std::int16_t DcfgTrgSerMnuvis{};
    std::int16_t DcfgTrgMalMnuvis{};
    std::int16_t DcfgTrgVelMnuvis{};
    std::int16_t DcfgTrgMatMnuvis{};
    std::int16_t DcfgTrgObrMnuvis{};
    std::int16_t DcfgTrgSize{};
    std::int16_t DcfgTrgAtrib{};
    std::int16_t DcfgTrgPakiranje{};
    std::int16_t DcfgTrgKomadi{};
    std::int16_t DcfgTrgSerbroj{};
    std::int16_t DcfgTrgAddean{};
    std::int16_t DcfgTrgAddkat{};
    std::int16_t DcfgTrgAddvps{};
    std::int16_t DcfgTrgVpn{};
    std::int16_t DcfgTrgPnp{};
    std::int16_t DcfgTrgDsr{};
    std::int16_t DcfgTrgMsr{};
    std::int16_t DcfgTrgAacij{};
    std::int16_t DcfgTrgVdcij{};
    std::int16_t DcfgTrgAuuc{};
    std::int16_t DcfgTrgBrsifaddArt{};
    std::int16_t DcfgTrgVim{};
    std::int16_t DcfgTrgVcsp{};
    std::int16_t DcfgTrgBrdecmje{};
    std::int16_t DcfgTrgUnaz{};
    std::int16_t DcfgTrgUppg{};
    std::int16_t DcfgTrgUpicture{};
    std::int16_t DcfgTrgUssr{};
    std::int16_t DcfgTrgKomisija{};
    std::int16_t DcfgTrgKeub{};
    std::int16_t DcfgTrgIntotp{};
    std::int16_t DcfgTrgNabtofin{};
    std::int16_t DcfgTrgProtofin{};
    std::int16_t DcfgTrgIsptofin{};
    std::int16_t DcfgTrgNaplatarac{};
    std::int16_t DcfgTrgPrintlock{};
    std::int16_t DcfgTrgTrgfin{};
    std::int16_t DcfgTrgTipsifart{};
    std::int32_t DcfgTrgLensifart{};
    std::int16_t DcfgTrgTipsifpar{};
    std::int32_t DcfgTrgLensifpar{};
    QString DcfgTrgMinsifpar{};
    QString DcfgTrgMaxsifpar{};
    std::int16_t DcfgTrgBrsifadd{};
    std::int16_t DcfgTrgArtSn{};
    std::int16_t DcfgTrgParSn{};
    std::int16_t DcfgTrgParLim{};
    std::int16_t DcfgTrgParOib{};
    std::int32_t DcfgTrgBackcolorKol{};
    std::int32_t DcfgTrgBackcolorNc{};
    std::int32_t DcfgTrgBackcolorCbp{};
    std::int32_t DcfgTrgBackcolorCsp{};
    std::int16_t DcfgTrgZuiaupi{};
    std::int16_t DcfgTrgZiakua{};
    std::int16_t DcfgTrgAprint{};
    QString DcfgTrgA01{};
    QString DcfgTrgA02{};
    QString DcfgTrgA03{};
    QString DcfgTrgA04{};
    QString DcfgTrgA05{};
    QString DcfgTrgA06{};
    QString DcfgTrgA07{};
    QString DcfgTrgA08{};
    std::int16_t DcfgPosPos{};
    Money DcfgPosDps{};
    std::int16_t DcfgPosUpoz{};
    std::int16_t DcfgPosUnaz{};
    std::int16_t DcfgPosUkol{};
    std::int16_t DcfgPosUcsp{};
    std::int16_t DcfgPosUvsp{};
    std::int16_t DcfgPosUmsr{};
    std::int16_t DcfgPosOmsr{};
    std::int16_t DcfgPosAkfbl{};
    QString DcfgPosKtfbl{};
    std::int16_t DcfgPosZbaz{};
    std::int16_t DcfgPosZrr1{};
    std::int16_t DcfgPosZovb{};
    std::int16_t DcfgPosZozb{};
    std::int16_t DcfgPosBlr{};
    std::int16_t DcfgPosZizrn{};
    std::int16_t DcfgPosZbzrn{};
    std::int16_t DcfgPosIivnr{};
    std::int16_t DcfgPosIrrsart{};
    std::int16_t DcfgPosOpnnzd{};
    std::int16_t DcfgPosBt1{};
    std::int16_t DcfgPosBt2{};
    std::int16_t DcfgPosBt3{};
    std::int16_t DcfgPosBt4{};
    QString DcfgPosBt1cap{};
    QString DcfgPosBt2cap{};
    QString DcfgPosBt3cap{};
    QString DcfgPosBt4cap{};
    std::int16_t DcfgPosZbnir{};
    QString DcfgPosBtfontname{};
    std::int16_t DcfgPosBtfontsize{};
    std::int16_t DcfgPosBtfontbold{};
    std::int16_t DcfgPosBtshowprice{};
    std::int16_t DcfgFisFis{};
    QString DcfgFisCisPurl{};
    std::int16_t DcfgFisCisManual{};
    std::int16_t DcfgFisFis20{};
    QString DcfgFisCis20Purl{};
    std::int16_t DcfgOdNop{};
    std::int16_t DcfgOdAmr{};
    std::int16_t DcfgOdUbp{};
    std::int16_t DcfgOdNirsnlp{};
    std::int16_t DcfgOdErv{};
    QString DcfgOdoparRbr{};
    std::int16_t DcfgPnObrazac{};
    std::int16_t DcfgPnRelacija{};
    std::int16_t DcfgPnIrb{};
    std::int16_t DcfgSerVns{};
    std::int16_t DcfgNzpIban{};
    QString DcfgOosobaOib{};
    QString DcfgOosobaMbr{};
    QString DcfgOosobaNaz{};
    QString DcfgOosobaAdr{};
    QString DcfgOosobaIme{};
    QString DcfgOosobaPre{};
    QString DcfgOosobaPtel{};
    QString DcfgOosobaStel{};
    QString DcfgOosobaEmail{};
    QString DcfgFirmaSzup{};
    QString DcfgFirmaSopc{};
    QString DcfgFirmaSvla{};
    QString DcfgFirmaIdent{};
    QString DcfgFirmaUlc{};
    QString DcfgFirmaKbr{};
    QString DcfgFirmaSipu{};
    QString DcfgFirmaNipu{};

    // --- Derived at the load -----------------------------------------------------------
    std::int16_t EuroChangeoverMode = 1;
    QString EuroChangeoverDate = QStringLiteral("20230101");    // "yyyymmdd"
    Decimal EuroConversionRate = Decimal::fromScaled(75345, 4); // kuna per euro, exact
    std::int16_t JoppdFormVersion = 1;
    bool SinkontoMissing = false; // the external accounting service lacks user or token

    // Every setting takes its reset value: ScfgChecktableexist the workstation option
    // `optTableExist`, DcfgPdvAkpii 1 when `companyOrac` is "2" (else 0); the derived values
    // their starting values.
    void reset(int optTableExist, const QString &companyOrac);

    // Sets the key setting of an SCFG row from its stored value by the key's conversion;
    // a null value or an unknown key changes nothing. False when nothing was set.
    bool applyScfgValue(const QString &key, const QVariant &storedValue);
    // Sets every setting read from a DCFG column from that column's value (null: the
    // column's empty value; the column's own rules). False when no setting reads the column.
    bool applyDcfgValue(const QString &column, const QVariant &columnValue);

    // Generic access by the setting's name ("ScfgTransmod", "DcfgVal", "JoppdFormVersion"):
    // int for integers, QString for texts, Money for currency; invalid for an unknown name.
    QVariant get(const QString &name) const;
    // Assigns a value converted to the setting's type. False, nothing changed, for an
    // unknown name or a value that does not convert.
    bool set(const QString &name, const QVariant &value);

    // The catalogue: every SCFG key setting, then every DCFG column setting, in load order.
    static const std::vector<SettingInfo> &catalogue();
    static const std::vector<HeaderColumnInfo> &headerColumns();
    // SCFG keys and other stored names whose values are secrets (tokens, passwords).
    static bool isSecret(const QString &keyOrColumn);

    // The conversions of SCFG texts: nullopt when the text gives no value of the type.
    static std::optional<std::int16_t> numberValue(const QString &text);
    static std::optional<std::int32_t> number32Value(const QString &text);
    static std::optional<std::int16_t> directNumberValue(const QString &text);
};

} // namespace zorvu::core
