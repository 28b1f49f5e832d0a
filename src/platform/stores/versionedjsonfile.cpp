/*
 * Reads versioned JSON state files and protects unreadable ones from being overwritten. Reading
 * sorts a file into missing, read or unreadable, and the parsing step can also be used alone on
 * bytes. For an unreadable file, the guard remembers that a copy is due and refuses writes until
 * the copy exists or the file has gone.
 */
#include "platform/stores/versionedjsonfile.h"

#include "platform/stores/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <cmath>

namespace brisvel::platform {

namespace {
// Why the text is not JSON, in the log's language (Qt's own texts follow the locale, or are English).
QString jsonProblem(const QJsonParseError& error) {
    QString what;
    switch (error.error) {
    case QJsonParseError::UnterminatedObject:
    case QJsonParseError::UnterminatedArray:
    case QJsonParseError::UnterminatedString:
        what = QStringLiteral("el texto se corta antes de terminar");
        break;
    case QJsonParseError::IllegalValue:
    case QJsonParseError::IllegalNumber:
    case QJsonParseError::IllegalEscapeSequence:
    case QJsonParseError::IllegalUTF8String:
        what = QStringLiteral("un valor no es válido");
        break;
    case QJsonParseError::GarbageAtEnd:
        what = QStringLiteral("sobra texto tras el final");
        break;
    case QJsonParseError::DeepNesting:
        what = QStringLiteral("hay demasiados niveles anidados");
        break;
    case QJsonParseError::DocumentTooLarge:
        what = QStringLiteral("el documento es demasiado grande");
        break;
    default:
        what = QStringLiteral("no es JSON válido");
        break;
    }
    return QStringLiteral("%1 (posición %2)").arg(what).arg(error.offset);
}
} // namespace

VersionedJsonFile VersionedJsonFile::read(const QString& path, int version) {
    VersionedJsonFile result;
    QFile file(path);
    // An empty path counts as a missing file, which is the status a new result starts with.
    if (path.isEmpty() || !file.exists()) {
        return result;
    }
    // Set before opening, so a file that exists but cannot be opened is not mistaken for a missing
    // one.
    result.status = Status::unreadable;
    if (!file.open(QIODevice::ReadOnly)) {
        result.problem = file.errorString();
        return result;
    }
    return parse(file.readAll(), version);
}

VersionedJsonFile VersionedJsonFile::parse(const QByteArray& bytes, int version) {
    VersionedJsonFile result;
    result.status = Status::unreadable;
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        result.problem = jsonProblem(parseError);
        return result;
    }
    const QJsonValue stored = document.object().value(QStringLiteral("version"));
    // A document that is an array gives an empty object above, so its version is undefined and
    // fails here too. With version 2 expected, the number 2 passes, while the text "2" and the
    // number 2.5 do not.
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
    const QDir folder = QFileInfo(path).dir();
    // Starts as a failure so that the loop is entered. Each try overwrites it, so the caller gets
    // the reason of the last one.
    Result<void> copied = Failure{QStringLiteral("no quedó ningún nombre libre para la copia")};
    for (int attempt = 0; attempt < kSetAsideAttempts && !copied; ++attempt) {
        const QString suffix = attempt == 0 ? QString() : QStringLiteral("-%1").arg(attempt);
        // With stem "alarms" and stamp 1700000000, the second try is
        // "alarms.corrupt-1700000000-1.json". AtomicFile::copy refuses an existing name, so
        // earlier copies survive. Any failure, not just a taken name, moves on to the next try.
        copied = AtomicFile::copy(
            path, folder.filePath(QStringLiteral("%1.corrupt-%2%3.json").arg(stem).arg(stamp).arg(suffix)));
    }
    return copied;
}

Result<void> SetAsideGuard::setAside(core::Date now) {
    // Raised before the copy is tried, so a failed copy leaves later writes blocked.
    m_waiting = true;
    return allowsWrite(now);
}

Result<void> SetAsideGuard::allowsWrite(core::Date now) {
    if (!m_waiting) {
        return Result<void>::success();
    }
    const Result<void> copied = VersionedJsonFile::setAside(m_path, m_stem, now);
    // If the file has disappeared there is nothing left to preserve, so the failed copy no longer
    // matters.
    if (copied || !QFileInfo::exists(m_path)) {
        m_waiting = false;
        return Result<void>::success();
    }
    // m_waiting stays true on this path, so the next call tries the copy again.
    return Failure{
        QStringLiteral("%1: no se pudo apartar el archivo ilegible, así que se conserva tal cual (%2)")
            .arg(m_path, copied.error().description)};
}

} // namespace brisvel::platform
