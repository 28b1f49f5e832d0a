/*
 * Logs a submission first, then returns the set failure text, or success when there is none.
 */
#include "support/fakerefreshscheduler.h"

namespace brisvel::testing {

platform::Result<void> FakeRefreshScheduler::submit(const QString& identifier, core::Date earliestBeginDate) {
    m_requests.append({identifier, earliestBeginDate});
    if (m_failure) {
        return platform::Failure{*m_failure};
    }
    return {};
}

} // namespace brisvel::testing
