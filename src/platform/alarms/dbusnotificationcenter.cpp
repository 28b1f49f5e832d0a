/*
 * Queues notification requests until their date, shows them through the desktop's notification
 * server over D-Bus, and turns the server's signals into responses for the app. A request moves
 * from m_pending (or m_missed, if its date passed before loading) through m_inFlight while Notify
 * is unanswered, and into m_shown once the server gives an id; a failed one goes back to wait. One
 * timer, set by rearm, drives showDue, which shows requests only once the server's owner and
 * capabilities are known. Changes to the saved lists are followed by save, and those to the
 * waiting requests by rearm as well.
 */
#include "platform/alarms/dbusnotificationcenter.h"

#include "platform/alarms/soundlibrary.h"
#include "platform/alarms/soundplayer.h"
#include "platform/stores/atomicfile.h"
#include "platform/stores/versionedjsonfile.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <qcoro/qcorosignal.h>
#include <utility>

namespace brisvel::platform {

namespace {

// Written by serialize and expected by load, so both must keep using this one constant.
constexpr int kFileVersion = 1;
const QString kSaveFailure = QStringLiteral("No se pudieron guardar las notificaciones: ");
// How long showing is held back after a failed attempt or while no server is ready.
constexpr double kRetrySeconds = 60.0;
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// The key the notification protocol reserves for activating the notification itself rather than
// one of its buttons.
const QString kDefaultAction = QStringLiteral("default");
const QString kDefaultActionLabel = QStringLiteral("Abrir");

// NotificationClosed reasons of the freedesktop notification protocol.
constexpr uint kClosedExpired = 1;
// The user closed it. Only this reason can lead to a dismiss response.
constexpr uint kClosedDismissed = 2;

// Addresses the bus daemon itself, which answers questions about names even when no notification
// server runs.
QDBusMessage busCall(const QString& method) {
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                          QStringLiteral("/org/freedesktop/DBus"),
                                          QStringLiteral("org.freedesktop.DBus"), method);
}

// The protocol knows three urgencies, 0 to 2, so timeSensitive and critical both become 2. The
// result is a uchar because the hint must travel as a D-Bus byte.
uchar urgency(NotificationContent::InterruptionLevel level) {
    switch (level) {
    case NotificationContent::InterruptionLevel::passive:
        return 0;
    case NotificationContent::InterruptionLevel::active:
        return 1;
    case NotificationContent::InterruptionLevel::timeSensitive:
    case NotificationContent::InterruptionLevel::critical:
        return 2;
    }
    // Reached only by a value outside the enumerators; it counts as normal urgency.
    return 1;
}

// The answer to `call`, once it comes (an error message when the bus gives none). Waits on the pending
// call's watcher, so the app needs no D-Bus part of the coroutine library for its three calls.
QCoro::Task<QDBusMessage> awaitReply(QDBusConnection bus, QDBusMessage call) {
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    // The coroutine may be resumed from inside the watcher's own finished signal, so the watcher
    // is released with deleteLater rather than deleted while it is still emitting.
    const std::unique_ptr<QDBusPendingCallWatcher, void (*)(QDBusPendingCallWatcher*)> owned(
        watcher, [](QDBusPendingCallWatcher* w) { w->deleteLater(); });
    // A call that already has its result needs no suspension.
    if (!watcher->isFinished()) {
        co_await qCoro(watcher, &QDBusPendingCallWatcher::finished);
    }
    co_return watcher->reply();
}

// Whether a notification server owns the name now, or the bus can start one. No `this`: the caller's
// object may be gone by the time a reply comes.
QCoro::Task<Result<bool>> serverAvailable(QDBusConnection bus) {
    // Without a bus connection the question cannot be asked at all, which is a Failure and not the
    // answer false.
    if (!bus.isConnected()) {
        co_return Failure{QStringLiteral("No hay conexión con el bus de sesión.")};
    }
    QDBusMessage hasOwner = busCall(QStringLiteral("NameHasOwner"));
    hasOwner << DBusNotificationCenter::kServiceName;
    const QDBusMessage owned = co_await awaitReply(bus, hasOwner);
    // An error reply carries no arguments, so the type and the list are checked before constFirst,
    // which needs a non-empty list.
    if (owned.type() != QDBusMessage::ReplyMessage || owned.arguments().isEmpty()) {
        co_return Failure{owned.errorMessage()};
    }
    if (owned.arguments().constFirst().toBool()) {
        co_return true;
    }
    // Nobody owns the name now, but the bus may know how to start a server. If this second
    // question fails, the answer is simply false.
    const QDBusMessage activatable =
        co_await awaitReply(bus, busCall(QStringLiteral("ListActivatableNames")));
    if (activatable.type() != QDBusMessage::ReplyMessage || activatable.arguments().isEmpty() ||
        !activatable.arguments().constFirst().toStringList().contains(DBusNotificationCenter::kServiceName)) {
        co_return false;
    }
    QDBusMessage start = busCall(QStringLiteral("StartServiceByName"));
    // The second argument is the call's flags field. It must be unsigned, since a plain 0 would be
    // sent as a signed integer and not match the method's signature.
    start << DBusNotificationCenter::kServiceName << 0u;
    const QDBusMessage started = co_await awaitReply(bus, start);
    // Any proper reply counts, whether the bus started the server or found it already running.
    co_return started.type() == QDBusMessage::ReplyMessage;
}

} // namespace

