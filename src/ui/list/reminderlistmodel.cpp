/*
 * Turns the store's reminder snapshot, the scheduled event alarms, the settings and the alarm
 * state into a flat list of rows for a Qt view. Signals from the services, and a new minute
 * through setNow(), go to rebuild(), which raises the generation and calls refilter(); a new
 * search text or the completed toggle goes to refilter() directly. refilter() builds m_content,
 * lays it out as m_rows and moves the view's persistent indexes to the new rows by identity. The
 * row accessors look up an entry in m_rows and follow it into m_content, whose reminders are
 * pointers into m_reminders, so these three have to be replaced together. Row presentations are
 * worked out on first request and cached by row number until the next refilter().
 */
#include "ui/list/reminderlistmodel.h"

#include "core/list/swipeactions.h"
#include "core/models/reminder.h"
#include "core/models/timeamount.h"
#include "platform/alarms/alarmservice.h"
#include "services/alarms/alarmsavewarning.h"
#include "services/alarms/alarmsyncservice.h"
#include "services/stores/reminderstore.h"
#include "services/stores/settingsstore.h"

#include <algorithm>
#include <functional>

namespace brisvel::ui {

namespace {

// The authorized case leaves the switch for the final return, so a value outside the three
// enumerators also comes out as authorized.
core::AlarmAuthorization toCore(platform::AlarmAuthorizationState state) {
    switch (state) {
    case platform::AlarmAuthorizationState::notDetermined:
        return core::AlarmAuthorization::notDetermined;
    case platform::AlarmAuthorizationState::denied:
        return core::AlarmAuthorization::denied;
    case platform::AlarmAuthorizationState::authorized:
        break;
    }
    return core::AlarmAuthorization::authorized;
}

// The name and colour of the calendar of that id, when it is known.
std::optional<ReminderListModel::CalendarInfo> calendarInfo(const CalendarEventActions& events,
                                                            const std::string& calendarID) {
    const auto calendar = events.calendar(calendarID);
    if (!calendar) {
        return std::nullopt;
    }
    return ReminderListModel::CalendarInfo{calendar->title, QColor(calendar->color)};
}

} // namespace

// m_reminders stays null until takeReminders() runs near the end of the constructor, and rebuild()
// reads it, so these two calls have to stay in this order. The connections use the model as their
// context object, so Qt drops them when it is destroyed.
ReminderListModel::ReminderListModel(Sources sources, core::Date now, QObject* parent)
    : QAbstractListModel(parent), m_sources(sources), m_now(now), m_calendar(m_sources.time.calendar()) {
    auto* store = &m_sources.store;
    auto* alarms = m_sources.alarms;
    connect(store, &services::ReminderStore::remindersChanged, this, [this] {
        // The rows being replaced point into the list taken before: it lives until they are gone.
        const std::shared_ptr<const std::vector<core::Reminder>> previous = m_reminders;
        // refilter() asks the old rows for their identities after m_reminders has already been
        // swapped. That is still a read through the pointers in m_content, which is why the old
        // list has to outlive both calls.
        takeReminders();
        rebuild();
    });
    // The signals from here on leave the reminders as they are, so the snapshot and its value
    // hashes are kept and just the rows are built again.
    connect(store, &services::ReminderStore::lastErrorChanged, this, &ReminderListModel::rebuild);
    connect(&m_sources.settings, &services::SettingsStore::storedChanged, this, &ReminderListModel::rebuild);
    if (alarms != nullptr) {
        connect(alarms, &services::AlarmSyncService::authorizationStateChanged, this,
                &ReminderListModel::rebuild);
        connect(alarms, &services::AlarmSyncService::notificationsAuthorizedChanged, this,
                &ReminderListModel::rebuild);
        connect(alarms, &services::AlarmSyncService::limitReachedChanged, this, &ReminderListModel::rebuild);
        connect(alarms, &services::AlarmSyncService::alertingAlarmIDsChanged, this,
                &ReminderListModel::rebuild);
        connect(alarms, &services::AlarmSyncService::scheduledEventAlarmsChanged, this,
                &ReminderListModel::rebuild);
    }
    if (m_sources.saveWarning != nullptr) {
        connect(m_sources.saveWarning, &services::AlarmSaveWarning::failingChanged, this,
                &ReminderListModel::rebuild);
    }
    takeReminders();
    rebuild();
}

ReminderListModel::~ReminderListModel() = default;

// The hashes are stored by position in the snapshot, so a new snapshot needs them reset and
// resized in the same step. heightStamp() relies on both lists having the same length.
void ReminderListModel::takeReminders() {
    m_reminders = m_sources.store.shownSnapshot();
    m_valueHashes.assign(m_reminders->size(), 0);
}

// Without an alarm service, the three alarm fields keep the defaults of StatusBannerInputs. A
// missing save warning counts as alarms being saved.
core::StatusBannerInputs ReminderListModel::bannerInputs() const {
    core::StatusBannerInputs inputs;
    inputs.ignoresSilentMode = m_sources.settings.stored().ignoresSilentMode;
    if (const auto* alarms = m_sources.alarms) {
        inputs.alarmAuthorization = toCore(alarms->authorizationState());
        inputs.notificationsAuthorized = alarms->notificationsAuthorized();
        inputs.limitReached = alarms->limitReached();
    }
    inputs.alarmsUnsaved = m_sources.saveWarning != nullptr && m_sources.saveWarning->failing();
    inputs.canOpenSystemSettings = m_sources.systemSettings.canOpen();
    if (const auto& error = m_sources.store.lastError()) {
        inputs.fileError = error->toStdString();
    }
    return inputs;
}

void ReminderListModel::rebuild() {
    // Raised before the rows are built, so that whoever handles layoutChanged or contentRebuilt
    // already sees the new generation and drops the heights it measured earlier.
    ++m_generation;
    refilter();
}

void ReminderListModel::refilter() {
    // The inputs take addresses, so the empty lists used without an alarm service must outlive the
    // conditional expressions below; being static, they do.
    static const std::vector<core::CalendarEventAlarm> kNoAlarms;
    static const std::unordered_set<core::Uuid> kNoIDs;
    // Read again at each pass, so a change of the user's calendar takes effect at the next
    // refilter() even if the minute has not changed.
    m_calendar = m_sources.time.calendar();
    core::ListInputs inputs;
    inputs.reminders = m_reminders.get();
    inputs.eventAlarms = m_sources.alarms ? &m_sources.alarms->scheduledEventAlarms() : &kNoAlarms;
    inputs.alertingIDs = m_sources.alarms ? &m_sources.alarms->alertingAlarmIDs() : &kNoIDs;
    inputs.searchText = m_searchUtf8;
    // Folding the titles is work needed just for matching, so it is skipped while the search text
    // leaves the matcher inactive.
    if (core::SearchMatcher(m_searchUtf8).isActive()) {
        inputs.foldedTitles = &m_foldedTitles.of(m_reminders);
    }
    inputs.now = m_now;
    inputs.banners = bannerInputs();

    // The layout change keeps the view's scroll position and the rows it tracks by identity.
    emit layoutAboutToBeChanged();
    // Row numbers mean nothing once the content is replaced, so each persistent index is first
    // written down as an identity, read from the old rows. The two lists stay parallel: an invalid
    // index gets an empty string to keep its place.
    const QModelIndexList persistent = persistentIndexList();
    std::vector<std::string> identities;
    identities.reserve(static_cast<std::size_t>(persistent.size()));
    for (const QModelIndex& index : persistent) {
        identities.push_back(index.isValid() ? identityAt(index.row()) : std::string());
    }

    m_content = core::buildListContent(inputs, m_calendar);
    // A search or toggle pass does not go through rebuild(), yet the calendar read above may put
    // m_now in a different day. Text that depends on the day can then change, so the generation is
    // raised here too. A rebuild() that crosses midnight raises it twice, which does no harm,
    // since a generation is compared and not counted.
    if (const double dayStamp = m_calendar.startOfDay(m_now).secondsSinceReference; dayStamp != m_dayStamp) {
        m_dayStamp = dayStamp;
        ++m_generation;
    }
    m_rows = core::ListEntry::layout(m_content, m_showCompleted);
    // The caches are keyed by row number, and the same number may now mean another row. They have
    // to be empty before layoutChanged, because the view asks for data in response. References
    // handed out by the presentation methods end here.
    m_reminderRows.clear();
    m_eventRows.clear();

    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (const std::string& identity : identities) {
        // Looked up in the new rows: if a banner above goes away, an index at row 5 is moved to
        // row 4. An identity that is no longer listed gives an invalid index, which tells Qt that
        // the row is gone.
        const int row = identity.empty() ? -1 : rowOf(identity);
        moved.append(row >= 0 ? index(row) : QModelIndex());
    }
    // Qt expects the persistent indexes to be updated between layoutAboutToBeChanged and
    // layoutChanged; afterwards the view would restore its selection and current row from old
    // positions.
    changePersistentIndexList(persistent, moved);
    emit layoutChanged();
    emit contentRebuilt();
}

void ReminderListModel::setNow(core::Date now) {
    if (now == m_now) {
        return;
    }
    m_now = now;
    rebuild();
}

void ReminderListModel::setSearchText(const QString& text) {
    if (text == m_searchText) {
        return;
    }
    m_searchText = text;
    // The core code searches in UTF-8, so the converted text is kept beside the QString and not
    // converted again at each rebuild.
    m_searchUtf8 = text.toStdString();
    refilter();
}

void ReminderListModel::setShowCompleted(bool show) {
    if (show == m_showCompleted) {
        return;
    }
    m_showCompleted = show;
    refilter();
}

int ReminderListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is itself a row, and the rows of a flat list have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant ReminderListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const int row = index.row();
    switch (role) {
    case kindRole:
        return static_cast<int>(entry(row).kind);
    case identityRole:
        return QString::fromStdString(identityAt(row));
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
        // The accessors return null for rows of other kinds, so this chain of tests finds the kind
        // of the row without a switch.
        if (const auto* reminder = reminderAt(row)) {
            // Read aloud: everything the row shows, not only the title.
            return QString::fromStdString(role == Qt::AccessibleTextRole
                                              ? core::rowAccessibilityLabel(reminderPresentation(row))
                                              : reminder->title);
        }
        if (const auto* banner = bannerAt(row)) {
            return QString::fromStdString(banner->title);
        }
        if (eventAt(row) != nullptr) {
            return QString::fromStdString(eventPresentation(row).title);
        }
        if (entry(row).kind == core::ListEntry::Kind::sectionHeader) {
            // fromUtf8() gets a bare pointer here and reads up to the terminating null, so the
            // header text has to be null-terminated.
            return QString::fromUtf8(
                core::sectionHeader(m_content.sections[entry(row).section].kind).text.data());
        }
        if (entry(row).kind == core::ListEntry::Kind::completedToggle) {
            return QString::fromStdString(
                core::completedToggle(m_showCompleted, m_content.completed.size()).text);
        }
        return {};
    }
    case Qt::AccessibleDescriptionRole:
        // A ringing event says so.
        if (eventAt(row) != nullptr && eventPresentation(row).isRinging) {
            return QString::fromUtf8(core::ReminderRowPresentation::kRingingAccessibilityLabel);
        }
        return {};
    default:
        return {};
    }
}

