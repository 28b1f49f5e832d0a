#pragma once

#include "core/foundation/calendar.h"
#include "core/foundation/date.h"
#include "core/foundation/uuid.h"

#include <QDialog>
#include <functional>

namespace brisvel::services {
class ReminderStore;
class SettingsStore;
} // namespace brisvel::services

namespace brisvel::ui {

// The complete-or-snooze sheet of one reminder, in a plain form until its own screen comes: a button
// to complete (applied by the list once the sheet is down), one button per snooze amount of the
// settings (shortest first, repeats removed; the default one in the app's tint), "Elegir otra fecha…"
// for the editor, and "Cerrar". A reminder that no longer exists shows "El recordatorio ya no existe".
class ProvisionalActionSheet final : public QDialog {
    Q_OBJECT

public:
    ProvisionalActionSheet(core::Uuid reminderID, services::ReminderStore& store,
                           services::SettingsStore& settings, std::function<void()> onComplete,
                           std::function<void()> onEdit, double height, core::Date now,
                           const core::Calendar& calendar, QWidget* parent = nullptr);
};

} // namespace brisvel::ui
