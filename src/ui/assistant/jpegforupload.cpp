/*
 * Decodes an image, shrinks or keeps it as uploadImageSize() decides, flattens transparency and
 * encodes it as JPEG, returning nothing when a checked step fails.
 */
#include "ui/assistant/jpegforupload.h"

#include "core/assistant/uploadimagesize.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace brisvel::ui {

std::optional<QByteArray> jpegForUpload(const QByteArray& encoded, double maxDimension) {
    QBuffer input;
    input.setData(encoded);
    if (!input.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QImageReader reader(&input);
    // The rotation is applied during read(), so the width and height below are those of the
    // upright picture.
    reader.setAutoTransform(true); // EXIF orientation
    // A photo whose decoded pixels would pass this many megabytes is refused before it is decoded.
    reader.setAllocationLimit(256);
    QImage image = reader.read();
    if (image.isNull()) {
        return std::nullopt;
    }
    const auto size = core::uploadImageSize(image.width(), image.height(), maxDimension);
    // The bound also keeps both sides within int for the casts below.
    if (!size || size->width > 100000 || size->height > 100000) {
        return std::nullopt;
    }
    if (size->width != image.width() || size->height != image.height()) {
        // The computed size already settles the proportions, so it is applied exactly.
        image = image.scaled(static_cast<int>(size->width), static_cast<int>(size->height),
                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (image.hasAlphaChannel()) {
        // JPEG has no transparency: transparent parts show white, not black.
        QImage opaque(image.size(), QImage::Format_RGB32);
        // A new QImage has uninitialised pixels, so the fill must come before the drawing.
        opaque.fill(Qt::white);
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
        painter.end();
        image = std::move(opaque);
    }
    QByteArray jpeg;
    QBuffer output(&jpeg);
    output.open(QIODevice::WriteOnly);
    QImageWriter writer(&output, "jpeg");
    writer.setQuality(80);
    if (!writer.write(image)) {
        return std::nullopt;
    }
    return jpeg;
}

} // namespace brisvel::ui
