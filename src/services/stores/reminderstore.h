#pragma once

#include "core/foundation/calendarcontext.h"
#include "core/foundation/uuid.h"
#include "core/models/checklistitem.h"
#include "core/models/followupsettings.h"
#include "core/models/scheduledalarm.h"
#include "core/models/timeamount.h"
#include "platform/foundation/result.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace brisvel::core {
struct Reminder;
} // namespace brisvel::core

namespace brisvel::platform {
class CoalescingFileWriter;
class Logger;
} // namespace brisvel::platform

namespace brisvel::services {

class SyncRequester;
struct ReminderFileRead;

// Owns every reminder of the user: one ordered list in memory, written whole to the reminders file
// after every change, with a one-level undo record for the undo banner. After each change it asks the
// alarm sync to bring the alarms in step.
//
// The UI thread never waits for the disk: a change asks for a write, which starts at the next turn of
// the event loop and runs on a writer thread (the file synced once, its folder once); the changes of a
// burst share one write. Only the reminders changed since the last write are encoded again. A failed
// write sets `lastError` when it ends; `flush` writes at once (for quit, suspend and logout).
//
// Operations find a reminder by id with a scan from the start (the first match is used); an id that
// matches nothing makes an operation do nothing at all (no undo record, no save, no sync request),
// unless stated otherwise. No operation reports an error to its caller: load and save failures are
// logged and published in `lastError`.
//
// This header needs only a declaration of the reminder type, so that the many files that use the store
// without reading reminders are not rebuilt when it changes: code that reads the reminders includes
// "core/models/reminder.h", and code that reads the undo record "services/stores/undoablechange.h".
class ReminderStore : public QObject {
    Q_OBJECT

public:
    // The one change that can be undone (defined in "services/stores/undoablechange.h").
    struct UndoableChange;

    struct Dependencies {
        QString filePath;
        std::shared_ptr<platform::Logger> logger;
        // "Now" and the user's current calendar, asked at each use.
        const core::CalendarContext& time;
        // The follow-up settings in force, asked once per re-arm.
        std::function<core::FollowUpSettings()> followUp;
        SyncRequester* sync = nullptr; // null: no sync is asked after a change
        // A reading of the file started earlier (on another thread, while the app starts); called once,
        // at construction (or, with a first screen, when the whole list is first needed). Used only when
        // it decoded the same path and the file has not changed since; otherwise, or when empty, the
        // store reads the file itself.
        std::function<ReminderFileRead()> readAhead = {};
        // The reminders at the top of the list of the file at the path given, read ahead from its
        // first-screen file (FirstScreenFile); called once, at construction. When it gives some, the store
        // shows them (`shownSnapshot`) and takes the whole file only when the list is first needed:
        // `finishLoading`, or any read of `reminders` or change of the list. So a window can show its first
        // rows before a long file is decoded.
        std::function<std::optional<std::vector<core::Reminder>>(const QString& filePath)> firstScreen = {};
    };

    static constexpr const char* kFileName = "reminders.json";
    static constexpr int kBackupAttempts = 6; // the backup name, then "-1" ... "-5"

    // Loads the file (see `lastError` for what happens to an unreadable one).
    explicit ReminderStore(Dependencies dependencies, QObject* parent = nullptr);
    // Writes what is not on disk yet.
    ~ReminderStore() override;

