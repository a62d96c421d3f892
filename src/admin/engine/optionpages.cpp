/*
 * Supplies the data from which the system and user options editors are built: the tab pages and
 * help texts written out here, and the controls read from tab-separated resources.
 * readOptionControls turns each table row into an OptionControl, translating the kind and encoding
 * words through two lookup tables and leaving out rows it can't translate. The page and control
 * lists are built on their first request and kept for the life of the program, so callers may hold
 * the returned references.
 */
#include "optionpages.h"

#include <QFile>
#include <QHash>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

namespace {

// The words allowed in a row's kind cell, matched case-sensitively. A new OptionKind needs an
// entry here before a table can use it. The one static hash also lets readOptionControls compare
// iterators from separate calls, which is valid only within the same container.
const QHash<QString, OptionKind> &kindNames()
{
    static const QHash<QString, OptionKind> names = {
        {u"title"_s, OptionKind::Title},       {u"label"_s, OptionKind::Label},
        {u"check"_s, OptionKind::Check},       {u"combo"_s, OptionKind::Combo},
        {u"number"_s, OptionKind::Number},     {u"text"_s, OptionKind::Text},
        {u"memo"_s, OptionKind::Memo},         {u"password"_s, OptionKind::Password},
        {u"colour"_s, OptionKind::Colour},     {u"font"_s, OptionKind::Font},
        {u"printer"_s, OptionKind::Printer},   {u"folder"_s, OptionKind::Folder},
        {u"option"_s, OptionKind::Option},     {u"button"_s, OptionKind::Button},
        {u"registry"_s, OptionKind::Registry}, {u"answer"_s, OptionKind::Answer},
        {u"link"_s, OptionKind::Link},
    };
    return names;
}

const QHash<QString, OptionEncoding> &encodingNames()
{
    // The empty key lets a row leave its encoding cell blank and get None. The kind table has no
    // such entry, so a blank kind gets its row left out.
    static const QHash<QString, OptionEncoding> names = {
        {QString(), OptionEncoding::None},
        {u"none"_s, OptionEncoding::None},
        {u"flag"_s, OptionEncoding::Flag},
        {u"index"_s, OptionEncoding::Index},
        {u"index1"_s, OptionEncoding::IndexPlusOne},
        {u"number"_s, OptionEncoding::Number},
        {u"text"_s, OptionEncoding::Text},
        {u"colour"_s, OptionEncoding::Colour},
        {u"option"_s, OptionEncoding::Option},
        {u"country"_s, OptionEncoding::Country},
        {u"akfbl"_s, OptionEncoding::CashDeskPosting},
        {u"comboText"_s, OptionEncoding::ComboText},
        {u"spacing"_s, OptionEncoding::Spacing},
        {u"xlsver"_s, OptionEncoding::XlsVersion},
        {u"registry"_s, OptionEncoding::Registry},
        {u"position"_s, OptionEncoding::Position},
        {u"unit"_s, OptionEncoding::UnitEntry},
        {u"scale"_s, OptionEncoding::ScaleEntry},
    };
    return names;
}

// Columns 0 to 12, the last being the help number; the row editor's extra ones are 13 to 17.
constexpr qsizetype kColumns = 13;
// A row editor's table adds column, picker, order, format and the same-line mark.
constexpr qsizetype kRowEditorColumns = 18;

} // namespace

