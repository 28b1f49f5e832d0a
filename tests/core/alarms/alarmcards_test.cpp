// Which cards the alarm window shows for the alarms the service holds, and in what order, for every
// case the window tells apart.
#include "core/alarms/alarmcards.h"

#include <cstdio>
#include <gtest/gtest.h>

using namespace brisvel::core;

namespace {

// Ids in a known order: id(1) < id(2) < ...
Uuid id(int n) {
    // The number is padded to twelve digits, so text order is number order: id(2) ends in
    // 000000000002 and sorts before id(9). The extra byte holds the terminator.
    char text[Uuid::kTextSize + 1];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
    return *Uuid::parse(text);
}

Date at(double seconds) {
    return Date{seconds};
}

// Two reminders and a calendar event, so the rows can tell which rings share a card: two ringing
// alarms with kBread do, kBread and kMeeting do not.
const std::string kBread = R"({"reminderID":"bread"})";
const std::string kMilk = R"({"reminderID":"milk"})";
const std::string kMeeting = R"({"eventTitle":"Reunión","eventStart":100})";

// An alarm is written as id, ringing or not, time and metadata. A group is the id its card shows,
// then the ids of its alarms in the order they are held, such as 3, 5, 4 where the card shows 5.
struct Case {
    const char* name;
    std::vector<HeldAlarm> alarms;
    std::vector<AlarmCardGroup> expected;
};

// The last row tells newest from first: bread rings at 100 and 300 around milk at 200, so the
// bread card shows id 3 and comes before milk's.
TEST(AlarmCards, cardsAndTheirOrder) {
    const Case cases[] = {
        {"nothing held", {}, {}},
        {"waiting or snoozed alarms have no card",
         {{id(1), false, at(100), kBread}, {id(2), false, at(50), kMilk}},
         {}},
        {"one ringing alarm", {{id(1), true, at(100), kBread}}, {{id(1), {id(1)}}}},
        {"several reminders ringing: the latest on top",
         {{id(1), true, at(100), kBread}, {id(2), true, at(300), kMilk}, {id(3), true, at(200), kMeeting}},
         {{id(2), {id(2)}}, {id(3), {id(3)}}, {id(1), {id(1)}}}},
        {"a snoozed follow-up does not join the ringing alarm's card",
         {{id(1), true, at(100), kBread}, {id(2), false, at(700), kBread}},
         {{id(1), {id(1)}}}},
        {"a follow-up ring joins the ring before it and the card shows it",
         {{id(2), true, at(100), kBread}, {id(1), true, at(400), kBread}},
         {{id(1), {id(2), id(1)}}}},
        {"rings of one reminder at the same time: the card shows the greatest id",
         {{id(3), true, at(100), kBread}, {id(5), true, at(100), kBread}, {id(4), true, at(100), kBread}},
         {{id(5), {id(3), id(5), id(4)}}}},
        {"cards of the same time: in the order of the ids they show",
         {{id(9), true, at(100), kBread}, {id(2), true, at(100), kMilk}, {id(5), true, at(100), kMeeting}},
         {{id(2), {id(2)}}, {id(5), {id(5)}}, {id(9), {id(9)}}}},
        {"a reminder and a calendar event at the same time keep cards of their own",
         {{id(1), true, at(100), kMeeting}, {id(2), true, at(100), kBread}},
         {{id(1), {id(1)}}, {id(2), {id(2)}}}},
        {"alarms without metadata stand alone, even at the same time",
         {{id(1), true, at(100), ""}, {id(2), true, at(100), ""}},
         {{id(1), {id(1)}}, {id(2), {id(2)}}}},
        {"a card is placed by its newest alarm, not its first",
         {{id(1), true, at(100), kBread}, {id(2), true, at(200), kMilk}, {id(3), true, at(300), kBread}},
         {{id(3), {id(1), id(3)}}, {id(2), {id(2)}}}},
    };
    for (const Case& c : cases) {
        const std::vector<AlarmCardGroup> cards = alarmCards(c.alarms);
        // A wrong count ends the test here, since the loop below indexes both lists with the same
        // i.
        ASSERT_EQ(cards.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < cards.size(); ++i) {
            // The shown ids are compared as text first, so a failure prints both of them.
            EXPECT_EQ(cards[i].shown.toString(), c.expected[i].shown.toString()) << c.name << ", card " << i;
            EXPECT_EQ(cards[i], c.expected[i]) << c.name << ", card " << i;
        }
    }
}

} // namespace
