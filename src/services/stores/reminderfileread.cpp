#include "services/stores/reminderfileread.h"

#include "core/models/reminderarray.h"

#include <QFile>
#include <string_view>

namespace brisvel::services {

ReminderFileRead ReminderFileRead::read(const QString& path, core::Date decodingTime) {
    ReminderFileRead read;
    read.path = path;
    QFile file(path);
    if (!file.exists()) {
        return read;
    }
    read.outcome = Outcome::failed;
    if (!file.open(QIODevice::ReadOnly)) {
        read.failure = file.errorString();
        return read;
    }
    // The stamp of the very file opened, taken before its bytes are read: a path stamped apart from the
    // opening could name another file by then (renamed in place and back), whose reading would pass for
    // current.
    read.stamp = platform::FileStamp::of(file);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        read.failure = file.errorString();
        return read;
    }
    auto decoded = core::decodeReminderArray(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), decodingTime);
    if (!decoded.succeeded()) {
        read.failure = QString::fromStdString(decoded.firstErrorDescription());
        return read;
    }
    read.outcome = Outcome::decoded;
    read.reminders = std::move(decoded.reminders);
    return read;
}

bool ReminderFileRead::decodedAndCurrent(const QString& filePath) const {
    return outcome == Outcome::decoded && path == filePath && stamp.has_value() &&
           platform::FileStamp::of(filePath) == stamp;
}

} // namespace brisvel::services