// Connects to the signals and asks for the current owner before reading the file. That is in order
// because the owner's answer is handled only from the event loop, after load has filled m_shown,
// so setOwner can then drop the entries of earlier servers. An empty folder leaves m_filePath
// empty, and add then refuses requests.
DBusNotificationCenter::DBusNotificationCenter(Setup setup, QObject* parent)
    : NotificationCenter(parent), m_bus(setup.bus),
      m_filePath(setup.folder.isEmpty() ? QString() : QDir(setup.folder).filePath(kFileName)),
      m_time(setup.time),
      m_ownLogger(setup.logger == nullptr ? std::make_unique<QtLogger>(QStringLiteral("BrisvelReminders"),
                                                                       QStringLiteral("alarms"))
                                          : nullptr),
      m_logger(setup.logger == nullptr ? m_ownLogger.get() : setup.logger),
      m_appName(std::move(setup.appName)), m_appIcon(std::move(setup.appIcon)),
      m_desktopEntry(std::move(setup.desktopEntry)), m_sounds(setup.sounds), m_player(setup.player),
      m_unreadable(m_filePath, QStringLiteral("notifications")),
      m_writer(
          m_filePath, [this] { return serialize(); },
          [this](const Failure& failure) {
              m_logger->error(u"No se pudieron guardar las notificaciones: %{public}s",
                              {failure.description});
          }),
      m_watcher(kServiceName, m_bus, QDBusServiceWatcher::WatchForOwnerChange),
      m_timer(setup.time.clock(), setup.timeEvents) {
    m_writer.setGate([this] { return m_unreadable.allowsWrite(m_time.now()); });
    connect(&m_timer, &WallClockTimer::due, this, &DBusNotificationCenter::showDue);
    // The third argument is the new owner's unique name, empty when the server has left the bus.
    connect(&m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& owner) { setOwner(owner); });
    if (m_bus.isConnected()) {
        // Naming the service makes the bus deliver these only from the name's owner.
        m_bus.connect(kServiceName, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                      SLOT(onActionInvoked(uint, QString, QDBusMessage)));
        // Both slots take the message as a last parameter, which Qt fills in, so that they can
        // compare its sender with the current owner.
        m_bus.connect(kServiceName, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                      SLOT(onNotificationClosed(uint, uint, QDBusMessage)));
        QDBusMessage getOwner = busCall(QStringLiteral("GetNameOwner"));
        getOwner << kServiceName;
        // As a child of this object the watcher dies with it, and the callback cannot run on a
        // destroyed center.
        auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(getOwner), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
            call->deleteLater();
            const QDBusMessage reply = call->reply();
            // A change reported meanwhile by the watcher is newer than this answer.
            if (m_owner.isEmpty() && reply.type() == QDBusMessage::ReplyMessage &&
                !reply.arguments().isEmpty()) {
                setOwner(reply.arguments().constFirst().toString());
            }
        });
    }
    load();
    // Requests found overdue by load make this deadline the present moment.
    rearm();
}