// The pointer leads into the current snapshot and may end at the next remindersChanged. A caller
// that changes the store should copy the id first and use the copy.
const core::Reminder* ReminderListModel::reminderAt(int row) const {
    if (row < 0 || row >= rowCount()) {
        return nullptr;
    }
    const core::ListEntry& e = entry(row);
    if (e.kind == core::ListEntry::Kind::item) {
        // An item of a section is either a reminder or an event; for an event this is null, as
        // eventAt() is for a reminder.
        return m_content.sections[e.section].items[e.index].reminder();
    }
    if (e.kind == core::ListEntry::Kind::completedItem) {
        return m_content.completed[e.index];
    }
    return nullptr;
}

// Completed rows hold reminders, so just the items of the date sections can be events. The pointer
// comes out of m_content, which each refilter() replaces, so it must not be kept across one.
const core::SyncedCalendarEvent* ReminderListModel::eventAt(int row) const {
    if (row < 0 || row >= rowCount()) {
        return nullptr;
    }
    const core::ListEntry& e = entry(row);
    if (e.kind != core::ListEntry::Kind::item) {
        return nullptr;
    }
    return m_content.sections[e.section].items[e.index].event();
}

const core::StatusBanner* ReminderListModel::bannerAt(int row) const {
    if (row < 0 || row >= rowCount() || entry(row).kind != core::ListEntry::Kind::banner) {
        return nullptr;
    }
    // Banners belong to no section; for a banner entry, the section field holds its position in
    // the banner list.
    return &m_content.banners[entry(row).section];
}

