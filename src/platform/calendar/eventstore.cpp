/*
 * Defaults for stores that answer at once: asking again just asks, and every range counts as read.
 */
#include "platform/calendar/eventstore.h"

namespace brisvel::platform {

EventStore::~EventStore() = default;

QCoro::Task<Result<bool>> EventStore::requestAccessAgain() {
    co_return co_await requestAccess();
}

bool EventStore::hasRead(core::Date, core::Date, const QStringList&) const {
    return true;
}

} // namespace brisvel::platform
