#pragma once

#include "core/foundation/clock.h"
#include "core/foundation/date.h"
#include "core/models/reminder.h"
#include "platform/stores/filestamp.h"

#include <QString>
#include <future>
#include <optional>
#include <vector>

namespace brisvel::services {

// The reminders file as one reading found it: missing, unreadable (with the reason, for the log), or
// its reminders when every element decoded. It needs nothing but the file, so it may be made on any
// thread, ahead of the store that uses it (see ReminderStore::Dependencies::readAhead).
struct ReminderFileRead {
    enum class Outcome { missing, failed, decoded };

    QString path;
    Outcome outcome = Outcome::missing;
    // The file read, as it was when opened; a reading is trusted later only while the path still has it.
    std::optional<platform::FileStamp> stamp;
    std::vector<core::Reminder> reminders; // when decoded
    QString failure;                       // when failed: why, without any of the file's values

    // Reads and decodes the file at `path`; `decodingTime` is the createdAt of records without one.
    static ReminderFileRead read(const QString& path, core::Date decodingTime);
    // What main() reads ahead, before it makes the application object: on a thread of its own, the first
    // screen's reminders (FirstScreenFile, nothing when it does not match the file) and then, only when
    // there are none to show, the whole file (`read`; records without a createdAt get the clock's time
    // of this call, read here on the caller's thread). With a first screen, `whole` gives a
    // reading of nothing (not current for any path): the store reads the file once the first frame is
    // out, since decoding a long file on several threads meanwhile slows that frame down. A file smaller
    // than `firstScreenFrom` bytes is read whole at once, without a first screen: it is ready long before
    // the first frame, which then shows the whole list. The futures wait for the thread when destroyed.
    struct FirstScreenFirst;
    static constexpr qint64 kFirstScreenFrom = qint64{1024} * 1024; // about 4,000 reminders
    static FirstScreenFirst readFirstScreenAhead(const QString& path, const core::Clock& clock,
                                                 qint64 firstScreenFrom = kFirstScreenFrom);
    // Whether this reading of `path` decoded and the file has not changed since.
    bool decodedAndCurrent(const QString& path) const;
};

struct ReminderFileRead::FirstScreenFirst {
    std::future<std::optional<std::vector<core::Reminder>>> firstScreen;
    std::future<ReminderFileRead> whole;
};

} // namespace brisvel::services
