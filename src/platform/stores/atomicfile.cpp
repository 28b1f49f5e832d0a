#include "platform/stores/atomicfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace brisvel::platform {

namespace {
constexpr auto kOwnerReadWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

Failure failure(const QString& path, const QString& reason) {
    return Failure{QStringLiteral("%1: %2").arg(path, reason)};
}

// Makes a rename inside the folder durable. A folder that cannot be synced is not an error: the
// file itself is complete either way.
void syncFolder(const QString& folder) {
    const QByteArray native = QFile::encodeName(folder);
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
} // namespace

Result<void> AtomicFile::write(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return failure(path, file.errorString());
    }
    // Applies to the temporary file, so the new content is never readable by others.
    file.setPermissions(kOwnerReadWrite);
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return failure(path, reason);
    }
    if (!file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return failure(path, reason);
    }
    if (::fsync(file.handle()) != 0) {
        const int code = errno;
        file.cancelWriting();
        return failure(path, QString::fromLocal8Bit(std::strerror(code)));
    }
    // Renames the temporary file over the old one.
    if (!file.commit()) {
        return failure(path, file.errorString());
    }
    syncFolder(QFileInfo(path).absolutePath());
    return Result<void>::success();
}

Result<void> AtomicFile::copy(const QString& from, const QString& to) {
    if (QFileInfo::exists(to)) {
        return failure(to, QStringLiteral("the file exists"));
    }
    QFile source(from);
    if (!source.copy(to)) {
        return failure(to, source.errorString());
    }
    QFile::setPermissions(to, kOwnerReadWrite);
    return Result<void>::success();
}

} // namespace brisvel::platform
