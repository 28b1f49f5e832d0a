#include "services/stores/reminderstore.h"

#include "core/foundation/json.h"
#include "core/foundation/text.h"
#include "core/list/datelabels.h"
#include "core/list/firstscreen.h"
#include "core/models/reminder.h"
#include "core/models/reminderarray.h"
#include "platform/foundation/logger.h"
#include "platform/stores/atomicfile.h"
#include "platform/stores/coalescingfilewriter.h"
#include "services/foundation/syncrequester.h"
#include "services/stores/firstscreenfile.h"
#include "services/stores/reminderfileread.h"
#include "services/stores/undoablechange.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>
#include <exception>
#include <string_view>
#include <utility>

namespace brisvel::services {

namespace {
const QString kUnreadableMessage =
    QStringLiteral("No se pudieron leer los recordatorios guardados (se respaldó el archivo).");
// Said instead when no copy could be made: the file is then kept as it is, never overwritten.
const QString kUnreadableNotCopiedMessage =
    QStringLiteral("No se pudieron leer los recordatorios guardados (no se pudo respaldar el archivo).");
const QString kSaveFailedMessage = QStringLiteral("No se pudieron guardar los recordatorios.");

QString countMessage(std::size_t count, const char* one, const char* many) {
    return count == 1 ? QString::fromUtf8(one) : QString::number(count) + QString::fromUtf8(many);
}

// "reminders.json" -> "reminders.corrupt-<seconds>.json", then "...-1.json", "...-2.json" for retries.
QString backupPath(const QString& filePath, std::int64_t seconds, int attempt) {
    const QFileInfo info(filePath);
    QString name = info.completeBaseName() + QStringLiteral(".corrupt-") + QString::number(seconds);
    if (attempt > 0) {
        name += QLatin1Char('-') + QString::number(attempt);
    }
    return info.dir().filePath(name + QStringLiteral(".json"));
}
} // namespace

ReminderStore::ReminderStore(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_filePath(std::move(dependencies.filePath)), m_logger(std::move(dependencies.logger)),
      m_time(dependencies.time), m_followUp(std::move(dependencies.followUp)), m_sync(dependencies.sync),
      m_reminders(std::make_shared<std::vector<core::Reminder>>()),
      m_undoable(std::make_unique<std::optional<UndoableChange>>()) {
    std::optional<std::vector<core::Reminder>> firstScreen;
    if (dependencies.firstScreen) {
        firstScreen = dependencies.firstScreen(m_filePath);
    }
    if (firstScreen && !firstScreen->empty()) {
        m_reminders = std::make_shared<std::vector<core::Reminder>>(std::move(*firstScreen));
        m_showsFirstScreen = true;
        m_pendingRead = std::move(dependencies.readAhead);
    } else {
        load(dependencies.readAhead);
    }
    m_writer = std::make_unique<platform::CoalescingFileWriter>(
        m_filePath, platform::CoalescingFileWriter::Preparer([this] { return prepareWrite(); }));
    m_writer->setOutcomeHandler([this](const platform::Result<void>& result) { writeFinished(result); });
    // After the reminders file, the first-screen file for it; its failure is no failure of the save (a
    // stale or missing one is simply not used at the next start).
    m_writer->setWriteFunction([firstScreen = m_firstScreen](const QString& path, const QByteArray& bytes) {
        platform::Result<void> written = platform::AtomicFile::write(path, bytes);
        if (written) {
            const std::lock_guard lock(firstScreen->mutex);
            (void)FirstScreenFile::write(path, bytes, firstScreen->records);
        }
        return written;
    });
}

// The reading of the whole file started by `loadInBackground`, and what hears of its end.
struct ReminderStore::BackgroundRead {
    QFuture<ReminderFileRead> future;
    QFutureWatcher<ReminderFileRead> watcher;
    bool taken = false; // its result is taken (and the future left empty): the reading is over
};

ReminderStore::~ReminderStore() {
    if (m_backgroundRead && !m_backgroundRead->taken) {
        m_backgroundRead->future.waitForFinished(); // its reading may use what the store was given
    }
    flush();
    m_writer.reset();
}

// MARK: observable state

void ReminderStore::setReminders(std::vector<core::Reminder> reminders) {
    ensureLoaded();
    if (reminders == *m_reminders) {
        return;
    }
    m_reminders = std::make_shared<std::vector<core::Reminder>>(std::move(reminders));
    m_texts.clear(); // every reminder is encoded again at the next write
    emit remindersChanged();
}

void ReminderStore::setPendingOptionsReminderID(std::optional<core::Uuid> id) {
    if (id == m_pendingOptionsReminderID) {
        return;
    }
    m_pendingOptionsReminderID = id;
    emit pendingOptionsReminderIDChanged();
}

void ReminderStore::setLastError(std::optional<QString> error) {
    if (error == m_lastError) {
        return;
    }
    m_lastError = std::move(error);
    emit lastErrorChanged();
}

const std::optional<ReminderStore::UndoableChange>& ReminderStore::undoable() const {
    return *m_undoable;
}

void ReminderStore::setUndoable(std::optional<UndoableChange> change) {
    *m_undoable = std::move(change);
    emit undoableChanged();
}

void ReminderStore::changedInPlace() {
    emit remindersChanged();
}

void ReminderStore::publishChange() {
    changedInPlace();
    save();
    requestSync();
}

// MARK: file

void ReminderStore::finishLoading() {
    if (!m_showsFirstScreen) {
        return;
    }
    m_showsFirstScreen = false;
    std::function<ReminderFileRead()> read = std::exchange(m_pendingRead, {});
    if (m_backgroundRead) {
        m_backgroundRead->taken = true;
        read = [future = m_backgroundRead->future]() mutable { return future.takeResult(); };
    }
    const auto placeholder = std::make_shared<std::vector<core::Reminder>>();
    m_reminders = placeholder;
    load(read);
    if (m_reminders == placeholder) {
        emit remindersChanged(); // nothing was read: the first screen's rows go
    }
    if (m_rearmWhenLoaded) {
        const std::unordered_set<core::Uuid> ringing = std::move(*m_rearmWhenLoaded);
        m_rearmWhenLoaded.reset();
        rearmOverdue(ringing);
    }
    emit loaded();
}

void ReminderStore::loadInBackground() {
    if (!m_showsFirstScreen || m_backgroundRead) {
        return;
    }
    m_backgroundRead = std::make_unique<BackgroundRead>();
    m_backgroundRead->future = QtConcurrent::run(
        [pending = std::exchange(m_pendingRead, {}), path = m_filePath, now = m_time.now()] {
            ReminderFileRead read = pending ? pending() : ReminderFileRead{};
            if (!read.decodedAndCurrent(path)) {
                read = ReminderFileRead::read(path, now);
            }
            return read;
        });
    connect(&m_backgroundRead->watcher, &QFutureWatcherBase::finished, this, &ReminderStore::finishLoading);
    m_backgroundRead->watcher.setFuture(m_backgroundRead->future);
}

void ReminderStore::load(const std::function<ReminderFileRead()>& readAhead) {
    ReminderFileRead read;
    if (readAhead) {
        read = readAhead();
    }
    if (!read.decodedAndCurrent(m_filePath)) {
        read = ReminderFileRead::read(m_filePath, m_time.now());
    }
    switch (read.outcome) {
    case ReminderFileRead::Outcome::missing:
        return;
    case ReminderFileRead::Outcome::decoded:
        setReminders(std::move(read.reminders));
        return;
    case ReminderFileRead::Outcome::failed:
        break;
    }
    const QString& failure = read.failure;
    // Unreadable: keep a copy before anything may replace it.
    m_unreadableFileUnprotected = true;
    m_unreadableFileCopied = false;
    protectUnreadableFile();
    setLastError(m_unreadableFileCopied ? kUnreadableMessage : kUnreadableNotCopiedMessage);
    m_logger->error(u"Error al leer recordatorios: %{public}s", {failure});
}

bool ReminderStore::protectUnreadableFile() {
    if (!m_unreadableFileUnprotected) {
        return true;
    }
    const auto seconds = static_cast<std::int64_t>(std::trunc(m_time.now().unixSeconds()));
    for (int attempt = 0; attempt < kBackupAttempts; ++attempt) {
        if (platform::AtomicFile::copy(m_filePath, backupPath(m_filePath, seconds, attempt))) {
            m_unreadableFileUnprotected = false;
            m_unreadableFileCopied = true;
            return true;
        }
    }
    // A file that has vanished meanwhile has nothing left to protect.
    if (!QFileInfo::exists(m_filePath)) {
        m_unreadableFileUnprotected = false;
        return true;
    }
    return false;
}

void ReminderStore::save() {
    m_writer->requestWrite();
}

void ReminderStore::flush() {
    m_writer->flush();
}

bool ReminderStore::isSaving() const {
    return !m_writer->isIdle();
}

void ReminderStore::markChanged(core::Uuid id) {
    m_texts[id].changed = true;
}

// The same text as core::encodeReminderArray of the whole list (an array of the records, each with
// sorted keys, joined by commas). Here only the reminders marked changed are encoded; the writer thread
// joins the texts, which are shared and never changed once made.
std::function<platform::Result<QByteArray>()> ReminderStore::prepareWrite() {
    using Outcome = platform::Result<QByteArray>;
    if (!protectUnreadableFile()) {
        return [] {
            return Outcome(
                platform::Failure{QStringLiteral("no se pudo hacer una copia del archivo ilegible de "
                                                 "recordatorios, así que se conserva tal cual")});
        };
    }
    const std::uint32_t stamp = ++m_writeStamp;
    std::vector<std::shared_ptr<const std::string>> pieces;
    pieces.reserve(m_reminders->size());
    std::vector<EncodedTexts*> encoded;
    std::size_t ids = 0;
    std::size_t bytes = 2;
    try {
        for (const core::Reminder& reminder : *m_reminders) {
            EncodedTexts& entry = m_texts[reminder.id];
            if (entry.stamp != stamp) {
                entry.stamp = stamp;
                entry.used = 0;
                ++ids;
                if (entry.changed) {
                    encoded.push_back(&entry);
                }
            }
            const std::uint32_t occurrence = entry.used++;
            if (entry.changed || occurrence >= entry.texts.size()) {
                auto text = std::make_shared<std::string>();
                core::appendReminderRecord(*text, reminder);
                entry.texts.resize(std::max<std::size_t>(entry.texts.size(), occurrence + 1));
                entry.texts[occurrence] = std::move(text);
            }
            pieces.push_back(entry.texts[occurrence]);
            bytes += pieces.back()->size() + 1;
        }
    } catch (const std::exception& error) {
        m_texts.clear(); // some texts may be half made
        return [reason = QString::fromUtf8(error.what())] { return Outcome(platform::Failure{reason}); };
    }
    for (EncodedTexts* entry : encoded) {
        entry->changed = false;
    }
    if (m_texts.size() != ids) { // reminders removed since the last write
        std::erase_if(m_texts, [stamp](const auto& entry) { return entry.second.stamp != stamp; });
    }
    // The records of the first screen's reminders are chosen and joined on the writer thread, for its
    // write function (the list captured is shared and never changed).
    return [pieces = std::move(pieces), bytes,
            list = std::shared_ptr<const std::vector<core::Reminder>>(m_reminders),
            firstScreen = m_firstScreen] {
        {
            const std::lock_guard lock(firstScreen->mutex);
            QByteArray& records = firstScreen->records;
            records = "[";
            bool first = true;
            for (const std::size_t index : core::firstScreenIndices(*list, FirstScreenFile::kReminders)) {
                if (!first) {
                    records.append(',');
                }
                first = false;
                records.append(pieces[index]->data(), static_cast<qsizetype>(pieces[index]->size()));
            }
            records.append(']');
        }
        QByteArray out;
        out.reserve(static_cast<qsizetype>(bytes));
        out.append('[');
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (i > 0) {
                out.append(',');
            }
            out.append(pieces[i]->data(), static_cast<qsizetype>(pieces[i]->size()));
        }
        out.append(']');
        return Outcome(std::move(out));
    };
}

void ReminderStore::writeFinished(const platform::Result<void>& result) {
    if (result) {
        setLastError(std::nullopt);
        return;
    }
    setLastError(kSaveFailedMessage);
    m_logger->error(u"Error al guardar recordatorios: %{public}s", {result.error().description});
}

// MARK: helpers

std::vector<core::Reminder>& ReminderStore::edit() {
    if (m_reminders.use_count() > 1) {
        m_reminders = std::make_shared<std::vector<core::Reminder>>(*m_reminders);
    }
    return *m_reminders;
}

core::Reminder* ReminderStore::find(core::Uuid id) {
    const std::vector<core::Reminder>& list = *m_reminders;
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&](const core::Reminder& reminder) { return reminder.id == id; });
    if (found == list.end()) {
        return nullptr;
    }
    const auto index = static_cast<std::size_t>(found - list.begin());
    return &edit()[index];
}

