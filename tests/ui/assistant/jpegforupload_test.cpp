/*
 * Feeds encoded images to jpegForUpload and decodes the result to check size, format and
 * orientation. Unreadable or empty input has to give no value.
 */
#include "ui/assistant/jpegforupload.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <gtest/gtest.h>

using namespace brisvel;

TEST(JpegForUpload, scalesAndEncodes) {
    struct Case {
        int width;
        int height;
        int expectedWidth;
        int expectedHeight;
    };
    // The longer side is limited to 1600 and smaller images keep their size. 4000 × 3000 shrinks
    // by 0.4 to 1600 × 1200; for 1601 × 3 the height becomes 2.998 and has to round to 3.
    for (const Case& c : {Case{4000, 3000, 1600, 1200}, Case{1000, 800, 1000, 800}, Case{1601, 3, 1600, 3}}) {
        QImage image(c.width, c.height, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&buffer, "PNG"));
        const auto jpeg = ui::jpegForUpload(png, 1600);
        ASSERT_TRUE(jpeg) << c.width;
        EXPECT_TRUE(jpeg->startsWith("\xFF\xD8\xFF"));
        const QImage decoded = QImage::fromData(*jpeg, "JPEG");
        EXPECT_EQ(decoded.width(), c.expectedWidth);
        EXPECT_EQ(decoded.height(), c.expectedHeight);
    }
    EXPECT_FALSE(ui::jpegForUpload(QByteArray("not an image"), 1600));
    EXPECT_FALSE(ui::jpegForUpload(QByteArray(), 1600));
}

TEST(JpegForUpload, appliesTheExifOrientation) {
    // A 40 × 20 JPEG with an EXIF block whose orientation 6 says: turn it a quarter to the right.
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "JPEG"));
    const char exif[] = "\xFF\xE1\x00\x22"           // APP1, 34 bytes
                        "Exif\x00\x00"               // EXIF header
                        "MM\x00\x2A\x00\x00\x00\x08" // big-endian TIFF, first directory at 8
                        "\x00\x01"                   // one entry:
                        "\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00" // orientation, 1 short, 6
                        "\x00\x00\x00\x00";                                // no next directory
    // Goes in right after the two-byte start marker. The explicit size keeps the zero bytes inside
    // the block and drops only the literal's terminator.
    jpeg.insert(2, QByteArray(exif, sizeof exif - 1));
    QBuffer written(&jpeg);
    // Makes sure Qt itself reads the handmade block as a quarter turn, so a failure below points
    // to jpegForUpload.
    ASSERT_EQ(QImageReader(&written).transformation(), QImageIOHandler::TransformationRotate90);

    const auto upload = ui::jpegForUpload(jpeg, 1600);
    ASSERT_TRUE(upload);
    const QImage decoded = QImage::fromData(*upload, "JPEG");
    EXPECT_EQ(decoded.size(), QSize(20, 40));
}