DBusNotificationCenter::~DBusNotificationCenter() = default;

// The desktop has no permission question, so a reachable or startable server stands for consent
// and the requested permissions are ignored. Only the bus connection is handed on, so the task
// does not depend on this object's lifetime.
QCoro::Task<Result<bool>> DBusNotificationCenter::requestAuthorization(int /*permissions*/) {
    return serverAvailable(m_bus);
}

// The categories are saved too, because requests queued in one run may be shown in the next and
// need their buttons then. Setting an equal list again costs no write.
void DBusNotificationCenter::setCategories(const QList<NotificationCategory>& categories) {
    if (categories == m_categories) {
        return;
    }
    m_categories = categories;
    save();
}

// Only queues the request; success does not mean it was shown. Even a date already past goes
// through the timer and showDue, so that there is a single path to the server.
QCoro::Task<Result<void>> DBusNotificationCenter::add(NotificationRequest request) {
    const auto date = fireDate(request.trigger);
    if (!date) {
        co_return Failure{QStringLiteral("La notificación no tiene una fecha completa.")};
    }
    // A folder that could not be written last time is tried again before anything more is promised.
    if (m_filePath.isEmpty()) {
        co_return Failure{kSaveFailure + QStringLiteral("no hay carpeta de datos.")};
    }
    if (m_writer.lastFailure()) {
        if (const auto saved = m_writer.writeNow(); !saved) {
            co_return Failure{kSaveFailure + saved.error().description};
        }
    }
    // An identifier stands for at most one waiting request, so the new one takes the old one's
    // place. Notifications already shown under it stay.
    m_pending.removeIf(
        [&](const PendingNotification& p) { return p.request.identifier == request.identifier; });
    m_pending.append({std::move(request), *date});
    save();
    rearm();
    co_return Result<void>::success();
}

QCoro::Task<QList<NotificationRequest>> DBusNotificationCenter::pendingRequests() {
    QList<NotificationRequest> requests;
    for (const PendingNotification& pending : std::as_const(m_pending)) {
        requests.append(pending.request);
    }
    co_return requests;
}

// A request already sent to the server is no longer in m_pending, so it is marked instead: if
// Notify then fails, onShown does not queue it again. Missed requests are left alone, since they
// count as delivered.
void DBusNotificationCenter::removePending(const QStringList& identifiers) {
    for (InFlight& flight : m_inFlight) {
        if (identifiers.contains(flight.pending.request.identifier)) {
            flight.withdrawn = true;
        }
    }
    if (m_pending.removeIf(
            [&](const PendingNotification& p) { return identifiers.contains(p.request.identifier); }) > 0) {
        save();
        rearm();
    }
}

// The marks are set even when the queue is empty, because requests may still be in flight.
void DBusNotificationCenter::removeAllPending() {
    for (InFlight& flight : m_inFlight) {
        flight.withdrawn = true;
    }
    if (!m_pending.isEmpty()) {
        m_pending.clear();
        save();
        rearm();
    }
}

// Missed requests are listed as delivered although the desktop has not shown them yet. They carry
// the date they were due, the shown ones the date the server accepted them.
QCoro::Task<QList<DeliveredNotification>> DBusNotificationCenter::listDelivered() {
    QList<DeliveredNotification> delivered;
    for (const PendingNotification& missed : std::as_const(m_missed)) {
        delivered.append({missed.request, missed.fireDate});
    }
    for (const ShownNotification& shown : std::as_const(m_shown)) {
        delivered.append({shown.request, shown.date});
    }
    co_return delivered;
}

// A missed request is just dropped and so will not be shown, while a shown one must also be closed
// on the desktop.
void DBusNotificationCenter::removeDelivered(const QStringList& identifiers) {
    const auto unshown = m_missed.removeIf(
        [&](const PendingNotification& missed) { return identifiers.contains(missed.request.identifier); });
    const auto removed = m_shown.removeIf([&](const ShownNotification& shown) {
        if (!identifiers.contains(shown.request.identifier)) {
            return false;
        }
        // Closed from within the predicate because the entry, with the server's id, is gone once
        // removeIf ends.
        closeOnServer(shown);
        return true;
    });
    if (unshown > 0 || removed > 0) {
        save();
    }
}

