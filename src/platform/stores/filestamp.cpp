/*
 * Builds a file's identity from its metadata, either by path or through an open descriptor. Both
 * lookups share one conversion, so their stamps can be compared with each other, and both give no
 * stamp when the system call fails.
 */
#include "platform/stores/filestamp.h"

#include <QFile>
#include <sys/stat.h>

namespace brisvel::platform {

namespace {

FileStamp stampOf(const struct stat& status) {
    FileStamp stamp;
    stamp.device = static_cast<std::uint64_t>(status.st_dev);
    stamp.inode = static_cast<std::uint64_t>(status.st_ino);
    stamp.size = static_cast<std::int64_t>(status.st_size);
    // Widened to 64 bits before multiplying: 2 s and 5 ns give 2,000,000,005.
    stamp.modifiedNanoseconds = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 +
                                static_cast<std::int64_t>(status.st_mtim.tv_nsec);
    return stamp;
}

} // namespace

std::optional<FileStamp> FileStamp::of(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        return std::nullopt;
    }
    return stampOf(status);
}

std::optional<FileStamp> FileStamp::of(const QFile& openFile) {
    struct stat status {};
    // The handle is -1 for a file that is not open.
    const int descriptor = openFile.handle();
    if (descriptor < 0 || ::fstat(descriptor, &status) != 0) {
        return std::nullopt;
    }
    return stampOf(status);
}

} // namespace brisvel::platform