std::vector<OptionControl> readOptionControls(const QString &path, QStringList *problems)
{
    std::vector<OptionControl> controls;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // An unreadable file gives an empty list, the same as a table without rows; only the entry
        // in problems tells them apart.
        if (problems)
            problems->append(path + u": not readable"_s);
        return controls;
    }
    // Lines must end in a bare line feed: a carriage return would stay in the last cell, and a
    // same-line mark of "1" followed by one would not equal "1".
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // Starts at 1 to pass over the header line. Empty lines, such as the one split yields after a
    // final line feed, are skipped without being reported.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines.at(i).isEmpty())
            continue;
        const QStringList c = lines.at(i).split(u'\t');
        // value() gives an empty string for a missing cell, so a row that is too short can be
        // looked up here before its length is checked.
        const auto kind = kindNames().constFind(c.value(4));
        const auto encoding = encodingNames().constFind(c.value(8));
        if ((c.size() != kColumns && c.size() != kRowEditorColumns) || kind == kindNames().cend() ||
            encoding == encodingNames().cend()) {
            if (problems)
                problems->append(path + u": line "_s + QString::number(i + 1));
            continue;
        }
        // Cells 0 to 12 are indexed directly, as the check above ensures they exist. Cells 13 to
        // 17 go through value(), so a row of 13 columns gets empty texts, order 0 and sameLine
        // false. An empty items cell is handled apart because splitting it would give a list with
        // one empty entry.
        OptionControl control{.page = c[0],
                              .subPage = c[1],
                              .frame = c[2],
                              .name = c[3],
                              .kind = *kind,
                              .caption = c[5],
                              .label = c[6],
                              .setting = c[7],
                              .encoding = *encoding,
                              .items = c[9].isEmpty() ? QStringList() : c[9].split(u'|'),
                              .values = {},
                              .toolTip = c[11],
                              .help = c[12].toInt(),
                              .column = c.value(13),
                              .picker = c.value(14),
                              .order = c.value(15).toInt(),
                              .format = c.value(16),
                              .sameLine = c.value(17) == u"1"_s};
        // A cell "1,2" gives the values 1 and 2, and an empty cell gives none. Text that isn't a
        // number becomes 0 without a report.
        for (const QString &value : c[10].split(u',', Qt::SkipEmptyParts))
            control.values.append(value.toInt());
        controls.push_back(std::move(control));
    }
    return controls;
}

const std::vector<OptionPage> &systemOptionPages()
{
    // Each entry holds the object name, caption, key and sub-page captions; empty braces mean a
    // page without sub-pages. An "&" in a caption marks the shortcut letter after it.
    static const std::vector<OptionPage> pages = {
        {u"tabone_basic"_s, u"&Općenito"_s, u"OPCENITO"_s, {}},
        {u"tabone_kelmo"_s,
         u"&Financijsko"_s,
         u"FINANCIJSKO"_s,
         {u"&Financijsko"_s, u"&PDV"_s, u"&KPI"_s, u"&KPR"_s}},
        {u"TabOne_Vastrin"_s,
         u"&Robno"_s,
         u"ROBNO"_s,
         {u"Robno"_s, u"POS"_s, u"Artikli"_s, u"Cjenik"_s, u"Partneri"_s}},
        {u"TabOne_pirnel"_s, u"&Plaće"_s, u"PLACE"_s, {}},
        {u"tabone_teskar"_s, u"&Osn.sredstva"_s, u"OSNOVNASREDSTVA"_s, {}},
        {u"tabone_zorvu"_s, u"&Putni nalozi"_s, u"PUTNINALOZI"_s, {}},
        {u"tabone_morvanel"_s, u"&Servis"_s, u"SERVIS"_s, {}},
        {u"tabone_sulvan"_s, u"&Nalozi za plaćanje"_s, u"NALOZIZAPLACANJE"_s, {}},
    };
    return pages;
}

const std::vector<OptionPage> &userOptionPages()
{
    static const std::vector<OptionPage> pages = {
        {u"tab_opcenito"_s, u"&Općenito       "_s, u"OPCENITO"_s, {}},
        {u"tab_unos"_s, u"&Unos"_s, u"UNOS"_s, {}},
        {u"tab_email"_s, u"&E-mail"_s, u"EMAIL"_s, {}},
        {u"tab_googlegmailapi"_s, u"&Google Gmail API"_s, u"GOOGLEGMAILAPI"_s, {}},
        {u"tab_skeniranje"_s, u"&Skeniranje"_s, u"SKENIRANJE"_s, {}},
        {u"tab_preglednici"_s, u"&Preglednici"_s, u"PREGLEDNICI"_s, {}},
        {u"tab_export"_s, u"&Export"_s, u"EXPORT"_s, {}},
        {u"tab_ispis"_s, u"&Ispis"_s, u"ISPIS"_s, {}},
    };
    return pages;
}

const std::vector<OptionControl> &systemOptionControls()
{
    // Read once, at the first call. No problems list is passed, so a row left out shows only by
    // its absence; calling readOptionControls with a list names it.
    static const std::vector<OptionControl> controls =
        readOptionControls(u":/adminoptions/systemoptions.tsv"_s);
    return controls;
}

