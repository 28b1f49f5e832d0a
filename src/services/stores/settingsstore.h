#pragma once

#include "core/models/appsettings.h"
#include "services/stores/currentsettings.h"

#include <QObject>
#include <memory>

namespace brisvel::platform {
class UserDefaults;
}

namespace brisvel::services {

class SyncRequester;

// Owns the app's one AppSettings value and keeps it in user defaults as JSON ("appSettings.v1").
// Screens hand changed copies to `update`, which normalises the snooze choices, saves, and asks for
// an alarm sync when a setting that affects alarms changed.
class SettingsStore : public QObject, public CurrentSettings {
    Q_OBJECT

public:
    static constexpr const char* kDefaultsKey = "appSettings.v1";

    // Reads the stored settings; missing or undecodable ones give the defaults (nothing is written).
    SettingsStore(platform::UserDefaults& defaults, SyncRequester& sync, QObject* parent = nullptr);

    const core::AppSettings& stored() const override { return m_stored; }
    // Replaces the value (notifying only when it differs); neither saves nor asks for a sync.
    void setStored(const core::AppSettings& settings);

    // Takes a changed copy of the settings. Empty snooze options become the default snooze alone; a
    // default snooze that is not among the options becomes the shortest option. Does nothing when the
    // result equals the stored value; otherwise stores, saves, and asks for a sync when the alarm
    // signature, the follow-up settings or the calendar-alarm settings changed.
    void update(core::AppSettings next);

signals:
    void storedChanged();

private:
    void save();

    platform::UserDefaults& m_defaults;
    SyncRequester& m_sync;
    core::AppSettings m_stored;
};

} // namespace brisvel::services
