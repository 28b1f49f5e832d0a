#pragma once

#include "platform/foundation/continuousclock.h"

namespace brisvel::testing {

// A continuous clock that stands still until the test moves it.
class ManualContinuousClock final : public platform::ContinuousClock {
public:
    double seconds() const override { return now; }
    double now = 0;
};

} // namespace brisvel::testing
