#include "services/stores/reminderfileread.h"

#include "core/models/plainreminderarray.h"
#include "core/models/reminderarray.h"
#include "services/stores/firstscreenfile.h"

#include <QFile>
#include <QThread>
#include <algorithm>
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <locale.h>
#include <memory>
#include <span>
#include <string_view>
#include <sys/mman.h>
#include <system_error>
#include <unistd.h>
#include <utility>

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
constexpr std::size_t kMaxDecodingThreads = 6;
// Smaller files are decoded on the calling thread alone: starting threads would cost more than it saves.
constexpr std::size_t kMinBytesForThreads = std::size_t{256} * 1024;

// Calls `job(i)` for every i below `count`, the first on the calling thread and each other on a thread of
// its own, and returns once every call has returned. When no thread is to be had the calls left run on
// the calling thread. An exception thrown by a call is thrown here, after every thread has ended.
template <class Job> void runOnThreads(std::size_t count, const Job& job) {
    if (count == 0) {
        return;
    }
    std::vector<std::future<void>> others;
    others.reserve(count);
    std::size_t started = 1;
    try {
        for (; started < count; ++started) {
            others.push_back(std::async(std::launch::async, [&job, started] { job(started); }));
        }
    } catch (const std::system_error&) {
        // no more threads: the calling thread does the rest below
    }
    job(0);
    for (std::size_t i = started; i < count; ++i) {
        job(i);
    }
    for (auto& other : others) {
        other.get(); // every thread ends before this returns
    }
}

// Hints for fresh anonymous memory of `size` bytes from `begin` (only its whole pages are concerned):
// that it be backed by large pages where the system allows, and that the part given be backed now. Both
// are hints only: memory they could not help is backed at first touch as usual.
std::pair<std::byte*, std::byte*> wholePages(std::byte* begin, std::size_t size) {
    static const auto page = static_cast<std::size_t>(std::max(sysconf(_SC_PAGESIZE), 1L));
    const std::size_t intoFirst = reinterpret_cast<std::uintptr_t>(begin) % page;
    const std::size_t skipped = intoFirst == 0 ? 0 : page - intoFirst;
    if (skipped >= size) {
        return {begin, begin};
    }
    std::byte* const from = begin + skipped;
    const std::size_t whole = (size - skipped) / page * page;
    return {from, from + whole};
}
void adviseLargePages(std::byte* begin, std::size_t size) {
    const auto [from, to] = wholePages(begin, size);
    if (to > from) {
        madvise(from, static_cast<std::size_t>(to - from), MADV_HUGEPAGE);
    }
}
void prepareMemory(std::byte* begin, std::size_t size) {
    const auto [from, to] = wholePages(begin, size);
    if (to > from) {
        madvise(from, static_cast<std::size_t>(to - from), MADV_POPULATE_WRITE);
    }
}

// A fresh list of `count` reminders, as new, whose memory is asked for in large pages and made ready on
// threads, one for each part of the list (the parts start at `offsets`, in order): fresh memory costs
// most at its first touch, a fault for each page, and a list of 100,000 reminders takes 35 MB.
std::vector<core::Reminder> freshList(std::size_t count, const std::vector<std::size_t>& offsets) {
    std::vector<core::Reminder> reminders;
    reminders.reserve(count);
    auto* const memory = reinterpret_cast<std::byte*>(reminders.data());
    adviseLargePages(memory, count * sizeof(core::Reminder));
    runOnThreads(offsets.size(), [&offsets, count, memory](std::size_t i) {
        const std::size_t end = i + 1 < offsets.size() ? offsets[i + 1] : count;
        prepareMemory(memory + offsets[i] * sizeof(core::Reminder),
                      (end - offsets[i]) * sizeof(core::Reminder));
    });
    reminders.resize(count);
    return reminders;
}

