/*
 * Gives the abstract notification interface its virtual destructor's one out-of-line definition.
 */
#include "platform/alarms/notificationcenter.h"

namespace brisvel::platform {

NotificationCenter::~NotificationCenter() = default;

} // namespace brisvel::platform
