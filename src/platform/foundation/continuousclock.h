#pragma once

namespace brisvel::platform {

// Seconds on the machine's continuous clock: it only moves forward, is not moved when the wall clock is
// set, and keeps counting while the machine is suspended (the boot-time clock), so a span measured on it
// is the time the user lived through, suspend included.
double continuousClockSeconds();

} // namespace brisvel::platform