// The runs decoded on threads straight into their places in one list, when each holds as many records
// as its look tells (core::countRunRecords), as a run of the file's own form does; absent otherwise.
std::optional<std::vector<core::Reminder>> decodeInPlace(const std::vector<std::string_view>& runs,
                                                         core::Date decodingTime) {
    std::vector<std::size_t> counts(runs.size());
    runOnThreads(runs.size(),
                 [&runs, &counts](std::size_t i) { counts[i] = core::countRunRecords(runs[i]); });
    std::vector<std::size_t> offsets;
    offsets.reserve(runs.size());
    std::size_t count = 0;
    for (const std::size_t runCount : counts) {
        offsets.push_back(count);
        count += runCount;
    }
    std::vector<core::Reminder> reminders = freshList(count, offsets);
    std::vector<unsigned char> decoded(runs.size(), 0); // not vector<bool>: each thread writes its own
    runOnThreads(runs.size(), [&](std::size_t i) {
        const ThreadCLocale cLocale;
        decoded[i] = core::decodePlainReminderElements(
            runs[i], decodingTime, std::span<core::Reminder>(reminders).subspan(offsets[i], counts[i]));
    });
    if (std::find(decoded.begin(), decoded.end(), 0) != decoded.end()) {
        return std::nullopt;
    }
    return reminders;
}

// The runs decoded on threads, each into a list of its own, then put together on the same threads, each
// moving its own into place; absent when a run does not decode.
std::optional<std::vector<core::Reminder>> decodeAndGather(const std::vector<std::string_view>& runs,
                                                           core::Date decodingTime) {
    std::vector<std::optional<std::vector<core::Reminder>>> decoded(runs.size());
    runOnThreads(runs.size(), [&runs, &decoded, decodingTime](std::size_t i) {
        const ThreadCLocale cLocale;
        decoded[i] = core::decodePlainReminderElements(runs[i], decodingTime);
    });
    std::vector<std::size_t> offsets;
    offsets.reserve(decoded.size());
    std::size_t count = 0;
    for (const auto& run : decoded) {
        if (!run) {
            return std::nullopt;
        }
        offsets.push_back(count);
        count += run->size();
    }
    std::vector<core::Reminder> reminders = freshList(count, offsets);
    runOnThreads(runs.size(), [&decoded, &offsets, &reminders](std::size_t i) {
        const auto to = reminders.begin() + static_cast<std::ptrdiff_t>(offsets[i]);
        std::move(decoded[i]->begin(), decoded[i]->end(), to);
        decoded[i].reset(); // its memory is given back on this thread, beside the others
    });
    return reminders;
}

// The reminders of a plainly valid file, decoded in runs on several threads (most of the time of the
// first start of a heavy user goes to the memory the reminders take, and each thread takes its own);
// absent when the text is small, not in that form, or any run does not decode, for the caller to read it
// the usual way. A file of the app's own form is decoded straight into one list; one whose runs hold
// records of another look, into a list for each run first.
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
    if (auto reminders = decodeInPlace(runs, decodingTime)) {
        return reminders;
    }
    return decodeAndGather(runs, decodingTime);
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

ReminderFileRead::FirstScreenFirst ReminderFileRead::readFirstScreenAhead(const QString& path,
                                                                          const core::Clock& clock,
                                                                          qint64 firstScreenFrom) {
    const core::Date started = clock.now();
    // Qt takes the first thread that makes an object of its own (the reading's QFile) for the process's
    // main thread. Were that the reading thread, the application object made meanwhile here would be
    // outside Qt's main thread, and its application-wide event filters would see none of this thread's
    // events. This thread becomes Qt's before the reading starts.
    QThread::currentThread();
    auto firstScreen = std::make_shared<std::promise<std::optional<std::vector<core::Reminder>>>>();
    FirstScreenFirst reads;
    reads.firstScreen = firstScreen->get_future();
    reads.whole = std::async(std::launch::async, [path, started, firstScreen, firstScreenFrom] {
        std::optional<std::vector<core::Reminder>> top;
        try {
            const std::optional<platform::FileStamp> onDisk = platform::FileStamp::of(path);
            if (onDisk && onDisk->size >= firstScreenFrom) {
                const ThreadCLocale cLocale;
                top = FirstScreenFile::readIfCurrent(path, started);
            }
        } catch (const std::exception&) {
            top.reset(); // shown without a first screen
        }
        const bool shown = top && !top->empty();
        firstScreen->set_value(std::move(top));
        return shown ? ReminderFileRead{} : read(path, started);
    });
    return reads;
}

bool ReminderFileRead::decodedAndCurrent(const QString& filePath) const {
    return outcome == Outcome::decoded && path == filePath && stamp.has_value() &&
           platform::FileStamp::of(filePath) == stamp;
}

} // namespace brisvel::services
