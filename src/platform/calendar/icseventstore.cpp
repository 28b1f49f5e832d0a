#include "platform/calendar/icseventstore.h"

#include "platform/foundation/logger.h"
#include "platform/ical/icsbuiltinzones.h"
#include "platform/ical/icsdocument.h"
#include "platform/ical/icsfilereading.h"
#include "platform/stores/userdefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace brisvel::platform {

const QString IcsEventStore::accessKey = QStringLiteral("calendarAccess.v1");
const QString IcsEventStore::vdirPrefix = QStringLiteral("vdir:");
const QString IcsEventStore::evolutionPrefix = QStringLiteral("evolution:");

namespace {

const QByteArray kFullAccess = QByteArrayLiteral("fullAccess");
const QByteArray kDenied = QByteArrayLiteral("denied");
const QString kIcsPattern = QStringLiteral("*.ics");
const QString kEvolutionFile = QStringLiteral("calendar.ics");
const QString kEvolutionTitle = QStringLiteral("Evolution");
// The group of the calendars right in the vdir root: the folder's own name ("calendars") means nothing
// to the user.
const QString kLocalCalendarsTitle = QStringLiteral("Calendarios de este equipo");
// Larger files are not read: no calendar of a person comes near it, and reading one would hold the
// whole file and its parse in memory.
constexpr qint64 kMaxFileSize = qint64{64} * 1024 * 1024;
// Larger files are read by the calendar reader program. Within the limits of IcsTextLimits a file of this
// size costs the store's own process at most about 40 MB and a quarter of a second to parse and expand
// (measured by icslargefile_bench on the costliest shapes those limits allow: lists of one-letter values,
// lists of exceptions, weekly series, single events).
constexpr qint64 kMaxInProcessSize = qint64{1024} * 1024;
// The reader program's file name, beside the app's executable in a build and in its folder of programs once
// installed.
constexpr char kReaderName[] = "brisvel-calendar-reader";
// Folders of fewer files are looked at on the calling thread alone; larger ones on this many more too, while
// the calling thread parses.
constexpr std::size_t kMinFilesForThreads = 256;
// At most this many threads look besides the calling one: one fewer than the machine has cores, so that on
// a small machine the others keep a core.
constexpr std::size_t kMaxLookingThreads = 7;
// Events of one file left out for their start that are logged one by one; the rest by their number.
constexpr std::size_t kMaxEventNotes = 10;
// At most this many files are between their look and their take, which bounds what is held for them before it
// goes to the cache.
constexpr std::size_t kFilesInFlight = 1024;
// A read in the background covers this much more on either side of the range asked for, so that the
// passes of the next hours are answered by it.
constexpr double kReadMargin = 86400.0;
// The events of a file are expanded this much wider than the range asked for, on either side, and kept.
constexpr double kExpansionMargin = 86400.0;
// File events closer together than this are reported as one change.
constexpr int kChangeDelayMs = 100;

// A key file of the freedesktop kind ("[Group]" lines, "Key=Value" lines, "#" comments); localised
// keys ("Name[es]") are left out.
using KeyFile = QHash<QString, QHash<QString, QString>>;

QString unescapedKeyFileValue(QStringView value) {
    QString result;
    result.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            result.append(c);
            continue;
        }
        const QChar next = value[++i];
        switch (next.unicode()) {
        case 's':
            result.append(QLatin1Char(' '));
            break;
        case 'n':
            result.append(QLatin1Char('\n'));
            break;
        case 't':
            result.append(QLatin1Char('\t'));
            break;
        case 'r':
            result.append(QLatin1Char('\r'));
            break;
        default:
            result.append(next);
            break;
        }
    }
    return result;
}

KeyFile readKeyFile(const QString& path) {
    KeyFile result;
    QFile file(path);
    if (file.size() > qint64{1024} * 1024 || !file.open(QIODevice::ReadOnly)) {
        return result;
    }
    QString group;
    for (const QByteArray& rawLine : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0) {
            continue;
        }
        const QString key = line.left(equals).trimmed();
        if (key.contains(QLatin1Char('['))) {
            continue;
        }
        result[group].insert(key, unescapedKeyFileValue(QStringView(line).mid(equals + 1).trimmed()));
    }
    return result;
}

// "#rgb", "#rrggbb" or "#rrggbbaa" (as vdir and Evolution write colours) as "#rrggbb"; empty otherwise.
QString normalizedColor(QString text) {
    text = text.trimmed().toLower();
    if (!text.startsWith(QLatin1Char('#'))) {
        return {};
    }
    QString digits = text.mid(1);
    for (const QChar c : digits) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
              (c >= QLatin1Char('a') && c <= QLatin1Char('f')))) {
            return {};
        }
    }
    if (digits.size() == 3) {
        QString expanded;
        for (const QChar c : digits) {
            expanded += c;
            expanded += c;
        }
        digits = expanded;
    } else if (digits.size() == 8) {
        digits.truncate(6);
    } else if (digits.size() != 6) {
        return {};
    }
    return QLatin1Char('#') + digits;
}

// The first line of a small text file, trimmed; empty when there is none.
QString firstLine(const QString& path) {
    QFile file(path);
    if (file.size() > qint64{64} * 1024 || !file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readLine()).trimmed();
}

// The contents of an open file, of about the expected size; absent when it cannot be read. A file of the
// expected size takes one read: calendars of thousands of files are read whole at start.
std::optional<QByteArray> readOpenFile(int file, qint64 expectedSize) {
    QByteArray bytes(std::clamp<qint64>(expectedSize, 0, kMaxFileSize) + 1, Qt::Uninitialized);
    qint64 total = 0;
    while (total <= kMaxFileSize) {
        if (total == bytes.size()) {
            bytes.resize(std::min<qint64>(total * 2, kMaxFileSize + 1));
        }
        const qint64 wanted = bytes.size() - total;
        const ssize_t count = ::read(file, bytes.data() + total, static_cast<std::size_t>(wanted));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return std::nullopt;
        }
        if (count == 0) {
            break;
        }
        total += count;
        if (total == expectedSize && count < wanted) {
            break; // the file as it was found, whole
        }
    }
    bytes.truncate(total);
    return bytes;
}

// Closes the file it is given, if open, whatever way the scope ends.
struct FileCloser {
    const int& file;
    explicit FileCloser(const int& open) : file(open) {}
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;
    ~FileCloser() {
        if (file >= 0) {
            ::close(file);
        }
    }
};