void ReminderStore::requestSync() {
    if (m_sync != nullptr) {
        m_sync->requestSync();
    }
}

void ReminderStore::recordUndo(const QString& message, const std::unordered_set<core::Uuid>& ids) {
    std::vector<UndoableChange::Previous> previous;
    const std::vector<core::Reminder>& list = *m_reminders;
    for (std::size_t index = 0; index < list.size(); ++index) {
        if (ids.contains(list[index].id)) {
            previous.push_back({index, list[index]});
        }
    }
    if (previous.empty()) {
        return;
    }
    setUndoable(UndoableChange{core::Uuid::random(), message, std::move(previous), {}});
}

QString ReminderStore::completionMessage(const core::Reminder& reminder) const {
    if (reminder.completedAt) {
        return QStringLiteral("Recordatorio completado");
    }
    return QStringLiteral("Completado · siguiente ") +
           QString::fromStdString(core::relativeDateText(reminder.dueDate, m_time.now(), m_time.calendar()));
}

bool ReminderStore::rearm(const std::unordered_set<core::Uuid>& ringingAlarmIDs) {
    const core::FollowUpSettings followUp = m_followUp();
    const core::Date now = m_time.now();
    const core::Calendar calendar = m_time.calendar();
    bool changed = false;
    // Read from the shared list; only a reminder whose retry moves is copied, and the list is copied for
    // the model only then (this runs at every activation, the first frame included).
    for (std::size_t index = 0; index < m_reminders->size(); ++index) {
        const core::Reminder& reminder = (*m_reminders)[index];
        if (reminder.isCompleted() || now < reminder.dueDate) {
            continue; // updateRetry leaves these alone
        }
        const bool ringing = std::any_of(
            reminder.scheduledAlarms.begin(), reminder.scheduledAlarms.end(),
            [&](const core::ScheduledAlarm& alarm) { return ringingAlarmIDs.contains(alarm.id); });
        if (ringing) {
            continue;
        }
        core::Reminder updated = reminder;
        if (updated.updateRetry(now, followUp, calendar)) {
            markChanged(updated.id);
            edit()[index] = std::move(updated);
            changed = true;
        }
    }
    return changed;
}