void DBusNotificationCenter::removeAllDelivered() {
    if (m_shown.isEmpty() && m_missed.isEmpty()) {
        return;
    }
    // Must come before the lists are cleared, since closing needs each entry's server id.
    for (const ShownNotification& shown : std::as_const(m_shown)) {
        closeOnServer(shown);
    }
    m_shown.clear();
    m_missed.clear();
    save();
}

// A server that reads markup would take the "<" in "2 < 3" for the start of a tag, so the body is
// escaped. A server without markup would show the escapes literally, so it gets the text
// unchanged.
QString DBusNotificationCenter::bodyForServer(const QString& body, bool markup) {
    return markup ? body.toHtmlEscaped() : body;
}

// --- showing -----------------------------------------------------------------------------------------

void DBusNotificationCenter::rearm() {
    // Becomes the earliest moment at which showDue has work; it stays absent when nothing waits,
    // and the timer then gets no deadline.
    std::optional<core::Date> next;
    // Missed requests are overdue by definition, so they ask for the present moment.
    if (!m_missed.isEmpty()) {
        next = m_time.now();
    }
    for (const PendingNotification& pending : std::as_const(m_pending)) {
        if (!next || pending.fireDate < *next) {
            next = pending.fireDate;
        }
    }
    // Overdue requests would otherwise fire the timer again at once after each failure. With a
    // retry set for 12:01:00, a request due at 12:00:20 waits until 12:01:00, while one due at
    // 12:05:00 keeps its own time.
    if (next && m_retryAfter && *next < *m_retryAfter) {
        next = m_retryAfter;
    }
    m_timer.setDeadline(next);
}

// Shows every request whose date has come, earliest first. Without a server (or before its
// capabilities are known) the requests stay queued: a server that appears shows them at once.
void DBusNotificationCenter::showDue() {
    const core::Date now = m_time.now();
    if (m_owner.isEmpty() || !m_capabilitiesKnown) {
        // The queue is untouched here. The hold only spaces out the attempts; askCapabilities
        // lifts it as soon as a server has answered.
        m_retryAfter = now.adding(kRetrySeconds);
        rearm();
        return;
    }
    QList<PendingNotification> due;
    QList<PendingNotification> later;
    // Splits the queue at now, the exact moment included, and keeps the order within both halves.
    for (PendingNotification& pending : m_pending) {
        (pending.fireDate <= now ? due : later).append(std::move(pending));
    }
    m_pending = std::move(later);
    // Stable, so requests due at the same moment appear in the order they were queued.
    std::stable_sort(due.begin(), due.end(), [](const PendingNotification& a, const PendingNotification& b) {
        return a.fireDate < b.fireDate;
    });
    // Emptied before anything is sent, because a failing reply puts its request back into
    // m_missed.
    QList<PendingNotification> missed = std::exchange(m_missed, {});
    if (!due.isEmpty() || !missed.isEmpty()) {
        save();
    }
    // Missed requests go out before those due in this run. The flag tells onShown which list a
    // failed one returns to.
    for (PendingNotification& pending : missed) {
        show(std::move(pending), true);
    }
    for (PendingNotification& pending : due) {
        show(std::move(pending), false);
    }
    // Sets the timer for the later requests. Those in flight need no deadline, since their replies
    // drive them on.
    rearm();
}

