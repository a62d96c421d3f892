// Feeds arbitrary bytes to the INI reader as Options.dat, Details.stf and Update.dat. What the
// options and the company header read must write back and read the same again (the second
// write changes no byte); a value set on a document reads back as set. Any crash, hang or
// sanitizer report is a failure.
#include "scratch.h"

#include <company/engine/programupdate.h>
#include <core/engine/inifile.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/textfiles.h>
#include <core/engine/workstationoptions.h>

#include <array>
#include <cstddef>
#include <cstdint>

using namespace zorvu;
using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A byte the code page has no character for reads as U+FFFD and is written back as "?".
QString asWritten(QString text)
{
    return text.replace(QChar(0xFFFD), u'?');
}

void optionsWriteBackTheSame(const fuzz::Scratch &scratch)
{
    const core::WorkstationOptions read = core::sy_util::LoadOptions(scratch.folder());
    if (!core::sy_util::WriteEditorOptions(read, scratch.folder()))
        return; // a value the file cannot take: refused, nothing written
    const QByteArray first = fileBytes(core::optionsFilePath(scratch.folder()));
    const core::WorkstationOptions again = core::sy_util::LoadOptions(scratch.folder());
    if (!core::sy_util::WriteEditorOptions(again, scratch.folder()) ||
        fileBytes(core::optionsFilePath(scratch.folder())) != first)
        fuzz::broken();
}

void headerWritesBackTheSame(const fuzz::Scratch &scratch)
{
    core::SyLibClsCompany read;
    if (!read.GetFirma(scratch.folder(), QString()) || !read.WriteFirma(scratch.folder()))
        return;
    core::SyLibClsCompany back;
    if (!back.GetFirma(scratch.folder(), QString()))
        fuzz::broken();
    for (const auto member :
         {&core::SyLibClsCompany::CompanyNaz, &core::SyLibClsCompany::CompanyPassword,
          &core::SyLibClsCompany::CompanyGod, &core::SyLibClsCompany::CompanyBckFile})
        if (back.*member != asWritten(read.*member))
            fuzz::broken();
}

// A key the program writes, set to text taken from the input.
void setValueReadsBack(const QStringList &lines, const QString &value)
{
    static const std::array<std::pair<QString, QString>, 3> keys = {{
        {u"OPTIONS"_s, u"CURDIR"_s},
        {u"EMAIL"_s, u"Email_User_Signature"_s},
        {u"FIRMA"_s, u"Firma_Naz"_s},
    }};
    for (const auto &[section, key] : keys) {
        for (const core::LineValue kind :
             {core::LineValue::SingleLine, core::LineValue::MultiLine}) {
            core::IniDocument doc(lines);
            const qsizetype before = doc.lines().size();
            if (!doc.setValue(section, key, value, kind))
                continue;
            // One line at most, and perhaps a section line, is added; nothing else moves.
            if (doc.lines().size() > before + 2)
                fuzz::broken();
            QString expected = value.trimmed().left(core::IniDocument::MaxValueLength);
            if (kind == core::LineValue::MultiLine)
                expected = core::barsToLineBreaks(core::lineBreaksToBars(value).trimmed().left(
                    core::IniDocument::MaxValueLength));
            if (doc.value(section, key, kind) != expected)
                fuzz::broken();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const fuzz::Scratch scratch;
    for (const QString &name : {u"Options.dat"_s, u"Details.stf"_s, u"Update.dat"_s})
        if (!scratch.write(name, data, size))
            return 0;
    optionsWriteBackTheSame(scratch);
    headerWritesBackTheSame(scratch);
    (void)company::LoadUpdateSettings(scratch.folder());

    const QString text =
        core::fromWindows1250(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const QStringList lines = core::splitLines(text);
    setValueReadsBack(lines, lines.isEmpty() ? QString() : lines.last());
    setValueReadsBack(lines, text.left(64));
    return 0;
}
