#include "platform/calendar/eventstore.h"

namespace brisvel::platform {

EventStore::~EventStore() = default;

bool EventStore::hasRead(core::Date, core::Date, const QStringList&) const {
    return true;
}

} // namespace brisvel::platform
