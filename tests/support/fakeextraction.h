#pragma once

#include "core/assistant/extractiondraft.h"
#include "platform/assistant/httptransport.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <optional>
#include <string>
#include <vector>
#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

namespace brisvel::testing {

// The capture screens' extraction request held open until the test answers it: every call is recorded
// and waits for `succeed` or `fail`.
class FakeExtraction final : public QObject {
    Q_OBJECT

public:
    using Drafts = std::vector<core::ReminderExtraction::Draft>;
    struct Call {
        std::string text;
        std::vector<QByteArray> photos;
        QPointer<platform::HttpCancellation> cancellation;
    };

    QCoro::Task<Drafts> extract(std::string text, std::vector<QByteArray> photos,
                                QPointer<platform::HttpCancellation> cancellation);
    // Answers every waiting call.
    void succeed(Drafts drafts);
    void fail(std::string message);

    std::vector<Call> calls;
    int waiting = 0;

signals:
    void answered();

private:
    Drafts m_drafts;
    std::optional<std::string> m_error;
};

} // namespace brisvel::testing
