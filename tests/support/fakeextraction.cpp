/*
 * Records a call, then suspends it on the answered signal. The outcome is stored before the signal
 * is emitted, because a resumed call reads it from the members.
 */
#include "support/fakeextraction.h"

#include <qcoro/qcorosignal.h>
#include <stdexcept>

namespace brisvel::testing {

QCoro::Task<FakeExtraction::Drafts>
FakeExtraction::extract(std::string text, std::vector<QByteArray> photos,
                        QPointer<platform::HttpCancellation> cancellation) {
    calls.push_back(Call{std::move(text), std::move(photos), std::move(cancellation)});
    ++waiting;
    co_await qCoro(this, &FakeExtraction::answered);
    --waiting;
    if (m_error) {
        throw std::runtime_error(*m_error);
    }
    co_return m_drafts;
}

void FakeExtraction::succeed(Drafts drafts) {
    m_drafts = std::move(drafts);
    // Clears an earlier failure, which extract checks before the drafts and would throw again.
    m_error.reset();
    emit answered();
}

void FakeExtraction::fail(std::string message) {
    m_error = std::move(message);
    emit answered();
}

} // namespace brisvel::testing
