#pragma once

#include "core/foundation/date.h"
#include "platform/foundation/result.h"

#include <QObject>
#include <QString>

namespace brisvel::platform {

// Runs the app's background refresh tasks: each request names a task and the earliest moment it may
// run. All calls happen on the main thread.
class BackgroundRefreshScheduler : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~BackgroundRefreshScheduler() override;

    // Asks for the task to run no earlier than the date. A request for a task that already has one
    // pending replaces it.
    virtual Result<void> submit(const QString& identifier, core::Date earliestBeginDate) = 0;

signals:
    // The task's time has come; its request is used up.
    void refreshDue(const QString& identifier);
};

} // namespace brisvel::platform
