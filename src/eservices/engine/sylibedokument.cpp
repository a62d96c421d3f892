/*
 * Holds the value handling behind the e-document model: the array holder, the text cleaner, base64
 * conversion of attachments and lookup of properties by name. The shared property list expands
 * here twice, into a table of names and kinds and into a chain of name comparisons, so both stay
 * in step with the members. A model starts with an empty lines recordset of its own, which
 * adoptLines swaps for one a reader built. A base64 conversion that fails answers with an empty
 * value and reports no error.
 */
#include "sylibedokument.h"

#include <common/engine/textconversion.h>
#include <core/engine/appservices.h>
#include <core/engine/heldfiles.h>
#include <core/engine/recordset.h>

#include <QFile>

#include <string_view>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::eservices {

EArray::EArray(int lowerBound, QVariantList values)
    : m_set(true)
    , m_lower(lowerBound)
    , m_values(std::move(values))
{}

bool EArray::contains(int index) const
{
    // With lower bound 1 and three values, indexes 1 to 3 pass. An array without elements has its
    // upper bound below its lower one, so no index passes.
    return m_set && index >= m_lower && index <= upperBound();
}

QVariant EArray::at(int index) const
{
    return contains(index) ? m_values.at(index - m_lower) : QVariant();
}

CleanerSettings CleanerSettings::current()
{
    if (!core::AppServices::exists())
        return {};
    const core::CompanySettings &s = core::app().settings;
    return {s.ScfgFirmautf8hreracun, s.DcfgKor};
}

QString cleanXmlText(const QString &text, const CleanerSettings &settings)
{
    QString out = text;
    // Characters are removed, not escaped, so "A & B" keeps both of its spaces.
    out.remove(u'&');
    out.remove(u"''"_s);
    out.remove(u'\'');
    out.remove(u'<');
    out.remove(u'>');
    // Profile 1 never keeps the letters, whatever the company setting says.
    const bool keepLetters = settings.firmUtf8 == 1 && settings.customerProfile != 1;
    return keepLetters ? out : common::sy_util::StripCroatianLetters(out);
}

SyLibEDokument::SyLibEDokument()
    : m_ERacun_racun_tip(u"380"_s)
    , m_ERacun_racun_profileid(u"P3"_s)
    , m_ownLines(std::make_unique<core::Recordset>())
{
    m_ERacun_racun_ppoz = m_ownLines.get();
}

SyLibEDokument::~SyLibEDokument() = default;

void SyLibEDokument::adoptLines(std::unique_ptr<core::Recordset> lines)
{
    // The assignment frees the previous own recordset, so the property must be pointed at the new
    // one at once; pointers a caller took to the old one no longer hold.
    m_ownLines = std::move(lines);
    m_ERacun_racun_ppoz = m_ownLines.get();
}

QString SyLibEDokument::ERacun_PdfEncodeBase64(const QString &pvar_pdffile)
{
    if (!core::checkReadSource(pvar_pdffile))
        return {};
    QFile file(pvar_pdffile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got before a fault, so this check keeps a partly read file from
    // being encoded.
    if (file.error() != QFileDevice::NoError)
        return {};
    return QString::fromLatin1(bytes.toBase64());
}

QByteArray SyLibEDokument::ERacun_PdfDecodeBase64(const QString &pvar_binarystring)
{
    // A character outside Latin-1 becomes "?", which no base64 text holds.
    QByteArray text = pvar_binarystring.toLatin1();
    // Line breaks go first because wrapped text would otherwise fail the length test below.
    text.replace('\r', QByteArray()).replace('\n', QByteArray());
    // Strict RFC 4648: whole groups of four, padding only at the end; anything else is not
    // base64 and gives nothing rather than half a file.
    if (text.size() % 4 != 0)
        return {};
    const auto result =
        QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    return result ? result.decoded : QByteArray();
}

QString SyLibEDokument::ERacun_CleanXmlText(const QString &text)
{
    return cleanXmlText(text, CleanerSettings::current());
}

const std::vector<SyLibEDokument::PropertyInfo> &SyLibEDokument::properties()
{
#define ZORVU_EDOK_INFO(kind, name) {#name, #kind, std::string_view(#kind) == "SecretText"},
    static const std::vector<PropertyInfo> list = {ZORVU_EDOKUMENT_PROPERTIES(ZORVU_EDOK_INFO)};
#undef ZORVU_EDOK_INFO
    return list;
}

namespace {

QVariant edokValue(const QString &value)
{
    return value;
}
QVariant edokValue(core::Money value)
{
    return QVariant::fromValue(value);
}
QVariant edokValue(std::int16_t value)
{
    return int(value);
}
QVariant edokValue(const EArray &value)
{
    return QVariant::fromValue(value);
}
QVariant edokValue(core::Recordset *value)
{
    // Whoever reads this variant must take out a void pointer and cast it back; the variant owns
    // nothing.
    return QVariant::fromValue(static_cast<void *>(value));
}

} // namespace

QVariant SyLibEDokument::propertyValue(const QString &name) const
{
// Secret properties are answered like the others, so a caller that logs or shows values must check
// PropertyInfo::secret first.
#define ZORVU_EDOK_VALUE(kind, property)                                                           \
    if (name == QLatin1StringView(#property))                                                      \
        return edokValue(m_##property);
    ZORVU_EDOKUMENT_PROPERTIES(ZORVU_EDOK_VALUE)
#undef ZORVU_EDOK_VALUE
    return {};
}

} // namespace zorvu::eservices
