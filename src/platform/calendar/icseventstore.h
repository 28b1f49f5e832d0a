#pragma once

#include "core/foundation/calendarcontext.h"
#include "platform/calendar/eventaccessprompt.h"
#include "platform/calendar/eventstore.h"
#include "platform/calendar/folderwatcher.h"
#include "platform/ical/icsfilespan.h"
#include "platform/ical/icsoccurrence.h"
#include "platform/ical/icsreaderprocess.h"

#include <QHash>
#include <QSet>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brisvel::platform {

class IcsDocument;
struct IcsExpansion;
class Logger;
class UserDefaults;

// Where the calendar files live.
struct IcsCalendarRoots {
    // vdir storage (vdirsyncer, khal): one folder per calendar holding one .ics file per event, with
    // optional "displayname" and "color" files; calendars may also sit one level deeper, in a folder
    // per account.
    QString vdir;
    // Evolution's local calendars: <folder>/calendar.ics ...
    QString evolutionCalendars;
    // ... named by <id>.source key files here.
    QString evolutionSources;

    // ~/.local/share/calendars, ~/.local/share/evolution/calendar and ~/.config/evolution/sources
    // (the XDG data and config folders).
    static IcsCalendarRoots standard();
};

// The event store of the Linux desktop: the iCalendar files of the user's calendars, read with libical.
//
// Access is a consent the app asks for once (through the prompt) and keeps in the user defaults; until
// the user answers it is "not determined", then full access or denied. With access, the calendar folders
// are watched and every change is reported through `changed`, a burst of file events as one signal.
//
// A read trusts the watches: a folder checked whole under its watch is looked at again only where the
// watch names a file created, written, renamed or removed. Where a watch cannot see every change (a folder
// left unwatched at the watch limit or on a network file system, a file reached through a link or with
// other names) the files are checked at every read and read again when their size, time or identity
// changes. Each file is parsed once per version, and its events are kept for the range last expanded
// (the range asked for and a day on either side), so a later read in that range expands nothing. A
// plainly simple file (see IcsFileSpan) is only scanned until a range may touch its events, and parsed
// then. A file that is not iCalendar is skipped with one log line per version of it, at the read that first
// finds that version; the other files and calendars are read as usual. Large folders are looked at on a
// few threads of the store's pool, which also parse the files they read and expand their events (each with
// a calendar of its own); the reading thread takes their results in file name order, so a read gives what a
// read on one thread gives.
//
// A file larger than the in-process limit is read by the calendar reader program (see IcsReaderProcess),
// which gives up past its limits of memory and time: the file is then skipped with its reason in the log, and
// so it is when the program cannot be run. Smaller files, which the limits of IcsTextLimits keep cheap, are
// read in the store's own process.
//
// In the app, reads run in the background (setReadsInBackground): `events` answers at once from the last
// finished read and starts a new one when files changed or the range or calendars are not covered;
// `changed` follows a finished read that found something different. A hostile file can then delay
// only the calendar rings, never the main thread.
class IcsEventStore final : public EventStore {
    Q_OBJECT

public:
    // The user-defaults key of the consent: the bytes "fullAccess" or "denied".
    static const QString accessKey;
    // Calendar identifiers: "vdir:" + the folder's path under the vdir root, "evolution:" + the folder's
    // name.
    static const QString vdirPrefix;
    static const QString evolutionPrefix;

    // `time` gives the user's calendar, asked anew at each read, whose zone reads floating times and
    // all-day events.
    IcsEventStore(UserDefaults& defaults, Logger& logger, EventAccessPrompt& prompt,
                  const core::CalendarContext& time, IcsCalendarRoots roots = IcsCalendarRoots::standard(),
                  QObject* parent = nullptr);
    ~IcsEventStore() override;

    EventAuthorizationStatus authorizationStatus() const override;
    QCoro::Task<Result<bool>> requestAccess() override;
    // Asks the question again and stores the new answer, also over an earlier refusal.
    QCoro::Task<Result<bool>> requestAccessAgain() override;
    // vdir calendars by path, then Evolution's by folder name.
    QList<EventCalendar> calendars() const override;
    // In order of start; occurrences that start together keep the calendars' and files' order.
    QList<StoredEvent> events(core::Date start, core::Date end,
                              const QStringList& calendarIdentifiers) override;
    bool hasRead(core::Date start, core::Date end, const QStringList& calendarIdentifiers) const override;