// A file of the folder opened for reading; -1 when it cannot be. Never waits for a writer (a pipe).
int openAt(int folder, const std::string& name) {
    return ::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

// A failure that says nothing of the folder or file: the process or the system ran short for the moment.
bool isPassing(int error) {
    return error == EMFILE || error == ENFILE || error == ENOMEM || error == EINTR || error == EAGAIN;
}

// The name of an event file: visible, ending in ".ics".
bool isIcsName(std::string_view name) {
    return name.size() > 4 && name.ends_with(".ics") && name.front() != '.';
}

// A directory entry that may be an event file: an event file's name, not a folder.
bool isIcsEntry(const dirent& entry) {
    return isIcsName(entry.d_name) &&
           (entry.d_type == DT_REG || entry.d_type == DT_LNK || entry.d_type == DT_UNKNOWN);
}

// Stops at the first event file, so a folder of thousands is not read through: its entries are taken a few at
// a time (a listing through readdir takes hundreds at once).
bool hasIcsFiles(const QString& folder) {
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    const FileCloser closer{descriptor};
    alignas(dirent) std::array<char, 2048> buffer{};
    for (;;) {
        const ssize_t count = ::getdents64(descriptor, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        // Records of the kernel's own layout, which is `dirent`'s, each aligned as one.
        for (ssize_t offset = 0; offset < count;) {
            const auto* entry = reinterpret_cast<const dirent*>(buffer.data() + offset);
            if (isIcsEntry(*entry)) {
                return true;
            }
            offset += entry->d_reclen;
        }
    }
}

QStringList subfolders(const QString& folder) {
    // Hidden folders hold the state of sync tools, not calendars.
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

QString normalizedAddress(const QString& address) {
    return QString::fromStdString(IcsAttendee::normalizedAddress(address.toStdString()));
}

std::optional<QString> optionalString(const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    return QString::fromStdString(*text);
}

ParticipantStatus participantStatus(IcsParticipationStatus status) {
    switch (status) {
    case IcsParticipationStatus::needsAction:
        return ParticipantStatus::pending;
    case IcsParticipationStatus::accepted:
        return ParticipantStatus::accepted;
    case IcsParticipationStatus::declined:
        return ParticipantStatus::declined;
    case IcsParticipationStatus::tentative:
        return ParticipantStatus::tentative;
    case IcsParticipationStatus::delegated:
        return ParticipantStatus::delegated;
    case IcsParticipationStatus::completed:
        return ParticipantStatus::completed;
    case IcsParticipationStatus::inProcess:
        return ParticipantStatus::inProcess;
    case IcsParticipationStatus::unknown:
        break;
    }
    return ParticipantStatus::unknown;
}

EventStatus eventStatus(IcsEventStatus status) {
    switch (status) {
    case IcsEventStatus::tentative:
        return EventStatus::tentative;
    case IcsEventStatus::confirmed:
        return EventStatus::confirmed;
    case IcsEventStatus::cancelled:
        return EventStatus::canceled;
    case IcsEventStatus::none:
        break;
    }
    return EventStatus::none;
}

// What a read knew of a file before looking at it again.
struct KnownFile {
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    quint64 inode = 0;
    bool isParsed = false;
    std::optional<IcsFileSpan> span;
    bool cutsShort = false;
    bool reportedCutShort = false;
};

// A name of a folder to look at, and what the listing told of it.
struct Listed {
    std::string name;
    bool mayBeLink = true; // the listing could not tell
    bool isLink = false;
    bool isRegular = false; // a plain file when listed: opened at once, without a look-up first
    bool named = false;     // named by the folder's watch: read again, whatever its state says
};

// What a look at one file of a folder found.
struct FileLook {
    std::optional<KnownFile> known; // given
    bool isRegular = false;
    bool isLink = false;
    bool hasOtherNames = false;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    quint64 inode = 0;
    bool changed = false;  // new, named by the watch, or no longer as known
    bool parseNow = false; // unchanged, left unparsed so far, and the range may touch its events
    bool unreadable = false;
    std::optional<IcsFileSpan> span; // of a changed file
    std::optional<QByteArray> text;  // of a file to parse now
};

// Puts the names in byte order. Thousands are listed at the first read of a large calendar: they are sorted
// through keys of their first sixteen bytes, compared as numbers, so that most comparisons touch no string,
// and each name is moved once.
void sortByName(std::vector<Listed>& names) {
    struct Key {
        std::uint64_t head = 0; // the name's first eight bytes, in order of significance; zeros past its end
        std::uint64_t next = 0; // the eight after them
        std::size_t index = 0;
    };
    auto bytesAt = [](const std::string& name, std::size_t from) {
        std::uint64_t value = 0;
        for (std::size_t i = from; i < from + 8; ++i) {
            value = (value << 8) | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0U);
        }
        return value;
    };
    std::vector<Key> keys(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        keys[i] = {bytesAt(names[i].name, 0), bytesAt(names[i].name, 8), i};
    }
    // Names hold no NUL, so a name that ends within its keys sorts before the longer ones they share.
    std::sort(keys.begin(), keys.end(), [&names](const Key& a, const Key& b) {
        if (a.head != b.head || a.next != b.next) {
            return a.head < b.head || (a.head == b.head && a.next < b.next);
        }
        return names[a.index].name < names[b.index].name;
    });
    // Moved where they go in place, a cycle of the order at a time: a copy would be new memory, each page of
    // which a new process pays for.
    constexpr std::size_t kPlaced = static_cast<std::size_t>(-1);
    for (std::size_t start = 0; start < keys.size(); ++start) {
        if (keys[start].index == kPlaced) {
            continue;
        }
        Listed carried = std::move(names[start]);
        for (std::size_t to = start;;) {
            const std::size_t from = keys[to].index;
            keys[to].index = kPlaced;
            if (from == start) {
                names[to] = std::move(carried);
                break;
            }
            names[to] = std::move(names[from]);
            to = from;
        }
    }
}

// About how many entries a folder whose listing takes that many bytes has, or more: a list of names reserved
// for them is not copied as it grows.
std::size_t entriesOfListingSize(off_t bytes) {
    // The smallest entry of the common file systems takes 16 bytes or more; a list of this many names is only
    // reserved, and memory is paid for where names are put.
    constexpr off_t kBytesPerEntry = 16;
    constexpr off_t kMaxReserved = off_t{1} << 20;
    return static_cast<std::size_t>(std::clamp<off_t>(bytes / kBytesPerEntry, 0, kMaxReserved));
}

// Looks at one file: its state, and for a changed file its text, scanned at once and kept only when the
// file is to be parsed for [from, to]. A file larger than `inProcessLimit`, which the reader program reads,
// is neither read nor scanned here: its text is left empty. Touches nothing but the look: runs on any thread.
void lookAtFile(int folder, const Listed& listed, core::Date from, core::Date to, qint64 inProcessLimit,
                FileLook& look) {
    struct stat status {};
    look.isLink = listed.isLink;
    // A new plain file is read whole: opened first and its state taken from the open file, which spares a
    // look-up of the name (thousands of them at the first read of a large calendar).
    int file = -1;
    if (listed.isRegular && !look.known) {
        file = openAt(folder, listed.name);
        if (file < 0 && errno != ENOENT && errno != ENOTDIR) {
            // There, but not to be opened now (no descriptor left, no permission): tried again later.
            look.isRegular = true;
            look.changed = true;
            look.unreadable = true;
            return;
        }
    } else {
        if (listed.mayBeLink) {
            if (::fstatat(folder, listed.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
                return;
            }
            look.isLink = S_ISLNK(status.st_mode);
        }
        if ((look.isLink || !listed.mayBeLink) && ::fstatat(folder, listed.name.c_str(), &status, 0) != 0) {
            return;
        }
    }
    const FileCloser closer{file};
    if (listed.isRegular && !look.known && (file < 0 || ::fstat(file, &status) != 0)) {
        return;
    }
    if (!S_ISREG(status.st_mode)) {
        return;
    }
    look.isRegular = true;
    look.hasOtherNames = status.st_nlink > 1;
    look.size = static_cast<qint64>(status.st_size);
    look.modifiedNs = static_cast<qint64>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec;
    look.changedNs = static_cast<qint64>(status.st_ctim.tv_sec) * 1000000000LL + status.st_ctim.tv_nsec;
    look.inode = static_cast<quint64>(status.st_ino);
    const std::optional<KnownFile>& known = look.known;
    // The time of the last change of any kind is compared too: a copy keeping the times, or a write in the
    // same tick of the file system's clock, keeps the size and the time of modification.
    look.changed = listed.named || !known || known->size != look.size ||
                   known->modifiedNs != look.modifiedNs || known->changedNs != look.changedNs ||
                   known->inode != look.inode;
    look.parseNow = !look.changed && !known->isParsed && known->span && known->span->mayTouch(from, to);
    if ((!look.changed && !look.parseNow) || look.size > kMaxFileSize) {
        return;
    }
    if (look.size > inProcessLimit) {
        look.text = QByteArray();
        return;
    }
    if (file < 0) {
        file = openAt(folder, listed.name);
    }
    std::optional<QByteArray> bytes = file >= 0 ? readOpenFile(file, look.size) : std::nullopt;
    if (!bytes) {
        look.unreadable = true;
        return;
    }
    if (look.changed) {
        look.span =
            IcsFileSpan::scan(std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())));
        if (look.span && !look.span->mayTouch(from, to)) {
            return; // left unparsed until a range may touch it
        }
    }
    look.text = std::move(bytes);
}

// Runs `look(i, calendar, mayDefer)` for every index below `count`, on `threads` threads of the pool for a
// long list, while this thread runs `take(i)` for each index in order as soon as its look is done (and looks
// too rather than wait). A look on another thread may leave the rest of its work for later (it returns false;
// it does so while what that work waits for is being set up, see `ready`): that thread then looks at the next
// indices and runs `finish(i, calendar)` for the index left once `ready()` is true, or once it has nothing
// else to look at. Before any thread looks at an index, this thread runs `prepare(i)`; at most `window`
// indices are prepared and not yet taken, so that what is held for them lives in `window` slots, index i in
// slot i % window, and an index is prepared in a slot whose index was taken. The first indices are prepared
// before the other threads start, the rest a batch at a time while they look. A short list, or one met when
// the pool has no thread free, is done on this thread alone. Each thread looks with a calendar of its own (a
// calendar is for one thread at a time): this one with `local`, the others with copies made here. Calendars
// of thousands of files spend most of a first read in system calls (a look-up, an open, a read and a close
// for each file) and in parsing and expanding: they run side by side, with no pause between one window and
// the next.
template <typename Prepare, typename Look, typename Ready, typename Finish, typename Take>
void lookAndTake(QThreadPool& pool, std::size_t threads, std::size_t count, std::size_t window,
                 const core::Calendar& local, const Prepare& prepare, const Look& look, const Ready& ready,
                 const Finish& finish, const Take& take) {
    if (count == 0) {
        return;
    }
    // Prepared before the other threads start, and then at a time: enough to keep them busy, few enough that
    // they start at once.
    constexpr std::size_t kPrepareBatch = 64;
    // Indices are claimed one at a time: a look may include a parse, and one thread holding several would
    // keep this one waiting for the first of them.
    std::atomic<std::size_t> next{0};
    // Indices below it may be looked at.
    std::atomic<std::size_t> prepared{0};
    // Per slot, one more than the last index whose look is done there.
    std::vector<std::atomic<std::size_t>> done(window);
    auto markDone = [&done, window](std::size_t i) {
        done[i % window].store(i + 1, std::memory_order_release);
        done[i % window].notify_one();
    };
    // Looks at the next index if it is prepared and unclaimed (`claimed`); otherwise says whether none is
    // left or the next waits to be prepared (and how many were prepared then).
    enum class Claim { looked, deferred, none, wait };
    auto lookAtNext = [&](const core::Calendar& calendar, bool mayDefer, std::size_t& seenPrepared,
                          std::size_t& claimed) {
        std::size_t i = next.load(std::memory_order_relaxed);
        for (;;) {
            if (i >= count) {
                return Claim::none;
            }
            seenPrepared = prepared.load(std::memory_order_acquire);
            if (i >= seenPrepared) {
                return Claim::wait;
            }
            if (next.compare_exchange_weak(i, i + 1, std::memory_order_relaxed)) {
                break;
            }
        }
        claimed = i;
        if (!look(i, calendar, mayDefer)) {
            return Claim::deferred;
        }
        markDone(i);
        return Claim::looked;
    };
    std::size_t preparedCount = 0;
    // Prepares the indices below `limit` (and below `count`) not prepared yet; false when there were none.
    auto prepareUpTo = [&](std::size_t limit) {
        limit = std::min(limit, count);
        if (preparedCount >= limit) {
            return false;
        }
        for (; preparedCount < limit; ++preparedCount) {
            prepare(preparedCount);
        }
        prepared.store(preparedCount, std::memory_order_release);
        prepared.notify_all();
        return true;
    };
    prepareUpTo(std::min(window, kPrepareBatch));
    // Copied here, before any other thread runs: copying reads the original, which this thread goes on using.
    std::vector<core::Calendar> calendars;
    // The helpers' count outlives this call as long as a helper holds it: the last one may still be leaving.
    const auto helpers = std::make_shared<std::atomic<int>>(0);
    // Lives as long as the helpers, which call it.
    std::function<void(std::size_t)> startHelper;
    if (count >= kMinFilesForThreads) {
        calendars.reserve(threads);
        for (std::size_t i = 0; i < threads; ++i) {
            calendars.push_back(local);
        }
        // Helper k (from 1) is started by helper k / 2, this thread starting the first: starting a thread
        // costs as much as reading dozens of files, and all of them started here would keep this thread from
        // preparing and taking files for as long.
        startHelper = [&](std::size_t k) {
            if (k > calendars.size()) {
                return;
            }
            helpers->fetch_add(1);
            const bool started = pool.tryStart([&, &own = calendars[k - 1], k, helpers] {
                startHelper(2 * k);
                startHelper(2 * k + 1);
                // Indices whose looks were left for later, finished in order.
                std::vector<std::size_t> left;
                auto finishLeft = [&] {
                    for (const std::size_t i : left) {
                        finish(i, own);
                        markDone(i);
                    }
                    left.clear();
                };
                for (;;) {
                    if (!left.empty() && ready()) {
                        finishLeft();
                    }
                    std::size_t seen = 0;
                    std::size_t claimed = 0;
                    const Claim claim = lookAtNext(own, true, seen, claimed);
                    if (claim == Claim::deferred) {
                        left.push_back(claimed);
                    } else if (claim == Claim::none) {
                        break;
                    } else if (claim == Claim::wait) {
                        if (!left.empty()) {
                            finishLeft(); // nothing else to do meanwhile
                            continue;
                        }
                        prepared.wait(seen, std::memory_order_acquire); // until this thread prepares more
                    }
                }
                finishLeft();
                helpers->fetch_sub(1);
                helpers->notify_all();
            });
            if (!started) {
                helpers->fetch_sub(1); // the pool is busy: those started, and this thread, do the rest
            }
        };
        startHelper(1);
    }
    for (std::size_t i = 0; i < count; ++i) {
        std::atomic<std::size_t>& slot = done[i % window];
        for (std::size_t last = slot.load(std::memory_order_acquire); last != i + 1;
             last = slot.load(std::memory_order_acquire)) {
            // The others are given more to look at first.
            if (prepareUpTo(std::min(preparedCount + kPrepareBatch, i + window))) {
                continue;
            }
            std::size_t seen = 0;
            std::size_t claimed = 0;
            if (lookAtNext(local, false, seen, claimed) != Claim::looked) {
                slot.wait(last, std::memory_order_acquire); // claimed by a helper, which is looking at it
            }
        }
        take(i);
        // The slot taken is free: filled at once when the others have caught up.
        if (preparedCount < i + 1 + window) {
            prepareUpTo(std::min(preparedCount + kPrepareBatch, i + 1 + window));
        }
    }
    // The helpers use what lives here until they leave.
    for (int left = helpers->load(); left != 0; left = helpers->load()) {
        helpers->wait(left);
    }
}

// One occurrence as the store gives it, for a calendar and the file it comes from.
StoredEvent storedEvent(const QString& calendarIdentifier, const QSet<QString>& ownerAddresses,
                        const std::string& fileName, const IcsOccurrence& occurrence) {
    StoredEvent event;
    event.calendarItemIdentifier =
        occurrence.uid.empty() ? calendarIdentifier + QLatin1Char('/') + QFile::decodeName(fileName.c_str()) +
                                     QLatin1Char('#') + QString::number(occurrence.eventIndex)
                               : QString::fromStdString(occurrence.uid);
    event.title = optionalString(occurrence.summary);
    event.startDate = occurrence.start;
    event.endDate = occurrence.end;
    event.isAllDay = occurrence.isAllDay;
    event.calendarIdentifier = calendarIdentifier;
    event.status = eventStatus(occurrence.status);
    for (const IcsAttendee& attendee : occurrence.attendees) {
        const QString address = QString::fromStdString(attendee.address);
        event.attendees.append({address, participantStatus(attendee.status),
                                !address.isEmpty() && ownerAddresses.contains(address)});
    }
    event.location = optionalString(occurrence.location);
    event.notes = optionalString(occurrence.description);
    return event;
}

// Whether the occurrence touches [from, to].
bool touches(const StoredEvent& event, core::Date from, core::Date to) {
    return *event.startDate <= to && event.endDate.value_or(*event.startDate) >= from;
}

// Where the calendar reader program is: beside the app's executable (a build tree), else in the installed
// folder of programs the app runs.
QString standardReaderProgram() {
    const QString executableFolder = QCoreApplication::applicationDirPath();
    QString beside = QDir(executableFolder).filePath(QString::fromLatin1(kReaderName));
    if (QFileInfo::exists(beside)) {
        return beside;
    }
    return QDir::cleanPath(QDir(executableFolder).filePath(QStringLiteral(BRISVEL_READER_DIR_FROM_BIN)) +
                           QLatin1Char('/') + QString::fromLatin1(kReaderName));
}

} // namespace

