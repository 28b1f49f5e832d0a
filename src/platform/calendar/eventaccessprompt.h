#pragma once

// moc cannot parse the coroutine headers; it needs only the class declarations.
#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

namespace brisvel::platform {

// The app's own question to the user whether it may read their calendars. The desktop has no system
// permission for calendar files, so the app asks once and remembers the answer.
class EventAccessPrompt {
public:
    virtual ~EventAccessPrompt();
    // Gives true when the user allows it.
    virtual QCoro::Task<bool> askForFullAccess() = 0;
};

} // namespace brisvel::platform
