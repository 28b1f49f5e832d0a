/*
 * Gives the alarm service interface its out-of-line, defaulted virtual destructor.
 */
#include "platform/alarms/alarmservice.h"

namespace brisvel::platform {

AlarmService::~AlarmService() = default;

} // namespace brisvel::platform
