#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class QFile;

namespace brisvel::platform {

// What tells one version of a file from another without reading it: the file's device and inode (a
// file replaced by a rename is another inode), its size and its modification time in nanoseconds.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;

    // The stamp of the file at `path` now; none when it cannot be read (missing, no permission).
    static std::optional<FileStamp> of(const QString& path);
    // The stamp of the file `openFile` has open, whatever its path names now (a file put in its place
    // by a rename leaves it unchanged); none when it is not open.
    static std::optional<FileStamp> of(const QFile& openFile);

    bool operator==(const FileStamp&) const = default;
};

} // namespace brisvel::platform