IcsCalendarRoots IcsCalendarRoots::standard() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return {data + QStringLiteral("/calendars"), data + QStringLiteral("/evolution/calendar"),
            config + QStringLiteral("/evolution/sources")};
}

IcsEventStore::IcsEventStore(UserDefaults& defaults, Logger& logger, EventAccessPrompt& prompt,
                             const core::CalendarContext& time, IcsCalendarRoots roots, QObject* parent)
    : EventStore(parent), m_defaults(defaults), m_logger(logger), m_prompt(prompt), m_roots(std::move(roots)),
      m_time(time), m_reader(QFile::encodeName(standardReaderProgram()).toStdString()),
      m_inProcessLimit(kMaxInProcessSize) {
    m_changeTimer.setSingleShot(true);
    m_changeTimer.setInterval(kChangeDelayMs);
    connect(&m_changeTimer, &QTimer::timeout, this, [this] {
        ++m_generation;
        updateWatches();
        emit changed();
    });
    // The watcher reports from the thread that took its events: queued to this one then.
    connect(&m_watcher, &FolderWatcher::changed, this, &IcsEventStore::scheduleChange);
    m_pool.setMaxThreadCount(static_cast<int>(kMaxLookingThreads) + 1);
    m_lookingThreads = std::clamp<std::size_t>(
        static_cast<std::size_t>(std::max(QThread::idealThreadCount(), 2)) - 1, 1, kMaxLookingThreads);
    // libical's zone list and the changes of offset of the user's zone, which most events use, are worked out
    // on the pool ahead of the first read (the reading threads would otherwise queue behind it), and while
    // the process still has descriptors to spare: libical reads its zone list once, and a failure then loses
    // every zone for the life of the process. Started first, so that it runs beside the watches' set-up and
    // the first listing; the first read's parses, which would wait for it, are left until it is done (see
    // readFolder).
    if (authorizationStatus() == EventAuthorizationStatus::fullAccess) {
        m_zoneReady.store(false, std::memory_order_release);
        m_pool.start([this, zone = m_time.calendar().timeZoneId(), now = m_time.now().unixSeconds()] {
            IcsBuiltinZones::prepareZone(zone, now);
            m_zoneReady.store(true, std::memory_order_release);
        });
    }
    updateWatches();
}

