#pragma once

#include "core/foundation/calendarcontext.h"
#include "core/foundation/uuid.h"
#include "core/models/appsettings.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace brisvel::platform {
class UserDefaults;
}
namespace brisvel::services {
class ReminderStore;
class SettingsStore;
} // namespace brisvel::services

namespace brisvel::ui {

class SlideToConfirm;

// The complete-or-snooze sheet of one reminder: its title and due date, the slide that completes it
// (applied by the list once the sheet is down), one button per snooze amount, and "Elegir otra fecha…"
// for the editor. A reminder that is gone shows "El recordatorio ya no existe". The sheet fits its
// height to its content (content + 72, never above the screen) and remembers the measured content
// height in the user defaults for the next sheet.
class ReminderActionSheet final : public QDialog {
    Q_OBJECT

public:
    struct Dependencies {
        services::ReminderStore& store;
        services::SettingsStore& settings;
        // "Now" and the calendar of the due date's text.
        const core::CalendarContext& time;
        platform::UserDefaults* defaults = nullptr; // where the measured height is kept; null: not kept
        // The completion animation, after the sheet has closed; empty: none.
        std::function<void(core::CompletionAnimation)> celebrate = {};
    };

    ReminderActionSheet(core::Uuid reminderID, Dependencies dependencies, std::function<void()> onComplete,
                        std::function<void()> onEdit, QWidget* parent = nullptr);

    core::Uuid reminderID() const { return m_reminderID; }
    double sheetHeight() const { return m_sheetHeight; }
    // The slide and "Elegir otra fecha…", null while the reminder is gone.
    SlideToConfirm* slide() const { return m_missing ? nullptr : m_slide; }
    // The snooze buttons, in order.
    const std::vector<QPushButton*>& snoozeButtons() const { return m_snoozeButtons; }
    QPushButton* otherDateButton() const { return m_missing ? nullptr : m_otherDate; }
    bool showsMissingReminder() const { return m_missing; }
    // Measures the content column now and fits the sheet to it.
    void fitToContent();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class SnoozeGrid;

    void buildContent();
    // Shows the reminder as the stores hold it now, in the widgets built once.
    void refreshContent();
    void complete();
    void snooze(const core::TimeAmount& amount);

    core::Uuid m_reminderID;
    Dependencies m_deps;
    std::function<void()> m_onComplete;
    std::function<void()> m_onEdit;
    double m_sheetHeight = 0.0;
    QLabel* m_heading = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    QWidget* m_missingView = nullptr;
    QWidget* m_reminderView = nullptr;
    QWidget* m_stretch = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_due = nullptr;
    SlideToConfirm* m_slide = nullptr;
    SnoozeGrid* m_snoozeGrid = nullptr;
    QPushButton* m_otherDate = nullptr;
    std::vector<QPushButton*> m_snoozeButtons;
    std::vector<core::TimeAmount> m_snoozeAmounts;
    bool m_missing = false;
    bool m_completing = false;
    QSize m_lastMeasured;
};

} // namespace brisvel::ui