// MARK: operations

void ReminderStore::add(core::Reminder reminder) {
    ensureLoaded();
    markChanged(reminder.id);
    edit().push_back(std::move(reminder));
    publishChange();
}

void ReminderStore::addAll(std::vector<core::Reminder> reminders) {
    ensureLoaded();
    if (reminders.empty()) {
        return;
    }
    UndoableChange change{core::Uuid::random(),
                          countMessage(reminders.size(), "Recordatorio agregado", " recordatorios agregados"),
                          {},
                          {}};
    for (const core::Reminder& reminder : reminders) {
        change.added.insert(reminder.id);
        markChanged(reminder.id);
    }
    setUndoable(std::move(change));
    append(std::move(reminders));
}

void ReminderStore::importReminders(std::vector<core::Reminder> reminders) {
    ensureLoaded();
    if (reminders.empty()) {
        return;
    }
    for (const core::Reminder& reminder : reminders) {
        markChanged(reminder.id);
    }
    append(std::move(reminders));
}

void ReminderStore::append(std::vector<core::Reminder> reminders) {
    std::vector<core::Reminder>& list = edit();
    list.insert(list.end(), std::make_move_iterator(reminders.begin()),
                std::make_move_iterator(reminders.end()));
    rearm({});
    publishChange();
}

