/*
 * Checks the buttons offered for a row, by swipe and by context menu, and when completing a
 * reminder moves it to another section. The chosen swipe direction puts the complete button on one
 * edge and the delete button on the opposite one, and it also decides whether postponing is
 * offered. Tests compare labels for the order of the buttons and then look at single buttons for
 * symbol, tint and the destructive mark. For events, the acknowledge button depends on the current
 * time and on whether a ring at the start is still ahead.
 */
#include "core/list/swipeactions.h"
#include "listfixtures.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace brisvel;
using namespace brisvel::core;
using test::reminderDue;
using test::utcDate;

namespace {

// Days are counted in UTC, the zone the test dates are written in, so "today" means the same day
// in both.
const Calendar kUtc("UTC", "es_ES", 2);

// Reduces buttons to their labels in order, so one comparison covers both which buttons there are
// and how they are arranged.
std::vector<std::string> labels(const std::vector<RowActionButton>& buttons) {
    std::vector<std::string> out;
    for (const RowActionButton& button : buttons) {
        out.push_back(button.label);
    }
    return out;
}

} // namespace

TEST(SwipeActions, groupsFollowTheCompleteDirection) {
    const Reminder open = reminderDue("x", utcDate(2025, 12, 15, 12, 0));
    // Same due date as the open one; the completion date is what makes the buttons differ.
    const Reminder done = reminderDue("y", utcDate(2025, 12, 15, 12, 0), utcDate(2025, 12, 15, 9, 0));
    using D = SwipeCompleteDirection;
    // Right to left puts completing on the trailing edge and adds postponing next to deleting;
    // left to right swaps the edges and has no postponing. A completed reminder keeps just the
    // delete button, on the edge it would have had while open.
    const struct {
        const Reminder* reminder;
        D direction;
        std::vector<std::string> leading;
        std::vector<std::string> trailing;
    } cases[] = {
        {&open, D::rightToLeft, {"Eliminar", "Posponer"}, {"Completar"}},
        {&open, D::leftToRight, {"Completar"}, {"Eliminar"}},
        {&done, D::rightToLeft, {"Eliminar"}, {}},
        {&done, D::leftToRight, {}, {"Eliminar"}},
    };
    for (const auto& c : cases) {
        const SwipeActions actions = reminderSwipeActions(*c.reminder, c.direction, true);
        EXPECT_EQ(labels(actions.leading), c.leading);
        EXPECT_EQ(labels(actions.trailing), c.trailing);
    }
    EXPECT_EQ(completeSwipeEdge(D::rightToLeft), SwipeEdge::trailing);
    EXPECT_EQ(otherSwipeEdge(D::rightToLeft), SwipeEdge::leading);
    EXPECT_EQ(completeSwipeEdge(D::leftToRight), SwipeEdge::leading);

    // The last argument decides whether the complete button is marked destructive: false here,
    // true in the comparison below. The other checks rely on the order from the table, with
    // deleting at index 0 and postponing at index 1.
    const SwipeActions actions = reminderSwipeActions(open, D::rightToLeft, false);
    const RowActionButton complete = actions.trailing.front();
    EXPECT_EQ(complete.symbol, "checkmark");
    EXPECT_EQ(complete.tint, ActionTint::green);
    EXPECT_FALSE(complete.isDestructive);
    EXPECT_TRUE(reminderSwipeActions(open, D::rightToLeft, true).trailing.front().isDestructive);
    EXPECT_EQ(actions.leading[0].action, RowAction::remove);
    EXPECT_TRUE(actions.leading[0].isDestructive);
    EXPECT_EQ(actions.leading[1].tint, ActionTint::indigo);
    EXPECT_EQ(actions.leading[1].symbol, "zzz");
}

TEST(SwipeActions, contextMenus) {
    const Reminder open = reminderDue("x", utcDate(2025, 12, 15, 12, 0));
    const Reminder done = reminderDue("y", utcDate(2025, 12, 15, 12, 0), utcDate(2025, 12, 15, 9, 0));
    // A completed reminder can be reopened and edited from the menu, while the open one's menu has
    // completing in place of both.
    const auto completedMenu = reminderContextMenu(done, SwipeCompleteDirection::rightToLeft);
    EXPECT_EQ(labels(completedMenu),
              (std::vector<std::string>{"Marcar como pendiente", "Editar", "Eliminar"}));
    EXPECT_EQ(completedMenu[0].symbol, "arrow.uturn.backward");
    EXPECT_EQ(completedMenu[1].symbol, "pencil");
    EXPECT_TRUE(completedMenu[2].isDestructive);
    // Postponing follows the swipe direction here as well, so the menu offers it just when the
    // swipe does.
    EXPECT_EQ(labels(reminderContextMenu(open, SwipeCompleteDirection::rightToLeft)),
              (std::vector<std::string>{"Completar", "Posponer", "Eliminar"}));
    EXPECT_EQ(labels(reminderContextMenu(open, SwipeCompleteDirection::leftToRight)),
              (std::vector<std::string>{"Completar", "Eliminar"}));
}

