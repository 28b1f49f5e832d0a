#pragma once

#include "core/foundation/apptint.h"
#include "core/foundation/date.h"
#include "core/foundation/uuid.h"
#include "core/models/appsettings.h"
#include "core/models/calendareventalarm.h"

#include <optional>
#include <string>

namespace brisvel::core {

struct Reminder;

// Which stop control a ringing alarm shows.
enum class AlarmAlertForm {
    // The alarm shows the stop button the settings choose ("Posponer 10 min" by default; "Detener"
    // when the stop action is `none`, and always for calendar events).
    appStopButton,
    // The alarm shows the alarm service's own stop control; only the secondary button is the app's.
    systemStopControl,
};

// The desktop's alarm window draws whatever stop button the alarm carries, so alarms carry the app's.
inline constexpr AlarmAlertForm kAlarmAlertForm = AlarmAlertForm::appStopButton;

// An opaque sRGB colour, components 0...1.
using AlarmTint = SrgbColor;

inline constexpr AlarmTint reminderAlarmTint = kAppTint;
inline constexpr AlarmTint calendarEventAlarmTint{0.0, 0.60, 0.66};

// A button of a ringing alarm; its text is always white.
struct AlarmButtonSpec {
    std::string text;
    std::string systemImageName;

    bool operator==(const AlarmButtonSpec&) const = default;
};

// The in-process action behind a button, with the ids it is built with.
struct AlarmIntentSpec {
    enum class Kind { snoozeReminder, snoozeOptions, calendarEventRingStop, calendarEventOpenApp };

    Kind kind = Kind::snoozeReminder;
    std::optional<Uuid> reminderID; // the two snooze intents only
    Uuid alarmID;

    bool operator==(const AlarmIntentSpec&) const = default;
};

// Everything one alarm shows and does when it rings at its fixed date.
struct AlarmPresentation {
    Date fireDate;
    std::string title;
    // Absent: the alarm service's own stop control.
    std::optional<AlarmButtonSpec> stopButton;
    std::optional<AlarmButtonSpec> secondaryButton;
    // The secondary button runs the secondary intent (set exactly when there is a secondary button).
    bool secondaryButtonIsCustom = false;
    std::optional<AlarmIntentSpec> stopIntent; // absent: stopping just silences the alarm
    std::optional<AlarmIntentSpec> secondaryIntent;
    AlarmTint tint;
    // A sound among the app's resources; absent: the default alarm sound.
    std::optional<std::string> soundFileName;
    // The JSON text of the metadata record (ReminderAlarmMetadata or CalendarEventAlarmMetadata).
    std::string metadata;

    // The button of an alarm action: snooze gives "Posponer " + the default snooze ("Posponer 10 min",
    // "zzz"), snoozeOptions gives "Abrir app" ("arrow.up.forward.app"), none gives no button.
    static std::optional<AlarmButtonSpec> alarmButton(AlarmAction action, const AppSettings& settings);

    // One ring of a reminder (main and follow-up rings look the same). The stop and secondary actions
    // of the settings choose the buttons and the intents, which carry the reminder and alarm ids.
    static AlarmPresentation reminder(const Reminder& reminder, Date fireDate, Uuid alarmID,
                                      const AppSettings& settings, AlarmAlertForm form = kAlarmAlertForm);
    // One calendar-event ring, scheduled under the ring's own id: "Detener" stops it (it rings again a
    // minute later until confirmed), "Abrir app" opens the event. Only the sound comes from the settings.
    static AlarmPresentation calendarEvent(const CalendarEventAlarm& ring, const AppSettings& settings,
                                           AlarmAlertForm form = kAlarmAlertForm);

    bool operator==(const AlarmPresentation&) const = default;
};

} // namespace brisvel::core