IcsEventStore::~IcsEventStore() {
    m_pool.waitForDone(); // a read uses the cache, the watcher and the folders this object owns
}

EventAuthorizationStatus IcsEventStore::authorizationStatus() const {
    const std::optional<QByteArray> answer = m_defaults.data(accessKey);
    if (answer == kFullAccess) {
        return EventAuthorizationStatus::fullAccess;
    }
    if (answer == kDenied) {
        return EventAuthorizationStatus::denied;
    }
    return EventAuthorizationStatus::notDetermined;
}

QCoro::Task<Result<bool>> IcsEventStore::requestAccess() {
    if (authorizationStatus() == EventAuthorizationStatus::notDetermined) {
        co_return co_await requestAccessAgain();
    }
    co_return Result<bool>(authorizationStatus() == EventAuthorizationStatus::fullAccess);
}

QCoro::Task<Result<bool>> IcsEventStore::requestAccessAgain() {
    const bool granted = co_await m_prompt.askForFullAccess();
    const EventAuthorizationStatus before = authorizationStatus();
    m_defaults.setData(accessKey, granted ? kFullAccess : kDenied);
    if (authorizationStatus() != before) {
        ++m_generation;
        updateWatches();
        emit changed();
    }
    co_return Result<bool>(authorizationStatus() == EventAuthorizationStatus::fullAccess);
}