    // Reads on a thread of their own, as described above; before the first call to `events`. Off by
    // default: each read then runs on the calling thread, inside `events`.
    void setReadsInBackground(bool inBackground);
    // Files larger than this many bytes are read by the calendar reader program `program`, which the store
    // waits for at most `deadline`. By default 1 MiB, and the program beside the app's executable or in the
    // installed folder of programs the app runs. Before the first call to `events`.
    void setReader(const QString& program, std::chrono::milliseconds deadline = IcsReaderProcess::kDeadline);
    void setInProcessLimit(qint64 bytes);
    // A read runs in the background now.
    bool isReading() const;

    // The folders watched, and the calendar files in them whose changes their watches report; for tests.
    QStringList watchedPaths() const;
    // The names of changed entries the watches keep for reads to take; for tests.
    std::size_t pendingChangeNames() const;
    // Watches at most this many folders (by default as many as the system allows); the others are checked
    // at every read.
    void setMaxWatchedFolders(int folders);
    // Looks at large folders (and parses and expands their files) on at most this many threads besides the
    // reading one (at most 7): one fewer than the machine's cores by default, 0 for the reading thread
    // alone; for tests.
    void setLookingThreads(std::size_t threads);

signals:
    // A read in the background has finished (whether or not it found anything new).
    void readFinished();

private:
    // A line for the log about one file, written on the main thread.
    struct FileNote {
        QString file;
        QString reason;
        bool skipped = true;               // the whole file was left out, not only some of its events
        std::optional<QString> eventTitle; // of the one event left out, for a note about it
    };
    struct Read {
        QList<StoredEvent> events;
        std::vector<FileNote> notes;
    };
    struct PendingRead {
        QSet<QString> calendars;
        core::Date from;
        core::Date to;
    };
    struct FinishedRead {
        QSet<QString> calendars;
        core::Date from;
        core::Date to;
        std::uint64_t generation = 0; // of the files as they were when it started
        QList<StoredEvent> events;
    };

    // A calendar and where its events are.
    struct Source {
        EventCalendar calendar;
        QString folder;
        QString singleFile; // Evolution: the one file of the calendar; vdir: empty (every .ics file)
        QSet<QString> ownerAddresses; // normalised; an attendee with one of them is the user
    };
    // The events of a file over a range, for the user's zone, as `events` gives them.
    struct Expansion {
        core::Date from;
        core::Date to;
        std::string zone;
        QList<StoredEvent> events;
        // Every series was expanded whole; otherwise the events serve only the read that made them.
        bool complete = true;
        std::uint64_t read = 0;
    };
    // What was read from one file, and the state of the file it was read from.
    struct CachedFile {
        qint64 size = -1;
        qint64 modifiedNs = -1;
        qint64 changedNs = -1; // of the last change of any kind (ctime)
        quint64 inode = 0;
        // Where the file's events lie, for a plainly simple file: it is parsed only once a range may touch
        // them.
        std::optional<IcsFileSpan> span;
        // Null: not parsed yet (with a span), or the file is not iCalendar or too large (without).
        std::shared_ptr<const IcsDocument> document;
        std::uint64_t seen = 0; // the read that last found the file
        bool reportedCutShort = false;
        bool cutsShort = false; // some series ran out of budget: its events are not kept
        // Its changes may escape the folder's watch: a link, or a file with other names. Checked at every
        // read.
        bool isLink = false;
        bool hasOtherNames = false;
        bool unreadable = false; // tried again at the next read
        // Read by the calendar reader program, which reads it again for each range not yet expanded; no
        // document is kept then.
        bool inReader = false;
        std::optional<Expansion> expansion;
    };
    struct CachedFolder {
        // The watch under which the folder was last checked whole; 0 when it was not watched.
        std::uint64_t watch = 0;
        // The calendar and owners its events were made for.
        QString sourceKey;
        std::map<std::string, CachedFile> files; // by name
    };