void ReminderStore::update(core::Reminder edited) {
    ensureLoaded();
    const core::Reminder* stored = find(edited.id);
    if (stored == nullptr) {
        return;
    }
    edited.scheduledAlarms = stored->scheduledAlarms;
    if (edited == *stored) {
        return;
    }
    const QString message = edited.lastCompletedAt != stored->lastCompletedAt
                                ? completionMessage(edited)
                                : QStringLiteral("Recordatorio modificado");
    const core::Uuid id = edited.id;
    recordUndo(message, {id});
    markChanged(id);
    *find(id) = std::move(edited);
    publishChange();
}

void ReminderStore::complete(core::Uuid id) {
    ensureLoaded();
    const core::Reminder* stored = find(id);
    if (stored == nullptr) {
        return;
    }
    core::Reminder completed = *stored;
    completed.complete(m_time.now(), m_time.calendar());
    recordUndo(completionMessage(completed), {id});
    markChanged(id);
    *find(id) = std::move(completed);
    publishChange();
}

void ReminderStore::markPending(core::Uuid id) {
    ensureLoaded();
    if (find(id) == nullptr) {
        return;
    }
    recordUndo(QStringLiteral("Marcado como pendiente"), {id});
    markChanged(id);
    find(id)->completedAt.reset();
    publishChange();
}

