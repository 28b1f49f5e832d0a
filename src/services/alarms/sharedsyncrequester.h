#pragma once

#include "services/alarms/syncrequester.h"

namespace brisvel::services {

// Forwards sync requests to the shared alarm sync service, found when the first request is made, so
// that a store can be created before the service exists.
class SharedSyncRequester final : public SyncRequester {
public:
    void requestSync() override;
    static SharedSyncRequester& instance();
};

} // namespace brisvel::services
