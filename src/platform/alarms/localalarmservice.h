#pragma once

#include "core/foundation/clock.h"
#include "platform/alarms/alarmrecordjson.h"
#include "platform/alarms/alarmservice.h"
#include "platform/alarms/wallclocktimer.h"
#include "platform/foundation/logger.h"
#include "platform/stores/coalescingfilewriter.h"
#include "platform/stores/versionedjsonfile.h"

#include <QFutureWatcher>
#include <QList>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace brisvel::platform {

class SystemTimeEvents;

// The alarm service of the desktop: the app itself keeps its alarms and rings them.
//
// Alarms are kept in "alarms.json" in the given folder, rewritten atomically after every change (off the
// caller's thread, a burst of changes in one write), so they survive a restart of the app or of the
// machine under the same ids. A wall-clock timer waits for the
// earliest fire date; when it comes, every alarm whose date has passed starts ringing (`alerting`) and
// the update signal says so. An alarm whose date passed while the app was not running, or while the
// machine slept, rings as soon as the service sees it, once: it is ringing from then on (also across
// restarts) until it is stopped or cancelled, and a stopped or cancelled alarm is gone. Every alarm is
// one-shot. Showing and sounding ringing alarms is the alarm window's job.
//
// The file is read on a worker thread from construction on, so that a large file does not hold up the
// app's first frame. Every member that needs the alarms waits for that read (at most its remaining
// time); otherwise the alarms are taken in from the event loop as soon as the read ends, and only then
// does the timer wait for the next one due. An alarm that came due meanwhile rings at once.
//
// It holds kCapacity alarms, room for the rings of hundreds of reminders with their follow-ups; finding
// an alarm and the next one due stays cheap at that size (indexes by id and by date).
//
// There is no permission to ask for on the desktop: the state is always `authorized`.
class LocalAlarmService final : public AlarmService {
    Q_OBJECT

public:
    static constexpr int kCapacity = 4096;
    static inline const QString kFileName = QStringLiteral("alarms.json");

    // Reads the alarms kept in `folder`. An unreadable file is kept aside as
    // "alarms.corrupt-<unix seconds>.json" (or "-1" ... "-5" when taken) and the service starts empty;
    // while no copy can be made, the file is never overwritten (writes fail). `events` may be null; `logger`
    // may be null (then errors go to the "BrisvelReminders.alarms" logging category).
    //
    // `ReadStart::whenAsked` leaves the worker's read to `startReading` (the app starts it after its first
    // frame, so that the read does not compete with it); a member that needs the alarms before then reads
    // the file itself, as it would wait for the worker's read.
    enum class ReadStart { atConstruction, whenAsked };
    LocalAlarmService(const QString& folder, const core::Clock& clock, SystemTimeEvents* events,
                      Logger* logger = nullptr, QObject* parent = nullptr,
                      ReadStart readStart = ReadStart::atConstruction);
    ~LocalAlarmService() override;

    // Starts reading the file on a worker thread, if no read has started yet.
    void startReading();
    // Starts the read if needed and ends once the alarms are taken in, without holding up the thread
    // meanwhile (as the members that need the alarms do).
    QCoro::Task<> whenRead();

    AlarmAuthorizationState authorizationState() const override;
    QCoro::Task<Result<AlarmAuthorizationState>> requestAuthorization() override;
    Result<QList<Alarm>> alarms() const override;
    std::optional<int> capacity() const override { return m_capacity; }
    // Another capacity than kCapacity, for tests of a full service; alarms already held stay.
    void setCapacity(int capacity) { m_capacity = capacity; }
    // Fails with `maximumLimitReached` when the capacity is used up and the id is new, and with an
    // ordinary error when the fire date is not a finite number or there is no data folder. An alarm is
    // taken (and rings) also while the file cannot be written: it is held here, and the write is
    // retried (every kSaveRetryInterval, and at every change) until it succeeds.
    QCoro::Task<Result<void, AlarmError>> schedule(core::Uuid id, AlarmConfiguration configuration) override;
    // Both remove the alarm, ringing or not. While saving fails the alarm is still removed here and the
    // failure is reported (it would ring again after a restart until a later save succeeds).
    static constexpr std::chrono::seconds kSaveRetryInterval{30};
    // Why the alarms file could not be written last time; absent once a write succeeds.
    const std::optional<Failure>& saveFailure() const { return m_writer.lastFailure(); }
    bool isSaveFailing() const override { return saveFailure().has_value(); }
    void setSaveRetryInterval(std::chrono::milliseconds interval) { m_writer.setRetryInterval(interval); }
    // For tests of a failing disk: replaces the function that writes the file.
    void setWriteFunction(CoalescingFileWriter::WriteFunction write) {
        m_writer.setWriteFunction(std::move(write));
    }
    Result<void> cancel(core::Uuid id) override;
    Result<void> stop(core::Uuid id) override;

    std::optional<AlarmConfiguration> configuration(core::Uuid id) const override;
    const QString& filePath() const { return m_filePath; }
    // Looks at the clock now (as after a resume): rings what is due.
    void checkNow() {
        ensureLoaded();
        m_timer.recheck();
    }
    const WallClockTimer& timer() const {
        ensureLoaded();
        return m_timer;
    }

    // Writes what is not on disk yet, now (the destructor does too).
    Result<void> flush() {
        ensureLoaded();
        return m_writer.flush();
    }
    // Whether the file has been read and its alarms taken in; never waits.
    bool isLoaded() const override { return m_loaded; }

private:
    // What the worker thread read from the file.
    struct Loaded {
        VersionedJsonFile::Status status = VersionedJsonFile::Status::missing;
        QString problem;
        std::vector<AlarmRecord> records;
    };
    static Loaded read(const QString& path);
    // Waits for the read when it has not ended, then takes its alarms in (once). Logically const: the
    // service holds the file's alarms from construction on; only when they arrive is deferred.
    void ensureLoaded() const;
    void adopt(Loaded loaded);
    CoalescingFileWriter::Producer prepareWrite() const;
    static QByteArray serialize(const std::vector<AlarmRecord>& records);
    Result<void> remove(core::Uuid id);
    // Every waiting alarm whose date has come starts ringing; reports whether any did.
    bool markDueAlarms();
    void ringDueAlarms(bool announce);
    void rearm();
    QList<Alarm> list() const;
    AlarmRecord* find(core::Uuid id);
    const AlarmRecord* find(core::Uuid id) const;
    void insert(AlarmRecord record);
    void setWaiting(const AlarmRecord& record, bool waiting);

    QString m_filePath;
    const core::Clock& m_clock;
    std::unique_ptr<Logger> m_ownLogger;
    Logger* m_logger;
    int m_capacity = kCapacity;
    bool m_saveFailing = false;
    bool m_loaded = false;
    QFutureWatcher<Loaded> m_loading;
    bool m_readStarted = false;
    // The alarms in the order they were first scheduled (the order of the list and of the file).
    std::map<std::uint64_t, AlarmRecord> m_records;
    std::unordered_map<core::Uuid, std::uint64_t> m_order;
    std::uint64_t m_nextOrder = 0;
    // The waiting alarms by fire date: the first is the next due.
    std::set<std::pair<double, core::Uuid>> m_waiting;
    SetAsideGuard m_unreadable;    // an unreadable file is replaced only once a copy of it is made
    CoalescingFileWriter m_writer; // after m_records: it writes them once more when destroyed
    WallClockTimer m_timer;
};

} // namespace brisvel::platform