void ReminderStore::snooze(core::Uuid id, std::int64_t value, core::TimeAmount::Unit unit, bool recordsUndo) {
    ensureLoaded();
    const core::TimeAmount amount{value, unit};
    if (recordsUndo) {
        recordUndo(QStringLiteral("Se recordará en ") + QString::number(value) + QLatin1Char(' ') +
                       QString::fromStdString(amount.unitLabel()),
                   {id});
    }
    core::Reminder* reminder = find(id);
    if (reminder == nullptr) {
        return;
    }
    markChanged(id);
    reminder->dueDate = amount.added(m_time.now(), m_time.calendar());
    reminder->retryFrom.reset();
    publishChange();
}

void ReminderStore::deleteReminders(const std::vector<core::Uuid>& ids) {
    ensureLoaded();
    const std::unordered_set<core::Uuid> set(ids.begin(), ids.end());
    const auto count = static_cast<std::size_t>(
        std::count_if(m_reminders->begin(), m_reminders->end(),
                      [&](const core::Reminder& reminder) { return set.contains(reminder.id); }));
    if (count == 0) {
        return;
    }
    recordUndo(countMessage(count, "Recordatorio eliminado", " recordatorios eliminados"), set);
    std::erase_if(edit(), [&](const core::Reminder& reminder) { return set.contains(reminder.id); });
    publishChange();
}

void ReminderStore::deleteCompleted() {
    ensureLoaded();
    std::vector<core::Uuid> ids;
    for (const core::Reminder& reminder : *m_reminders) {
        if (reminder.completedAt) {
            ids.push_back(reminder.id);
        }
    }
    if (!ids.empty()) {
        deleteReminders(ids);
    }
}

void ReminderStore::setChecklist(core::Uuid id, std::optional<std::vector<core::ChecklistItem>> checklist) {
    ensureLoaded();
    core::Reminder* reminder = find(id);
    if (reminder == nullptr) {
        return;
    }
    markChanged(id);
    reminder->checklist = std::move(checklist);
    publishChange();
}

void ReminderStore::setNote(core::Uuid id, const std::string& text) {
    ensureLoaded();
    std::string note = core::text::trimmed(text);
    core::Reminder* reminder = find(id);
    if (reminder == nullptr || reminder->note == note) {
        return;
    }
    markChanged(id);
    reminder->note = std::move(note);
    changedInPlace();
    save();
}

void ReminderStore::mutate(core::Uuid id, const std::function<void(core::Reminder&)>& step) {
    ensureLoaded();
    core::Reminder* reminder = find(id);
    if (reminder == nullptr) {
        return;
    }
    markChanged(id);
    step(*reminder);
    publishChange();
}

void ReminderStore::toggleChecklistItem(core::Uuid reminderID, core::Uuid itemID) {
    ensureLoaded();
    mutate(reminderID, [&](core::Reminder& reminder) {
        if (!reminder.checklist) {
            return;
        }
        const auto item =
            std::find_if(reminder.checklist->begin(), reminder.checklist->end(),
                         [&](const core::ChecklistItem& candidate) { return candidate.id == itemID; });
        if (item != reminder.checklist->end()) {
            item->isDone = !item->isDone;
        }
    });
}

