#include "platform/stores/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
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

int AtomicFile::removeStaleTemporaries(const QString& folder, const QStringList& fileNames) {
    constexpr qsizetype kSuffixLength = 7; // "." and the six characters of the temporary name
    int removed = 0;
    const QDir directory(folder);
    for (const QString& fileName : fileNames) {
        const QStringList candidates = directory.entryList({fileName + QStringLiteral(".??????")},
                                                           QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& candidate : candidates) {
            if (candidate.size() != fileName.size() + kSuffixLength) {
                continue;
            }
            const QStringView suffix = QStringView(candidate).mid(fileName.size() + 1);
            const bool temporaryName = std::all_of(suffix.begin(), suffix.end(), [](QChar c) {
                return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                       (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                       (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
            });
            const QFileInfo info(directory.filePath(candidate));
            if (temporaryName && info.isFile() && !info.isSymLink() && QFile::remove(info.filePath())) {
                ++removed;
            }
        }
    }
    return removed;
}

} // namespace brisvel::platform