std::optional<core::SectionKind> ReminderListModel::sectionAt(int row) const {
    if (row < 0 || row >= rowCount()) {
        return std::nullopt;
    }
    const core::ListEntry& e = entry(row);
    switch (e.kind) {
    case core::ListEntry::Kind::sectionHeader:
    case core::ListEntry::Kind::item:
        return m_content.sections[e.section].kind;
    // The completed group is kept apart from m_content.sections, so its kind is named here and the
    // entry's section field is not used as an index.
    case core::ListEntry::Kind::completedToggle:
    case core::ListEntry::Kind::completedItem:
        return core::SectionKind::completed;
    case core::ListEntry::Kind::banner:
        break;
    }
    return std::nullopt;
}

// A banner is a card of its own, and the toggle opens the card of the completed group. A completed
// item is therefore never first, not even the one at index 0. The row must exist, since entry()
// throws for one out of range.
bool ReminderListModel::isFirstInCard(int row) const {
    const core::ListEntry& e = entry(row);
    switch (e.kind) {
    case core::ListEntry::Kind::item:
        return e.index == 0;
    case core::ListEntry::Kind::banner:
    case core::ListEntry::Kind::completedToggle:
        return true;
    case core::ListEntry::Kind::completedItem:
    case core::ListEntry::Kind::sectionHeader:
        break;
    }
    return false;
}

