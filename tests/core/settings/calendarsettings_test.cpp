/*
 * Checks the functions that prepare the calendar settings for display: lead-time labels, the rows
 * for each access state, the grouping of calendars by owner and the toggling of a chosen calendar.
 * They take plain values and return plain values, so the tests need no setup and can run in any
 * order.
 */
#include "core/settings/calendarsettings.h"

#include <gtest/gtest.h>

using namespace brisvel::core::calendarsettings;

namespace {

TEST(CalendarSettings, leadTimeLabels) {
    std::vector<std::string> labels;
    // Joins the two functions, so the expected list fixes both the offered minutes and their
    // order, as well as the singular for 1.
    for (const auto minutes : leadTimeOptions()) {
        labels.push_back(leadTimeLabel(minutes));
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"1 minuto antes", "5 minutos antes", "10 minutos antes",
                                                "15 minutos antes"}));
}

TEST(CalendarSettings, accessRows_byStateAndTheErrorUnderEveryState) {
    // Before a decision there is no state text, just the offer to request access.
    const auto undecided = accessRows(Access::notDetermined, std::nullopt);
    EXPECT_TRUE(undecided.offersRequest);
    EXPECT_FALSE(undecided.showsSettings);
    EXPECT_FALSE(undecided.state);

    const auto granted = accessRows(Access::granted, std::nullopt);
    EXPECT_EQ(granted.state, "Acceso permitido");
    EXPECT_TRUE(granted.showsSettings);
    EXPECT_FALSE(granted.offersRequest || granted.offersAskingAgain);

    // Refused: the question can be asked again, and the settings stay hidden.
    const auto refused = accessRows(Access::refused, "No se pudo");
    EXPECT_EQ(refused.state, "Sin acceso a los eventos");
    EXPECT_TRUE(refused.offersAskingAgain);
    EXPECT_FALSE(refused.showsSettings);
    EXPECT_EQ(refused.error, "No se pudo");
    EXPECT_NE(accessFooter().find("de los próximos 7 días;"), std::string::npos);
}

TEST(CalendarSettings, groups_mergeOnlyNeighboursAndNameTheUnownedOtros) {
    // Groups hold positions in the input, not names. Only a run of equal owners is merged, so the
    // "Casa" at index 5 starts a second group after "Trabajo"; input sorted by owner would give
    // one group each.
    const auto groups = calendarGroups({"", "", "Casa", "Casa", "Trabajo", "Casa"});
    ASSERT_EQ(groups.size(), 4U);
    EXPECT_EQ(groups[0], (CalendarGroup{"Otros", {0, 1}}));
    EXPECT_EQ(groups[1], (CalendarGroup{"Casa", {2, 3}}));
    EXPECT_EQ(groups[2], (CalendarGroup{"Trabajo", {4}}));
    EXPECT_EQ(groups[3], (CalendarGroup{"Casa", {5}}));
    EXPECT_TRUE(calendarGroups({}).empty());
}

TEST(CalendarSettings, toggle_removesTheFirstCopyElseAppends) {
    EXPECT_EQ(togglingCalendar({"a", "b"}, "a"), (std::vector<std::string>{"b"}));
    // An identifier that is absent goes to the end, which leaves the order of the others
    // unchanged.
    EXPECT_EQ(togglingCalendar({"b"}, "a"), (std::vector<std::string>{"b", "a"}));
    // A doubled identifier loses one copy per tap and stays chosen.
    EXPECT_EQ(togglingCalendar({"a", "b", "a"}, "a"), (std::vector<std::string>{"b", "a"}));
}

} // namespace
