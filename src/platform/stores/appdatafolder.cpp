/*
 * Prepares folders that only their owner can use. ensurePrivateFolder() is strict and fails when
 * the mode cannot be set, whereas openDataFolder() tolerates that and fails only if the folder is
 * unusable, with a text for the user.
 */
#include "platform/stores/appdatafolder.h"

#include "platform/foundation/logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace brisvel::platform {

namespace {

constexpr auto kPrivateFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

} // namespace

bool setModeBits(const QString& path, QFile::Permissions mode) {
    // The "User" flags only mirror the owner's for the current user; they are not mode bits.
    constexpr auto modeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                              QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                              QFile::ExeOther;
    // Skips the change when the bits already match, so a path with the right mode succeeds even
    // where changing it is not permitted.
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
    return setModeBits(path, kPrivateFolder);
}

DataFolder openDataFolder(const QString& path, Logger& logger) {
    if (path.isEmpty()) {
        return {{}, QStringLiteral("No se encontró la carpeta de datos de la app.")};
    }
    const QFileInfo info(path);
    // Tested apart from creation so that a file in the folder's place gets its own message.
    if (info.exists() && !info.isDir()) {
        return {
            {},
            QStringLiteral("No se puede usar «%1» para los datos de la app: no es una carpeta.").arg(path)};
    }
    if (!info.exists() && !QDir().mkpath(path)) {
        return {{}, QStringLiteral("No se pudo crear la carpeta de datos «%1».").arg(path)};
    }
    const QByteArray native = QFile::encodeName(path);
    struct stat status {};
    // The mask includes the special bits, so 02700 is reset just like 0755. If stat itself fails,
    // nothing is changed and the access check below decides.
    if (::stat(native.constData(), &status) == 0 && (status.st_mode & 07777) != 0700 &&
        ::chmod(native.constData(), 0700) != 0) {
        // Saved first, because later calls may overwrite errno.
        const int error = errno;
        logger.error(
            u"No se pudo restringir la carpeta de datos a su dueño; se usa tal como está: %{public}s",
            {QString::fromLocal8Bit(std::strerror(error))});
    }
    // Listing needs read, creating files needs write and entering needs execute permission.
    if (::access(native.constData(), R_OK | W_OK | X_OK) != 0) {
        return {{}, QStringLiteral("No se puede escribir en la carpeta de datos «%1».").arg(path)};
    }
    return {path, {}};
}

DataFolder appDataFolder(Logger& logger) {
    // When the system gives no location the path is empty, which openDataFolder() reports as an
    // error.
    return openDataFolder(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), logger);
}

} // namespace brisvel::platform
