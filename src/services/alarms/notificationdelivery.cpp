/*
 * Carries rings out to the notification center and the user's answers back to AlarmActions. On the
 * way out each item becomes a request whose userInfo holds the ids and marks the kind of ring; on
 * the way back removeDelivered and handleResponse rely on those same keys, so writer and readers
 * must change together. Responses have an effect only after becomeDelegate has been called.
 */
#include "services/alarms/notificationdelivery.h"

#include "core/alarms/notificationitem.h"
#include "core/alarms/notificationpresentation.h"
#include "core/alarms/notificationroute.h"
#include "platform/foundation/utf8text.h"
#include "services/alarms/alarmactions.h"
#include "services/alarms/alarmsyncservice.h"

#include <QStringList>
#include <utility>

namespace brisvel::services {

namespace {

using platform::toQString;

// removeDelivered parses this text back into an id, so it must stay in a form that Uuid::parse
// accepts.
QString uuidText(core::Uuid id) {
    return QString::fromStdString(id.toString());
}

// The text under the key; empty when the key is missing or holds no text.
QString textValue(const QVariantMap& userInfo, std::string_view key) {
    // QVariant::toString would also turn a number or a bool into text, so the type is checked
    // first.
    const QVariant value = userInfo.value(toQString(key));
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

// The center and the time context are held by reference and must outlive this object.
NotificationDelivery::NotificationDelivery(platform::NotificationCenter& center,
                                           const core::CalendarContext& time, QObject* parent)
    : QObject(parent), m_center(center), m_time(time) {}

NotificationDelivery::~NotificationDelivery() = default;

// The categories depend on the settings, so schedule registers them anew each time. The action
// identifiers set here are what handleResponse later passes to the route.
void NotificationDelivery::registerCategories(const core::AppSettings& settings) {
    QList<platform::NotificationCategory> categories;
    for (const core::NotificationCategorySpec& spec : core::NotificationPresentation::categories(settings)) {
        platform::NotificationCategory category{toQString(spec.identifier), {}, spec.customDismissAction};
        for (const core::NotificationActionSpec& action : spec.actions) {
            category.actions.append({toQString(action.identifier), toQString(action.title), action.opensApp});
        }
        categories.append(std::move(category));
    }
    m_center.setCategories(categories);
}

// An absent result means no sound, while a default-constructed NotificationSound means the
// system's own; the two must not be confused.
std::optional<platform::NotificationSound> NotificationDelivery::notificationSound(core::AlarmSound sound) {
    const core::NotificationSoundChoice choice = core::NotificationPresentation::sound(sound);
    switch (choice.kind) {
    case core::NotificationSoundChoice::Kind::silent:
        return std::nullopt;
    case core::NotificationSoundChoice::Kind::systemDefault:
        return platform::NotificationSound{};
    case core::NotificationSoundChoice::Kind::file:
        break;
    }
    return platform::NotificationSound{toQString(choice.fileName)};
}

platform::NotificationRequest NotificationDelivery::request(const Item& item,
                                                            const core::AppSettings& settings,
                                                            const core::Calendar& calendar) {
    platform::NotificationRequest request;
    // The alarm id doubles as the request's identifier, so removing a delivered notification by
    // identifier addresses exactly this ring.
    request.identifier = uuidText(item.alarmID());
    platform::NotificationContent& content = request.content;
    content.title = QString::fromStdString(item.title());
    content.body = QString::fromStdString(item.body());
    content.categoryIdentifier = toQString(item.categoryIdentifier());
    // Content that is not a reminder ring is marked as a calendar event. The readers test only
    // whether that key is present, not its value.
    if (const auto* ring = std::get_if<Item::ReminderRing>(&item.content)) {
        content.userInfo.insert(toQString(Item::kReminderIDKey), uuidText(ring->reminder.id));
        // A follow-up takes the place of the reminder's notification still shown.
        content.replacementKey = uuidText(ring->reminder.id);
    } else {
        content.userInfo.insert(toQString(Item::kCalendarEventKey), true);
    }
    // Stored as text on purpose: handleResponse drops a calendar-event response whose alarm id is
    // not a string.
    content.userInfo.insert(toQString(Item::kAlarmIDKey), request.identifier);
    content.sound = notificationSound(settings.sound);
    // A ring is an alarm: its bubble stays until it is answered (critical urgency on the desktop), where
    // a normal one would expire after a few seconds.
    content.interruptionLevel = platform::NotificationContent::InterruptionLevel::timeSensitive;
    core::DateComponents components = calendar.components(item.fireDate());
    components.weekday.reset(); // the trigger matches the date and time only
    request.trigger = {components, false};
    return request;
}

// The items and settings are taken by value, so the coroutine still owns them after each
// suspension. The old pending requests must go before the loop, or the new ones would be removed
// with them. An empty list simply clears what is pending.
QCoro::Task<> NotificationDelivery::schedule(std::vector<Item> items, core::AppSettings settings) {
    registerCategories(settings);
    m_center.removeAllPending();
    // One calendar is read for the whole batch, so all its triggers are computed alike.
    const core::Calendar calendar = m_time.calendar();
    for (const Item& item : items) {
        co_await m_center.add(request(item, settings, calendar)); // a refused request is skipped
    }
}

// With notifications shown for reminders A and B and for one event, and only A in the set, B's
// alone is removed. Calendar-event notifications are left to whoever confirms or stops their ring.
QCoro::Task<> NotificationDelivery::removeDelivered(std::unordered_set<core::Uuid> pendingReminderIDs) {
    const QList<platform::DeliveredNotification> delivered = co_await m_center.listDelivered();
    QStringList identifiers;
    for (const platform::DeliveredNotification& notification : delivered) {
        const QVariantMap& userInfo = notification.request.content.userInfo;
        if (userInfo.contains(toQString(Item::kCalendarEventKey))) {
            continue;
        }
        const auto reminderID = core::Uuid::parse(textValue(userInfo, Item::kReminderIDKey).toStdString());
        // An id that does not parse cannot belong to an open reminder, so its notification is
        // removed too.
        if (!reminderID || !pendingReminderIDs.contains(*reminderID)) {
            identifiers.append(notification.request.identifier);
        }
    }
    if (!identifiers.isEmpty()) {
        m_center.removeDelivered(identifiers);
    }
}

void NotificationDelivery::becomeDelegate(AlarmActions& actions) {
    // The signal is connected on the first call only; a later call just changes the target. A
    // second connection would handle every response twice.
    if (m_actions == nullptr) {
        // The task is not awaited here, so another response may arrive while an earlier one is
        // still suspended.
        connect(&m_center, &platform::NotificationCenter::responseReceived, this,
                [this](const platform::NotificationResponse& response) { handleResponse(response); });
    }
    // Kept as a plain pointer without ownership, so the actions must stay alive as long as
    // responses can arrive.
    m_actions = &actions;
}

// The response is taken by value because the signal's reference may be gone once the coroutine
// suspends, while userInfo still refers into it.
QCoro::Task<> NotificationDelivery::handleResponse(platform::NotificationResponse response) {
    AlarmActions* actions = m_actions;
    if (actions == nullptr) {
        co_return;
    }
    const QVariantMap& userInfo = response.request.content.userInfo;
    const bool isCalendarEvent = userInfo.contains(toQString(Item::kCalendarEventKey));
    const QVariant alarmValue = userInfo.value(toQString(Item::kAlarmIDKey));
    // Both calendar-event targets are addressed by the alarm id alone, so without one there is
    // nothing to act on. A reminder's response goes on even so, with empty text for the id.
    if (isCalendarEvent && alarmValue.typeId() != QMetaType::QString) {
        co_return;
    }
    const QString alarmID = textValue(userInfo, Item::kAlarmIDKey);
    const QString reminderID = textValue(userInfo, Item::kReminderIDKey);

    // Any identifier other than the two platform ones is taken as a button of the notification,
    // and the route receives that identifier to tell which.
    core::NotificationAnswer answer = core::NotificationAnswer::action;
    if (response.actionIdentifier == platform::NotificationResponse::defaultActionIdentifier) {
        answer = core::NotificationAnswer::tap;
    } else if (response.actionIdentifier == platform::NotificationResponse::dismissActionIdentifier) {
        answer = core::NotificationAnswer::dismissal;
    }
    // Only a dismissal reads the stop action of the settings in force.
    const core::AlarmAction stopAction = answer == core::NotificationAnswer::dismissal && !isCalendarEvent
                                             ? actions->settings().stopAction
                                             : core::AlarmAction::none;
    const core::NotificationRoute route = core::NotificationRoute::route(
        isCalendarEvent, answer, response.actionIdentifier.toStdString(), stopAction);
    // The window is raised before the awaited action, so it does not wait for that action to
    // finish.
    if (route.opensApp) {
        actions->bringAppToFront();
    }
    // The route only decides; its decision is carried out here. The ids are passed on as text, and
    // the route's action matters only for reminders.
    switch (route.target) {
    case core::NotificationRoute::Target::nothing:
        break;
    case core::NotificationRoute::Target::handleAlarmAction:
        co_await actions->handleAlarmAction(route.action, reminderID, alarmID);
        break;
    case core::NotificationRoute::Target::stopCalendarEventRing:
        co_await actions->stopCalendarEventRing(alarmID);
        break;
    case core::NotificationRoute::Target::openCalendarEventAlarm:
        co_await actions->openCalendarEventAlarm(alarmID);
        break;
    }
}

} // namespace brisvel::services
