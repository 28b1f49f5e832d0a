/*
 * Derives the notification buttons and sound from the settings. The categories are built from the
 * settings passed in, so a changed secondary action or snooze needs a new call to show up.
 */
#include "core/alarms/notificationpresentation.h"

#include "core/alarms/alarmpresentation.h"
#include "core/alarms/notificationitem.h"

namespace brisvel::core {

std::vector<NotificationCategorySpec> NotificationPresentation::categories(const AppSettings& settings) {
    const NotificationActionSpec openApp{std::string(kOptionsAction), "Abrir app", true};
    NotificationCategorySpec reminder{std::string(NotificationItem::kReminderCategory), {}, true};
    if (settings.secondaryAction == AlarmAction::snoozeOptions) {
        reminder.actions.push_back(openApp);
    }
    // Added after the optional "Abrir app", so snooze is the last button either way. The
    // dereference relies on alarmButton returning a button for snooze.
    reminder.actions.push_back({std::string(kSnoozeAction),
                                AlarmPresentation::alarmButton(AlarmAction::snooze, settings)->text, false});
    NotificationCategorySpec calendarEvent{std::string(NotificationItem::kCalendarEventCategory), {openApp}, true};
    return {std::move(reminder), std::move(calendarEvent)};
}

NotificationSoundChoice NotificationPresentation::sound(AlarmSound sound) {
    if (sound == AlarmSound::silent) {
        return {NotificationSoundChoice::Kind::silent, {}};
    }
    // A sound without a file name falls through to the system default; silent has already returned
    // above.
    if (const auto name = fileName(sound)) {
        return {NotificationSoundChoice::Kind::file, std::string(*name)};
    }
    return {NotificationSoundChoice::Kind::systemDefault, {}};
}

} // namespace brisvel::core
