#pragma once

#include <QDBusConnection>
#include <QObject>

namespace brisvel::platform {

// The desktop's "reduce motion" and "low power" states, read asynchronously and cached: reduce motion
// is the settings portal's GNOME "enable-animations" switched off (else the same gsettings key, else
// off); low power is the power-profiles daemon's "power-saver" profile (else off). `refresh` starts a
// new read; until it answers, the cached values stand.
class MotionPreferences final : public QObject {
    Q_OBJECT

public:
    // When the first read starts: at once, or at the first `refresh` (the app calls it after its first
    // frame, which then waits neither for the buses nor for a gsettings process).
    enum class FirstRead { atConstruction, atFirstRefresh };

    MotionPreferences(QDBusConnection sessionBus, QDBusConnection systemBus, QObject* parent = nullptr,
                      FirstRead firstRead = FirstRead::atConstruction);

    bool reducedMotion() const { return m_reducedMotion; }
    bool lowPowerMode() const { return m_lowPower; }
    void refresh();

signals:
    void changed();

private:
    void readAnimationsFromGSettings();
    void setReducedMotion(bool value);
    void setLowPower(bool value);

    QDBusConnection m_session;
    QDBusConnection m_system;
    bool m_reducedMotion = false;
    bool m_lowPower = false;
};

} // namespace brisvel::platform
