#include "platform/stores/versionedjsonfile.h"

#include "platform/stores/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <cmath>

namespace brisvel::platform {

VersionedJsonFile VersionedJsonFile::read(const QString& path, int version) {
    VersionedJsonFile result;
    QFile file(path);
    if (path.isEmpty() || !file.exists()) {
        return result;
    }
    result.status = Status::unreadable;
    if (!file.open(QIODevice::ReadOnly)) {
        result.problem = file.errorString();
        return result;
    }
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        result.problem = parseError.errorString();
        return result;
    }
    const QJsonValue stored = document.object().value(QStringLiteral("version"));
    if (!document.isObject() || !stored.isDouble() || stored.toDouble() != version) {
        result.problem = QStringLiteral("formato desconocido");
        return result;
    }
    result.status = Status::read;
    result.root = document.object();
    return result;
}

Result<void> VersionedJsonFile::setAside(const QString& path, const QString& stem, core::Date now) {
    const auto stamp = static_cast<long long>(std::floor(now.unixSeconds()));
    const QString backup =
        QFileInfo(path).dir().filePath(QStringLiteral("%1.corrupt-%2.json").arg(stem).arg(stamp));
    return AtomicFile::copy(path, backup);
}

} // namespace brisvel::platform
