/*
 * Tracks the current extraction request by a growing number. After two calls to start(), a result
 * carrying 1 is stale, and finish(1) leaves request 2 running.
 */
#include "core/assistant/extractionrequest.h"

namespace brisvel::core {

std::uint64_t ExtractionRequest::start() {
    ++m_generation;
    m_running = true;
    m_cancelled = false;
    return m_generation;
}

void ExtractionRequest::cancel() {
    if (m_running) {
        m_cancelled = true;
    }
}

ExtractionRequest::Outcome ExtractionRequest::accept(std::uint64_t generation) const {
    if (generation != m_generation || !m_running) {
        return Outcome::stale;
    }
    // Reading the outcome changes nothing, so accept must come before finish, after which the same
    // number is stale.
    return m_cancelled ? Outcome::cancelled : Outcome::apply;
}

void ExtractionRequest::finish(std::uint64_t generation) {
    if (generation == m_generation) {
        m_running = false;
        m_cancelled = false;
    }
}

} // namespace brisvel::core
