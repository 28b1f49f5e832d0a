/*
 * Turns a chosen file or an in-memory image into JPEG bytes for upload plus a preview, or into a
 * status telling why it could not. Paths enter through loadPhotoFile, which checks the open
 * descriptor and the byte count; in-memory images are first encoded as PNG. Both routes meet in
 * fromEncoded, which probes format and size before handing the bytes to jpegForUpload. A refusal
 * travels in the status of the returned struct, which skippedMessage later turns into text.
 */
#include "ui/assistant/photofileloader.h"

#include "ui/assistant/jpegforupload.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brisvel::ui {

namespace {

constexpr double kUploadDimension = 1600;
// The decoder's limit, in megabytes of decoded pixels (as jpegForUpload sets it).
constexpr qint64 kAllocationLimitBytes = 256LL * 1024 * 1024;

// The bytes the decoder needs for the image: its rows at the depth it decodes to, each rounded up to
// 4 bytes, as the decoder counts them against its limit. An unknown depth counts as 32 bits.
qint64 decodedBytes(const QSize& size, QImage::Format format) {
    // Worked in 64 bits so that large sizes cannot overflow an int. A row of 1001 pixels at 24
    // bits is 24024 bits: (24024 + 31) / 32 gives 751 words, so 3004 bytes instead of 3003.
    const qint64 depth = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    const qint64 bytesPerLine = (qint64(size.width()) * depth + 31) / 32 * 4;
    return bytesPerLine * qint64(size.height());
}

LoadedPhoto fromEncoded(const QByteArray& encoded, LoadedPhoto result) {
    QBuffer buffer;
    buffer.setData(encoded);
    if (buffer.open(QIODevice::ReadOnly)) {
        QImageReader probe(&buffer);
        // Told by the content, as the decoder tells it, whatever the file's name says.
        const QByteArray format = probe.format();
        if (format == "svg" || format == "svgz") {
            result.status = LoadedPhoto::Status::vectorImage;
            return result;
        }
        const QSize size = probe.size();
        // A size the probe cannot tell is not refused here; jpegForUpload then decides. At 32
        // bits, 8000 × 8000 needs 256,000,000 bytes and passes the limit of 268,435,456, while
        // 10000 × 8000 needs 320,000,000 and is refused.
        if (size.isValid() && decodedBytes(size, probe.imageFormat()) > kAllocationLimitBytes) {
            result.status = LoadedPhoto::Status::tooLarge;
            return result;
        }
    }
    const std::optional<QByteArray> jpeg = jpegForUpload(encoded, kUploadDimension);
    if (!jpeg) {
        result.status = LoadedPhoto::Status::unreadable;
        return result;
    }
    // Decoded before anything is stored in the result, so a failure returns with no JPEG and no
    // preview.
    QImage preview = QImage::fromData(*jpeg, "JPEG");
    if (preview.isNull()) {
        result.status = LoadedPhoto::Status::unreadable;
        return result;
    }
    result.status = LoadedPhoto::Status::ok;
    result.jpeg = *jpeg;
    result.preview = std::move(preview);
    return result;
}

} // namespace

LoadedPhoto loadPhotoFile(const QString& path) {
    LoadedPhoto result;
    result.fileName = QFileInfo(path).fileName();
    // Opened without blocking and checked on the open descriptor: a pipe or device is never read.
    const QByteArray native = QFile::encodeName(path);
    const int descriptor = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        // With no descriptor to inspect, the path is asked instead: a regular file that exists but
        // may not be opened is unreadable, a missing one is not a regular file.
        result.status =
            QFileInfo(path).isFile() ? LoadedPhoto::Status::unreadable : LoadedPhoto::Status::notRegularFile;
        return result;
    }
    QFile file;
    // From here the QFile owns the descriptor and closes it on each return below; only a failed
    // open leaves that to this branch.
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        result.status = LoadedPhoto::Status::unreadable;
        return result;
    }
    struct stat info {};
    // Asking the descriptor, not the path, means the thing checked is the thing read, even if the
    // path is replaced meanwhile.
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        result.status = LoadedPhoto::Status::notRegularFile;
        return result;
    }
    if (info.st_size > kMaxPhotoFileBytes) {
        result.status = LoadedPhoto::Status::tooLarge;
        return result;
    }
    // One byte more than allowed is requested, so a file that grew after the size check is still
    // noticed: exactly 67,108,864 bytes pass, 67,108,865 do not.
    const QByteArray encoded = file.read(kMaxPhotoFileBytes + 1);
    if (encoded.size() > kMaxPhotoFileBytes) {
        result.status = LoadedPhoto::Status::tooLarge;
        return result;
    }
    return fromEncoded(encoded, std::move(result));
}

std::vector<LoadedPhoto> loadPhotoFiles(const QStringList& paths, std::size_t wanted) {
    std::vector<LoadedPhoto> results;
    std::size_t loaded = 0;
    for (const QString& path : paths) {
        // Only successes count towards `wanted`. With 2 wanted and files that are ok, too large,
        // ok, ok, three results come back and the fourth file is not touched.
        if (loaded >= wanted) {
            break;
        }
        results.push_back(loadPhotoFile(path));
        if (results.back().status == LoadedPhoto::Status::ok) {
            ++loaded;
        }
    }
    return results;
}

LoadedPhoto photoFromImage(const QImage& image) {
    LoadedPhoto result;
    QByteArray encoded;
    QBuffer buffer(&encoded);
    // PNG is lossless, so this detour costs no picture quality before the JPEG is made.
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        result.status = LoadedPhoto::Status::unreadable;
        return result;
    }
    return fromEncoded(encoded, std::move(result));
}

QString skippedMessage(const LoadedPhoto& photo) {
    switch (photo.status) {
    case LoadedPhoto::Status::notRegularFile:
        return QStringLiteral("«%1» no es un archivo de imagen y no se agregó.").arg(photo.fileName);
    case LoadedPhoto::Status::tooLarge:
        return QStringLiteral("«%1» es demasiado grande para abrirla y no se agregó.").arg(photo.fileName);
    case LoadedPhoto::Status::vectorImage:
        return QStringLiteral("«%1» es una imagen vectorial (SVG) y no se agregó.").arg(photo.fileName);
    case LoadedPhoto::Status::unreadable:
        return QStringLiteral("«%1» no se pudo leer como imagen y no se agregó.").arg(photo.fileName);
    case LoadedPhoto::Status::ok:
        break;
    }
    return {};
}

} // namespace brisvel::ui
