/*
 * Looks up the shared alarm sync service anew for each request and passes the request on to it.
 */
#include "services/alarms/sharedsyncrequester.h"

#include "services/alarms/alarmsyncservice.h"

namespace brisvel::services {

void SharedSyncRequester::requestSync() {
    AlarmSyncService::shared().requestSync();
}

SharedSyncRequester& SharedSyncRequester::instance() {
    // Built on the first call; C++ makes this initialisation happen once, even with concurrent
    // callers.
    static SharedSyncRequester requester;
    return requester;
}

} // namespace brisvel::services
