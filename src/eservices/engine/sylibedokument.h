#pragma once

#include "edokumentproperties.h"

#include <core/engine/money.h>

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <cstdint>
#include <memory>
#include <vector>

namespace zorvu::core {
class Recordset;
} // namespace zorvu::core

namespace zorvu::eservices {

// An array holder: empty, or a one-dimensional array with its own lower bound. Held and
// handed out by value, so a caller's later changes never reach the model.
class EArray
{
public:
    EArray() = default;
    EArray(int lowerBound, QVariantList values);

    // True when no array was set (a document without that breakdown).
    bool isEmpty() const { return !m_set; }
    int lowerBound() const { return m_lower; }
    // lowerBound() - 1 for an array without elements.
    int upperBound() const { return m_lower + int(m_values.size()) - 1; }
    // True when `index` lies within the bounds.
    bool contains(int index) const;
    // The element at `index`; invalid outside the bounds.
    QVariant at(int index) const;
    const QVariantList &values() const { return m_values; }

    friend bool operator==(const EArray &, const EArray &) = default;

private:
    bool m_set = false;
    int m_lower = 0;
    QVariantList m_values;
};

// The settings the text cleaner reads: `ScfgFirmautf8hreracun` (1 keeps the Croatian letters)
// and the customer profile `DcfgKor` (profile 1 always folds them).
struct CleanerSettings
{
    int firmUtf8 = 0;
    int customerProfile = 0;
    // The open company's values; both 0 without process services.
    static CleanerSettings current();
};

// Makes a free text safe for the e-invoice: removes every "&", "''", "'", "<" and ">", and
// folds the ten Croatian letters into plain ones unless the settings keep them. Every other
// character stays, the legal-form separator " | " and the "@" of an e-mail address included.
QString cleanXmlText(const QString &text, const CleanerSettings &settings);

// One e-document (an outgoing or received e-invoice, credit note or delivery note) and the
// e-invoice intermediaries' settings: a property bag the caller fills before calling a
// writer. Every property has a getter and a setter of its own name; setting never fails.
// A new model holds empty texts but the type "380" and the profile "P3", zero totals, empty
// array holders and a fresh empty lines recordset of its own.
class SyLibEDokument
{
public:
    using Text = QString;
    using TrimmedText = QString;
    using SecretText = QString;
    using Amount = core::Money;
    using Small = std::int16_t;
    using Array = EArray;

    SyLibEDokument();
    ~SyLibEDokument();
    SyLibEDokument(const SyLibEDokument &) = delete;
    SyLibEDokument &operator=(const SyLibEDokument &) = delete;

    // clang-format off
#define ZORVU_EDOK_PLAIN(type, name)                                                               \
    type name() const { return m_##name; }                                                        \
    void name(const type &value) { m_##name = value; }
#define ZORVU_EDOK_ACCESSORS_Text(name) ZORVU_EDOK_PLAIN(QString, name)
#define ZORVU_EDOK_ACCESSORS_SecretText(name) ZORVU_EDOK_PLAIN(QString, name)
#define ZORVU_EDOK_ACCESSORS_TrimmedText(name)                                                     \
    QString name() const { return m_##name; }                                                      \
    void name(const QString &value) { m_##name = value.trimmed(); }
#define ZORVU_EDOK_ACCESSORS_Amount(name) ZORVU_EDOK_PLAIN(core::Money, name)
#define ZORVU_EDOK_ACCESSORS_Small(name) ZORVU_EDOK_PLAIN(std::int16_t, name)
#define ZORVU_EDOK_ACCESSORS_Array(name) ZORVU_EDOK_PLAIN(EArray, name)
    // The caller keeps the recordset it sets and closes it; the model only refers to it.
#define ZORVU_EDOK_ACCESSORS_Lines(name)                                                           \
    core::Recordset *name() const { return m_##name; }                                             \
    void name(core::Recordset *value) { m_##name = value; }
#define ZORVU_EDOK_ACCESSORS(kind, name) ZORVU_EDOK_ACCESSORS_##kind(name)
    ZORVU_EDOKUMENT_PROPERTIES(ZORVU_EDOK_ACCESSORS)
#undef ZORVU_EDOK_ACCESSORS
    // clang-format on

    // Writes the document as a UBL 2.1 Invoice of the Croatian e-invoice (CIUS 2025) to
    // ERacun_xmlfile_path + "/" + ERacun_xmlfile_name. The document is checked against the
    // e-invoice exchanges' rules its values can break and against the shipped schema set first,
    // and written only when it passes, whole (a temporary name renamed). False, with every
    // broken rule (or the first schema or write error) in the error log, when it was not.
    bool ERacun_Ubl21_CreateInvoiceXml();
    // The same document as a UBL 2.1 CreditNote, its amounts signed by the first line's
    // document kind; checked as the invoice, against the CreditNote schema, and written only
    // when it passes.
    bool ERacun_Ubl21_CreateCreditNoteXml();
    // The invoice (lines with PPRO columns) and the delivery note (POTP columns) as the EDI
    // intermediary's OAGIS ShowInvoice and ShowShipment, texts escaped. False, with the fault
    // in the error log, when a look-up or the file write failed.
    bool ERacun_EditelERacun_CreateInvoiceXml();
    bool ERacun_EditelERacun_CreateDesadvXml();

    // The file's bytes as base64 text (RFC 4648 with padding, one line); "" for a missing,
    // unreadable or empty file, and for one this process holds open or that is no regular file
    // (core::checkReadSource), which is never opened.
    static QString ERacun_PdfEncodeBase64(const QString &pvar_pdffile);
    // The bytes of base64 text; line breaks are ignored. Empty bytes for text that is not
    // base64.
    static QByteArray ERacun_PdfDecodeBase64(const QString &pvar_binarystring);
    // The cleaner with the open company's settings.
    static QString ERacun_CleanXmlText(const QString &text);

    // Makes `lines` the model's own lines recordset and its ERacun_racun_ppoz: a reader hands
    // the lines it built to the model it fills.
    void adoptLines(std::unique_ptr<core::Recordset> lines);

    // What generic code may know of a property: its name and whether it holds a secret,
    // which nothing may log or show.
    struct PropertyInfo
    {
        const char *name;
        const char *kind;
        bool secret;
    };
    // The properties in member order.
    static const std::vector<PropertyInfo> &properties();
    // A property's value by name (a Money, an int, a QString, an EArray or the recordset as a
    // pointer); invalid for an unknown name.
    QVariant propertyValue(const QString &name) const;

private:
#define ZORVU_EDOK_MEMBER_Text(name) QString m_##name;
#define ZORVU_EDOK_MEMBER_SecretText(name) QString m_##name;
#define ZORVU_EDOK_MEMBER_TrimmedText(name) QString m_##name;
#define ZORVU_EDOK_MEMBER_Amount(name) core::Money m_##name;
#define ZORVU_EDOK_MEMBER_Small(name) std::int16_t m_##name = 0;
#define ZORVU_EDOK_MEMBER_Array(name) EArray m_##name;
#define ZORVU_EDOK_MEMBER_Lines(name) core::Recordset *m_##name = nullptr;
#define ZORVU_EDOK_MEMBER(kind, name) ZORVU_EDOK_MEMBER_##kind(name)
    ZORVU_EDOKUMENT_PROPERTIES(ZORVU_EDOK_MEMBER)
#undef ZORVU_EDOK_MEMBER

    std::unique_ptr<core::Recordset> m_ownLines;
};

} // namespace zorvu::eservices

Q_DECLARE_METATYPE(zorvu::eservices::EArray)
