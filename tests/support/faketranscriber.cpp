/*
 * Records each request, waits if told to, then throws or answers.
 */
#include "support/faketranscriber.h"

#include <qcoro/qcorosignal.h>
#include <stdexcept>

namespace brisvel::testing {

QCoro::Task<std::string> FakeTranscriber::transcribe(std::string audio, std::string fileName) {
    calls.push_back({std::move(audio), std::move(fileName)});
    if (holding) {
        ++m_pending;
        co_await qCoro(this, &FakeTranscriber::released);
        --m_pending;
    }
    // Read after the wait, so a test can change the outcome while the request is held.
    if (failure) {
        throw std::runtime_error(*failure);
    }
    co_return text;
}

} // namespace brisvel::testing
