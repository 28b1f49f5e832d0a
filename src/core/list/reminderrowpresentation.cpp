/*
 * Turns a reminder into the captions, symbols and styles of its row, and turns a finished row into
 * one spoken label. The two are tied by order: presentReminderRow puts the completion or due
 * caption first in status, and rowAccessibilityLabel looks at that first place to tell whether to
 * say the reminder is overdue. Whether the row rings is worked out separately and passed in.
 */
#include "core/list/reminderrowpresentation.h"

#include "core/foundation/dateformat.h"
#include "core/foundation/hostenvironment.h"
#include "core/list/datelabels.h"
#include "core/models/reminder.h"

#include <algorithm>

namespace brisvel::core {

bool isReminderRinging(const Reminder& reminder, const std::unordered_set<Uuid>& alertingIDs) {
    // With no alerting ids no alarm can match, so the scan is spared.
    if (alertingIDs.empty()) {
        return false;
    }
    return std::any_of(reminder.scheduledAlarms.begin(), reminder.scheduledAlarms.end(),
                       [&](const ScheduledAlarm& alarm) { return alertingIDs.count(alarm.id) > 0; });
}

ReminderRowPresentation presentReminderRow(const Reminder& reminder, Date now, const Calendar& calendar,
                                           bool isRinging, bool limitReached) {
    ReminderRowPresentation row;
    row.title = reminder.title;
    row.isCompleted = reminder.isCompleted();
    row.isRinging = isRinging;
    if (reminder.checklist) {
        for (const ChecklistItem& item : *reminder.checklist) {
            row.checklist.push_back({item.id, item.title, item.isDone});
        }
    }

    // A completed reminder gets this one status caption; its due date and later rings are left
    // out.
    if (reminder.completedAt) {
        row.status.push_back({"Completado " + relativeDateText(*reminder.completedAt, now, calendar),
                              "checkmark", CaptionStyle::secondary});
    } else {
        // A due date equal to now already counts as overdue, as it does for the date sections.
        const bool overdue = !(now < reminder.dueDate);
        // Left out by the limit, a reminder still to come is scheduled by a later pass: it will ring.
        const bool comingLater = limitReached && !overdue;
        // Due tomorrow with no alarms shows "alarm" when the limit was reached, else "bell.slash".
        // Overdue with no alarms shows "bell.slash" either way.
        row.status.push_back({relativeDateText(reminder.dueDate, now, calendar),
                              reminder.scheduledAlarms.empty() && !comingLater ? "bell.slash" : "alarm",
                              overdue ? CaptionStyle::alert : CaptionStyle::secondary});
        if (overdue) {
            // The first later ring in stored order, not the earliest.
            const auto next = std::find_if(reminder.scheduledAlarms.begin(), reminder.scheduledAlarms.end(),
                                           [&](const ScheduledAlarm& alarm) { return alarm.fireDate > now; });
            // The search is strict, so a ring at exactly now is passed over; with none later, no
            // second caption is added.
            if (next != reminder.scheduledAlarms.end()) {
                row.status.push_back(
                    {"Vuelve a sonar " + formatShortTime(next->fireDate, hostLocaleId(), hostTimeZoneId()),
                     "arrow.clockwise", CaptionStyle::tint});
            }
        }
    }

    if (reminder.repeatRule) {
        row.repeat = RowCaption{reminder.repeatRule->summary(calendar), "repeat", CaptionStyle::secondary};
    }
    return row;
}

std::string rowAccessibilityLabel(const ReminderRowPresentation& row) {
    std::string label = row.title;
    // Skips empty parts and writes the comma only after existing text, so an empty title leaves no
    // leading ", ".
    const auto add = [&label](const std::string& part) {
        if (!part.empty()) {
            label += label.empty() ? part : ", " + part;
        }
    };
    for (std::size_t i = 0; i < row.status.size(); ++i) {
        add(row.status[i].text);
        // The due label is red when the reminder is overdue: said, not only shown.
        if (i == 0 && !row.isCompleted && row.status[i].style == CaptionStyle::alert) {
            add("vencido");
        }
    }
    if (row.repeat) {
        add(row.repeat->text);
    }
    if (!row.checklist.empty()) {
        const auto done =
            std::count_if(row.checklist.begin(), row.checklist.end(),
                          [](const ReminderRowPresentation::ChecklistLine& line) { return line.isDone; });
        const std::size_t total = row.checklist.size();
        // The total, not the number done, picks the plural: "1 de 1 casilla marcada", but "1 de 3
        // casillas marcadas".
        add(std::to_string(done) + " de " + std::to_string(total) +
            (total == 1 ? " casilla marcada" : " casillas marcadas"));
    }
    if (row.isRinging) {
        add(ReminderRowPresentation::kRingingAccessibilityLabel);
    }
    return label;
}

} // namespace brisvel::core
