#pragma once

#include "core/foundation/calendar.h"
#include "core/foundation/calendarcontext.h"
#include "core/foundation/date.h"
#include "core/list/eventrowpresentation.h"
#include "core/list/foldedtitles.h"
#include "core/list/listcontent.h"
#include "core/list/listentry.h"
#include "core/list/reminderrowpresentation.h"
#include "core/models/appsettings.h"
#include "ui/foundation/calendareventactions.h"
#include "ui/foundation/systemsettingslink.h"

#include <QAbstractListModel>
#include <QColor>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace brisvel::services {
class AlarmSaveWarning;
class AlarmSyncService;
class ReminderStore;
class SettingsStore;
} // namespace brisvel::services

namespace brisvel::ui {

// The rows of the reminder list: banners, date sections with their reminders and events, and the
// completed group, rebuilt from the stores at every wall-clock minute (`setNow`) and whenever the
// reminders, the settings, the alarm state or the search change. One row per drawn line; the delegate
// asks for the presentation of the rows it paints.
//
// The model holds the store's snapshot of the reminders, taken when the store reports a change: the
// store never changes a snapshot (it changes a copy of its own), so the rows never point into a list
// that is being changed, and taking one copies nothing.
class ReminderListModel : public QAbstractListModel {
    Q_OBJECT

public:
    // The name and colour of a calendar, for event rows.
    struct CalendarInfo {
        QString title;
        QColor color;
    };

    // What the rows are built from. The references are required.
    struct Sources {
        services::ReminderStore& store;
        services::SettingsStore& settings;
        // "Now" (at which a completion from a row happens) and the user's current calendar (days and
        // sections are counted in it).
        const core::CalendarContext& time;
        // The calendar of an event row, when it is known.
        const CalendarEventActions& events;
        // The desktop's notification settings: the banners offer their button only when it can open.
        const SystemSettingsLink& systemSettings;
        // The alarms' state, for the banners and the ringing rows; null: none (no banner, nothing rings).
        services::AlarmSyncService* alarms = nullptr;
        // Whether the alarms can be saved, for its banner; null: always.
        services::AlarmSaveWarning* saveWarning = nullptr;
    };

    enum Role {
        kindRole = Qt::UserRole + 1, // core::ListEntry::Kind as int
        identityRole,                // the row identity text
    };

    ReminderListModel(Sources sources, core::Date now, QObject* parent = nullptr);
    ~ReminderListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    core::Date now() const { return m_now; }
    // The minute of the list's clock; rebuilds when it differs.
    void setNow(core::Date now);
    const QString& searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    bool showCompleted() const { return m_showCompleted; }
    void setShowCompleted(bool show);

    const core::ListContent& content() const { return m_content; }
    const core::Calendar& calendar() const { return m_calendar; }
    const core::ListEntry& entry(int row) const { return m_rows.at(static_cast<std::size_t>(row)); }
    // The reminder, event or banner of a row; null for rows of other kinds.
    const core::Reminder* reminderAt(int row) const;
    const core::SyncedCalendarEvent* eventAt(int row) const;
    const core::StatusBanner* bannerAt(int row) const;
    // The section a row is drawn in, and whether it is the first or last row of its card.
    std::optional<core::SectionKind> sectionAt(int row) const;
    bool isFirstInCard(int row) const;
    bool isLastInCard(int row) const;
    std::string identityAt(int row) const;
    // The row with that identity, or -1.
    int rowOf(const std::string& identity) const;

    // What the delegate draws, computed once per row and content.
    const core::ReminderRowPresentation& reminderPresentation(int row) const;
    const core::EventRowPresentation& eventPresentation(int row) const;
    std::optional<CalendarInfo> eventCalendar(int row) const;
    bool isRinging(const core::Reminder& reminder) const;
    // Whether completing the reminder now takes it out of the section it is listed in (its "Completar"
    // then removes the row as a deletion does).
    bool completionMovesSection(const core::Reminder& reminder) const;

    // The settings the rows read.
    core::SwipeCompleteDirection swipeDirection() const;
    bool ringsAcknowledgedAtStart() const;

    // A number that changes whenever what a row shows may change its height: the value, the day of the
    // list's clock, and the clock-dependent parts (overdue, a later ring, ringing).
    std::size_t heightStamp(const core::Reminder& reminder) const;
    std::size_t heightStamp(const core::SyncedCalendarEvent& event) const;
    // Changes at every rebuild that may change what a row shows (not at one of the search or of the
    // completed group's toggle, which only choose the rows): a stamp taken at this generation holds.
    std::uint64_t generation() const { return m_generation; }
    // Where a reminder of the rows stands in the list they were built from (0 to storedReminderCount()),
    // for tables kept beside that list; storedReminderCount() for any other reminder.
    std::size_t storedIndex(const core::Reminder& reminder) const;

    // Counts the empty state and the menu read.
    std::size_t storedReminderCount() const;
    bool hasCompletedReminders() const;

signals:
    // After every rebuild of the rows.
    void contentRebuilt();

private:
    void takeReminders();
    void rebuild();
    // A rebuild that only chooses other rows of the same content.
    void refilter();
    core::StatusBannerInputs bannerInputs() const;

    Sources m_sources;
    core::Date m_now;
    QString m_searchText;
    std::string m_searchUtf8;
    bool m_showCompleted = false;
    std::uint64_t m_generation = 0;

    core::Calendar m_calendar;
    double m_dayStamp = 0.0;                                        // the start of the clock's day
    std::shared_ptr<const std::vector<core::Reminder>> m_reminders; // never null
    core::ListContent m_content;
    std::vector<core::ListEntry> m_rows;
    mutable std::unordered_map<int, core::ReminderRowPresentation> m_reminderRows;
    mutable std::unordered_map<int, core::EventRowPresentation> m_eventRows;
    core::FoldedTitles m_foldedTitles; // for the search, folded once per title
    // The hash of each reminder's value, in the snapshot's order, computed at its first need (0: not yet).
    mutable std::vector<std::size_t> m_valueHashes;
};

} // namespace brisvel::ui
