/*
 * Replaces whole files by filling a temporary file beside the target and renaming it over, copies
 * a file to a free name, and clears temporaries left by interrupted replacements. The writing and
 * the clean-up share one naming pattern, so a change to either must be made in both. Failures come
 * back as a Result whose text joins the path and the reason.
 */
#include "platform/stores/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace brisvel::platform {

namespace {
constexpr auto kOwnerReadWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

Failure failure(const QString& path, const QString& reason) {
    return Failure{QStringLiteral("%1: %2").arg(path, reason)};
}

QString errnoText(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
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
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QByteArray target = QFile::encodeName(absolute);
    // Six random letters or digits after the name and a dot: the names removeStaleTemporaries knows.
    QByteArray temporary = target + ".XXXXXX";
    // Fills in the X characters in place, so it needs a writable buffer. Being in the target's
    // folder keeps the later rename within one file system.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC); // mode 0600: never readable by others
    if (fd < 0) {
        return failure(path, errnoText(errno));
    }
    // Takes the error code as an argument because close and unlink may overwrite errno before the
    // text is made.
    const auto abandon = [&](int code) {
        ::close(fd);
        ::unlink(temporary.constData());
        return failure(path, errnoText(code));
    };
    const char* data = bytes.constData();
    // One call may accept fewer bytes than asked: if 4 of 10 are taken, the next round offers the
    // remaining 6. Empty input skips the loop and yields an empty file.
    for (qsizetype left = bytes.size(); left > 0;) {
        const ssize_t written = ::write(fd, data, static_cast<std::size_t>(left));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return abandon(errno);
        }
        data += written;
        left -= written;
    }
    // The one sync of the file: its data is on disk before the rename makes it the file.
    if (::fdatasync(fd) != 0) {
        return abandon(errno);
    }
    // A failed close doesn't go through abandon, which would close the descriptor a second time.
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temporary.constData());
        return failure(path, errnoText(code));
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int code = errno;
        ::unlink(temporary.constData());
        return failure(path, errnoText(code));
    }
    syncFolder(QFileInfo(absolute).absolutePath());
    return Result<void>::success();
}

Result<void> AtomicFile::copy(const QString& from, const QString& to) {
    if (QFileInfo::exists(to)) {
        return failure(to, QStringLiteral("el archivo ya existe"));
    }
    QFile source(from);
    if (!source.copy(to)) {
        return failure(to, source.errorString());
    }
    // QFile::copy carries over the source's permissions, so they are set again here.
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
            // The wildcard filter only preselects. For "reminders.json" (14 characters) a
            // candidate must have 14 + 7 = 21.
            if (candidate.size() != fileName.size() + kSuffixLength) {
                continue;
            }
            const QStringView suffix = QStringView(candidate).mid(fileName.size() + 1);
            // Rejects names such as "reminders.json.old-01", which fit the length but hold a
            // hyphen.
            const bool temporaryName = std::all_of(suffix.begin(), suffix.end(), [](QChar c) {
                return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                       (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                       (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
            });
            const QFileInfo info(directory.filePath(candidate));
            // isFile follows symbolic links, hence the separate link test. Only successful
            // removals are counted.
            if (temporaryName && info.isFile() && !info.isSymLink() && QFile::remove(info.filePath())) {
                ++removed;
            }
        }
    }
    return removed;
}

} // namespace brisvel::platform
