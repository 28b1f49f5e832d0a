#include "services/stores/reminderfileread.h"

#include "core/foundation/clock.h"
#include "core/models/reminderarray.h"

#include <QFile>
#include <QThread>
#include <clocale>
#include <locale.h>
#include <string_view>

namespace brisvel::services {

namespace {

// The "C" locale for the calling thread while it lives. The read may run beside QApplication's
// construction, which sets the process's locale from the environment; the JSON reader's number parsing
// reads the locale, and glibc does not make that safe while another thread changes it. A locale of the
// thread's own is never changed under it.
class ThreadCLocale {
public:
    ThreadCLocale() : m_locale(newlocale(LC_ALL_MASK, "C", nullptr)) {
        if (m_locale != nullptr) {
            m_previous = uselocale(m_locale);
        }
    }
    ~ThreadCLocale() {
        if (m_locale != nullptr) {
            uselocale(m_previous);
            freelocale(m_locale);
        }
    }
    ThreadCLocale(const ThreadCLocale&) = delete;
    ThreadCLocale& operator=(const ThreadCLocale&) = delete;

private:
    locale_t m_locale;
    locale_t m_previous = nullptr;
};

} // namespace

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
    // The file's pages are mapped rather than copied: a copy needs as much fresh memory again, which in a
    // new process costs about ten times the mapping (12-20 ms against 1.5 ms for a heavy user's 4 MB
    // here). The store replaces the file by renaming a new one over it and never shortens it in place, so
    // the mapped pages stay the file's while they are read. A file that cannot be mapped (an empty one, a
    // file system without mappings) is read.
    QByteArray bytes;
    std::string_view text;
    const qint64 size = file.size();
    if (const uchar* mapped = size > 0 ? file.map(0, size) : nullptr) {
        text = std::string_view(reinterpret_cast<const char*>(mapped), static_cast<std::size_t>(size));
    } else {
        file.unsetError(); // a mapping refused is no reading error
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            read.failure = file.errorString();
            return read;
        }
        text = std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    const ThreadCLocale cLocale;
    auto decoded = core::decodeReminderArray(text, decodingTime);
    if (!decoded.succeeded()) {
        read.failure = QString::fromStdString(decoded.firstErrorDescription());
        return read;
    }
    read.outcome = Outcome::decoded;
    read.reminders = std::move(decoded.reminders);
    return read;
}

std::future<ReminderFileRead> ReminderFileRead::readAhead(const QString& path) {
    // Qt takes the first thread that makes an object of its own (the reading's QFile) for the process's
    // main thread. Were that the reading thread, the application object made meanwhile here would be
    // outside Qt's main thread, and its application-wide event filters would see none of this thread's
    // events. This thread becomes Qt's before the reading starts.
    QThread::currentThread();
    return std::async(std::launch::async, [path] { return read(path, core::SystemClock().now()); });
}

bool ReminderFileRead::decodedAndCurrent(const QString& filePath) const {
    return outcome == Outcome::decoded && path == filePath && stamp.has_value() &&
           platform::FileStamp::of(filePath) == stamp;
}

} // namespace brisvel::services
