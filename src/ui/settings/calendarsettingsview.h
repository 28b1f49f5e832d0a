#pragma once

#include "core/settings/calendarsettings.h"
#include "platform/calendar/eventstore.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

class QAbstractButton;
class QComboBox;
class QLabel;
class QPushButton;

namespace brisvel::services {
class CalendarEventSource;
class SettingsStore;
} // namespace brisvel::services

namespace brisvel::ui {

class FormPage;
class ToggleSwitch;

// "Calendario": access to the calendars (asked for, granted, or refused with a way to ask again), how
// long before an event it rings, whether a confirmed event rings again at its start, and the calendars
// whose events ring, grouped by account. It changes only the calendar-alarm settings, through the
// settings store, and asks the calendar source for access. A change of the settings updates the rows in
// place; the page is built anew only when the access or the calendars change.
class CalendarSettingsView final : public QWidget {
    Q_OBJECT

public:
    CalendarSettingsView(services::SettingsStore& settings, services::CalendarEventSource& calendars,
                         QWidget* parent = nullptr);

    // The screen came on screen: the calendars are read again and the store's changes followed (once).
    void startObserving();

    // For tests: the controls of the current build (null when not shown).
    QPushButton* requestButton() const { return m_request; }
    QPushButton* askAgainButton() const { return m_askAgain; }
    QComboBox* leadTimePicker() const { return m_leadTime; }
    ToggleSwitch* startRingToggle() const { return m_startRing; }
    QAbstractButton* calendarRow(const QString& identifier) const;
    // The texts shown now, in order (headers, rows, footers), for tests.
    QStringList shownTexts() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct CalendarRow {
        QPushButton* button = nullptr;
        QLabel* mark = nullptr;
        QString title;
        QString identifier;
    };

    void rebuild();
    void build(const core::calendarsettings::AccessRows& access);
    void showSettings();
    void toggleCalendar(const QString& identifier);

    services::SettingsStore& m_settings;
    services::CalendarEventSource& m_calendars;
    FormPage* m_page = nullptr;
    QPushButton* m_request = nullptr;
    QPushButton* m_askAgain = nullptr;
    QComboBox* m_leadTime = nullptr;
    ToggleSwitch* m_startRing = nullptr;
    std::vector<CalendarRow> m_calendarRows;
    std::optional<core::calendarsettings::AccessRows> m_shownAccess;
    QList<platform::EventCalendar> m_shownCalendars;
};

} // namespace brisvel::ui
