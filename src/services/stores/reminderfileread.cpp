#include "services/stores/reminderfileread.h"

#include "core/models/plainreminderarray.h"
#include "core/models/reminderarray.h"

#include <QFile>
#include <QThread>
#include <algorithm>
#include <clocale>
#include <iterator>
#include <locale.h>
#include <string_view>
#include <system_error>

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

// A large file is decoded in this many runs of its elements at most, each on a thread of its own.
constexpr std::size_t kMaxDecodingThreads = 4;
// Smaller files are decoded on the calling thread alone: starting threads would cost more than it saves.
constexpr std::size_t kMinBytesForThreads = std::size_t{256} * 1024;

// The reminders of a plainly valid file in its form, decoded in runs on several threads (most of the time
// of the first start of a heavy user goes to the memory the reminders take, and each thread takes its
// own); absent when the text is small, not in that form, or any run does not decode, for the caller to
// read it the usual way.
std::optional<std::vector<core::Reminder>> decodeOnThreads(std::string_view text, core::Date decodingTime) {
    const std::size_t threads = std::min<std::size_t>(
        kMaxDecodingThreads, static_cast<std::size_t>(std::max(QThread::idealThreadCount(), 1)));
    if (text.size() < kMinBytesForThreads || threads < 2) {
        return std::nullopt;
    }
    const std::vector<std::string_view> runs = core::cutReminderArray(text, threads);
    if (runs.size() < 2) {
        return std::nullopt;
    }
    std::vector<std::future<std::optional<std::vector<core::Reminder>>>> others;
    others.reserve(runs.size() - 1);
    try {
        for (std::size_t i = 1; i < runs.size(); ++i) {
            others.push_back(std::async(std::launch::async, [run = runs[i], decodingTime] {
                const ThreadCLocale cLocale;
                return core::decodePlainReminderElements(run, decodingTime);
            }));
        }
    } catch (const std::system_error&) {
        return std::nullopt; // no thread to be had: the threads started end with `others`
    }
    std::vector<std::optional<std::vector<core::Reminder>>> decoded;
    decoded.reserve(runs.size());
    decoded.push_back(core::decodePlainReminderElements(runs.front(), decodingTime));
    for (auto& other : others) {
        decoded.push_back(other.get()); // every thread ends before this returns
    }
    std::size_t count = 0;
    for (const auto& run : decoded) {
        if (!run) {
            return std::nullopt;
        }
        count += run->size();
    }
    std::vector<core::Reminder> reminders = std::move(*decoded.front());
    reminders.reserve(count);
    for (std::size_t i = 1; i < decoded.size(); ++i) {
        std::move(decoded[i]->begin(), decoded[i]->end(), std::back_inserter(reminders));
    }
    return reminders;
}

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
    if (auto reminders = decodeOnThreads(text, decodingTime)) {
        read.outcome = Outcome::decoded;
        read.reminders = std::move(*reminders);
        return read;
    }
    auto decoded = core::decodeReminderArray(text, decodingTime);
    if (!decoded.succeeded()) {
        read.failure = QString::fromStdString(decoded.firstErrorDescription());
        return read;
    }
    read.outcome = Outcome::decoded;
    read.reminders = std::move(decoded.reminders);
    return read;
}

std::future<ReminderFileRead> ReminderFileRead::readAhead(const QString& path, const core::Clock& clock) {
    const core::Date started = clock.now();
    // Qt takes the first thread that makes an object of its own (the reading's QFile) for the process's
    // main thread. Were that the reading thread, the application object made meanwhile here would be
    // outside Qt's main thread, and its application-wide event filters would see none of this thread's
    // events. This thread becomes Qt's before the reading starts.
    QThread::currentThread();
    return std::async(std::launch::async, [path, started] { return read(path, started); });
}

bool ReminderFileRead::decodedAndCurrent(const QString& filePath) const {
    return outcome == Outcome::decoded && path == filePath && stamp.has_value() &&
           platform::FileStamp::of(filePath) == stamp;
}

} // namespace brisvel::services
