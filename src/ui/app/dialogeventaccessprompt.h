#pragma once

#include "platform/calendar/eventaccessprompt.h"

#include <QPointer>
#include <QWidget>

namespace brisvel::ui {

// Asks the user, once, whether the app may read their calendars: a question over the app's window
// (window-modal, never blocking the event loop), "Permitir" or "No permitir".
class DialogEventAccessPrompt final : public platform::EventAccessPrompt {
public:
    // The window the question belongs to; its absence puts the question on its own.
    void setParentWindow(QWidget* window) { m_parent = window; }

    QCoro::Task<bool> askForFullAccess() override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace brisvel::ui