const std::vector<OptionControl> &userOptionControls()
{
    static const std::vector<OptionControl> controls =
        readOptionControls(u":/adminoptions/useroptions.tsv"_s);
    return controls;
}

QString systemOptionHelpText(int help)
{
    // The position is the help number less one, so a text inserted in the middle would shift the
    // numbers of those after it. Each inner list holds the lines of one text.
    static const QStringList texts[] = {
        {u"program ĆE automatski preračunati prihode da se dobije definirana bruto/neto plaća."_s},
        {u"program ĆE automatski izračunati koeficijent za minuli rad (za svaku godinu 0,5) na temelju"_s,
         u"ukupnog radnog staža (staž prije i nakon zaposlenja) koji je definiran u podacima o djelatniku."_s},
        {u"program ĆE minuli rad dodati u osnovnu plaću."_s,
         u"Osnovnu plaću i od čega se sastoji, prikazat će na isplatnom listiću plaće."_s},
        {u"program ĆE dozvoliti unos bruto plaće po radnim jedinicama."_s,
         u"Kod obračuna plaće, koristit će unešenu bruto plaću prema radnoj jedinici."_s},
        {u"program ĆE dozvoliti unos radne jedinice kod unosa prihoda."_s,
         u"Kod obračuna plaće, koristit će samo prihode unešene za radnu jedinicu."_s},
        {u"program ĆE dozvoliti unos podataka za JOPPD obrazac kod unosa prihoda."_s},
        {u"program ĆE kod kreiranja JOPPD obrasca iz plaće, ukoliko postoji neoporeziva naknada, automatski je dodati u isti redak sa plaćom."_s,
         u"Ukoliko postoji više neoporezivih naknada, ostale će naravno biti dodana u novi redak JOPPD obrasca."_s},
        {u"program NEĆE ispisivati ukupni radni staž na isplatnom listiću."_s},
        {u"program ĆE dozvoliti da se u podacima o djelatniku može za svakog djelatnika upisati njegovo tjedno radno vrijeme."_s,
         u"Unešeno tjedno radno vrijeme, program koristi kod automatskog unosa radnog vremene za tog djelatnika."_s},
        {u"program ĆE kod knjiženja temeljnice i vrste prometa 1-ulazni/2-izlazni račun, automatski ažurirati račun u knjigama ulaznih/izlaznih računa."_s,
         u"Brisanjem temeljnice, automatski će se obrisati i sva povezana ažuriranja u knjigama ulaznih/izlaznih računa."_s},
        {u"program ĆE kod knjiženja temeljnice i vrste prometa 3-naplata ulaznog računa/4-naplata izlaznog račun, automatski ažurirati naplatu računa u knjigama ulaznih/izlaznih računa."_s,
         u"Brisanjem temeljnice, automatski će se obrisati i sva povezana ažuriranja naplate u knjigama ulaznih/izlaznih računa."_s,
         u"Za korisnike koji obračunavaju PDV po naplati, ukoliko nije uključena ova opcija, naplata se unosi ručno u knjigama ulaznih/izlaznih računa."_s},
        {u"program ĆE kod ažuriranja naplate računa u knjigama URA i IRA, automatski ažurirati knjigu KPI."_s},
        {u"program ĆE kod unosa temeljnice u financijskom knjigovodstvu,"_s,
         u"ako je za unešeni konto u kontnom planu definirano knjiženje u knjigu KPI,"_s,
         u"automatski ažurirati knjigu KPI kako je definirano za konto u kontnom planu."_s},
    };
    // Also catches 0, the default help number of an OptionControl, before it can index in front of
    // the array.
    if (help < 1 || help > int(std::size(texts)))
        return QString();
    const QString lineBreak = u"\r\n"_s;
    QString text = u"Ukoliko je uključena ova operacija,"_s + lineBreak;
    text += texts[help - 1].join(lineBreak);
    // Text 1 alone ends without a line break. Help 3 gives the shared opening line, its two lines
    // and a closing break; help 1 stops right after its single line.
    if (help != 1)
        text += lineBreak;
    return text;
}

} // namespace zorvu::admin