TEST(SwipeActions, completionMovesSectionUnlessTheNextOccurrenceStaysInIt) {
    // At 10:00 the reminder for 9:00 is overdue, the one for 11:00 is due later today and the one
    // for 1 March lies beyond today. Each case below depends on that.
    const Date now = utcDate(2025, 12, 15, 10, 0);
    // Without a rule: always to the completed group.
    EXPECT_TRUE(completionMovesSection(reminderDue("x", utcDate(2026, 3, 1)), now, now, kUtc));

    // Daily at 9:00, overdue since this morning: the next occurrence is tomorrow, another section.
    Reminder daily = reminderDue("daily", utcDate(2025, 12, 15, 9, 0));
    daily.repeatRule = RepeatRule(RepeatRule::Frequency::daily, 1, 9, 0, {}, 1, false, 0, 1, 1);
    EXPECT_TRUE(completionMovesSection(daily, now, now, kUtc));

    // Monthly on the 1st, due in March: the next occurrence (April) is later too.
    Reminder monthly = reminderDue("monthly", utcDate(2026, 3, 1, 9, 0));
    monthly.repeatRule = RepeatRule(RepeatRule::Frequency::monthly, 1, 9, 0, {}, 1, false, 0, 1, 1);
    EXPECT_FALSE(completionMovesSection(monthly, now, now, kUtc));

    // Hourly, due at 11:00 today: the next one, 12:00, is still today.
    Reminder hourly = reminderDue("hourly", utcDate(2025, 12, 15, 11, 0));
    hourly.repeatRule = RepeatRule(RepeatRule::Frequency::hourly, 1, 0, 0, {}, 1, false, 0, 1, 1);
    EXPECT_FALSE(completionMovesSection(hourly, now, now, kUtc));
}

TEST(SwipeActions, acknowledgeButtonOfAnEvent) {
    const Date start = utcDate(2025, 12, 15, 12, 0);
    SyncedCalendarEvent event;
    event.event.startDate = start;
    CalendarEventAlarm lead;
    lead.leadMinutes = 10;
    // Ten minutes before noon, so this ring comes at 11:50 and none falls on the start.
    lead.fireDate = start.adding(-600);
    event.alarms = {lead};
    // An hour before the start, at 11:00, when the lead ring is still to come. A ring that is
    // ahead but not at the start does not disable the button.
    const Date before = start.adding(-3600);

    // No ring at the start: always enabled, destructive unless acknowledging at the start before it.
    RowActionButton button = acknowledgeButton(event, before, false);
    EXPECT_EQ(button.label, "Enterado");
    EXPECT_EQ(button.symbol, "checkmark.circle");
    EXPECT_TRUE(button.isEnabled);
    EXPECT_EQ(button.tint, ActionTint::eventTint);
    EXPECT_TRUE(button.isDestructive);
    EXPECT_FALSE(acknowledgeButton(event, before, true).isDestructive);
    // At the start itself the flag no longer makes a difference: the button is destructive again.
    EXPECT_TRUE(acknowledgeButton(event, start, true).isDestructive);

    // A ring at the start still ahead: disabled and gray until the start.
    CalendarEventAlarm atStart;
    atStart.fireDate = start;
    // The event now has two rings, at 11:50 and 12:00, and the second one is what blocks
    // acknowledging.
    event.alarms.push_back(atStart);
    button = acknowledgeButton(event, before, true);
    EXPECT_FALSE(button.isEnabled);
    EXPECT_EQ(button.tint, ActionTint::gray);
    // The limit is inclusive: at exactly 12:00 the ring no longer counts as ahead, so the button
    // works from that moment.
    EXPECT_TRUE(acknowledgeButton(event, start, true).isEnabled);
    // An event row has one swipe button, on the trailing edge, and takes no swipe direction
    // setting.
    EXPECT_EQ(eventSwipeActions(event, start, true).trailing.size(), 1u);
    EXPECT_TRUE(eventSwipeActions(event, start, true).leading.empty());
}
