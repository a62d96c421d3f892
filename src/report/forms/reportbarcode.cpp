/*
 * Turns bytes into a barcode with zint and paints the resulting rectangles with a QPainter. The
 * name is resolved to a symbology number, the input is checked, zint encodes it and lays it out as
 * vectors, and these are scaled into the target rectangle. Painting starts after the last check,
 * so a failure leaves the painter untouched.
 */
#include "reportbarcode.h"

#include <QPainter>

#include <zint.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::report {

namespace {

// Lets unique_ptr free the symbol on every way out of paintBarcode, early failures included.
struct SymbolDeleter
{
    void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
};

int symbologyNumber(const QString &name)
{
    // Spelling variants fall together here: "Code 128", "code-128" and "CODE_128" all become
    // "CODE128". An unknown name gives 0, which the caller reports as an error.
    QString key = name.toUpper();
    key.remove(u' ').remove(u'-').remove(u'_');
    if (key == u"PDF417"_s)
        return BARCODE_PDF417;
    if (key == u"CODE128"_s)
        return BARCODE_CODE128;
    if (key == u"CODE39"_s)
        return BARCODE_CODE39;
    if (key == u"EAN13"_s || key == u"EAN"_s)
        return BARCODE_EANX;
    return 0;
}

} // namespace

bool paintBarcode(QPainter &painter, const QRectF &rect, const QByteArray &data,
                  const QString &symbology, QString *error)
{
    auto fail = [&](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    const int number = symbologyNumber(symbology);
    if (number == 0)
        return fail(u"Nepoznata vrsta barkoda: %1"_s.arg(symbology));
    if (data.isEmpty())
        return fail(u"Prazan sadržaj barkoda"_s);
    if (rect.width() <= 0 || rect.height() <= 0)
        return fail(u"Barkod nema mjesta za crtanje"_s);

    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        return fail(u"Barkod se ne može pripremiti"_s);
    symbol->symbology = number;
    symbol->input_mode = DATA_MODE;
    symbol->show_hrt = 0;
    if (number == BARCODE_PDF417) {
        // The payment-slip standard asks for error-correction level 4 in nine data columns.
        symbol->option_1 = 4;
        symbol->option_2 = 9;
    }
    const int rc = ZBarcode_Encode(
        symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()));
    // zint's warnings have codes below ZINT_ERROR, so a symbol made with a warning is still drawn.
    if (rc >= ZINT_ERROR)
        return fail(QString::fromLatin1(symbol->errtxt));
    // The size test also protects the divisions below from a zero width or height.
    if (ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector ||
        symbol->vector->width <= 0 || symbol->vector->height <= 0)
        return fail(QString::fromLatin1(symbol->errtxt));

    // The vector belongs to the symbol, which therefore has to live until the drawing loop ends.
    const zint_vector &vector = *symbol->vector;
    double sx = rect.width() / vector.width;
    double sy = rect.height() / vector.height;
    double ox = rect.x();
    double oy = rect.y();
    if (number == BARCODE_PDF417) {
        // A stacked symbol keeps its module proportions (rows three modules high) and sits
        // centred in the rectangle; bars of a linear code simply stretch.
        const double s = std::min(sx, sy);
        ox += (rect.width() - vector.width * s) / 2;
        oy += (rect.height() - vector.height * s) / 2;
        sx = sy = s;
    }
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const zint_vector_rect *r = vector.rectangles; r; r = r->next) {
        if (r->colour > 0 && r->colour != 7) // only the foreground and black are bars
            continue;
        painter.drawRect(QRectF(ox + r->x * sx, oy + r->y * sy, r->width * sx, r->height * sy));
    }
    painter.restore();
    return true;
}

} // namespace zorvu::report
