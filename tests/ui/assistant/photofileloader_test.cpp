// Chosen image files: only regular files are read, an image too large to decode is refused before
// decoding, and the rest becomes upload-ready JPEG with a preview.
#include "ui/assistant/photofileloader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace brisvel;
using Status = ui::LoadedPhoto::Status;

namespace {

// Bitwise CRC-32 in the reflected form PNG uses: the register starts as all ones and is inverted
// at the end. A PNG chunk's checksum covers its type and data but not its length, so callers pass
// exactly those bytes.
std::uint32_t crc32(const QByteArray& bytes) {
    std::uint32_t crc = 0xFFFFFFFFU;
    for (const char byte : bytes) {
        // The cast keeps a byte of 0x80 or more from being sign-extended and disturbing the upper
        // 24 bits.
        crc ^= static_cast<std::uint8_t>(byte);
        for (int bit = 0; bit < 8; ++bit) {
            // Branch-free step: 0 - (crc & 1) is all ones when the low bit is set and zero
            // otherwise, so the polynomial is mixed in only when a 1 is shifted out.
            crc = (crc >> 1U) ^ (0xEDB88320U & (0U - (crc & 1U)));
        }
    }
    return ~crc;
}

// A PNG whose header announces width x height pixels of RGBA at that many bits per channel and holds
// no pixel data.
QByteArray pngHeader(std::uint32_t width, std::uint32_t height, char bitsPerChannel = 8) {
    // The chunk type is kept with the data so that crc32(ihdr) covers both.
    QByteArray ihdr("IHDR");
    char field[4];
    qToBigEndian(width, field);
    ihdr.append(field, 4);
    qToBigEndian(height, field);
    ihdr.append(field, 4);
    ihdr.append(bitsPerChannel);
    // Colour type 6 is RGBA; compression, filter and interlace follow as zeros. The explicit
    // length is needed because the literal contains NUL bytes.
    ihdr.append("\x06\x00\x00\x00", 4);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    // The length counts the data alone: 4 + 4 for the size, 1 for the depth and 4 more bytes make
    // 13, without the four letters of the type.
    qToBigEndian<std::uint32_t>(13, field);
    png.append(field, 4);
    png.append(ihdr);
    qToBigEndian(crc32(ihdr), field);
    png.append(field, 4);
    // An empty data chunk: the header is read up to it.
    qToBigEndian<std::uint32_t>(0, field);
    png.append(field, 4);
    png.append("IDAT");
    qToBigEndian(crc32("IDAT"), field);
    png.append(field, 4);
    return png;
}

// Returns the full path. The file is closed when the function returns, so the bytes are on disk
// before a loader opens it. A failed open is recorded without ending the test.
QString write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
}

// A drawing any SVG reader draws: refused all the same, since a drawing's cost has no bound.
const QByteArray kSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30">)"
                        R"(<circle cx="20" cy="15" r="10" fill="red"/></svg>)";

