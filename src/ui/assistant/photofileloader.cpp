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

LoadedPhoto fromEncoded(const QByteArray& encoded, LoadedPhoto result) {
    QBuffer buffer;
    buffer.setData(encoded);
    if (buffer.open(QIODevice::ReadOnly)) {
        QImageReader probe(&buffer);
        const QSize size = probe.size();
        if (size.isValid() && qint64(size.width()) * qint64(size.height()) * 4 > kAllocationLimitBytes) {
            result.status = LoadedPhoto::Status::tooLarge;
            return result;
        }
    }
    const std::optional<QByteArray> jpeg = jpegForUpload(encoded, kUploadDimension);
    if (!jpeg) {
        result.status = LoadedPhoto::Status::unreadable;
        return result;
    }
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
        result.status =
            QFileInfo(path).isFile() ? LoadedPhoto::Status::unreadable : LoadedPhoto::Status::notRegularFile;
        return result;
    }
    QFile file;
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        result.status = LoadedPhoto::Status::unreadable;
        return result;
    }
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        result.status = LoadedPhoto::Status::notRegularFile;
        return result;
    }
    if (info.st_size > kMaxPhotoFileBytes) {
        result.status = LoadedPhoto::Status::tooLarge;
        return result;
    }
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
    case LoadedPhoto::Status::ok:
    case LoadedPhoto::Status::unreadable:
        break;
    }
    return {};
}

} // namespace brisvel::ui