// Builds the Notify call from the request, the categories and the server's capabilities, then
// parks the request in m_inFlight until onShown gets the reply. The caller must have taken it out
// of its list first.
void DBusNotificationCenter::show(PendingNotification pending, bool missed) {
    // Refers into pending, so everything needed from it must be read before pending is moved into
    // m_inFlight below.
    const NotificationContent& content = pending.request.content;
    // The protocol wants a flat list of alternating keys and labels: with one category action it
    // holds four strings, the default pair first.
    QStringList actions{kDefaultAction, kDefaultActionLabel};
    for (const NotificationCategory& category : std::as_const(m_categories)) {
        if (category.identifier == content.categoryIdentifier) {
            for (const NotificationAction& action : category.actions) {
                // The default key is already in the list, and a second pair under it would be
                // ambiguous.
                if (action.identifier != kDefaultAction) {
                    actions << action.identifier << action.title;
                }
            }
        }
    }
    // The explicit uchar matters: as a plain int the hint would have the wrong D-Bus type.
    QVariantMap hints{
        {QStringLiteral("urgency"), QVariant::fromValue<uchar>(urgency(content.interruptionLevel))}};
    if (!m_desktopEntry.isEmpty()) {
        hints.insert(QStringLiteral("desktop-entry"), m_desktopEntry);
    }
    const bool markup = m_capabilities.contains(QStringLiteral("body-markup"));
    QString soundToPlay;
    // No sound was asked for, so the server is told not to add one of its own.
    if (!content.sound) {
        hints.insert(QStringLiteral("suppress-sound"), true);
    } else {
        // Absent means the default sound, which is also how the sound library is asked for it.
        const std::optional<QString> named =
            content.sound->isDefault() ? std::nullopt : std::optional(content.sound->fileName);
        const QString file = m_sounds != nullptr ? m_sounds->notificationSound(named) : QString();
        // A server that plays sounds gets the file only for a named sound and otherwise chooses
        // its own default. For a server that cannot, the file is remembered and played here once
        // the notification is up.
        if (m_capabilities.contains(QStringLiteral("sound"))) {
            if (named && !file.isEmpty()) {
                hints.insert(QStringLiteral("sound-file"), file);
            }
        } else {
            soundToPlay = file;
        }
    }

    // A notification of the same key still shown is replaced in place.
    uint replacesID = 0;
    if (!content.replacementKey.isEmpty()) {
        for (const ShownNotification& shown : std::as_const(m_shown)) {
            // Ids are only meaningful to the server that gave them, so an entry from another owner
            // must not be replaced by number.
            if (shown.server == m_owner && shown.request.content.replacementKey == content.replacementKey) {
                replacesID = shown.serverID;
            }
        }
    }

    // The order and types of the arguments are fixed by the protocol. A replacesID of 0 asks for a
    // new notification, and the final -1 leaves the expiry time to the server.
    QDBusMessage notify = serverCall(QStringLiteral("Notify"));
    notify << m_appName << replacesID << m_appIcon << content.title << bodyForServer(content.body, markup)
           << actions << hints << -1;
    // The server's id is unknown until it replies, so a local number links the reply to its
    // request, even with several calls under way.
    const quint64 serial = m_nextSerial++;
    m_inFlight.insert(serial, InFlight{std::move(pending), soundToPlay, false, missed});
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(notify), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, serial](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        onShown(serial, call->reply());
    });
}

// Shows a message outside the queue: it has no actions, is not saved and does not appear in
// listDelivered.
void DBusNotificationCenter::showNotice(const QString& title, const QString& body) {
    QVariantMap hints{{QStringLiteral("urgency"), QVariant::fromValue<uchar>(1)}};
    if (!m_desktopEntry.isEmpty()) {
        hints.insert(QStringLiteral("desktop-entry"), m_desktopEntry);
    }
    const bool markup = m_capabilities.contains(QStringLiteral("body-markup"));
    // A later notice takes the place of the earlier one, provided the same server still runs.
    // Otherwise 0 asks for a new notification.
    const uint replacesID = (!m_owner.isEmpty() && m_noticeServer == m_owner) ? m_noticeID : 0;
    QDBusMessage notify = serverCall(QStringLiteral("Notify"));
    notify << m_appName << replacesID << m_appIcon << title << bodyForServer(body, markup) << QStringList()
           << hints << -1;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(notify), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusMessage reply = call->reply();
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            m_noticeID = reply.arguments().constFirst().toUInt();
            // The sender's unique name, kept with the id so that the pair is never used with a
            // later server.
            m_noticeServer = reply.service();
        } else {
            // A notice is not tried again; its failure only reaches the log.
            m_logger->error(u"No se pudo mostrar el aviso: %{public}s", {reply.errorMessage()});
        }
    });
}