// A real, decodable PNG of one flat colour, encoded in memory through a buffer that writes into
// the returned bytes.
QByteArray png(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// Each row gives a path, the status expected for it and whether the user gets a message. The files
// are created while the table is being filled in, inside a folder removed at the end.
TEST(PhotoFileLoader, statusByKindOfFile) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("tubo.jpg"));
    // Opening a pipe for reading blocks while nobody writes to it, so a loader that opened first
    // and checked afterwards would hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QDir(dir.path()).mkdir(QStringLiteral("carpeta.png"));
    const struct {
        QString path;
        Status status;
        bool message;
    } cases[] = {
        {write(dir, QStringLiteral("nota.png"), png(3200, 1000)), Status::ok, false},
        {fifo, Status::notRegularFile, true},
        {dir.filePath(QStringLiteral("carpeta.png")), Status::notRegularFile, true},
        {QStringLiteral("/dev/zero"), Status::notRegularFile, true},
        {dir.filePath(QStringLiteral("no-existe.png")), Status::notRegularFile, true},
        {write(dir, QStringLiteral("enorme.png"), pngHeader(60000, 60000)), Status::tooLarge, true},
        // 144 MB at 4 bytes a pixel, but the decoder makes 8 of a 16-bit pixel: past its 256 MB.
        {write(dir, QStringLiteral("16bits.png"), pngHeader(6000, 6000, 16)), Status::tooLarge, true},
        {write(dir, QStringLiteral("texto.png"), QByteArray("no es una imagen")), Status::unreadable, true},
        {write(dir, QStringLiteral("ceros.jpg"), QByteArray(4096, '\0')), Status::unreadable, true},
        {write(dir, QStringLiteral("dibujo.svg"), kSvg), Status::vectorImage, true},
        {write(dir, QStringLiteral("dibujo.jpg"), kSvg), Status::vectorImage, true},
    };
    // The rows separate content from name: the same SVG bytes are refused as .svg and as .jpg. The
    // 16-bit header asks for 6000 x 6000 x 8 = 288,000,000 bytes, above 256 MB, although the file
    // itself is tiny.
    for (const auto& c : cases) {
        const ui::LoadedPhoto photo = ui::loadPhotoFile(c.path);
        EXPECT_EQ(photo.status, c.status) << c.path.toStdString();
        EXPECT_EQ(!ui::skippedMessage(photo).isEmpty(), c.message) << c.path.toStdString();
    }
    const ui::LoadedPhoto ok = ui::loadPhotoFile(dir.filePath(QStringLiteral("nota.png")));
    // 3200 x 1000 is halved so that the longer side is 1600 and the proportions stay.
    EXPECT_EQ(ok.preview.size(), QSize(1600, 500));
    // FF D8 opens a JPEG stream, so the PNG given as input was encoded again.
    EXPECT_TRUE(ok.jpeg.startsWith("\xFF\xD8"));
    EXPECT_EQ(ui::skippedMessage(ui::loadPhotoFile(fifo)),
              QStringLiteral("«tubo.jpg» no es un archivo de imagen y no se agregó."));
    EXPECT_EQ(ui::skippedMessage(ui::loadPhotoFile(dir.filePath(QStringLiteral("ceros.jpg")))),
              QStringLiteral("«ceros.jpg» no se pudo leer como imagen y no se agregó."));
    EXPECT_EQ(ui::skippedMessage(ui::loadPhotoFile(dir.filePath(QStringLiteral("dibujo.jpg")))),
              QStringLiteral("«dibujo.jpg» es una imagen vectorial (SVG) y no se agregó."));
}

// The limit of 2 counts photos that loaded, not files tried. The bad file, f0 and f1 give three
// results, and f2 and f3 are left out; the failure stays in the list so that it can be reported.
TEST(PhotoFileLoader, stopsOnceEnoughPhotosLoaded) {
    QTemporaryDir dir;
    QStringList paths;
    paths << write(dir, QStringLiteral("malo.png"), QByteArray("x"));
    for (int index = 0; index < 4; ++index) {
        paths << write(dir, QStringLiteral("f%1.png").arg(index), png(40, 30));
    }
    const std::vector<ui::LoadedPhoto> loaded = ui::loadPhotoFiles(paths, 2);
    ASSERT_EQ(loaded.size(), 3U);
    EXPECT_EQ(loaded[0].status, Status::unreadable);
    EXPECT_EQ(loaded[2].fileName, QStringLiteral("f1.png"));
}

TEST(PhotoFileLoader, cameraImageBecomesAnUploadPhoto) {
    QImage image(4000, 3000, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    const ui::LoadedPhoto photo = ui::photoFromImage(image);
    ASSERT_EQ(photo.status, Status::ok);
    // Both sides are scaled by 0.4: 4000 to 1600 and 3000 to 1200.
    EXPECT_EQ(photo.preview.size(), QSize(1600, 1200));
    // A null image, with no pixels to encode, is reported by status like an undecodable file.
    EXPECT_EQ(ui::photoFromImage(QImage()).status, Status::unreadable);
}
