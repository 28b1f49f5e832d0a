/*
 * Holds early requests as one flag, so several collapse into a single call on the target.
 */
#include "services/foundation/syncrequester.h"

namespace brisvel::services {

SyncRequester::~SyncRequester() = default;

void ForwardingSyncRequester::requestSync() {
    if (m_target == nullptr) {
        m_pending = true;
        return;
    }
    m_target->requestSync();
}

void ForwardingSyncRequester::setTarget(SyncRequester* target) {
    m_target = target;
    if (m_target != nullptr && m_pending) {
        // Cleared first, so the kept request is passed on once.
        m_pending = false;
        m_target->requestSync();
    }
}

} // namespace brisvel::services