QList<IcsEventStore::Source> IcsEventStore::discover() const {
    QList<Source> sources;

    auto addVdirCalendar = [&](const QString& relativePath, const QString& sourceTitle) {
        const QString folder = m_roots.vdir + QLatin1Char('/') + relativePath;
        QString title = firstLine(folder + QStringLiteral("/displayname"));
        if (title.isEmpty()) {
            title = QFileInfo(relativePath).fileName();
        }
        Source source;
        source.calendar = {vdirPrefix + relativePath, title,
                           normalizedColor(firstLine(folder + QStringLiteral("/color"))), sourceTitle};
        source.folder = folder;
        sources.append(std::move(source));
    };
    for (const QString& name : subfolders(m_roots.vdir)) {
        const QString folder = m_roots.vdir + QLatin1Char('/') + name;
        // A folder with events, a name or a colour is a calendar; one with only folders is an account
        // whose folders are calendars.
        if (QFileInfo::exists(folder + QStringLiteral("/displayname")) ||
            QFileInfo::exists(folder + QStringLiteral("/color")) || hasIcsFiles(folder)) {
            addVdirCalendar(name, kLocalCalendarsTitle);
            continue;
        }
        const QStringList inner = subfolders(folder);
        if (inner.isEmpty()) {
            addVdirCalendar(name, kLocalCalendarsTitle);
        }
        for (const QString& calendar : inner) {
            addVdirCalendar(name + QLatin1Char('/') + calendar, name);
        }
    }

    // The user's mail identities: the owner of a local calendar without an address of its own.
    QSet<QString> identities;
    const QStringList sourceFiles =
        QDir(m_roots.evolutionSources).entryList({QStringLiteral("*.source")}, QDir::Files, QDir::Name);
    for (const QString& file : sourceFiles) {
        const KeyFile keys = readKeyFile(m_roots.evolutionSources + QLatin1Char('/') + file);
        const QString address = keys.value(QStringLiteral("Mail Identity")).value(QStringLiteral("Address"));
        if (!address.trimmed().isEmpty()) {
            identities.insert(normalizedAddress(address));
        }
    }
    for (const QString& name : subfolders(m_roots.evolutionCalendars)) {
        const QString folder = m_roots.evolutionCalendars + QLatin1Char('/') + name;
        if (!QFileInfo(folder + QLatin1Char('/') + kEvolutionFile).isFile()) {
            continue;
        }
        // The built-in calendar keeps its file in "system" and its description in "system-calendar".
        const QString id = name == QStringLiteral("system") ? QStringLiteral("system-calendar") : name;
        const KeyFile keys =
            readKeyFile(m_roots.evolutionSources + QLatin1Char('/') + id + QStringLiteral(".source"));
        const auto dataSource = keys.value(QStringLiteral("Data Source"));
        if (dataSource.value(QStringLiteral("Enabled"))
                .compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0) {
            continue;
        }
        QString title = dataSource.value(QStringLiteral("DisplayName")).trimmed();
        if (title.isEmpty()) {
            title = name;
        }
        Source source;
        source.calendar = {
            evolutionPrefix + name, title,
            normalizedColor(keys.value(QStringLiteral("Calendar")).value(QStringLiteral("Color"))),
            kEvolutionTitle};
        source.folder = folder;
        source.singleFile = kEvolutionFile;
        const QString own = keys.value(QStringLiteral("Webdav")).value(QStringLiteral("EmailAddress"));
        if (!own.trimmed().isEmpty()) {
            source.ownerAddresses.insert(normalizedAddress(own));
        } else {
            source.ownerAddresses = identities;
        }
        sources.append(std::move(source));
    }
    return sources;
}

QList<EventCalendar> IcsEventStore::calendars() const {
    if (authorizationStatus() != EventAuthorizationStatus::fullAccess) {
        return {};
    }
    QList<EventCalendar> result;
    for (const Source& source : discover()) {
        result.append(source.calendar);
    }
    return result;
}

// One read of one folder: the names to look at, the slots of the files between their look and their take,
// and what each take brings into the cache. Lives on the reading thread for the length of readFolder; the
// other threads reach it only through `lookAt` and `finishParse`.
struct IcsEventStore::FolderRead {
    // What is held for one file between its look and its take.
    struct Slot {
        FileLook look;
        // The files to parse are parsed, and their events expanded, where they were looked at.
        ParsedFile parsed;
        // Entries stay where they are while others are added (and while the others look at files).
        CachedFile* entry = nullptr;
    };

    FolderRead(IcsEventStore& owner, const Source& readSource, core::Date rangeFrom, core::Date rangeTo,
               const core::Calendar& calendar, Read& into, CachedFolder& folderCache, int descriptor,
               std::uint64_t number)
        : store(owner), source(readSource), from(rangeFrom), to(rangeTo), local(calendar), read(into),
          cache(folderCache), folder(descriptor), readNumber(number) {}

    IcsEventStore& store;
    const Source& source;
    core::Date from;
    core::Date to;
    const core::Calendar& local;
    Read& read;
    CachedFolder& cache;
    int folder;
    std::uint64_t readNumber;
    std::vector<Listed> names;
    // A folder listed whole has every file of it taken, in name order (the cache's): its events are given as
    // they are taken, rather than in a second pass over the cache.
    bool givesAsTaken = false;
    std::size_t window = 0;
    // Made as they are first used rather than all at once before the others start: they are new memory.
    std::vector<Slot> slotList;
    Slot* slotAt = nullptr; // the others index the slots, which never move, through it
    // New names of a folder listed whole come in order: each goes at the end of the cache's map.
    std::map<std::string, CachedFile>::iterator hint;

    // Chooses the names to look at, in name order: the whole listing of the folder, or the names the watch
    // gives and the files it cannot vouch for. False when the folder could not be listed.
    bool chooseNames(const FolderWatcher::Changes& changes, bool whole);
    void lookAndTakeAll();
    void prepare(std::size_t i);
    // Parses the text a look kept, if any.
    void finishParse(std::size_t i, const core::Calendar& calendar);
    bool lookAt(std::size_t i, const core::Calendar& calendar, bool mayDefer);
    // Brings what was found of a file into the cache and, for a folder listed whole, gives its events.
    void take(std::size_t i);
    // Gives the events of every file of the cache, for a folder not listed whole.
    void giveCached();
    void appendTouching(const QList<StoredEvent>& events);
};

namespace {

// Appends the event files of a folder, listed through its descriptor, to `names`; false when the listing
// failed.
bool listEventFiles(int folder, std::vector<Listed>& names) {
    if (struct stat status{}; ::fstat(folder, &status) == 0) {
        names.reserve(entriesOfListingSize(status.st_size));
    }
    const int copy = ::dup(folder);
    DIR* listing = copy >= 0 ? ::fdopendir(copy) : nullptr;
    if (listing == nullptr) {
        if (copy >= 0) {
            ::close(copy);
        }
        return false;
    }
    bool listed = false;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(listing);
        if (entry == nullptr) {
            listed = errno == 0; // the end, rather than a failure
            break;
        }
        if (isIcsEntry(*entry)) {
            names.push_back({entry->d_name, entry->d_type == DT_UNKNOWN, entry->d_type == DT_LNK,
                             entry->d_type == DT_REG});
        }
    }
    ::closedir(listing);
    return listed;
}

} // namespace

bool IcsEventStore::FolderRead::chooseNames(const FolderWatcher::Changes& changes, bool whole) {
    bool listed = true;
    if (whole) {
        if (!source.singleFile.isEmpty()) {
            names.push_back({QFile::encodeName(source.singleFile).toStdString()});
        } else {
            listed = listEventFiles(folder, names);
        }
    } else {
        for (const std::string& name : changes.names) {
            if (source.singleFile.isEmpty() ? isIcsName(name)
                                            : name == QFile::encodeName(source.singleFile).toStdString()) {
                names.push_back({name, true, false, false, true});
            }
        }
        for (const auto& [name, file] : cache.files) {
            if ((file.isLink || file.hasOtherNames || file.unreadable ||
                 (file.document == nullptr && !file.inReader && file.span &&
                  file.span->mayTouch(from, to))) &&
                !changes.names.contains(name)) {
                names.push_back({name, false, file.isLink, false, false});
            }
        }
    }
    sortByName(names);
    return listed;
}

