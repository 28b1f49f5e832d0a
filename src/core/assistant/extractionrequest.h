#pragma once

#include <cstdint>

namespace brisvel::core {

// The bookkeeping of a capture screen's one extraction request: which request is the current one and
// whether the screen cancelled it. A result is applied only when it belongs to the current request and
// that request was not cancelled; a cancelled request only ends the busy state; a result of an older
// request changes nothing.
class ExtractionRequest {
public:
    enum class Outcome { apply, cancelled, stale };

    // A new current request; returns its number, to be handed back with its result.
    std::uint64_t start();
    // Cancels the current request, if one runs.
    void cancel();
    // What to do with the result of request `generation`.
    Outcome accept(std::uint64_t generation) const;
    bool isRunning() const { return m_running; }
    // The current request has produced its result (or its cancellation has been seen).
    void finish(std::uint64_t generation);

private:
    std::uint64_t m_generation = 0;
    bool m_running = false;
    bool m_cancelled = false;
};

} // namespace brisvel::core