bool ReminderListModel::isLastInCard(int row) const {
    const core::ListEntry& e = entry(row);
    switch (e.kind) {
    case core::ListEntry::Kind::item:
        return e.index + 1 == m_content.sections[e.section].items.size();
    case core::ListEntry::Kind::banner:
        return true;
    case core::ListEntry::Kind::completedToggle:
        // While the group is closed, the toggle is its whole card. Once open, the card ends at the
        // last completed item: with three of them, at index 2.
        return !m_showCompleted;
    case core::ListEntry::Kind::completedItem:
        return e.index + 1 == m_content.completed.size();
    case core::ListEntry::Kind::sectionHeader:
        break;
    }
    return false;
}

std::string ReminderListModel::identityAt(int row) const {
    return entry(row).identity(m_content);
}

// Gives -1 also for a reminder that is still listed but in another section, because the section is
// part of the identity.
int ReminderListModel::rowOf(const std::string& identity) const {
    // A reminder's row ("<section>/reminder/<UUID>") is looked for by its id, without writing out the
    // identity of every row.
    static constexpr std::string_view kReminder = "/reminder/";
    // The size test keeps the subtractions below from wrapping around on a short text. It is
    // strict because a section name has to come before the marker.
    if (identity.size() > core::Uuid::kTextSize + kReminder.size() &&
        std::string_view(identity).substr(identity.size() - core::Uuid::kTextSize - kReminder.size(),
                                          kReminder.size()) == kReminder) {
        const auto id =
            core::Uuid::parse(std::string_view(identity).substr(identity.size() - core::Uuid::kTextSize));
        // The ids are compared first, so an identity text is written out just for a matching
        // reminder; that last comparison then checks the section. If the id does not parse, the
        // loop is skipped and the search goes on below.
        for (int row = 0; id && row < rowCount(); ++row) {
            const core::Reminder* reminder = reminderAt(row);
            if (reminder != nullptr && reminder->id == *id && identityAt(row) == identity) {
                return row;
            }
        }
        // Only an event whose key ends the same way could still have it.
        const bool eventsLikeIt = std::any_of(
            m_content.events.begin(), m_content.events.end(), [](const core::SyncedCalendarEvent& event) {
                return event.event.occurrenceKey().find(kReminder) != std::string::npos;
            });
        if (!eventsLikeIt) {
            return -1;
        }
    }
    // The slow search, which writes out each row's identity: for banners, headers, the toggle and
    // events, and for the rare reminder-like text that an event could have.
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].identity(m_content) == identity) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