// Settles one Notify call: an accepted request moves to m_shown, and a refused one goes back to a
// waiting list unless it was withdrawn or replaced meanwhile.
void DBusNotificationCenter::onShown(quint64 serial, const QDBusMessage& reply) {
    InFlight flight = m_inFlight.take(serial);
    const core::Date now = m_time.now();
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        const NotificationContent& content = flight.pending.request.content;
        // The offered keys are stored with the notification, so onActionInvoked can check an
        // answer even if the categories have changed since.
        QStringList keys{kDefaultAction};
        for (const NotificationCategory& category : std::as_const(m_categories)) {
            if (category.identifier == content.categoryIdentifier) {
                for (const NotificationAction& action : category.actions) {
                    keys.append(action.identifier);
                }
            }
        }
        // The one it replaced is no longer on the desktop (a server that replaces gives back its id).
        const uint serverID = reply.arguments().constFirst().toUInt();
        const QString& key = content.replacementKey;
        // key refers into the request, so this must run before the request is moved into the new
        // entry below.
        m_shown.removeIf([&](const ShownNotification& shown) {
            return shown.server == reply.service() &&
                   (shown.serverID == serverID ||
                    (!key.isEmpty() && shown.request.content.replacementKey == key));
        });
        m_shown.append({std::move(flight.pending.request), now, serverID, reply.service(), keys});
        save();
        // Played only after the server accepted the notification, so a failed attempt makes no
        // sound and a retry does not repeat it.
        if (m_player != nullptr && !flight.soundToPlay.isEmpty()) {
            m_player->play(flight.soundToPlay, SoundPlayer::Repeat::once);
        }
        return;
    }
    m_logger->error(u"No se pudo mostrar la notificación: %{public}s", {reply.errorMessage()});
    const QString& identifier = flight.pending.request.identifier;
    // While the call was under way, add may have queued a newer request with this identifier. The
    // newer one then stays and the failed one is dropped.
    const bool replaced =
        std::any_of(m_pending.cbegin(), m_pending.cend(),
                    [&](const PendingNotification& p) { return p.request.identifier == identifier; });
    if (flight.missed) {
        m_missed.append(std::move(flight.pending)); // delivered for the app: no new request replaces it
        save();
    } else if (!flight.withdrawn && !replaced) {
        // It keeps its old date, which has passed, so it is due again as soon as the retry hold
        // ends.
        m_pending.append(std::move(flight.pending));
        save();
    }
    m_retryAfter = now.adding(kRetrySeconds);
    rearm();
}

// --- the server --------------------------------------------------------------------------------------

void DBusNotificationCenter::setOwner(const QString& owner) {
    // The first owner query and the service watcher can report the same owner; the repeat must not
    // discard capabilities already known.
    if (owner == m_owner) {
        return;
    }
    m_owner = owner;
    // Capabilities belong to one server. Until the new one has answered, showDue sends nothing.
    m_capabilitiesKnown = false;
    m_capabilities.clear();
    // With no server, m_shown is kept for now. The next owner's unique name decides which entries
    // survive, so notifications loaded after an app restart stay if the same server still runs.
    if (m_owner.isEmpty()) {
        return;
    }
    // Notifications of an earlier server are gone from the desktop (and their ids mean nothing now).
    if (m_shown.removeIf([&](const ShownNotification& shown) { return shown.server != m_owner; }) > 0) {
        save();
    }
    askCapabilities();
}

void DBusNotificationCenter::askCapabilities() {
    auto* watcher =
        new QDBusPendingCallWatcher(m_bus.asyncCall(serverCall(QStringLiteral("GetCapabilities"))), this);
    // Remembers whom the question was meant for, so that a late answer cannot be taken for that of
    // a newer server.
    const QString askedOwner = m_owner;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, askedOwner](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                if (askedOwner != m_owner) {
                    return; // the server changed meanwhile; the new one is being asked
                }
                const QDBusMessage reply = call->reply();
                // A failed query leaves the list empty but still counts as known: the server is
                // then treated as having neither markup nor sound, instead of blocking the queue.
                m_capabilities = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                                     ? reply.arguments().constFirst().toStringList()
                                     : QStringList();
                m_capabilitiesKnown = true;
                // The server is ready, so a hold from earlier failures must not delay what is
                // already due.
                m_retryAfter.reset();
                showDue();
            });
}