// The files are looked at, and those changed parsed and their events expanded, on a few threads for a large
// folder, while this thread brings the cache up to date in file name order. At most kFilesInFlight files are
// between their look and their take, each in a slot of its own that the next file in its place reuses (new
// memory is costly at the first read of a process, which may read thousands of files). The cache is only read
// by the others, each entry before this thread takes it.
void IcsEventStore::FolderRead::lookAndTakeAll() {
    window = std::min(kFilesInFlight, names.size());
    slotList.reserve(window);
    slotAt = slotList.data();
    hint = cache.files.end();
    lookAndTake(
        store.m_pool, store.m_lookingThreads, names.size(), window, local,
        [this](std::size_t i) { prepare(i); },
        [this](std::size_t i, const core::Calendar& calendar, bool mayDefer) {
            return lookAt(i, calendar, mayDefer);
        },
        // While the user's zone is being set up (see the constructor), a parse would wait for it: the other
        // threads read and scan the next files meanwhile, and parse those they kept once it is done.
        [this] { return store.m_zoneReady.load(std::memory_order_acquire); },
        [this](std::size_t i, const core::Calendar& calendar) { finishParse(i, calendar); },
        [this](std::size_t i) { take(i); });
}

void IcsEventStore::FolderRead::prepare(std::size_t i) {
    const std::size_t slot = i % window;
    if (slot == slotList.size()) {
        slotList.emplace_back();
    } else {
        slotAt[slot].look = FileLook{};
        slotAt[slot].parsed = ParsedFile{};
    }
    hint = cache.files.try_emplace(hint, names[i].name);
    CachedFile& cached = hint->second;
    ++hint;
    slotAt[slot].entry = &cached;
    if (cached.seen != 0 && !cached.unreadable) {
        slotAt[slot].look.known = KnownFile{cached.size,
                                            cached.modifiedNs,
                                            cached.changedNs,
                                            cached.inode,
                                            cached.document != nullptr || cached.inReader,
                                            cached.span,
                                            cached.cutsShort,
                                            cached.reportedCutShort};
    }
}

void IcsEventStore::FolderRead::finishParse(std::size_t i, const core::Calendar& calendar) {
    FileLook& look = slotAt[i % window].look;
    if (look.text) {
        const std::optional<KnownFile>& known = look.known;
        slotAt[i % window].parsed =
            parseFile(source, names[i].name, *look.text, look.changed ? look.span : known->span,
                      !look.changed && known->cutsShort, !look.changed && known->reportedCutShort, from, to,
                      calendar, readNumber, look.size > store.m_inProcessLimit ? &store.m_reader : nullptr);
        look.text.reset();
    }
}

bool IcsEventStore::FolderRead::lookAt(std::size_t i, const core::Calendar& calendar, bool mayDefer) {
    lookAtFile(folder, names[i], from, to, store.m_inProcessLimit, slotAt[i % window].look);
    if (mayDefer && slotAt[i % window].look.text && !store.m_zoneReady.load(std::memory_order_acquire)) {
        return false;
    }
    finishParse(i, calendar);
    return true;
}

void IcsEventStore::FolderRead::take(std::size_t i) {
    FileLook& look = slotAt[i % window].look;
    const std::string& name = names[i].name;
    if (!look.isRegular) {
        cache.files.erase(name); // gone, or not a file
        return;
    }
    std::vector<FileNote>& log = read.notes;
    CachedFile& entry = *slotAt[i % window].entry;
    if (look.changed || look.parseNow) {
        if (look.changed) {
            entry = CachedFile{};
            entry.size = look.size;
            entry.modifiedNs = look.modifiedNs;
            entry.changedNs = look.changedNs;
            entry.inode = look.inode;
            entry.span = look.span;
        }
        if (look.size > kMaxFileSize) {
            log.push_back(
                {source.calendar.calendarIdentifier + QLatin1Char('/') + QFile::decodeName(name.c_str()),
                 QStringLiteral("demasiado grande"), true, std::nullopt});
        } else if (look.unreadable) {
            // Removed meanwhile, no permission: tried again at the next read.
            entry = CachedFile{};
            entry.unreadable = true;
        } else if (ParsedFile& file = slotAt[i % window].parsed; file.parsed) {
            log.insert(log.end(), std::make_move_iterator(file.notes.begin()),
                       std::make_move_iterator(file.notes.end()));
            if (file.document == nullptr && !file.inReader) {
                entry.span.reset(); // not iCalendar after all: not read again while it stays the same
            }
            entry.document = std::move(file.document);
            entry.inReader = file.inReader;
            entry.expansion = std::move(file.expansion);
            entry.cutsShort = file.cutsShort;
            entry.reportedCutShort = file.reportedCutShort;
        }
    }
    entry.seen = readNumber;
    entry.isLink = look.isLink;
    entry.hasOtherNames = look.hasOtherNames;
    // Expanded here when not yet (a file unchanged since an earlier read), while the others look at the next
    // files.
    const QList<StoredEvent>* events = store.fileEvents(source, name, entry, from, to, local, log);
    if (givesAsTaken && events != nullptr) {
        appendTouching(*events);
    }
}

void IcsEventStore::FolderRead::giveCached() {
    for (auto& [name, file] : cache.files) {
        if (const QList<StoredEvent>* events =
                store.fileEvents(source, name, file, from, to, local, read.notes)) {
            appendTouching(*events);
        }
    }
}

void IcsEventStore::FolderRead::appendTouching(const QList<StoredEvent>& events) {
    for (const StoredEvent& event : events) {
        if (touches(event, from, to)) {
            read.events.append(event);
        }
    }
}

IcsEventStore::CachedFolder& IcsEventStore::folderCache(const Source& source) {
    CachedFolder& cache = m_cache[source.folder];
    QStringList owners(source.ownerAddresses.begin(), source.ownerAddresses.end());
    owners.sort();
    const QString sourceKey = source.calendar.calendarIdentifier + QLatin1Char('\n') + owners.join(u'\n');
    if (cache.sourceKey != sourceKey) {
        cache.sourceKey = sourceKey;
        for (auto& [name, file] : cache.files) {
            file.expansion.reset(); // made for other owners
        }
    }
    return cache;
}

