#include "platform/alarms/localalarmservice.h"

#include "platform/stores/atomicfile.h"
#include "platform/stores/versionedjsonfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>
#include <qcoro/qcorosignal.h>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace brisvel::platform {

namespace {
constexpr int kAlarmFileVersion = 1;

const QString kAlarmSaveFailure = QStringLiteral("No se pudieron guardar las alarmas: ");
} // namespace

LocalAlarmService::LocalAlarmService(const QString& folder, const core::Clock& clock,
                                     SystemTimeEvents* events, Logger* logger, QObject* parent,
                                     ReadStart readStart)
    : AlarmService(parent), m_filePath(QDir(folder).filePath(kFileName)), m_clock(clock),
      m_ownLogger(logger == nullptr ? std::make_unique<QtLogger>(QStringLiteral("BrisvelReminders"),
                                                                 QStringLiteral("alarms"))
                                    : nullptr),
      m_logger(logger == nullptr ? m_ownLogger.get() : logger),
      m_unreadable(m_filePath, QStringLiteral("alarms")),
      m_writer(folder.isEmpty() ? QString() : m_filePath,
               CoalescingFileWriter::Preparer([this] { return prepareWrite(); })),
      m_timer(clock, events) {
    if (folder.isEmpty()) {
        m_filePath.clear();
    }
    m_writer.setGate([this] { return m_unreadable.allowsWrite(m_clock.now()); });
    m_writer.setRetryInterval(kSaveRetryInterval);
    m_writer.setOutcomeHandler([this](const Result<void>& result) {
        if (!result) {
            m_logger->error(u"No se pudieron guardar las alarmas: %{public}s", {result.error().description});
        }
        if (m_saveFailing != !result) {
            m_saveFailing = !result;
            emit saveFailureChanged();
        }
    });
    connect(&m_timer, &WallClockTimer::due, this, [this] { ringDueAlarms(false); });
    // Taken in from the event loop once read, unless a caller needs the alarms before.
    connect(&m_loading, &QFutureWatcher<Loaded>::finished, this, [this] { ensureLoaded(); });
    if (readStart == ReadStart::atConstruction) {
        startReading();
    }
}

LocalAlarmService::~LocalAlarmService() = default;

void LocalAlarmService::startReading() {
    if (m_readStarted) {
        return;
    }
    m_readStarted = true;
    m_loading.setFuture(QtConcurrent::run(&LocalAlarmService::read, m_filePath));
}

QCoro::Task<> LocalAlarmService::whenRead() {
    startReading();
    if (!m_loaded && !m_loading.isFinished()) {
        co_await qCoro(&m_loading, &QFutureWatcher<Loaded>::finished);
    }
    ensureLoaded();
}

AlarmAuthorizationState LocalAlarmService::authorizationState() const {
    return AlarmAuthorizationState::authorized;
}

QCoro::Task<Result<AlarmAuthorizationState>> LocalAlarmService::requestAuthorization() {
    co_return AlarmAuthorizationState::authorized;
}

Result<QList<Alarm>> LocalAlarmService::alarms() const {
    ensureLoaded();
    return list();
}