// Two clocks are needed: the completion happens at the real time, while the section the reminder
// stands in now was chosen with m_now, which may lag behind it by part of a minute.
bool ReminderListModel::completionMovesSection(const core::Reminder& reminder) const {
    return core::completionMovesSection(reminder, m_sources.time.now(), m_now, m_calendar);
}

bool ReminderListModel::isRinging(const core::Reminder& reminder) const {
    return m_sources.alarms != nullptr &&
           core::isReminderRinging(reminder, m_sources.alarms->alertingAlarmIDs());
}

// Computed at the first request after a refilter(). The map keeps references to its elements valid
// while others are added, so a result may be held while further rows are asked for, but not across
// the next refilter().
const core::ReminderRowPresentation& ReminderListModel::reminderPresentation(int row) const {
    auto it = m_reminderRows.find(row);
    if (it == m_reminderRows.end()) {
        const core::Reminder* reminder = reminderAt(row);
        // A row without a reminder gets the presentation of an empty one, so that the method can
        // always return a reference.
        static const core::Reminder kNone;
        const core::Reminder& shown = reminder ? *reminder : kNone;
        const bool limitReached = m_sources.alarms != nullptr && m_sources.alarms->limitReached();
        it = m_reminderRows
                 .emplace(row,
                          core::presentReminderRow(shown, m_now, m_calendar, isRinging(shown), limitReached))
                 .first;
    }
    return it->second;
}

std::optional<ReminderListModel::CalendarInfo> ReminderListModel::eventCalendar(int row) const {
    const auto* event = eventAt(row);
    if (event == nullptr) {
        return std::nullopt;
    }
    return calendarInfo(m_sources.events, event->event.calendarID);
}

const core::EventRowPresentation& ReminderListModel::eventPresentation(int row) const {
    auto it = m_eventRows.find(row);
    if (it == m_eventRows.end()) {
        static const core::SyncedCalendarEvent kNone;
        const core::SyncedCalendarEvent* event = eventAt(row);
        const core::SyncedCalendarEvent& shown = event ? *event : kNone;
        // Empty for an unknown calendar or a row that is no event; the row is then presented
        // without a calendar name.
        const auto calendarInfo = eventCalendar(row);
        const bool ringing =
            m_sources.alarms != nullptr && core::isEventRinging(shown, m_sources.alarms->alertingAlarmIDs());
        it = m_eventRows
                 .emplace(row, core::presentEventRow(shown, m_now, m_calendar,
                                                     calendarInfo ? std::optional<std::string>(
                                                                        calendarInfo->title.toStdString())
                                                                  : std::nullopt,
                                                     ringing))
                 .first;
    }
    return it->second;
}

core::SwipeCompleteDirection ReminderListModel::swipeDirection() const {
    return m_sources.settings.stored().swipeCompleteDirection;
}