void IcsEventStore::readFolder(const Source& source, core::Date from, core::Date to,
                               const core::Calendar& local, Read& read) {
    // Taken before the folder is looked at: whatever changes from now on is in the next take.
    FolderWatcher::Changes changes = m_watcher.take(source.folder);
    // The folder is listed and its files looked at through one descriptor: a calendar of thousands of
    // files is read whole at start, and whole-path look-ups would dominate.
    const int folder =
        ::open(QFile::encodeName(source.folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0 && !isPassing(errno)) {
        m_cache.remove(source.folder);
        return;
    }
    CachedFolder& cache = folderCache(source);
    FolderRead run(*this, source, from, to, local, read, cache, folder, ++m_reads);

    // Checked whole when no watch has seen every change since the last whole check; otherwise only the files
    // the watch names, those it cannot see, and those left unparsed that the range now reaches.
    const bool whole = changes.watch == 0 || changes.watch != cache.watch;
    // The folder could be looked at as asked: listed, when checked whole. Otherwise what was read from it
    // before is kept and given, and the next read checks it whole.
    const bool checked = folder >= 0 && run.chooseNames(changes, whole);
    run.givesAsTaken = checked && whole;
    run.lookAndTakeAll();
    if (folder >= 0) {
        ::close(folder);
    }
    if (!checked) {
        cache.watch = 0; // the changes taken were not looked at: checked whole next time
    } else if (whole) {
        std::erase_if(cache.files, [readNumber = run.readNumber](const auto& item) {
            return item.second.seen != readNumber;
        });
        cache.watch = changes.watch;
    }
    if (!run.givesAsTaken) {
        run.giveCached();
    }
}

const QList<StoredEvent>* IcsEventStore::fileEvents(const Source& source, const std::string& name,
                                                    CachedFile& file, core::Date from, core::Date to,
                                                    const core::Calendar& local, std::vector<FileNote>& log) {
    if ((file.document == nullptr && !file.inReader) || (file.span && !file.span->mayTouch(from, to))) {
        return nullptr;
    }
    if (const std::optional<Expansion>& kept = file.expansion; kept && kept->from <= from && to <= kept->to &&
                                                               kept->zone == local.timeZoneId() &&
                                                               (kept->complete || kept->read == m_reads)) {
        return &kept->events;
    }
    if (file.inReader) {
        // Read again by the reader program for the new range.
        const QString path = source.folder + QLatin1Char('/') + QFile::decodeName(name.c_str());
        std::optional<QString> failure;
        const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        const FileCloser closer{descriptor};
        if (descriptor < 0) {
            file.unreadable = true; // tried again at the next read
            file.expansion.reset();
            return nullptr;
        }
        IcsReaderProcess::Result result =
            m_reader.read(descriptor, true, file.cutsShort, from, to, kExpansionMargin, local);
        if (auto* reason = std::get_if<std::string>(&result)) {
            failure = QString::fromStdString(*reason);
        } else if (auto& reading = std::get<IcsFileReading>(result);
                   !reading.error.empty() || !reading.expansion) {
            failure = QString::fromStdString(reading.error.empty() ? std::string("no se pudo expandir")
                                                                   : reading.error);
        } else {
            file.expansion = storedExpansion(source, name, *reading.expansion, file.cutsShort,
                                             file.reportedCutShort, local, m_reads, log);
            return &file.expansion->events;
        }
        // Skipped until it changes.
        log.push_back(
            {source.calendar.calendarIdentifier + QLatin1Char('/') + QFile::decodeName(name.c_str()),
             *failure, true, std::nullopt});
        file.inReader = false;
        file.span.reset();
        file.expansion.reset();
        return nullptr;
    }
    file.expansion = expand(source, name, *file.document, file.cutsShort, file.reportedCutShort, from, to,
                            local, m_reads, log);
    return &file.expansion->events;
}

IcsEventStore::Expansion IcsEventStore::expand(const Source& source, const std::string& name,
                                               const IcsDocument& document, bool& cutsShort,
                                               bool& reportedCutShort, core::Date from, core::Date to,
                                               const core::Calendar& local, std::uint64_t read,
                                               std::vector<FileNote>& log) {
    return storedExpansion(source, name,
                           IcsExpansion::of(document, cutsShort, from, to, kExpansionMargin, local),
                           cutsShort, reportedCutShort, local, read, log);
}

IcsEventStore::Expansion IcsEventStore::storedExpansion(const Source& source, const std::string& name,
                                                        const IcsExpansion& found, bool& cutsShort,
                                                        bool& reportedCutShort, const core::Calendar& local,
                                                        std::uint64_t read, std::vector<FileNote>& log) {
    // Expanded a day wider on either side, so that the next reads, whose ranges move with the clock, find
    // their events here; a series cut short is expanded over the range alone, and for this read only.
    Expansion expansion{found.from, found.to, local.timeZoneId(), {}, found.complete, read};
    cutsShort = found.cutsShort;
    if (found.cutShort > 0 && !reportedCutShort) {
        reportedCutShort = true;
        log.push_back(
            {source.calendar.calendarIdentifier + QLatin1Char('/') + QFile::decodeName(name.c_str()),
             QStringLiteral("%1 series cortadas: demasiadas repeticiones que expandir").arg(found.cutShort),
             false, std::nullopt});
    }
    expansion.events.reserve(static_cast<qsizetype>(found.occurrences.size()));
    for (const IcsOccurrence& occurrence : found.occurrences) {
        expansion.events.append(
            storedEvent(source.calendar.calendarIdentifier, source.ownerAddresses, name, occurrence));
    }
    return expansion;
}

IcsEventStore::ParsedFile IcsEventStore::parseFile(const Source& source, const std::string& name,
                                                   const QByteArray& bytes,
                                                   const std::optional<IcsFileSpan>& span, bool cutsShort,
                                                   bool reportedCutShort, core::Date from, core::Date to,
                                                   const core::Calendar& local, std::uint64_t read,
                                                   const IcsReaderProcess* reader) {
    ParsedFile file;
    file.parsed = true;
    file.cutsShort = cutsShort;
    file.reportedCutShort = reportedCutShort;
    auto where = [&] {
        return source.calendar.calendarIdentifier + QLatin1Char('/') + QFile::decodeName(name.c_str());
    };
    const bool expandNow = !span || span->mayTouch(from, to);
    IcsFileReading reading;
    std::unique_ptr<IcsDocument> document;
    if (reader != nullptr) {
        const QString path = source.folder + QLatin1Char('/') + QFile::decodeName(name.c_str());
        const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        const FileCloser closer{descriptor};
        IcsReaderProcess::Result result =
            descriptor < 0
                ? IcsReaderProcess::Result(std::string("no se pudo abrir"))
                : reader->read(descriptor, expandNow, cutsShort, from, to, kExpansionMargin, local);
        if (auto* reason = std::get_if<std::string>(&result)) {
            file.notes.push_back({where(), QString::fromStdString(*reason), true, std::nullopt});
            return file;
        }
        reading = std::move(std::get<IcsFileReading>(result));
        file.inReader = reading.error.empty();
    } else {
        const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        reading =
            IcsFileReading::read(text, expandNow, cutsShort, from, to, kExpansionMargin, local, &document);
    }
    if (!reading.error.empty()) {
        file.notes.push_back({where(), QString::fromStdString(reading.error), true, std::nullopt});
        return file;
    }
    for (const std::string& refusal : reading.refusals) {
        file.notes.push_back({where(), QStringLiteral("serie omitida: ") + QString::fromStdString(refusal),
                              false, std::nullopt});
    }
    // The events that cannot ring, by title (kept out of the log), so that the user can find them; a file
    // of many only by their number after the first few.
    for (std::size_t i = 0; i < reading.titlesWithoutStart.size() && i < kMaxEventNotes; ++i) {
        file.notes.push_back({where(), QStringLiteral("sin fecha de inicio legible"), false,
                              QString::fromStdString(reading.titlesWithoutStart[i].value_or(std::string()))});
    }
    if (reading.eventsWithoutStart > kMaxEventNotes) {
        file.notes.push_back({where(),
                              QStringLiteral("%1 eventos más sin fecha de inicio legible")
                                  .arg(reading.eventsWithoutStart - kMaxEventNotes),
                              false, std::nullopt});
    }
    if (reading.expansion) {
        file.expansion = storedExpansion(source, name, *reading.expansion, file.cutsShort,
                                         file.reportedCutShort, local, read, file.notes);
    }
    file.document = std::move(document);
    return file;
}

QList<StoredEvent> IcsEventStore::events(core::Date start, core::Date end,
                                         const QStringList& calendarIdentifiers) {
    if (authorizationStatus() != EventAuthorizationStatus::fullAccess || calendarIdentifiers.isEmpty()) {
        return {};
    }
    const QSet<QString> wanted(calendarIdentifiers.begin(), calendarIdentifiers.end());
    if (!m_readsInBackground) {
        Read read = readEvents(start, end, wanted, m_time.calendar());
        logNotes(read.notes);
        return std::move(read.events);
    }
    const bool current = m_finished && m_finished->generation == m_generation;
    if (!current || !covers(*m_finished, start, end, wanted)) {
        requestRead(wanted, start, end);
    }
    QList<StoredEvent> result;
    if (m_finished) {
        for (const StoredEvent& event : m_finished->events) {
            if (wanted.contains(event.calendarIdentifier.value_or(QString())) && *event.startDate <= end &&
                event.endDate.value_or(*event.startDate) >= start) {
                result.append(event);
            }
        }
    }
    return result;
}

bool IcsEventStore::hasRead(core::Date start, core::Date end, const QStringList& calendarIdentifiers) const {
    if (!m_readsInBackground) {
        return true;
    }
    const QSet<QString> wanted(calendarIdentifiers.begin(), calendarIdentifiers.end());
    return m_finished && covers(*m_finished, start, end, wanted);
}

void IcsEventStore::setReadsInBackground(bool inBackground) {
    m_readsInBackground = inBackground;
}

void IcsEventStore::setReader(const QString& program, std::chrono::milliseconds deadline) {
    m_reader = IcsReaderProcess(QFile::encodeName(program).toStdString(), deadline);
}

void IcsEventStore::setInProcessLimit(qint64 bytes) {
    m_inProcessLimit = bytes;
}

bool IcsEventStore::isReading() const {
    return m_reading;
}

bool IcsEventStore::covers(const FinishedRead& read, core::Date start, core::Date end,
                           const QSet<QString>& wanted) {
    return read.from <= start && end <= read.to && read.calendars.contains(wanted);
}

void IcsEventStore::requestRead(const QSet<QString>& wanted, core::Date start, core::Date end) {
    PendingRead request{wanted, start.adding(-kReadMargin), end.adding(kReadMargin)};
    if (m_reading) {
        m_nextRead = std::move(request); // started when the running read has finished, if still needed
        return;
    }
    m_reading = true;
    const std::uint64_t generation = m_generation;
    core::Calendar local = m_time.calendar();
    m_pool.start([this, request = std::move(request), generation, local = std::move(local)] {
        auto read = std::make_shared<Read>(readEvents(request.from, request.to, request.calendars, local));
        QMetaObject::invokeMethod(
            this,
            [this, read, request, generation] {
                finishRead(FinishedRead{request.calendars, request.from, request.to, generation,
                                        std::move(read->events)},
                           read->notes);
            },
            Qt::QueuedConnection);
    });
}

void IcsEventStore::finishRead(FinishedRead read, const std::vector<FileNote>& notes) {
    m_reading = false;
    logNotes(notes);
    const bool differs =
        !m_finished || m_finished->events != read.events || m_finished->calendars != read.calendars;
    m_finished = std::move(read);
    if (m_nextRead) {
        PendingRead next = std::move(*m_nextRead);
        m_nextRead.reset();
        if (m_finished->generation != m_generation || !covers(*m_finished, next.from.adding(kReadMargin),
                                                              next.to.adding(-kReadMargin), next.calendars)) {
            requestRead(next.calendars, next.from.adding(kReadMargin), next.to.adding(-kReadMargin));
        }
    }
    emit readFinished();
    if (differs) {
        emit changed();
    }
}

void IcsEventStore::logNotes(const std::vector<FileNote>& notes) {
    for (const FileNote& note : notes) {
        if (note.eventTitle) {
            m_logger.error(u"Evento de calendario omitido: %{public}s: %{private}s: %{public}s",
                           {note.file, *note.eventTitle, note.reason});
        } else if (note.skipped) {
            m_logger.error(u"Archivo de calendario omitido: %{public}s: %{public}s",
                           {note.file, note.reason});
        } else {
            m_logger.error(u"Archivo de calendario leído en parte: %{public}s: %{public}s",
                           {note.file, note.reason});
        }
    }
}

IcsEventStore::Read IcsEventStore::readEvents(core::Date start, core::Date end, const QSet<QString>& wanted,
                                              const core::Calendar& local) {
    Read read;
    QSet<QString> readFolders;
    for (const Source& source : discover()) {
        if (!wanted.contains(source.calendar.calendarIdentifier)) {
            continue;
        }
        readFolders.insert(source.folder);
        readFolder(source, start, end, local, read);
    }
    // Calendars no longer chosen or gone: their parsed files are not kept.
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        it = readFolders.contains(it.key()) ? std::next(it) : m_cache.erase(it);
    }
    std::stable_sort(read.events.begin(), read.events.end(),
                     [](const StoredEvent& a, const StoredEvent& b) { return *a.startDate < *b.startDate; });
    return read;
}

