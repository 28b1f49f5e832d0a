/*
 * Keeps short-lived audio clips in a folder closed to other users. `prepare` has to run before the
 * first clip is made, because it deletes whatever matches the clip name pattern, a clip in use
 * included.
 */
#include "platform/assistant/dictationclipfolder.h"

#include <QDir>
#include <QFile>
#include <QUuid>

namespace brisvel::platform {

bool DictationClipFolder::prepare(const QString& path) {
    QDir dir(path);
    if (!dir.exists() && !QDir().mkpath(path)) {
        return false;
    }
    // Set on every call, so a folder that already existed with wider permissions is narrowed too.
    if (!QFile::setPermissions(path,
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        return false;
    }
    const QStringList stale =
        dir.entryList({QString::fromLatin1(kPrefix) + QLatin1Char('*') + QString::fromLatin1(kSuffix)},
                      QDir::Files | QDir::Hidden | QDir::System);
    // A clip that cannot be deleted does not make the folder unusable: the result is ignored.
    for (const QString& name : stale) {
        QFile::remove(dir.filePath(name));
    }
    return true;
}

QString DictationClipFolder::newClipPath(const QString& folder) {
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return QDir(folder).filePath(QString::fromLatin1(kPrefix) + uuid + QString::fromLatin1(kSuffix));
}

bool DictationClipFolder::createPrivateFile(const QString& path) {
    QFile file(path);
    // `NewOnly` makes an existing file an error instead of emptying it, and passing the
    // permissions here means they apply from the file's creation.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        return false;
    }
    file.close();
    return true;
}

} // namespace brisvel::platform
