/*
 * Carries the settings between their JSON text in user defaults and the one value in memory. The
 * text is read once, in the constructor; from then on memory leads. `update` repairs the copy it
 * is given, compares it with the value held, replaces that, writes it out and lastly asks for a
 * sync, so directly connected listeners of `storedChanged` run before the new text is handed to
 * user defaults.
 */
#include "services/stores/settingsstore.h"

#include "core/editing/timeamountsorting.h"
#include "core/foundation/json.h"
#include "platform/stores/userdefaults.h"
#include "services/foundation/syncrequester.h"

#include <algorithm>
#include <exception>
#include <nlohmann/json.hpp>
#include <string_view>

namespace brisvel::services {

namespace {
const QString kKey = QString::fromLatin1(SettingsStore::kDefaultsKey);

core::AppSettings load(platform::UserDefaults& defaults) {
    const auto data = defaults.data(kKey);
    // A missing key gives the defaults without a report; text that is present but unusable is
    // reported first.
    if (!data) {
        return core::AppSettings::defaults();
    }
    const auto value =
        core::json::parse(std::string_view(data->constData(), static_cast<std::size_t>(data->size())));
    if (!value) {
        defaults.reportUndecodable(kKey, QStringLiteral("no es un JSON válido"));
        return core::AppSettings::defaults();
    }
    try {
        return core::AppSettings::fromJson(*value);
    } catch (const core::json::DecodeError&) {
        defaults.reportUndecodable(kKey, QStringLiteral("el JSON no tiene la forma esperada"));
        return core::AppSettings::defaults();
    }
}
} // namespace

SettingsStore::SettingsStore(platform::UserDefaults& defaults, SyncRequester& sync, QObject* parent)
    : QObject(parent), m_defaults(defaults), m_sync(sync), m_stored(load(defaults)) {}

void SettingsStore::setStored(const core::AppSettings& settings) {
    if (settings == m_stored) {
        return;
    }
    m_stored = settings;
    emit storedChanged();
}

void SettingsStore::update(core::AppSettings next) {
    if (next.snoozeOptions.empty()) {
        // With the default as the sole option, the search below finds it, so `front()` is not
        // reached with an empty list.
        next.snoozeOptions = {next.defaultSnooze};
    }
    if (std::find(next.snoozeOptions.begin(), next.snoozeOptions.end(), next.defaultSnooze) ==
        next.snoozeOptions.end()) {
        // Sorts a copy, so the options keep their order: with 30, 5 and 10 minutes and a default
        // of 15, the default becomes 5.
        std::vector<core::TimeAmount> sorted = next.snoozeOptions;
        core::sortTimeAmounts(sorted);
        next.defaultSnooze = core::uniqueTimeAmounts(sorted).front();
    }
    if (next == m_stored) {
        return;
    }
    // Must be worked out before `setStored`, which overwrites the old value compared here.
    const bool needsSync = next.alarmSignature() != m_stored.alarmSignature() ||
                           next.followUp != m_stored.followUp ||
                           next.calendarAlarms != m_stored.calendarAlarms;
    setStored(next);
    save();
    if (needsSync) {
        m_sync.requestSync();
    }
}

void SettingsStore::save() {
    std::string text;
    try {
        text = core::json::write(m_stored.toJson());
    } catch (const std::exception&) {
        return; // the value stays in memory; the next successful save stores it
    }
    m_defaults.setData(kKey, QByteArray::fromStdString(text));
}

} // namespace brisvel::services