    // What the text of a file gave, parsed away from the reading thread: its document and, where the range
    // may touch the file, its events (see fileEvents), with the lines for the log in the order a read writes
    // them.
    struct ParsedFile {
        bool parsed = false;
        std::shared_ptr<const IcsDocument> document; // null: not iCalendar, or read by the reader program
        bool inReader = false;
        std::optional<Expansion> expansion;
        bool cutsShort = false;
        bool reportedCutShort = false;
        std::vector<FileNote> notes;
    };

    // One read of one folder (see readFolder).
    struct FolderRead;

    QList<Source> discover() const;
    // The cache of a source's folder, its events dropped when they were made for another calendar or other
    // owners.
    CachedFolder& folderCache(const Source& source);
    // Appends the events of one calendar's files touching [from, to], file by file in file name order. Files
    // are looked at where their folder's watch reports them or cannot be trusted, parsed anew where they
    // changed, and for the first range that may touch a file left unparsed.
    void readFolder(const Source& source, core::Date from, core::Date to, const core::Calendar& local,
                    Read& read);
    // The events of a parsed file for [from, to], from its expansion when that covers the range (after
    // expanding it again when not); null when the file has no events there.
    const QList<StoredEvent>* fileEvents(const Source& source, const std::string& name, CachedFile& file,
                                         core::Date from, core::Date to, const core::Calendar& local,
                                         std::vector<FileNote>& log);
    // The events of a document for a read of [from, to], kept for a day more on either side unless a series
    // runs out of its budget (then for [from, to] and this read only). Touches nothing of the store: runs on
    // any thread, with a calendar of that thread.
    static Expansion expand(const Source& source, const std::string& name, const IcsDocument& document,
                            bool& cutsShort, bool& reportedCutShort, core::Date from, core::Date to,
                            const core::Calendar& local, std::uint64_t read, std::vector<FileNote>& log);
    // The store's events of the occurrences of one file, noting series cut short once.
    static Expansion storedExpansion(const Source& source, const std::string& name, const IcsExpansion& found,
                                     bool& cutsShort, bool& reportedCutShort, const core::Calendar& local,
                                     std::uint64_t read, std::vector<FileNote>& log);
    // Parses the text of a file and expands its events for [from, to] where `span` (of a plainly simple file)
    // lets the range touch them, as `fileEvents` would; with `reader`, has the reader program read the file
    // instead (no document is kept then). Touches nothing of the store: runs on any thread.
    static ParsedFile parseFile(const Source& source, const std::string& name, const QByteArray& bytes,
                                const std::optional<IcsFileSpan>& span, bool cutsShort, bool reportedCutShort,
                                core::Date from, core::Date to, const core::Calendar& local,
                                std::uint64_t read, const IcsReaderProcess* reader);
    // The events of the wanted calendars touching [start, end], in order of start. Uses the cache and the
    // files alone: it runs on the reading thread.
    Read readEvents(core::Date start, core::Date end, const QSet<QString>& wanted,
                    const core::Calendar& local);
    static bool covers(const FinishedRead& read, core::Date start, core::Date end,
                       const QSet<QString>& wanted);
    void requestRead(const QSet<QString>& wanted, core::Date start, core::Date end);
    void finishRead(FinishedRead read, const std::vector<FileNote>& notes);
    void logNotes(const std::vector<FileNote>& notes);
    void updateWatches();
    void scheduleChange();

    UserDefaults& m_defaults;
    Logger& m_logger;
    EventAccessPrompt& m_prompt;
    IcsCalendarRoots m_roots;
    const core::CalendarContext& m_time;
    FolderWatcher m_watcher;
    QTimer m_changeTimer;
    // Folder -> what was read from it.
    QHash<QString, CachedFolder> m_cache;
    std::uint64_t m_reads = 0;
    std::size_t m_lookingThreads = 0;
    IcsReaderProcess m_reader;
    qint64 m_inProcessLimit = 0;

    bool m_readsInBackground = false;
    // Counts the changes of files and access seen; a read is current while it has the latest.
    std::uint64_t m_generation = 0;
    std::optional<FinishedRead> m_finished;
    std::optional<PendingRead> m_nextRead;
    bool m_reading = false;
    // False while the constructor's set-up of the user's zone runs.
    std::atomic<bool> m_zoneReady{true};
    // Runs the reads in the background and looks at large folders; waited for before the store goes.
    QThreadPool m_pool;
};

} // namespace brisvel::platform
