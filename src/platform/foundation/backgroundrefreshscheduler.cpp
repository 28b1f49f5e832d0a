/*
 * Gives the abstract scheduler's virtual destructor its one out-of-line definition.
 */
#include "platform/foundation/backgroundrefreshscheduler.h"

namespace brisvel::platform {

BackgroundRefreshScheduler::~BackgroundRefreshScheduler() = default;

} // namespace brisvel::platform