    // Observable state. The setters store the value and notify only when it differs (`setUndoable`
    // always notifies); they neither save nor ask for a sync.
    //
    // Every reminder of the file (taken in first when only the first screen is in).
    const std::vector<core::Reminder>& reminders() const {
        ensureLoaded();
        return *m_reminders;
    }
    // The list as it is now, shared and never changed: a later change of the store makes a new list
    // (copy on write), so a reader may keep this as long as it likes without copying it.
    std::shared_ptr<const std::vector<core::Reminder>> snapshot() const {
        ensureLoaded();
        return m_reminders;
    }
    // What the list shows: the snapshot, or while only the first screen is in, its reminders (the top of
    // the list, in store order). For showing only: it never waits for the whole file.
    std::shared_ptr<const std::vector<core::Reminder>> shownSnapshot() const { return m_reminders; }
    // The whole file is in (always, unless the store was given a first screen).
    bool isLoaded() const { return !m_showsFirstScreen; }
    // Takes the whole file in when only the first screen is, waiting for its reading if need be, and
    // tells the views (remindersChanged, and lastErrorChanged when it could not be read), then `loaded`.
    void finishLoading();
    // Reads the whole file on a thread when only the first screen is in, and takes it in from the event
    // loop once read (`finishLoading`, unless something needed it before).
    void loadInBackground();
    void setReminders(std::vector<core::Reminder> reminders);
    // The reminder whose action sheet the list opens next; the list clears it.
    const std::optional<core::Uuid>& pendingOptionsReminderID() const { return m_pendingOptionsReminderID; }
    void setPendingOptionsReminderID(std::optional<core::Uuid> id);
    // The text of the last failed load or save; cleared by the next successful save.
    const std::optional<QString>& lastError() const { return m_lastError; }
    void setLastError(std::optional<QString> error);
    const std::optional<UndoableChange>& undoable() const;
    void setUndoable(std::optional<UndoableChange> change);

    const QString& filePath() const { return m_filePath; }
    // Waits for a running write and writes any change not yet on disk, on the caller's thread; the
    // outcome is in `lastError` as after any save.
    void flush();
    // A change is not on disk yet (its write is pending or running).
    bool isSaving() const;

    // Appends a reminder (no test for an existing id).
    void add(core::Reminder reminder);
    // Appends reminders with an undo record ("Recordatorio agregado", "3 recordatorios agregados"),
    // then re-arms overdue ones.
    void addAll(std::vector<core::Reminder> reminders);
    // Appends reminders without an undo record, then re-arms overdue ones.
    void importReminders(std::vector<core::Reminder> reminders);
    // Replaces the reminder with the copy's id, keeping its scheduled alarms; nothing when the copy
    // equals it. Records "Recordatorio modificado", or the completion message when lastCompletedAt changed.
    void update(core::Reminder edited);
    // Completes now: a repeating reminder moves to its next occurrence, any other gets completedAt.
    void complete(core::Uuid id);
    // Reopens a completed reminder ("Marcado como pendiente").
    void markPending(core::Uuid id);
    // Makes the reminder due `value` units after now and clears its retry time; with `recordsUndo`,
    // records "Se recordará en 10 minutos".
    void snooze(core::Uuid id, std::int64_t value, core::TimeAmount::Unit unit, bool recordsUndo);
    // Removes every reminder with one of the ids ("Recordatorio eliminado", "3 recordatorios eliminados").
    void deleteReminders(const std::vector<core::Uuid>& ids);
    // Removes every completed reminder, as `deleteReminders`.
    void deleteCompleted();
    // Replaces the checklist (absent removes it), without comparing.
    void setChecklist(core::Uuid id, std::optional<std::vector<core::ChecklistItem>> checklist);
    // Sets the note to the trimmed text when that differs; saves without asking for a sync.
    void setNote(core::Uuid id, const std::string& text);
    // Applies a change step in place; saves and asks for a sync whether or not it changed anything.
    void mutate(core::Uuid id, const std::function<void(core::Reminder&)>& step);
    // Ticks or unticks the first checklist item with the item id (the reminder is saved either way).
    void toggleChecklistItem(core::Uuid reminderID, core::Uuid itemID);
    // Turns the source reminder (which must have no checklist) into an unticked item of the target's
    // checklist, appending the source's note to the target's, and removes the source. Reports whether it
    // moved: false when the ids are equal, either reminder is missing or the source has a checklist.
    bool moveIntoChecklist(core::Uuid sourceID, const std::string& itemTitle, core::Uuid targetID);
    // Re-arms overdue reminders that have nothing left to ring, skipping those with a ringing alarm.
    // While only the first screen is in, this is done when the whole file is (`finishLoading`).
    void rearmOverdue(const std::unordered_set<core::Uuid>& ringingAlarmIDs);
    // The sync's write-back: each reminder's scheduled alarms become the map's entry (none when the
    // map has no entry). Saves only when something changed; never asks for a sync.
    void
    applyScheduledAlarms(const std::unordered_map<core::Uuid, std::vector<core::ScheduledAlarm>>& alarms);
    // Reverses the recorded change (restored reminders keep the alarms they have now, or none).
    void undo();
    // Drops the undo record, only when it is the one with the id.
    void dismissUndo(core::Uuid recordID);

signals:
    void remindersChanged();
    // The whole file was taken in after the first screen (see `firstScreen`).
    void loaded();
    void pendingOptionsReminderIDChanged();
    void lastErrorChanged();
    void undoableChanged();

private:
    // The first reminder with the id, ready to be changed; null when none has it.
    core::Reminder* find(core::Uuid id);
    // The list, ready to be changed: copied first when a snapshot of it is held elsewhere.
    std::vector<core::Reminder>& edit();
    void load(const std::function<ReminderFileRead()>& readAhead);
    // Calls `finishLoading` when only the first screen is in. Const for the readers of the list: the
    // list they are given is the whole one, which the store holds from then on.
    void ensureLoaded() const {
        if (m_showsFirstScreen) {
            const_cast<ReminderStore*>(this)->finishLoading();
        }
    }
    // Asks for the list to be written (see the class comment).
    void save();
    // Marks a reminder as changed since the last write, so the next write encodes it again.
    void markChanged(core::Uuid id);
    // On the UI thread, when a write starts: what the writer thread needs to make the file's bytes.
    std::function<platform::Result<QByteArray>()> prepareWrite();
    void writeFinished(const platform::Result<void>& result);
    bool protectUnreadableFile();
    bool rearm(const std::unordered_set<core::Uuid>& ringingAlarmIDs);
    void recordUndo(const QString& message, const std::unordered_set<core::Uuid>& ids);
    QString completionMessage(const core::Reminder& reminder) const;
    void requestSync();
    void changedInPlace();
    // After a change to the list: tells the views, asks for the list to be written and for the alarms
    // to be synced.
    void publishChange();
    // Appends the reminders, re-arms what is overdue and publishes the change.
    void append(std::vector<core::Reminder> reminders);