bool ReminderListModel::ringsAcknowledgedAtStart() const {
    return m_sources.settings.stored().calendarAlarms.ringsAcknowledgedAtStart;
}

std::size_t ReminderListModel::heightStamp(const core::Reminder& reminder) const {
    // The value's hash once per reminder of the snapshot: the list asks for it at every layout.
    std::size_t stamp = 0;
    if (const std::size_t index = storedIndex(reminder); index < m_valueHashes.size()) {
        std::size_t& known = m_valueHashes[index];
        if (known == 0) {
            // Zero marks a hash not yet computed, so the lowest bit is set to keep a real hash
            // from being zero: 6 is stored as 7, and 0 as 1.
            known = std::hash<core::Reminder>{}(reminder) | 1U;
        }
        stamp = known;
    } else {
        // A reminder from outside the snapshot has no place in the table, so it is hashed at each
        // call, without the added bit. Its stamp may thus differ from that of an equal reminder in
        // the snapshot.
        stamp = std::hash<core::Reminder>{}(reminder);
    }
    // Due exactly now already counts as overdue, whereas a ring exactly now no longer counts as a
    // later one.
    const bool overdue = !(m_now < reminder.dueDate);
    const bool laterRing =
        std::any_of(reminder.scheduledAlarms.begin(), reminder.scheduledAlarms.end(),
                    [&](const core::ScheduledAlarm& alarm) { return alarm.fireDate > m_now; });
    core::hashCombine(stamp, std::hash<double>{}(m_dayStamp));
    // Each condition has its own bit, so no two combinations give the same number: overdue with a
    // later ring is 3, overdue and ringing is 5.
    core::hashCombine(stamp, (overdue ? 1U : 0U) | (laterRing ? 2U : 0U) | (isRinging(reminder) ? 4U : 0U));
    return stamp;
}

std::size_t ReminderListModel::heightStamp(const core::SyncedCalendarEvent& event) const {
    // Events have no table of hashes as reminders do, so the value is hashed at each call.
    std::size_t stamp = std::hash<core::SyncedCalendarEvent>{}(event);
    core::hashCombine(stamp, std::hash<double>{}(m_dayStamp));
    const bool ringing =
        m_sources.alarms != nullptr && core::isEventRinging(event, m_sources.alarms->alertingAlarmIDs());
    core::hashCombine(stamp, ringing ? 1U : 0U);
    // The calendar's name shares a line with the rings.
    if (const auto calendar = m_sources.events.calendar(event.event.calendarID)) {
        core::hashCombine(stamp, qHash(calendar->title));
    }
    return stamp;
}

std::size_t ReminderListModel::storedIndex(const core::Reminder& reminder) const {
    const core::Reminder* first = m_reminders->data();
    const std::size_t count = m_reminders->size();
    // Compared as addresses: a reminder from elsewhere is not in the list.
    const auto address = reinterpret_cast<std::uintptr_t>(&reminder);
    // Comparing pointers into unrelated objects with < has no specified result in C++, so the
    // range test is done on integers. An empty list makes the range empty, and the result is then
    // 0, which is also its count.
    const auto begin = reinterpret_cast<std::uintptr_t>(first);
    if (address < begin || address >= begin + count * sizeof(core::Reminder)) {
        return count;
    }
    // Subtracting pointers is defined just within one array, which the test above has established.
    return static_cast<std::size_t>(&reminder - first);
}

// Counts the whole snapshot, whatever the search or the completed toggle hides.
std::size_t ReminderListModel::storedReminderCount() const {
    return m_reminders->size();
}

// Looks at the snapshot and not at m_content.completed, so the answer does not change with the
// search text.
bool ReminderListModel::hasCompletedReminders() const {
    return std::any_of(m_reminders->begin(), m_reminders->end(),
                       [](const core::Reminder& reminder) { return reminder.isCompleted(); });
}

} // namespace brisvel::ui
