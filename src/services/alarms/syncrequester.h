#pragma once

namespace brisvel::services {

// What the stores need of the alarm sync: a request for a sync soon. The request returns at once;
// the sync runs later on the event loop.
class SyncRequester {
public:
    virtual ~SyncRequester();
    virtual void requestSync() = 0;
};

} // namespace brisvel::services
