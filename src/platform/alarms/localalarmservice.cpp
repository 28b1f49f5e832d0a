#include "platform/alarms/localalarmservice.h"

#include "platform/stores/atomicfile.h"
#include "platform/stores/versionedjsonfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

namespace brisvel::platform {

namespace {
constexpr int kFileVersion = 1;

const QString kSaveFailure = QStringLiteral("No se pudieron guardar las alarmas: ");
} // namespace

LocalAlarmService::LocalAlarmService(const QString& folder, const core::Clock& clock, SystemTimeEvents* events,
                                     Logger* logger, QObject* parent)
    : AlarmService(parent), m_filePath(QDir(folder).filePath(kFileName)), m_clock(clock),
      m_ownLogger(logger == nullptr ? std::make_unique<QtLogger>(QStringLiteral("BrisvelReminders"),
                                                                 QStringLiteral("alarms"))
                                    : nullptr),
      m_logger(logger == nullptr ? m_ownLogger.get() : logger),
      m_writer(
          folder.isEmpty() ? QString() : m_filePath, [this] { return serialize(); },
          [this](const Failure& failure) {
              m_logger->error(u"No se pudieron guardar las alarmas: %{public}s", {failure.description});
          }),
      m_timer(clock, events) {
    if (folder.isEmpty()) {
        m_filePath.clear();
    }
    connect(&m_timer, &WallClockTimer::due, this, [this] { ringDueAlarms(false); });
    load();
    // Alarms missed while the app was not running ring from the start, so that whoever lists the alarms
    // first (the alarm window, the first sync pass) finds them ringing rather than overdue and replaceable.
    if (markDueAlarms()) {
        m_writer.requestWrite();
    }
    rearm();
    // They are announced from the event loop, once whoever created the service has connected to its
    // signals; alarms still ringing from before a restart are announced then too.
    QMetaObject::invokeMethod(
        this, [this] { ringDueAlarms(true); }, Qt::QueuedConnection);
}

LocalAlarmService::~LocalAlarmService() = default;

AlarmAuthorizationState LocalAlarmService::authorizationState() const {
    return AlarmAuthorizationState::authorized;
}

QCoro::Task<Result<AlarmAuthorizationState>> LocalAlarmService::requestAuthorization() {
    co_return AlarmAuthorizationState::authorized;
}

Result<QList<Alarm>> LocalAlarmService::alarms() const {
    return list();
}

QCoro::Task<Result<void, AlarmError>> LocalAlarmService::schedule(core::Uuid id,
                                                                  AlarmConfiguration configuration) {
    if (!std::isfinite(configuration.fireDate.secondsSinceReference)) {
        co_return AlarmError{AlarmError::Kind::other, QStringLiteral("La fecha de la alarma no es válida.")};
    }
    const auto existing = std::find_if(m_records.cbegin(), m_records.cend(),
                                       [&](const AlarmRecord& record) { return record.id == id; });
    const qsizetype index = existing - m_records.cbegin();
    if (index == m_records.size() && m_records.size() >= kCapacity) {
        co_return AlarmError{AlarmError::Kind::maximumLimitReached,
                             QStringLiteral("Se alcanzó el máximo de %1 alarmas.").arg(kCapacity)};
    }
    // A folder that could not be written last time is tried again before anything more is promised.
    if (m_filePath.isEmpty()) {
        co_return AlarmError{AlarmError::Kind::other,
                             kSaveFailure + QStringLiteral("no hay carpeta de datos.")};
    }
    if (m_writer.lastFailure()) {
        if (const auto saved = m_writer.writeNow(); !saved) {
            co_return AlarmError{AlarmError::Kind::other, kSaveFailure + saved.error().description};
        }
    }
    AlarmRecord record{id, AlarmState::scheduled, std::move(configuration)};
    if (index < m_records.size()) {
        m_records[index] = std::move(record);
    } else {
        m_records.append(std::move(record));
    }
    m_writer.requestWrite();
    rearm();
    emit alarmsUpdated(list());
    co_return Result<void, AlarmError>::success();
}

Result<void> LocalAlarmService::cancel(core::Uuid id) {
    return remove(id);
}

Result<void> LocalAlarmService::stop(core::Uuid id) {
    return remove(id);
}

Result<void> LocalAlarmService::remove(core::Uuid id) {
    const auto removed = m_records.removeIf([&](const AlarmRecord& record) { return record.id == id; });
    if (removed == 0) {
        return Failure{QStringLiteral("No hay ninguna alarma con ese identificador.")};
    }
    m_writer.requestWrite();
    rearm();
    emit alarmsUpdated(list());
    if (const auto& failure = m_writer.lastFailure()) {
        return Failure{kSaveFailure + failure->description};
    }
    return Result<void>::success();
}

std::optional<AlarmConfiguration> LocalAlarmService::configuration(core::Uuid id) const {
    for (const AlarmRecord& record : m_records) {
        if (record.id == id) {
            return record.configuration;
        }
    }
    return std::nullopt;
}

QList<Alarm> LocalAlarmService::list() const {
    QList<Alarm> alarms;
    alarms.reserve(m_records.size());
    for (const AlarmRecord& record : m_records) {
        alarms.append({record.id, record.state});
    }
    return alarms;
}

// Every waiting alarm whose date has come starts ringing, all in one update. The update goes out
// before the file is written: ringing late is worse than ringing twice after a crash right here.
bool LocalAlarmService::markDueAlarms() {
    const core::Date now = m_clock.now();
    bool changed = false;
    for (AlarmRecord& record : m_records) {
        if (record.state != AlarmState::alerting && record.configuration.fireDate <= now) {
            record.state = AlarmState::alerting;
            changed = true;
        }
    }
    return changed;
}

void LocalAlarmService::ringDueAlarms(bool announce) {
    const bool changed = markDueAlarms();
    rearm();
    const bool ringing = std::any_of(m_records.begin(), m_records.end(), [](const AlarmRecord& record) {
        return record.state == AlarmState::alerting;
    });
    if (changed || (announce && ringing)) {
        emit alarmsUpdated(list());
    }
    if (changed) {
        m_writer.requestWrite();
    }
}

void LocalAlarmService::rearm() {
    std::optional<core::Date> next;
    for (const AlarmRecord& record : m_records) {
        if (record.state != AlarmState::alerting && (!next || record.configuration.fireDate < *next)) {
            next = record.configuration.fireDate;
        }
    }
    m_timer.setDeadline(next);
}

void LocalAlarmService::load() {
    const VersionedJsonFile file = VersionedJsonFile::read(m_filePath, kFileVersion);
    if (file.status == VersionedJsonFile::Status::missing) {
        return;
    }
    QString problem = file.problem;
    if (file.status == VersionedJsonFile::Status::read) {
        const QJsonValue alarms = file.root.value(QStringLiteral("alarms"));
        QList<AlarmRecord> records;
        if (!alarms.isArray()) {
            problem = QStringLiteral("formato desconocido");
        }
        for (const auto& value : alarms.toArray()) {
            const auto record = value.isObject() ? alarmRecordFromJson(value.toObject()) : std::nullopt;
            const bool duplicate =
                record && std::any_of(records.begin(), records.end(),
                                      [&](const AlarmRecord& r) { return r.id == record->id; });
            if (!record || duplicate ||
                !std::isfinite(record->configuration.fireDate.secondsSinceReference)) {
                problem = QStringLiteral("alarma ilegible");
                break;
            }
            records.append(*record);
        }
        if (problem.isEmpty()) {
            m_records = std::move(records);
            return;
        }
    }
    m_logger->error(u"No se pudo leer el archivo de alarmas: %{public}s", {problem});
    if (const auto copied = VersionedJsonFile::setAside(m_filePath, QStringLiteral("alarms"), m_clock.now());
        !copied) {
        // Left in place for a later look; it is overwritten by the next change only.
        m_logger->error(u"No se pudo apartar el archivo de alarmas: %{public}s",
                        {copied.error().description});
        return;
    }
    // Kept aside: an empty list replaces it, so the next start does not set it aside again.
    m_writer.requestWrite();
}

QByteArray LocalAlarmService::serialize() const {
    QJsonArray alarms;
    for (const AlarmRecord& record : m_records) {
        alarms.append(toJson(record));
    }
    const QJsonObject root{{QStringLiteral("version"), kFileVersion}, {QStringLiteral("alarms"), alarms}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

} // namespace brisvel::platform
