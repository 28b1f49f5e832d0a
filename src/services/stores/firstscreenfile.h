#pragma once

#include "core/foundation/date.h"
#include "core/models/reminder.h"
#include "platform/foundation/result.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

namespace brisvel::services {

// A small file beside the reminders file with the reminders at the top of the list
// (core::firstScreenIndices), so that a window can show its first rows before the whole reminders file
// is decoded. It names the version of the reminders file it was made from (size, modification time and
// a fingerprint of its first and last bytes) and is trusted only while that file is still exactly the
// one on disk. Where the file lives is not part of it, so a data folder copied whole (a backup put back,
// a new machine) keeps its first screen. It is for showing only: nothing is ever read back into the
// store.
//
// The text is one header line, "brisvel-first-screen <version> <size> <mtime ns> <fingerprint hex>",
// then a JSON array of reminder records as in the reminders file.
class FirstScreenFile {
public:
    static constexpr const char* kFileName = "reminders-first-screen";
    static constexpr int kVersion = 1;
    // Enough rows for the tallest screen.
    static constexpr std::size_t kReminders = 300;

    // The file beside the reminders file at `remindersPath`.
    static QString pathFor(const QString& remindersPath);

    // Writes (atomically) the file for the reminders file just written at `remindersPath` with
    // `remindersBytes`; `records` is the JSON array of the first-screen reminders. Removes the file
    // when the reminders file cannot be stamped, so that no stale one is left to match by chance.
    static platform::Result<void> write(const QString& remindersPath, const QByteArray& remindersBytes,
                                        const QByteArray& records);

    // The reminders of the file beside `remindersPath`, when it is of this version, decodes whole and
    // matches the reminders file on disk now; nothing otherwise (missing, corrupt, stale, other version).
    // `decodingTime` is the createdAt of records without one.
    static std::optional<std::vector<core::Reminder>> readIfCurrent(const QString& remindersPath,
                                                                    core::Date decodingTime);

    // The fingerprint of a reminders file's bytes: a hash of its size and of its first and last 64 KiB.
    static quint64 fingerprint(QByteArrayView head, QByteArrayView tail, qint64 size);
};

} // namespace brisvel::services