// An id from an earlier server could belong to an unrelated notification on the present one, so
// such entries are skipped.
void DBusNotificationCenter::closeOnServer(const ShownNotification& shown) {
    if (m_owner.isEmpty() || shown.server != m_owner) {
        return;
    }
    QDBusMessage close = serverCall(QStringLiteral("CloseNotification"));
    close << shown.serverID;
    // Sent without waiting for a reply. The callers drop the entry from m_shown themselves, so the
    // closing signal that follows finds nothing and is ignored.
    m_bus.send(close);
}

QDBusMessage DBusNotificationCenter::serverCall(const QString& method) const {
    return QDBusMessage::createMethodCall(kServiceName, kPath, kInterface, method);
}

// The pointer leads into m_shown and is valid only until that list changes, which is why both
// signal handlers copy the entry before removing it.
const ShownNotification* DBusNotificationCenter::findShown(uint id, const QString& sender) const {
    if (sender.isEmpty() || sender != m_owner) {
        return nullptr;
    }
    for (const ShownNotification& shown : m_shown) {
        if (shown.serverID == id && shown.server == sender) {
            return &shown;
        }
    }
    return nullptr;
}

void DBusNotificationCenter::onActionInvoked(uint id, const QString& actionKey, const QDBusMessage& message) {
    const ShownNotification* shown = findShown(id, message.service());
    // Signals reach every listener on the bus, so ids of other programs' notifications and keys
    // that were not offered are ignored.
    if (shown == nullptr || !shown->actionKeys.contains(actionKey)) {
        return;
    }
    const ShownNotification answered = *shown;
    m_shown.removeIf(
        [&](const ShownNotification& s) { return s.serverID == id && s.server == answered.server; });
    save();
    // Most servers close a notification once an action is chosen; this makes sure the desktop agrees
    // with the list.
    closeOnServer(answered);
    // Emitted last, so a receiver that asks for the delivered list no longer finds the answered
    // notification there.
    emit responseReceived(NotificationResponse{answered.request, actionKey});
}

// Drops the entry for every reason but expiry, and reports only a dismissal by the user. After a
// chosen action the entry is already gone, so the closing signal gives no second response.
void DBusNotificationCenter::onNotificationClosed(uint id, uint reason, const QDBusMessage& message) {
    const ShownNotification* shown = findShown(id, message.service());
    // An expired notification may still be listed in the desktop's history, and answered from there.
    if (shown == nullptr || reason == kClosedExpired) {
        return;
    }
    const ShownNotification closed = *shown;
    m_shown.removeIf(
        [&](const ShownNotification& s) { return s.serverID == id && s.server == closed.server; });
    save();
    if (reason != kClosedDismissed) {
        return;
    }
    // A dismissal is passed on only when the notification's category asks for it; an unknown
    // category counts as not asking.
    const auto category =
        std::find_if(m_categories.cbegin(), m_categories.cend(), [&](const NotificationCategory& c) {
            return c.identifier == closed.request.content.categoryIdentifier;
        });
    if (category != m_categories.cend() && category->customDismissAction) {
        emit responseReceived(
            NotificationResponse{closed.request, NotificationResponse::dismissActionIdentifier});
    }
}

// --- dates and the file ------------------------------------------------------------------------------

std::optional<core::Date> DBusNotificationCenter::fireDate(const NotificationTrigger& trigger) const {
    const core::DateComponents& c = trigger.dateMatching;
    // Only one fixed moment can be queued: repeating triggers and those lacking a field from year
    // to minute give no date, and add refuses them.
    if (trigger.repeats || !c.year || !c.month || !c.day || !c.hour || !c.minute) {
        return std::nullopt;
    }
    // Only these six fields are passed on, so whatever else the trigger's components hold cannot
    // affect the date.
    core::DateComponents fields;
    fields.year = c.year;
    fields.month = c.month;
    fields.day = c.day;
    fields.hour = c.hour;
    fields.minute = c.minute;
    // A missing second means the full minute: 08:30 becomes 08:30:00.
    fields.second = c.second.value_or(0);
    return m_time.calendar().date(fields);
}

