#pragma once

namespace brisvel::services {

// What the stores need of the alarm sync: a request for a sync soon. The request returns at once;
// the sync runs later on the event loop.
class SyncRequester {
public:
    virtual ~SyncRequester();
    virtual void requestSync() = 0;
};

// Lets the stores be built before the alarm sync that reads them: requests go to the target once it is
// set; a request made before that is kept and passed on when the target arrives.
class ForwardingSyncRequester final : public SyncRequester {
public:
    void requestSync() override;
    // Null stops forwarding (requests are kept again until the next target).
    void setTarget(SyncRequester* target);

private:
    SyncRequester* m_target = nullptr;
    bool m_pending = false;
};

} // namespace brisvel::services
