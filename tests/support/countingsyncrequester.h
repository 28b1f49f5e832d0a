#pragma once

// Header only: the services suites use it; the support library itself does not link the services.
#include "services/foundation/syncrequester.h"

namespace brisvel::testing {

// Counts sync requests.
class CountingSyncRequester final : public services::SyncRequester {
public:
    void requestSync() override { ++m_requests; }
    int requests() const { return m_requests; }
    void reset() { m_requests = 0; }

private:
    int m_requests = 0;
};

} // namespace brisvel::testing
