#pragma once

namespace brisvel::platform {

// The success haptic, asked for when a row's completion is chosen, when an outside request opens a
// reminder's sheet, and when an alarm's button is handled. The desktop has no haptic engine, so it does
// nothing: every such request ends here, in one place, rather than in a signal that nothing receives.
// (A celebration's impacts stay in its timeline and reach nothing.)
inline void playSuccessHaptic() {}

} // namespace brisvel::platform
