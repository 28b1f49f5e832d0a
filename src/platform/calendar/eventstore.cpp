#include "platform/calendar/eventstore.h"

namespace brisvel::platform {

EventStore::~EventStore() = default;

} // namespace brisvel::platform