bool ReminderStore::moveIntoChecklist(core::Uuid sourceID, const std::string& itemTitle,
                                      core::Uuid targetID) {
    ensureLoaded();
    if (sourceID == targetID) {
        return false;
    }
    const std::vector<core::Reminder>& list = *m_reminders;
    const auto source = std::find_if(list.begin(), list.end(),
                                     [&](const core::Reminder& reminder) { return reminder.id == sourceID; });
    if (source == list.end() || source->checklist) {
        return false;
    }
    const auto found = std::find_if(list.begin(), list.end(), [&](const core::Reminder& reminder) {
        return reminder.id == targetID && reminder.checklist;
    });
    if (found == list.end()) {
        return false;
    }
    const auto targetIndex = static_cast<std::size_t>(found - list.begin());
    const std::string sourceNote = core::text::trimmed(source->note);
    recordUndo(QStringLiteral("Agregado a «") + QString::fromStdString(found->title) + QStringLiteral("»"),
               {sourceID, targetID});
    markChanged(targetID);
    core::Reminder* target = &edit()[targetIndex];
    target->addChecklistItem(itemTitle);
    if (!sourceNote.empty()) {
        const std::string targetNote = core::text::trimmed(target->note);
        target->note = targetNote.empty() ? sourceNote : targetNote + "\n\n" + sourceNote;
    }
    std::erase_if(edit(), [&](const core::Reminder& reminder) { return reminder.id == sourceID; });
    publishChange();
    return true;
}

void ReminderStore::rearmOverdue(const std::unordered_set<core::Uuid>& ringingAlarmIDs) {
    if (m_showsFirstScreen) {
        // Asked at every activation, the first one included: that one does not make the first frame
        // wait for the whole file.
        m_rearmWhenLoaded = ringingAlarmIDs;
        return;
    }
    if (!rearm(ringingAlarmIDs)) {
        return;
    }
    publishChange();
}

void ReminderStore::applyScheduledAlarms(
    const std::unordered_map<core::Uuid, std::vector<core::ScheduledAlarm>>& alarms) {
    ensureLoaded();
    // An empty map still empties every reminder's records; only an empty list has nothing to do.
    static const std::vector<core::ScheduledAlarm> kNone;
    bool changed = false;
    // Only the reminders whose records differ are touched, and only they are encoded again.
    for (std::size_t index = 0; index < m_reminders->size(); ++index) {
        const core::Reminder& reminder = (*m_reminders)[index];
        const auto entry = alarms.find(reminder.id);
        const std::vector<core::ScheduledAlarm>& wanted = entry == alarms.end() ? kNone : entry->second;
        if (reminder.scheduledAlarms != wanted) {
            core::Reminder& changing = edit()[index];
            changing.scheduledAlarms = wanted;
            markChanged(changing.id);
            changed = true;
        }
    }
    if (!changed) {
        return;
    }
    changedInPlace();
    save();
}

void ReminderStore::undo() {
    ensureLoaded();
    if (!*m_undoable) {
        return;
    }
    const UndoableChange change = std::move(**m_undoable);
    setUndoable(std::nullopt);
    std::erase_if(edit(), [&](const core::Reminder& reminder) { return change.added.contains(reminder.id); });
    for (const UndoableChange::Previous& entry : change.previous) {
        markChanged(entry.reminder.id);
        core::Reminder* existing = find(entry.reminder.id);
        if (existing != nullptr) {
            core::Reminder restored = entry.reminder;
            restored.scheduledAlarms = existing->scheduledAlarms;
            *existing = std::move(restored);
        } else {
            core::Reminder restored = entry.reminder;
            restored.scheduledAlarms.clear();
            std::vector<core::Reminder>& list = edit();
            const std::size_t position = std::min(entry.index, list.size());
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(position), std::move(restored));
        }
    }
    publishChange();
}

void ReminderStore::dismissUndo(core::Uuid recordID) {
    if (*m_undoable && (*m_undoable)->id == recordID) {
        setUndoable(std::nullopt);
    }
}

} // namespace brisvel::services
