/*
 * Turns one ring of a reminder or of a calendar event, plus the settings, into a plain value that
 * says what the alarm shows and what each button starts. For reminders the settings choose an
 * action per button, and two parallel switches translate it, one into the button and one into the
 * intent, so they have to agree. Calendar rings have fixed buttons and intents. Both builders end
 * with the sound and a JSON record that ties the alarm to its source.
 */
#include "core/alarms/alarmpresentation.h"

#include "core/alarms/calendareventalarmmetadata.h"
#include "core/alarms/reminderalarmmetadata.h"
#include "core/models/reminder.h"

#include <nlohmann/json.hpp>

namespace brisvel::core {

namespace {

// Used where a stop button must exist although no action supplies one: a stop action of none, and
// calendar rings.
const AlarmButtonSpec kFallbackStopButton{"Detener", "stop.circle"};
const AlarmButtonSpec kOpenAppButton{"Abrir app", "arrow.up.forward.app"};

// Keep in step with alarmButton: an action that gives a button there gives an intent here, and
// none gives neither. Otherwise a button could be shown with nothing behind it.
std::optional<AlarmIntentSpec> snoozeIntent(AlarmAction action, Uuid reminderID, Uuid alarmID) {
    switch (action) {
    case AlarmAction::snooze:
        return AlarmIntentSpec{AlarmIntentSpec::Kind::snoozeReminder, reminderID, alarmID};
    case AlarmAction::snoozeOptions:
        return AlarmIntentSpec{AlarmIntentSpec::Kind::snoozeOptions, reminderID, alarmID};
    case AlarmAction::none:
        break;
    }
    return std::nullopt;
}

// Copies the name into a string the presentation owns; a sound without a file name leaves the
// result absent.
std::optional<std::string> soundFile(AlarmSound sound) {
    if (const auto name = fileName(sound)) {
        return std::string(*name);
    }
    return std::nullopt;
}

} // namespace

std::optional<AlarmButtonSpec> AlarmPresentation::alarmButton(AlarmAction action,
                                                              const AppSettings& settings) {
    switch (action) {
    case AlarmAction::snooze:
        return AlarmButtonSpec{"Posponer " + std::to_string(settings.defaultSnooze.value) + " " +
                                   settings.defaultSnooze.shortUnitLabel(),
                               "zzz"};
    case AlarmAction::snoozeOptions:
        return kOpenAppButton;
    case AlarmAction::none:
        break;
    }
    return std::nullopt;
}

AlarmPresentation AlarmPresentation::reminder(const Reminder& reminder, Date fireDate, Uuid alarmID,
                                              const AppSettings& settings, AlarmAlertForm form) {
    AlarmPresentation presentation;
    presentation.fireDate = fireDate;
    presentation.title = reminder.title;
    presentation.secondaryButton = alarmButton(settings.secondaryAction, settings);
    presentation.secondaryButtonIsCustom = presentation.secondaryButton.has_value();
    if (form == AlarmAlertForm::appStopButton) {
        // With the stop action none the button reads "Detener" while stopIntent below stays
        // absent. With snooze the same slot reads "Posponer 10 min" and carries the snooze intent.
        presentation.stopButton = alarmButton(settings.stopAction, settings).value_or(kFallbackStopButton);
    }
    // Set for either form: with the system's stop control the button is absent, but the chosen
    // stop action still travels with the alarm.
    presentation.stopIntent = snoozeIntent(settings.stopAction, reminder.id, alarmID);
    if (presentation.secondaryButton) {
        presentation.secondaryIntent = snoozeIntent(settings.secondaryAction, reminder.id, alarmID);
    }
    presentation.tint = reminderAlarmTint;
    presentation.soundFileName = soundFile(settings.sound);
    presentation.metadata = json::write(ReminderAlarmMetadata{reminder.id}.toJson());
    return presentation;
}

AlarmPresentation AlarmPresentation::calendarEvent(const CalendarEventAlarm& ring,
                                                   const AppSettings& settings, AlarmAlertForm form) {
    AlarmPresentation presentation;
    presentation.fireDate = ring.fireDate;
    presentation.title = ring.alertTitle();
    presentation.secondaryButton = kOpenAppButton;
    presentation.secondaryButtonIsCustom = true;
    if (form == AlarmAlertForm::appStopButton) {
        presentation.stopButton = kFallbackStopButton;
    }
    // The ring's own id serves as the alarm id, and no reminder id exists to pass.
    presentation.stopIntent =
        AlarmIntentSpec{AlarmIntentSpec::Kind::calendarEventRingStop, std::nullopt, ring.id};
    presentation.secondaryIntent =
        AlarmIntentSpec{AlarmIntentSpec::Kind::calendarEventOpenApp, std::nullopt, ring.id};
    presentation.tint = calendarEventAlarmTint;
    presentation.soundFileName = soundFile(settings.sound);
    // Stores the event's own title, whereas the title shown above comes from alertTitle().
    presentation.metadata =
        json::write(CalendarEventAlarmMetadata{ring.event.title, ring.event.startDate}.toJson());
    return presentation;
}

} // namespace brisvel::core