QStringList IcsEventStore::watchedPaths() const {
    QStringList paths = m_watcher.folders();
    const QSet<QString> folders(paths.begin(), paths.end());
    // A folder's watch reports the changes of every file in it.
    for (const Source& source : discover()) {
        if (!folders.contains(source.folder)) {
            continue;
        }
        const QStringList files =
            source.singleFile.isEmpty()
                ? QDir(source.folder)
                      .entryList({kIcsPattern, QStringLiteral("displayname"), QStringLiteral("color")},
                                 QDir::Files, QDir::Name)
                : QDir(source.folder).entryList({source.singleFile}, QDir::Files);
        for (const QString& name : files) {
            paths.append(source.folder + QLatin1Char('/') + name);
        }
    }
    paths.sort();
    return paths;
}

std::size_t IcsEventStore::pendingChangeNames() const {
    return m_watcher.pendingNames();
}

void IcsEventStore::setMaxWatchedFolders(int folders) {
    m_watcher.setMaxFolders(folders);
    updateWatches();
}

void IcsEventStore::setLookingThreads(std::size_t threads) {
    m_lookingThreads = std::min(threads, kMaxLookingThreads);
}

void IcsEventStore::scheduleChange() {
    m_changeTimer.start();
}

void IcsEventStore::updateWatches() {
    QSet<QString> wanted;
    if (authorizationStatus() == EventAuthorizationStatus::fullAccess) {
        // A missing root is watched through its parent, so that its creation is noticed.
        for (const QString& root : {m_roots.vdir, m_roots.evolutionCalendars, m_roots.evolutionSources}) {
            const QFileInfo info(root);
            if (info.isDir()) {
                wanted.insert(root);
            } else if (info.dir().exists()) {
                wanted.insert(info.dir().path());
            }
        }
        for (const QString& name : subfolders(m_roots.vdir)) {
            wanted.insert(m_roots.vdir + QLatin1Char('/') + name); // calendars and accounts alike
        }
        for (const Source& source : discover()) {
            wanted.insert(source.folder);
        }
        for (const QString& name : subfolders(m_roots.evolutionCalendars)) {
            wanted.insert(m_roots.evolutionCalendars + QLatin1Char('/') + name);
        }
    }
    m_watcher.setFolders(wanted);
}

} // namespace brisvel::platform
