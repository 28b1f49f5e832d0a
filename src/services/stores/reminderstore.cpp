#include "services/stores/reminderstore.h"

#include "core/foundation/json.h"
#include "core/foundation/text.h"
#include "core/list/datelabels.h"
#include "core/models/reminderarray.h"
#include "platform/foundation/logger.h"
#include "platform/stores/atomicfile.h"
#include "services/foundation/syncrequester.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
      m_clock(dependencies.clock), m_calendar(std::move(dependencies.calendar)),
      m_followUp(std::move(dependencies.followUp)), m_sync(dependencies.sync) {
    load();
}

ReminderStore::~ReminderStore() = default;

// MARK: observable state

void ReminderStore::setReminders(std::vector<core::Reminder> reminders) {
    if (reminders == m_reminders) {
        return;
    }
    m_reminders = std::move(reminders);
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

void ReminderStore::setUndoable(std::optional<UndoableChange> change) {
    m_undoable = std::move(change);
    emit undoableChanged();
}

void ReminderStore::changedInPlace() {
    emit remindersChanged();
}

// MARK: file

void ReminderStore::load() {
    QFile file(m_filePath);
    if (!file.exists()) {
        return;
    }
    QString failure;
    if (!file.open(QIODevice::ReadOnly)) {
        failure = file.errorString();
    } else {
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            failure = file.errorString();
        } else {
            auto decoded = core::decodeReminderArray(
                std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), m_clock->now());
            if (decoded.succeeded()) {
                setReminders(std::move(decoded.reminders));
                return;
            }
            failure = QString::fromStdString(decoded.firstErrorDescription());
        }
    }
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
    const auto seconds = static_cast<std::int64_t>(std::trunc(m_clock->now().unixSeconds()));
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
    QString failure;
    if (!protectUnreadableFile()) {
        failure =
            QStringLiteral("the unreadable reminders file could not be backed up, so it is kept as it is");
    } else {
        std::string text;
        try {
            text = encodeFile();
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
        }
        if (failure.isEmpty()) {
            const auto written = platform::AtomicFile::write(m_filePath, QByteArray::fromStdString(text));
            if (written) {
                setLastError(std::nullopt);
                return;
            }
            failure = written.error().description;
        }
    }
    setLastError(kSaveFailedMessage);
    m_logger->error(u"Error al guardar recordatorios: %{public}s", {failure});
}

// The same text as core::encodeReminderArray of the whole list (an array of the records, each with
// sorted keys, joined by commas), reusing the text of every reminder that is unchanged since the
// last save.
std::string ReminderStore::encodeFile() {
    std::unordered_map<core::Uuid, EncodedReminder> encoded;
    encoded.reserve(m_reminders.size());
    std::string out;
    out.reserve(m_lastFileSize + m_lastFileSize / 8 + 2);
    out.push_back('[');
    bool first = true;
    for (const core::Reminder& reminder : m_reminders) {
        const std::string* text = nullptr;
        if (const auto done = encoded.find(reminder.id);
            done != encoded.end() && done->second.reminder == reminder) {
            text = &done->second.text; // the same reminder twice in the list
        } else if (auto previous = m_encoded.find(reminder.id);
                   previous != m_encoded.end() && previous->second.reminder == reminder) {
            text = &encoded.insert_or_assign(reminder.id, std::move(previous->second)).first->second.text;
            m_encoded.erase(previous);
        } else {
            std::string fresh;
            core::appendReminderRecord(fresh, reminder);
            text = &encoded.insert_or_assign(reminder.id, EncodedReminder{reminder, std::move(fresh)})
                        .first->second.text;
        }
        if (!first) {
            out.push_back(',');
        }
        first = false;
        out += *text;
    }
    out.push_back(']');
    m_encoded = std::move(encoded);
    m_lastFileSize = out.size();
    return out;
}

// MARK: helpers

std::vector<core::Reminder>::iterator ReminderStore::find(core::Uuid id) {
    return std::find_if(m_reminders.begin(), m_reminders.end(),
                        [&](const core::Reminder& reminder) { return reminder.id == id; });
}

void ReminderStore::requestSync() {
    if (m_sync != nullptr) {
        m_sync->requestSync();
    }
}

