#pragma once

#include <QByteArray>
#include <QRectF>
#include <QString>

class QPainter;

namespace zorvu::report {

// Draws `data` as a barcode of the named symbology ("PDF417", "Code128", "Code39", "EAN13";
// the case and any blank, "-" or "_" in the name do not matter) filling `rect` of the
// painter's units with black bars. The bytes reach the encoder unchanged: whoever makes them
// chooses their encoding (the HUB3 payment slip's UTF-8). False, with nothing drawn and the reason
// in `error`, when the symbology is unknown or the data cannot be encoded in it.
bool paintBarcode(QPainter &painter, const QRectF &rect, const QByteArray &data,
                  const QString &symbology, QString *error = nullptr);

} // namespace zorvu::report
