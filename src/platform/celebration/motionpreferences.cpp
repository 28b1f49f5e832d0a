/*
 * Tracks whether the desktop asks for reduced motion and whether the machine runs in its
 * power-saver profile. A refresh starts both queries without blocking: the animation setting comes
 * from the desktop portal, with the gsettings program as fallback, and the profile comes from the
 * system bus. Answers arrive later through the event loop and pass through the two setters, which
 * announce real changes.
 */
#include "platform/celebration/motionpreferences.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QProcess>
#include <QStandardPaths>

namespace brisvel::platform {

namespace {

// The value inside however many variant layers the portal wraps it in.
QVariant unwrap(QVariant value) {
    // Each pass peels one layer, so a bool wrapped twice takes two passes; a value with no wrapper
    // comes back unchanged.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    return value;
}

} // namespace

MotionPreferences::MotionPreferences(QDBusConnection sessionBus, QDBusConnection systemBus, QObject* parent,
                                     FirstRead firstRead)
    : QObject(parent), m_session(std::move(sessionBus)), m_system(std::move(systemBus)) {
    if (firstRead == FirstRead::atConstruction) {
        refresh();
    }
}

// The two queries are independent and may finish in either order, so one refresh can emit changed
// twice, once or not at all. Without a system bus the low-power value stays as it was.
void MotionPreferences::refresh() {
    if (m_session.isConnected()) {
        QDBusMessage read = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                                           QStringLiteral("/org/freedesktop/portal/desktop"),
                                                           QStringLiteral("org.freedesktop.portal.Settings"),
                                                           QStringLiteral("Read"));
        read << QStringLiteral("org.gnome.desktop.interface") << QStringLiteral("enable-animations");
        // The call gives up after 2000 ms and then finishes with an error, which leads to the
        // fallback below.
        auto* watcher = new QDBusPendingCallWatcher(m_session.asyncCall(read, 2000), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
            call->deleteLater();
            const QDBusPendingReply<QVariant> reply = *call;
            const QVariant value = reply.isValid() ? unwrap(reply.value()) : QVariant();
            // An error leaves an invalid variant, which fails this type test just as a non-bool
            // answer does. The setting says animations are enabled, hence the negation: false
            // gives reduced motion.
            if (value.typeId() == QMetaType::Bool) {
                setReducedMotion(!value.toBool());
            } else {
                readAnimationsFromGSettings();
            }
        });
    } else {
        readAnimationsFromGSettings();
    }

    if (m_system.isConnected()) {
        QDBusMessage get = QDBusMessage::createMethodCall(
            QStringLiteral("net.hadess.PowerProfiles"), QStringLiteral("/net/hadess/PowerProfiles"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QStringLiteral("net.hadess.PowerProfiles") << QStringLiteral("ActiveProfile");
        auto* watcher = new QDBusPendingCallWatcher(m_system.asyncCall(get, 2000), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
            call->deleteLater();
            const QDBusPendingReply<QVariant> reply = *call;
            // An error reply counts as not saving power.
            setLowPower(reply.isValid() && unwrap(reply.value()).toString() == QStringLiteral("power-saver"));
        });
    }
}

void MotionPreferences::readAnimationsFromGSettings() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (program.isEmpty()) {
        setReducedMotion(false);
        return;
    }
    auto* process = new QProcess(this);
    connect(process, &QProcess::finished, this, [this, process](int code, QProcess::ExitStatus status) {
        process->deleteLater();
        const QByteArray out = process->readAllStandardOutput().trimmed();
        // Only a clean exit that printed false reduces motion; trimming above removes the newline
        // that would defeat the comparison.
        setReducedMotion(status == QProcess::NormalExit && code == 0 && out == "false");
    });
    // A process that fails to start never emits finished, so it is freed here and the
    // reduced-motion value is left alone.
    connect(process, &QProcess::errorOccurred, process, &QObject::deleteLater);
    process->start(program, {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
                             QStringLiteral("enable-animations")});
}

void MotionPreferences::setReducedMotion(bool value) {
    if (m_reducedMotion != value) {
        m_reducedMotion = value;
        emit changed();
    }
}

void MotionPreferences::setLowPower(bool value) {
    if (m_lowPower != value) {
        m_lowPower = value;
        emit changed();
    }
}

} // namespace brisvel::platform
