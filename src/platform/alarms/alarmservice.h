#pragma once

#include "core/foundation/date.h"
#include "core/foundation/uuid.h"
#include "platform/foundation/result.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

// moc cannot parse the coroutine headers; it needs only the class declarations.
#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

namespace brisvel::platform {

// Whether the user lets the app schedule alarms.
enum class AlarmAuthorizationState { notDetermined, denied, authorized };

// The life of one scheduled alarm: waiting for its time, or ringing now.
enum class AlarmState { scheduled, alerting };

// One alarm the alarm service holds for the app.
struct Alarm {
    core::Uuid id;
    AlarmState state = AlarmState::scheduled;

    bool operator==(const Alarm&) const = default;
};

// An sRGB colour, components 0...1, opaque.
struct RgbColor {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;

    bool operator==(const RgbColor&) const = default;
};

// A button of a ringing alarm.
struct AlarmButton {
    QString text;
    QString systemImageName;
    RgbColor textColor{1.0, 1.0, 1.0};

    bool operator==(const AlarmButton&) const = default;
};

// The in-process action a button of a ringing alarm runs, with the ids it carries as UUID text.
struct AlarmIntent {
    enum class Kind { snoozeReminder, snoozeOptions, calendarEventRingStop, calendarEventOpenApp };

    Kind kind = Kind::snoozeReminder;
    QString reminderID; // empty for the calendar-event intents
    QString alarmID;

    bool operator==(const AlarmIntent&) const = default;
};

// Everything an alarm shows and does when it rings at its fixed date.
struct AlarmConfiguration {
    core::Date fireDate;
    QString title;
    // Absent: the alarm window's own stop control.
    std::optional<AlarmButton> stopButton;
    std::optional<AlarmButton> secondaryButton;
    // The secondary button runs `secondaryIntent` rather than just stopping the alarm.
    bool secondaryButtonIsCustom = false;
    std::optional<AlarmIntent> stopIntent;
    std::optional<AlarmIntent> secondaryIntent;
    RgbColor tint;
    // A sound among the app's resources ("campana.wav"); absent: the default alarm sound.
    std::optional<QString> soundFileName;
    // The JSON of the alarm's metadata record (which reminder or event it rings for).
    QByteArray metadata;

    bool operator==(const AlarmConfiguration&) const = default;
};

// Why scheduling an alarm failed. `maximumLimitReached`: the service holds as many alarms as it can.
struct AlarmError {
    enum class Kind { maximumLimitReached, other };

    Kind kind = Kind::other;
    QString description;
};

// The service that rings alarms at their time, also while the app's window is closed.
//
// All calls happen on the main thread. The two signals are the service's update streams: every
// change of the authorization, and the whole list of alarms whenever one of them changes (scheduled,
// started ringing, stopped, cancelled).
class AlarmService : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~AlarmService() override;

    virtual AlarmAuthorizationState authorizationState() const = 0;
    // Asks the user when undecided; gives the state that results.
    virtual QCoro::Task<Result<AlarmAuthorizationState>> requestAuthorization() = 0;
    // Every alarm the service holds for the app, ringing ones included.
    virtual Result<QList<Alarm>> alarms() const = 0;
    // How many alarms the service holds at most; absent when it does not say (then only a refused
    // `schedule` tells).
    virtual std::optional<int> capacity() const = 0;
    // Schedules an alarm under the id (an existing alarm with the id is replaced). Fails with
    // `maximumLimitReached` when the service's capacity is used up.
    virtual QCoro::Task<Result<void, AlarmError>> schedule(core::Uuid id,
                                                           AlarmConfiguration configuration) = 0;
    // Removes the alarm, whether it waits or rings. Fails when there is no alarm with the id.
    virtual Result<void> cancel(core::Uuid id) = 0;
    // Silences a ringing alarm; the alarm is done afterwards. Fails when there is no alarm with the id.
    virtual Result<void> stop(core::Uuid id) = 0;
    // What the alarm shows and does when it rings; absent for an id the service does not hold.
    virtual std::optional<AlarmConfiguration> configuration(core::Uuid id) const = 0;
    // Whether the service has taken in the alarms it keeps (a service that reads them from disk may not
    // have yet: then alarms() is not the final list, and alarmsUpdated announces it). Never waits.
    virtual bool isLoaded() const = 0;
    // Whether the service's alarms could not be saved last time (it still holds and rings them, and
    // retries); saveFailureChanged tells when this changes.
    virtual bool isSaveFailing() const = 0;

signals:
    void authorizationUpdated(brisvel::platform::AlarmAuthorizationState state);
    void alarmsUpdated(const QList<brisvel::platform::Alarm>& alarms);
    // isSaveFailing() changed.
    void saveFailureChanged();
};

} // namespace brisvel::platform