void ReminderStore::recordUndo(const QString& message, const std::unordered_set<core::Uuid>& ids) {
    std::vector<UndoableChange::Previous> previous;
    for (std::size_t index = 0; index < m_reminders.size(); ++index) {
        if (ids.contains(m_reminders[index].id)) {
            previous.push_back({index, m_reminders[index]});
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
           QString::fromStdString(core::relativeDateText(reminder.dueDate, m_clock->now(), m_calendar()));
}

bool ReminderStore::rearm(const std::unordered_set<core::Uuid>& ringingAlarmIDs) {
    const core::FollowUpSettings followUp = m_followUp();
    const core::Date now = m_clock->now();
    const core::Calendar calendar = m_calendar();
    bool changed = false;
    for (core::Reminder& reminder : m_reminders) {
        const bool ringing = std::any_of(
            reminder.scheduledAlarms.begin(), reminder.scheduledAlarms.end(),
            [&](const core::ScheduledAlarm& alarm) { return ringingAlarmIDs.contains(alarm.id); });
        if (!ringing && reminder.updateRetry(now, followUp, calendar)) {
            changed = true;
        }
    }
    return changed;
}

// MARK: operations

void ReminderStore::add(core::Reminder reminder) {
    m_reminders.push_back(std::move(reminder));
    changedInPlace();
    save();
    requestSync();
}

void ReminderStore::addAll(std::vector<core::Reminder> reminders) {
    if (reminders.empty()) {
        return;
    }
    UndoableChange change{core::Uuid::random(),
                          countMessage(reminders.size(), "Recordatorio agregado", " recordatorios agregados"),
                          {},
                          {}};
    for (const core::Reminder& reminder : reminders) {
        change.added.insert(reminder.id);
    }
    setUndoable(std::move(change));
    m_reminders.insert(m_reminders.end(), std::make_move_iterator(reminders.begin()),
                       std::make_move_iterator(reminders.end()));
    rearm({});
    changedInPlace();
    save();
    requestSync();
}

void ReminderStore::importReminders(std::vector<core::Reminder> reminders) {
    if (reminders.empty()) {
        return;
    }
    m_reminders.insert(m_reminders.end(), std::make_move_iterator(reminders.begin()),
                       std::make_move_iterator(reminders.end()));
    rearm({});
    changedInPlace();
    save();
    requestSync();
}

void ReminderStore::update(core::Reminder edited) {
    const auto stored = find(edited.id);
    if (stored == m_reminders.end()) {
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
    *find(id) = std::move(edited);
    changedInPlace();
    save();
    requestSync();
}

void ReminderStore::complete(core::Uuid id) {
    const auto stored = find(id);
    if (stored == m_reminders.end()) {
        return;
    }
    core::Reminder completed = *stored;
    completed.complete(m_clock->now(), m_calendar());
    recordUndo(completionMessage(completed), {id});
    *find(id) = std::move(completed);
    changedInPlace();
    save();
    requestSync();
}

void ReminderStore::markPending(core::Uuid id) {
    if (find(id) == m_reminders.end()) {
        return;
    }
    recordUndo(QStringLiteral("Marcado como pendiente"), {id});
    find(id)->completedAt.reset();
    changedInPlace();
    save();
    requestSync();
}

void ReminderStore::snooze(core::Uuid id, std::int64_t value, core::TimeAmount::Unit unit, bool recordsUndo) {
    const core::TimeAmount amount{value, unit};
    if (recordsUndo) {
        recordUndo(QStringLiteral("Se recordará en ") + QString::number(value) + QLatin1Char(' ') +
                       QString::fromStdString(amount.unitLabel()),
                   {id});
    }
    const auto reminder = find(id);
    if (reminder == m_reminders.end()) {
        return;
    }
    reminder->dueDate = amount.added(m_clock->now(), m_calendar());
    reminder->retryFrom.reset();
    changedInPlace();
    save();
    requestSync();
}

void ReminderStore::deleteReminders(const std::vector<core::Uuid>& ids) {
    const std::unordered_set<core::Uuid> set(ids.begin(), ids.end());
    const auto count = static_cast<std::size_t>(
        std::count_if(m_reminders.begin(), m_reminders.end(),
                      [&](const core::Reminder& reminder) { return set.contains(reminder.id); }));
    if (count == 0) {
        return;
    }
    recordUndo(countMessage(count, "Recordatorio eliminado", " recordatorios eliminados"), set);
    std::erase_if(m_reminders, [&](const core::Reminder& reminder) { return set.contains(reminder.id); });
    changedInPlace();
    save();
    requestSync();
}

void ReminderStore::deleteCompleted() {
    std::vector<core::Uuid> ids;
    for (const core::Reminder& reminder : m_reminders) {
        if (reminder.completedAt) {
            ids.push_back(reminder.id);
        }
    }
    if (!ids.empty()) {
        deleteReminders(ids);
    }
}

void ReminderStore::setChecklist(core::Uuid id, std::optional<std::vector<core::ChecklistItem>> checklist) {
    const auto reminder = find(id);
    if (reminder == m_reminders.end()) {
        return;
    }
    reminder->checklist = std::move(checklist);
    changedInPlace();
    save();
    requestSync();
}

void ReminderStore::setNote(core::Uuid id, const std::string& text) {
    std::string note = core::text::trimmed(text);
    const auto reminder = find(id);
    if (reminder == m_reminders.end() || reminder->note == note) {
        return;
    }
    reminder->note = std::move(note);
    changedInPlace();
    save();
}

void ReminderStore::mutate(core::Uuid id, const std::function<void(core::Reminder&)>& step) {
    const auto reminder = find(id);
    if (reminder == m_reminders.end()) {
        return;
    }
    step(*reminder);
    changedInPlace();
    save();
    requestSync();
}

void ReminderStore::toggleChecklistItem(core::Uuid reminderID, core::Uuid itemID) {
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
    if (sourceID == targetID) {
        return false;
    }
    const auto source = find(sourceID);
    if (source == m_reminders.end() || source->checklist) {
        return false;
    }
    const auto target =
        std::find_if(m_reminders.begin(), m_reminders.end(), [&](const core::Reminder& reminder) {
            return reminder.id == targetID && reminder.checklist;
        });
    if (target == m_reminders.end()) {
        return false;
    }
    const std::string sourceNote = core::text::trimmed(source->note);
    recordUndo(QStringLiteral("Agregado a «") + QString::fromStdString(target->title) + QStringLiteral("»"),
               {sourceID, targetID});
    target->addChecklistItem(itemTitle);
    if (!sourceNote.empty()) {
        const std::string targetNote = core::text::trimmed(target->note);
        target->note = targetNote.empty() ? sourceNote : targetNote + "\n\n" + sourceNote;
    }
    std::erase_if(m_reminders, [&](const core::Reminder& reminder) { return reminder.id == sourceID; });
    changedInPlace();
    save();
    requestSync();
    return true;
}

void ReminderStore::rearmOverdue(const std::unordered_set<core::Uuid>& ringingAlarmIDs) {
    if (!rearm(ringingAlarmIDs)) {
        return;
    }
    changedInPlace();
    save();
    requestSync();
}

void ReminderStore::applyScheduledAlarms(
    const std::unordered_map<core::Uuid, std::vector<core::ScheduledAlarm>>& alarms) {
    // An empty map still empties every reminder's records; only an empty list has nothing to do.
    if (m_reminders.empty()) {
        return;
    }
    static const std::vector<core::ScheduledAlarm> kNone;
    const auto wanted = [&](const core::Reminder& reminder) -> const std::vector<core::ScheduledAlarm>& {
        const auto entry = alarms.find(reminder.id);
        return entry == alarms.end() ? kNone : entry->second;
    };
    // Most passes change nothing: look before copying the list.
    const auto firstChange =
        std::find_if(m_reminders.begin(), m_reminders.end(), [&](const core::Reminder& reminder) {
            return reminder.scheduledAlarms != wanted(reminder);
        });
    if (firstChange == m_reminders.end()) {
        return;
    }
    std::vector<core::Reminder> working = m_reminders;
    for (auto it = working.begin() + (firstChange - m_reminders.begin()); it != working.end(); ++it) {
        it->scheduledAlarms = wanted(*it);
    }
    setReminders(std::move(working));
    save();
}

void ReminderStore::undo() {
    if (!m_undoable) {
        return;
    }
    const UndoableChange change = std::move(*m_undoable);
    setUndoable(std::nullopt);
    std::erase_if(m_reminders,
                  [&](const core::Reminder& reminder) { return change.added.contains(reminder.id); });
    for (const UndoableChange::Previous& entry : change.previous) {
        const auto existing = find(entry.reminder.id);
        if (existing != m_reminders.end()) {
            core::Reminder restored = entry.reminder;
            restored.scheduledAlarms = existing->scheduledAlarms;
            *existing = std::move(restored);
        } else {
            core::Reminder restored = entry.reminder;
            restored.scheduledAlarms.clear();
            const std::size_t position = std::min(entry.index, m_reminders.size());
            m_reminders.insert(m_reminders.begin() + static_cast<std::ptrdiff_t>(position),
                               std::move(restored));
        }
    }
    changedInPlace();
    save();
    requestSync();
}

void ReminderStore::dismissUndo(core::Uuid recordID) {
    if (m_undoable && m_undoable->id == recordID) {
        setUndoable(std::nullopt);
    }
}

} // namespace brisvel::services