// Takes over the file entirely or not at all. Entries are first read into local lists, and one
// unreadable entry rejects the rest, so the members never hold half a file.
void DBusNotificationCenter::load() {
    const VersionedJsonFile file = VersionedJsonFile::read(m_filePath, kFileVersion);
    if (file.status == VersionedJsonFile::Status::missing) {
        return;
    }
    QString problem = file.problem;
    if (file.status == VersionedJsonFile::Status::read) {
        const QJsonValue categories = file.root.value(QStringLiteral("categories"));
        const QJsonValue pending = file.root.value(QStringLiteral("pending"));
        const QJsonValue delivered = file.root.value(QStringLiteral("delivered"));
        // A missing key gives an undefined value, which is not an array either, so this also
        // catches incomplete files.
        if (!categories.isArray() || !pending.isArray() || !delivered.isArray()) {
            problem = QStringLiteral("formato desconocido");
        }
        QList<NotificationCategory> readCategories;
        QList<PendingNotification> readPending;
        QList<ShownNotification> readShown;
        for (const auto& value : categories.toArray()) {
            const auto category = notificationCategoryFromJson(value.toObject());
            if (!value.isObject() || !category) {
                problem = QStringLiteral("categoría ilegible");
                break;
            }
            readCategories.append(*category);
        }
        for (const auto& value : pending.toArray()) {
            auto request = notificationRequestFromJson(value.toObject());
            // Read in today's calendar: a change of time zone since it was queued counts.
            const auto date = request ? fireDate(request->trigger) : std::nullopt;
            if (!value.isObject() || !date) {
                problem = QStringLiteral("notificación ilegible");
                break;
            }
            readPending.append({std::move(*request), *date});
        }
        for (const auto& value : delivered.toArray()) {
            auto shown = shownNotificationFromJson(value.toObject());
            if (!value.isObject() || !shown) {
                problem = QStringLiteral("notificación mostrada ilegible");
                break;
            }
            readShown.append(std::move(*shown));
        }
        if (problem.isEmpty()) {
            m_categories = std::move(readCategories);
            // Requests due up to this moment passed while the app was not running and become
            // missed; the others wait as usual. A request for 08:00 loaded at 09:00 is missed, one
            // for 10:00 is pending.
            const core::Date now = m_time.now();
            for (PendingNotification& request : readPending) {
                (request.fireDate <= now ? m_missed : m_pending).append(std::move(request));
            }
            m_shown = std::move(readShown);
            return;
        }
    }
    m_logger->error(u"No se pudo leer el archivo de notificaciones: %{public}s", {problem});
    // If the unreadable file cannot be set aside, load returns without saving, so it does not
    // itself replace content that has no copy.
    if (const auto copied = m_unreadable.setAside(m_time.now()); !copied) {
        m_logger->error(u"No se pudo apartar el archivo de notificaciones: %{public}s",
                        {copied.error().description});
        return;
    }
    // The old content has been set aside, so a new file can start from the still empty lists.
    save();
}

// Missed requests are written first in the pending array, without a mark of their own, since load
// recognises them again by their date. Fire dates are not stored, because load derives them from
// each trigger.
QByteArray DBusNotificationCenter::serialize() const {
    QJsonArray categories;
    for (const NotificationCategory& category : m_categories) {
        categories.append(toJson(category));
    }
    QJsonArray pending;
    for (const PendingNotification& p : m_missed) {
        pending.append(toJson(p.request));
    }
    for (const PendingNotification& p : m_pending) {
        pending.append(toJson(p.request));
    }
    QJsonArray delivered;
    for (const ShownNotification& shown : m_shown) {
        delivered.append(toJson(shown));
    }
    const QJsonObject root{{QStringLiteral("version"), kFileVersion},
                           {QStringLiteral("categories"), categories},
                           {QStringLiteral("pending"), pending},
                           {QStringLiteral("delivered"), delivered}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

} // namespace brisvel::platform