    QString m_filePath;
    std::shared_ptr<platform::Logger> m_logger;
    const core::CalendarContext& m_time;
    std::function<core::FollowUpSettings()> m_followUp;
    SyncRequester* m_sync;

    std::shared_ptr<std::vector<core::Reminder>> m_reminders; // never null
    // Only the first screen's reminders are in `m_reminders`; the whole file comes from `m_pendingRead`
    // (or from the disk when that is empty).
    bool m_showsFirstScreen = false;
    std::function<ReminderFileRead()> m_pendingRead;
    struct BackgroundRead;
    std::unique_ptr<BackgroundRead> m_backgroundRead; // once `loadInBackground` started it
    // The alarms ringing when re-arming was asked for before the whole file was in: it is done then.
    std::optional<std::unordered_set<core::Uuid>> m_rearmWhenLoaded;
    std::optional<core::Uuid> m_pendingOptionsReminderID;
    std::optional<QString> m_lastError;
    std::unique_ptr<std::optional<UndoableChange>> m_undoable; // never null
    // The file could not be read and no copy of it could be made: it must not be replaced.
    bool m_unreadableFileUnprotected = false;
    bool m_unreadableFileCopied = false; // a copy of the unreadable file was made at load
    // The file's text of the reminders with one id as last written (one per occurrence of the id in the
    // list), so that a write encodes again only the reminders marked changed since.
    struct EncodedTexts {
        std::vector<std::shared_ptr<const std::string>> texts;
        std::uint32_t stamp = 0; // the write that last met the id
        std::uint32_t used = 0;  // occurrences met in that write
        bool changed = true;
    };
    std::unordered_map<core::Uuid, EncodedTexts> m_texts;
    std::uint32_t m_writeStamp = 0;
    // The first-screen records of the write under way: made by its producer, written by the writer's
    // write function after the reminders file (both on the writer's thread, one write at a time).
    struct FirstScreenRecords {
        std::mutex mutex;
        QByteArray records;
    };
    std::shared_ptr<FirstScreenRecords> m_firstScreen = std::make_shared<FirstScreenRecords>();
    std::unique_ptr<platform::CoalescingFileWriter> m_writer; // last: it uses the members above
};

} // namespace brisvel::services
