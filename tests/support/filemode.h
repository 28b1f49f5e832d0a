#pragma once

#include <QFile>
#include <QString>
#include <sys/stat.h>

namespace brisvel::testing {

// The permission bits of a file (0600, 0700...), or -1 when it does not exist.
inline int fileMode(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return -1;
    }
    return static_cast<int>(info.st_mode & 07777);
}

} // namespace brisvel::testing
