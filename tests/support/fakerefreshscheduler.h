#pragma once

#include "platform/foundation/backgroundrefreshscheduler.h"

#include <QList>
#include <optional>

namespace brisvel::testing {

// A background refresh scheduler that records the requests; tests make a task due by hand.
class FakeRefreshScheduler final : public platform::BackgroundRefreshScheduler {
    Q_OBJECT

public:
    struct Request {
        QString identifier;
        core::Date earliestBeginDate;
    };

    platform::Result<void> submit(const QString& identifier, core::Date earliestBeginDate) override;

    // Makes every submission fail with the text (absent: submissions work).
    void failWith(std::optional<QString> failure) { m_failure = std::move(failure); }
    // Every submission, failed ones included, in order.
    const QList<Request>& requests() const { return m_requests; }
    void makeDue(const QString& identifier) { emit refreshDue(identifier); }

private:
    std::optional<QString> m_failure;
    QList<Request> m_requests;
};

} // namespace brisvel::testing
