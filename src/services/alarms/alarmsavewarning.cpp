/*
 * Turns the alarm service's save state into one notice per failure episode, by comparing each
 * reported state with the last one seen.
 */
#include "services/alarms/alarmsavewarning.h"

#include "core/list/statusbanner.h"
#include "platform/alarms/alarmservice.h"

#include <utility>

namespace brisvel::services {

AlarmSaveWarning::AlarmSaveWarning(platform::AlarmService& alarms, Notify notify, QObject* parent)
    : QObject(parent), m_alarms(alarms), m_notify(std::move(notify)) {
    connect(&m_alarms, &platform::AlarmService::saveFailureChanged, this, &AlarmSaveWarning::follow);
    follow(); // a write may have failed before this existed
}

void AlarmSaveWarning::follow() {
    const bool failing = m_alarms.isSaveFailing();
    if (failing == m_failing) {
        return;
    }
    m_failing = failing;
    if (m_failing) {
        ++m_notices;
        if (m_notify) {
            m_notify(QString::fromUtf8(core::kAlarmsUnsavedTitle),
                     QString::fromUtf8(core::kAlarmsUnsavedDetail));
        }
    }
    // The constructor's own call emits this before anyone can be connected, so an owner has to
    // read failing() once after construction.
    emit failingChanged();
}

} // namespace brisvel::services
