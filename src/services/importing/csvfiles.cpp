/*
 * Moves CSV bytes between the disk and the core import and export types, turning file errors into
 * Spanish sentences that name the file. Importing goes through the same checked read, so a refused
 * file never reaches the import flow. Writing works the other way round: it tries first and looks
 * at the folder only after a failure, to choose the sentence.
 */
#include "services/importing/csvfiles.h"

#include "platform/stores/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace brisvel::services {

namespace {

// Only the last part of the path is shown: "/datos/lista.csv" becomes «lista.csv».
QString quotedName(const QString& path) {
    return QStringLiteral("«%1»").arg(QFileInfo(path).fileName());
}

// `reason` must contain %1, which the quoted file name replaces.
platform::Failure readFailure(const QString& path, const QString& reason) {
    return platform::Failure{reason.arg(quotedName(path))};
}

} // namespace

platform::Result<QByteArray> CSVFiles::read(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) {
        return readFailure(path, QStringLiteral("No se pudo abrir el archivo %1 porque no existe."));
    }
    // Tested before the open, because opening a pipe for reading can block until something writes
    // to it.
    if (!info.isFile()) {
        return readFailure(path, QStringLiteral("No se pudo abrir %1 porque no es un archivo."));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return readFailure(
            path, file.error() == QFileDevice::PermissionsError || !info.isReadable()
                      ? QStringLiteral("No se pudo abrir el archivo %1 porque no tienes permiso para verlo.")
                      : QStringLiteral("No se pudo abrir el archivo %1."));
    }
    const auto tooLarge = [&path] {
        return readFailure(path,
                           QStringLiteral("No se pudo abrir el archivo %1 porque es demasiado grande: el "
                                          "máximo es de 64 MB."));
    };
    if (file.size() > kMaxFileBytes) {
        return tooLarge();
    }
    // The file may have grown since its size was read.
    QByteArray bytes = file.read(kMaxFileBytes + 1);
    // A failed read can return an empty or short array, so the error state is what tells it from a
    // file that is empty or short.
    if (file.error() != QFileDevice::NoError) {
        return readFailure(path, QStringLiteral("No se pudo leer el archivo %1."));
    }
    // One byte more than the limit was asked for: a file of exactly 67,108,864 bytes passes, while
    // one that grew past it gives 67,108,865 here and is refused instead of being cut short.
    if (bytes.size() > kMaxFileBytes) {
        return tooLarge();
    }
    return bytes;
}

core::CSVImportFlow::Outcome CSVFiles::importFile(const QString& path, core::Date now,
                                                  const core::Calendar& calendar) {
    const auto bytes = read(path);
    if (!bytes) {
        return bytes.error().description.toStdString();
    }
    // The view borrows the memory of `bytes`, which stays alive until the flow returns.
    return core::CSVImportFlow::run(
        std::string_view(bytes.value().constData(), static_cast<std::size_t>(bytes.value().size())),
        QFileInfo(path).fileName().toStdString(), now, calendar);
}

platform::Result<void> CSVFiles::write(const QString& path, const core::CSVDocument& document) {
    auto written = platform::AtomicFile::write(
        path, QByteArray(document.data.data(), static_cast<qsizetype>(document.data.size())));
    if (written) {
        return written;
    }
    // Why, in the user's words, as far as the folder tells.
    const QFileInfo info(path);
    const QFileInfo folder(info.absolutePath());
    QString reason = QStringLiteral("No se pudo guardar el archivo %1.");
    // The first match wins, so the order matters: a missing folder also counts as not writable and
    // would otherwise be reported as a lack of permission.
    if (!folder.isDir()) {
        reason = QStringLiteral("No se pudo guardar el archivo %1 porque la carpeta no existe.");
    } else if (info.isDir()) {
        reason = QStringLiteral("No se pudo guardar el archivo %1 porque ya hay una carpeta con ese nombre.");
    } else if (!folder.isWritable() || (info.exists() && !info.isWritable())) {
        reason = QStringLiteral(
            "No se pudo guardar el archivo %1 porque no tienes permiso para escribir en esa carpeta.");
    }
    return platform::Failure{reason.arg(quotedName(path))};
}

} // namespace brisvel::services
