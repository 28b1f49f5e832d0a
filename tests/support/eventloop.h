#pragma once

#include <chrono>
#include <functional>

namespace brisvel::testing {

// Delivers every event already posted to the main thread (queued calls, deferred deletes), a few
// rounds deep so that events posted by those events are delivered too.
void drainEvents();

// Runs the event loop until the condition holds or the time-out passes; reports the condition.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

// Runs the event loop until the condition holds, however long that takes: for work whose end is an
// event (a sound that ends, a pipeline that fails) and whose duration load can stretch. A test that
// would wait forever is ended by its CTest time-out.
void waitForEvent(const std::function<bool()>& condition);

} // namespace brisvel::testing