QCoro::Task<Result<void, AlarmError>> LocalAlarmService::schedule(core::Uuid id,
                                                                  AlarmConfiguration configuration) {
    ensureLoaded();
    if (!std::isfinite(configuration.fireDate.secondsSinceReference)) {
        co_return AlarmError{AlarmError::Kind::other, QStringLiteral("La fecha de la alarma no es válida.")};
    }
    AlarmRecord* existing = find(id);
    if (existing == nullptr && static_cast<qsizetype>(m_records.size()) >= m_capacity) {
        co_return AlarmError{AlarmError::Kind::maximumLimitReached,
                             QStringLiteral("Se alcanzó el máximo de %1 alarmas.").arg(m_capacity)};
    }
    // Without a folder nothing could ever be kept across a restart.
    if (m_filePath.isEmpty()) {
        co_return AlarmError{AlarmError::Kind::other,
                             kAlarmSaveFailure + QStringLiteral("no hay carpeta de datos.")};
    }
    AlarmRecord record{id, AlarmState::scheduled, std::move(configuration)};
    if (existing != nullptr) {
        setWaiting(*existing, false);
        *existing = std::move(record);
        setWaiting(*existing, true);
    } else {
        insert(std::move(record));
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
    ensureLoaded();
    const auto order = m_order.find(id);
    if (order == m_order.end()) {
        return Failure{QStringLiteral("No hay ninguna alarma con ese identificador.")};
    }
    const auto record = m_records.find(order->second);
    setWaiting(record->second, false);
    m_records.erase(record);
    m_order.erase(order);
    m_writer.requestWrite();
    rearm();
    emit alarmsUpdated(list());
    if (const auto& failure = m_writer.lastFailure()) {
        return Failure{kAlarmSaveFailure + failure->description};
    }
    return Result<void>::success();
}

std::optional<AlarmConfiguration> LocalAlarmService::configuration(core::Uuid id) const {
    ensureLoaded();
    if (const AlarmRecord* record = find(id)) {
        return record->configuration;
    }
    return std::nullopt;
}

QList<Alarm> LocalAlarmService::list() const {
    QList<Alarm> alarms;
    alarms.reserve(static_cast<qsizetype>(m_records.size()));
    for (const auto& [order, record] : m_records) {
        alarms.append({record.id, record.state});
    }
    return alarms;
}

AlarmRecord* LocalAlarmService::find(core::Uuid id) {
    const auto order = m_order.find(id);
    return order == m_order.end() ? nullptr : &m_records.at(order->second);
}

const AlarmRecord* LocalAlarmService::find(core::Uuid id) const {
    const auto order = m_order.find(id);
    return order == m_order.end() ? nullptr : &m_records.at(order->second);
}

void LocalAlarmService::insert(AlarmRecord record) {
    m_order.emplace(record.id, m_nextOrder);
    const AlarmRecord& inserted = m_records.emplace(m_nextOrder++, std::move(record)).first->second;
    setWaiting(inserted, true);
}

// Keeps the index of waiting alarms in step: an alarm that rings is no longer waiting.
void LocalAlarmService::setWaiting(const AlarmRecord& record, bool waiting) {
    const std::pair<double, core::Uuid> key{record.configuration.fireDate.secondsSinceReference, record.id};
    if (!waiting) {
        m_waiting.erase(key);
    } else if (record.state != AlarmState::alerting) {
        m_waiting.insert(key);
    }
}

// Every waiting alarm whose date has come starts ringing, all in one update. The update goes out
// before the file is written: ringing late is worse than ringing twice after a crash right here.
bool LocalAlarmService::markDueAlarms() {
    const core::Date now = m_clock.now();
    bool changed = false;
    while (!m_waiting.empty() && m_waiting.begin()->first <= now.secondsSinceReference) {
        const core::Uuid id = m_waiting.begin()->second;
        m_waiting.erase(m_waiting.begin());
        find(id)->state = AlarmState::alerting;
        changed = true;
    }
    return changed;
}

void LocalAlarmService::ringDueAlarms(bool announce) {
    ensureLoaded();
    const bool changed = markDueAlarms();
    rearm();
    const bool ringing =
        changed || (announce && std::any_of(m_records.begin(), m_records.end(), [](const auto& entry) {
                        return entry.second.state == AlarmState::alerting;
                    }));
    if (changed || (announce && ringing)) {
        emit alarmsUpdated(list());
    }
    if (changed) {
        m_writer.requestWrite();
    }
}

void LocalAlarmService::rearm() {
    m_timer.setDeadline(m_waiting.empty() ? std::nullopt
                                          : std::optional(core::Date{m_waiting.begin()->first}));
}

// Runs on a worker thread: touches nothing of the service.
LocalAlarmService::Loaded LocalAlarmService::read(const QString& path) {
    Loaded loaded;
    QFile in(path);
    if (path.isEmpty() || !in.exists()) {
        return loaded;
    }
    loaded.status = VersionedJsonFile::Status::unreadable;
    if (!in.open(QIODevice::ReadOnly)) {
        loaded.problem = in.errorString();
        return loaded;
    }
    const QByteArray bytes = in.readAll();
    in.close();
    // The file as the service writes it is read without building its document; anything else takes the
    // general reader, which decides what it holds.
    if (auto records = quickAlarmRecords(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), kAlarmFileVersion)) {
        loaded.status = VersionedJsonFile::Status::read;
        loaded.records = std::move(*records);
        return loaded;
    }
    const VersionedJsonFile file = VersionedJsonFile::parse(bytes, kAlarmFileVersion);
    loaded.status = file.status;
    loaded.problem = file.problem;
    if (file.status != VersionedJsonFile::Status::read) {
        return loaded;
    }
    const QJsonValue alarms = file.root.value(QStringLiteral("alarms"));
    if (!alarms.isArray()) {
        loaded.status = VersionedJsonFile::Status::unreadable;
        loaded.problem = QStringLiteral("formato desconocido");
        return loaded;
    }
    const QJsonArray array = alarms.toArray();
    std::unordered_set<core::Uuid> ids;
    loaded.records.reserve(static_cast<std::size_t>(array.size()));
    ids.reserve(static_cast<std::size_t>(array.size()));
    for (const auto& value : array) {
        auto record = value.isObject() ? alarmRecordFromJson(value.toObject()) : std::nullopt;
        if (!record || !ids.insert(record->id).second ||
            !std::isfinite(record->configuration.fireDate.secondsSinceReference)) {
            loaded.status = VersionedJsonFile::Status::unreadable;
            loaded.problem = QStringLiteral("alarma ilegible");
            loaded.records.clear();
            return loaded;
        }
        loaded.records.push_back(std::move(*record));
    }
    return loaded;
}

