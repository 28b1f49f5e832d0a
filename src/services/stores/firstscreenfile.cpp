/*
 * Ties a small file of top reminders to one exact state of the reminders file by a header line
 * made from its stamp and a fingerprint. Writing builds that line from the bytes in memory;
 * reading builds it again from the disk and decodes the records only when both lines are
 * identical. Both sides must therefore cut the head and tail the same way, or no file would ever
 * match.
 */
#include "services/stores/firstscreenfile.h"

#include "core/models/reminderarray.h"
#include "platform/stores/atomicfile.h"
#include "platform/stores/filestamp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <algorithm>
#include <string_view>

namespace brisvel::services {

namespace {

constexpr qint64 kEdge = qint64{64} * 1024;
constexpr std::string_view kMagic = "brisvel-first-screen";
// A first-screen file is small; anything much larger is not one.
constexpr qint64 kMaxFileSize = qint64{16} * 1024 * 1024;

// Takes the running hash, so successive calls hash several pieces as if they were joined.
quint64 fnv1a(quint64 hash, QByteArrayView bytes) {
    for (const char byte : bytes) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ULL;
    }
    return hash;
}

// The last bytes fingerprinted: up to 64 KiB after the first 64 KiB.
qint64 tailLength(qint64 size) {
    // Head and tail never overlap: 40 KiB gives a tail of 0, 100 KiB gives 36 KiB and 1 MiB gives
    // the full 64 KiB.
    return std::clamp<qint64>(size - kEdge, 0, kEdge);
}

// Compared byte for byte and never parsed, so a change to the format or to kVersion makes existing
// files stale.
QByteArray header(const platform::FileStamp& stamp, quint64 fingerprint) {
    return QByteArray(kMagic.data(), static_cast<qsizetype>(kMagic.size())) + ' ' +
           QByteArray::number(FirstScreenFile::kVersion) + ' ' +
           QByteArray::number(static_cast<qint64>(stamp.size)) + ' ' +
           QByteArray::number(static_cast<qint64>(stamp.modifiedNanoseconds)) + ' ' +
           QByteArray::number(fingerprint, 16) + '\n';
}

// The header the reminders file at `path` has now; nothing when it cannot be read.
std::optional<QByteArray> currentHeader(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    // Stamped through the open file, so the stamp and the bytes read below belong to the same file
    // even if the path is replaced meanwhile.
    const std::optional<platform::FileStamp> stamp = platform::FileStamp::of(file);
    if (!stamp) {
        return std::nullopt;
    }
    const qint64 size = stamp->size;
    const qint64 tailSize = tailLength(size);
    const QByteArray head = file.read(std::min(size, kEdge));
    QByteArray tail;
    if (tailSize > 0 && file.seek(size - tailSize)) {
        tail = file.read(tailSize);
    }
    // A failed seek or a short read shows up as a wrong length, and no header is made from partial
    // bytes.
    if (head.size() != std::min(size, kEdge) || tail.size() != tailSize) {
        return std::nullopt;
    }
    return header(*stamp, FirstScreenFile::fingerprint(head, tail, size));
}

} // namespace

QString FirstScreenFile::pathFor(const QString& remindersPath) {
    return QFileInfo(remindersPath).dir().filePath(QString::fromLatin1(kFileName));
}

quint64 FirstScreenFile::fingerprint(QByteArrayView head, QByteArrayView tail, qint64 size) {
    const QByteArray sizeText = QByteArray::number(size);
    quint64 hash = fnv1a(14695981039346656037ULL, sizeText);
    hash = fnv1a(hash, head);
    return fnv1a(hash, tail);
}

platform::Result<void> FirstScreenFile::write(const QString& remindersPath, const QByteArray& remindersBytes,
                                              const QByteArray& records) {
    const QString path = pathFor(remindersPath);
    const std::optional<platform::FileStamp> stamp = platform::FileStamp::of(remindersPath);
    // A different size means the file on disk is no longer the one these bytes describe, so a
    // header made from both would be false.
    if (!stamp || stamp->size != remindersBytes.size()) {
        QFile::remove(path);
        return platform::Failure{QStringLiteral("el archivo de recordatorios no coincide con lo escrito")};
    }
    const qint64 size = remindersBytes.size();
    const QByteArrayView bytes(remindersBytes);
    const QByteArrayView head = bytes.first(std::min(size, kEdge));
    const QByteArrayView tail = bytes.last(tailLength(size));
    return platform::AtomicFile::write(path, header(*stamp, fingerprint(head, tail, size)) + records);
}

std::optional<std::vector<core::Reminder>> FirstScreenFile::readIfCurrent(const QString& remindersPath,
                                                                          core::Date decodingTime) {
    QFile file(pathFor(remindersPath));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileSize) {
        return std::nullopt;
    }
    const QByteArray text = file.readAll();
    // The newline ends the header and is part of the comparison below.
    const qsizetype end = text.indexOf('\n');
    if (end < 0) {
        return std::nullopt;
    }
    const std::optional<QByteArray> expected = currentHeader(remindersPath);
    // Checked before decoding, so a stale file costs at most 128 KiB of reading from the reminders
    // file.
    if (!expected || text.first(end + 1) != *expected) {
        return std::nullopt;
    }
    const QByteArrayView records = QByteArrayView(text).sliced(end + 1);
    core::ReminderArrayDecoding decoding = core::decodeReminderArray(
        std::string_view(records.data(), static_cast<std::size_t>(records.size())), decodingTime);
    if (!decoding.succeeded() || decoding.reminders.size() > kReminders) {
        return std::nullopt;
    }
    // A member of a local is not moved implicitly; without the move the whole list would be
    // copied.
    return std::move(decoding.reminders);
}

} // namespace brisvel::services
