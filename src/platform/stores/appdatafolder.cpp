#include "platform/stores/appdatafolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace brisvel::platform {

bool setModeBits(const QString& path, QFile::Permissions mode) {
    // The "User" flags only mirror the owner's for the current user; they are not mode bits.
    constexpr auto modeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                              QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                              QFile::ExeOther;
    if ((QFile::permissions(path) & modeBits) == mode) {
        return true;
    }
    return QFile::setPermissions(path, mode);
}

bool ensurePrivateFolder(const QString& path) {
    if (path.isEmpty()) {
        return false;
    }
    if (!QFileInfo(path).isDir() && !QDir().mkpath(path)) {
        return false;
    }
    return setModeBits(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString appDataFolder() {
    QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (ensurePrivateFolder(data)) {
        return data;
    }
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && (QFileInfo(documents).isDir() || QDir().mkpath(documents))) {
        return documents;
    }
    return {};
}

} // namespace brisvel::platform