void LocalAlarmService::ensureLoaded() const {
    if (m_loaded) {
        return;
    }
    auto* self = const_cast<LocalAlarmService*>(this);
    self->m_loaded = true;
    if (!m_readStarted) {
        // Needed before the worker was asked to read: read here, and never on the worker.
        self->m_readStarted = true;
        self->adopt(read(m_filePath));
        return;
    }
    self->adopt(self->m_loading.future().takeResult());
}

// Alarms missed while the app was not running, or due while the file was read, ring from here on, so that
// whoever lists the alarms first (the alarm window, the first sync pass) finds them ringing rather than
// overdue and replaceable. They are announced from the event loop, once whoever created the service has
// connected to its signals; alarms still ringing from before a restart are announced then too.
void LocalAlarmService::adopt(Loaded loaded) {
    if (loaded.status == VersionedJsonFile::Status::read) {
        for (AlarmRecord& record : loaded.records) {
            insert(std::move(record));
        }
    } else if (loaded.status == VersionedJsonFile::Status::unreadable) {
        m_logger->error(u"No se pudo leer el archivo de alarmas: %{public}s", {loaded.problem});
        if (const auto copied = m_unreadable.setAside(m_clock.now()); !copied) {
            // Left in place, never overwritten: every write first tries the copy again.
            m_logger->error(u"No se pudo apartar el archivo de alarmas: %{public}s",
                            {copied.error().description});
        } else {
            // Kept aside: an empty list replaces it, so the next start does not set it aside again.
            m_writer.requestWrite();
        }
    }
    if (markDueAlarms()) {
        m_writer.requestWrite();
    }
    rearm();
    QMetaObject::invokeMethod(
        this, [this] { ringDueAlarms(true); }, Qt::QueuedConnection);
}

// The alarms are copied here (their texts are shared, not copied) and turned into the file's text on the
// writer's thread: thousands of alarms take a while to write out.
CoalescingFileWriter::Producer LocalAlarmService::prepareWrite() const {
    std::vector<AlarmRecord> records;
    records.reserve(m_records.size());
    for (const auto& [order, record] : m_records) {
        records.push_back(record);
    }
    return [records = std::move(records)] { return Result<QByteArray>(serialize(records)); };
}

QByteArray LocalAlarmService::serialize(const std::vector<AlarmRecord>& records) {
    QJsonArray alarms;
    for (const AlarmRecord& record : records) {
        alarms.append(toJson(record));
    }
    const QJsonObject root{{QStringLiteral("version"), kAlarmFileVersion},
                           {QStringLiteral("alarms"), alarms}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

} // namespace brisvel::platform
