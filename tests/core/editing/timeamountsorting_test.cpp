/*
 * Exercises ordering a list of time amounts by length and removing repeats from it. Sorting works
 * in place and goes by length across units, while equality also looks at the unit, so 60 minutes
 * and 1 hour tie in the sort yet both survive the removal of repeats. The first test chains the
 * two calls, the second removes repeats without sorting, and the third sorts a long list full of
 * ties.
 */
#include "core/editing/timeamountsorting.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

using namespace brisvel::core;
using Unit = TimeAmount::Unit;
using Amounts = std::vector<TimeAmount>;

namespace {

TimeAmount minutes(std::int64_t v) {
    return {v, Unit::minute};
}
TimeAmount hours(std::int64_t v) {
    return {v, Unit::hour};
}
TimeAmount days(std::int64_t v) {
    return {v, Unit::day};
}
TimeAmount weeks(std::int64_t v) {
    return {v, Unit::week};
}
TimeAmount months(std::int64_t v) {
    return {v, Unit::month};
}

std::string describe(const Amounts& amounts) {
    std::string out = "[";
    for (const auto& a : amounts) {
        // A size above 1 means something already follows the opening bracket, so the first amount
        // gets no comma.
        out += (out.size() > 1 ? ", " : "") + a.id();
    }
    return out + "]";
}

} // namespace

TEST(TimeAmountSorting, sortsStablyByLengthThenDropsRepeatsKeepingTheFirst) {
    struct Case {
        const char* name;
        Amounts input;
        Amounts sorted;
        // Repeats need not be neighbours even after sorting: in the interleaved case 24 hours,
        // 1440 minutes and 24 hours again tie and stay in that order, so comparing adjacent items
        // alone would leave the second 24 hours in.
        Amounts unique; // of the sorted list
    };
    // A month count this large has no length in minutes that fits 64 bits, so the order must hold
    // without wrapping round.
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    const Case cases[] = {
        {"empty", {}, {}, {}},
        {"one", {hours(2)}, {hours(2)}, {hours(2)}},
        {"repeat",
         {minutes(10), minutes(5), minutes(10)},
         {minutes(5), minutes(10), minutes(10)},
         {minutes(5), minutes(10)}},
        {"equal length keeps input order",
         {hours(1), minutes(60)},
         {hours(1), minutes(60)},
         {hours(1), minutes(60)}},
        {"equal length keeps input order, reversed",
         {minutes(60), hours(1)},
         {minutes(60), hours(1)},
         {minutes(60), hours(1)}},
        {"mixed units",
         {hours(2), days(1), minutes(90), weeks(1), months(1)},
         {minutes(90), hours(2), days(1), weeks(1), months(1)},
         {minutes(90), hours(2), days(1), weeks(1), months(1)}},
        {"a month is a little over 30 days",
         {weeks(5), months(1), weeks(4), days(30), days(31)},
         {weeks(4), days(30), months(1), days(31), weeks(5)},
         {weeks(4), days(30), months(1), days(31), weeks(5)}},
        {"negative first",
         {minutes(5), hours(-1), minutes(0), days(-1)},
         {days(-1), hours(-1), minutes(0), minutes(5)},
         {days(-1), hours(-1), minutes(0), minutes(5)}},
        {"equal lengths interleaved with repeats",
         {days(1), hours(24), minutes(1440), hours(24), days(1), minutes(1)},
         {minutes(1), days(1), hours(24), minutes(1440), hours(24), days(1)},
         {minutes(1), days(1), hours(24), minutes(1440)}},
        {"extreme values",
         {minutes(kMax), months(kMin), minutes(kMin), months(kMax)},
         {months(kMin), minutes(kMin), minutes(kMax), months(kMax)},
         {months(kMin), minutes(kMin), minutes(kMax), months(kMax)}},
    };
    for (const auto& c : cases) {
        // The sort changes its argument, so it gets a copy of the constant case; the repeats are
        // then removed from that sorted copy.
        Amounts list = c.input;
        sortTimeAmounts(list);
        EXPECT_EQ(list, c.sorted) << c.name << ": " << describe(list);
        EXPECT_EQ(uniqueTimeAmounts(list), c.unique) << c.name;
    }
}

TEST(TimeAmountSorting, uniqueOnUnsortedInputKeepsFirstOccurrencesInInputOrder) {
    EXPECT_EQ(uniqueTimeAmounts({minutes(10), minutes(5), minutes(10)}), (Amounts{minutes(10), minutes(5)}));
    // 1 hour and 60 minutes both stay, while the second 3 hours and the second 10 minutes go.
    EXPECT_EQ(uniqueTimeAmounts({hours(3), minutes(10), hours(3), hours(1), minutes(10), minutes(60)}),
              (Amounts{hours(3), minutes(10), hours(1), minutes(60)}));
    // Same value, different unit: different amounts.
    EXPECT_EQ(uniqueTimeAmounts({days(2), weeks(2), days(2)}), (Amounts{days(2), weeks(2)}));
}

TEST(TimeAmountSorting, stableOnALongListOfEqualLengths) {
    // Enough elements that a sort merges runs: three lengths, each written in alternating units, shuffled
    // in input. Every length's amounts must come out in their input order.
    const Amounts sameLength[3] = {
        {minutes(60), hours(1)}, {hours(24), days(1), minutes(1440)}, {weeks(1), days(7)}};
    const int groupOrder[] = {2, 0, 1, 1, 0, 2, 0};
    Amounts list;
    Amounts byGroup[3];
    for (int i = 0; i < 300; ++i) {
        const int group = groupOrder[i % 7];
        const Amounts& units = sameLength[group];
        // The unit changes once per block of seven: group 2 gets 1 week at i = 0, 7 days at i = 7
        // and 1 week again at i = 14.
        const TimeAmount amount = units[static_cast<std::size_t>(i / 7) % units.size()];
        list.push_back(amount);
        byGroup[group].push_back(amount);
    }
    // The groups are indexed from shortest to longest (an hour, a day, a week), so joining them in
    // index order gives the stable result without calling the sort under test.
    Amounts expected;
    for (const auto& group : byGroup) {
        expected.insert(expected.end(), group.begin(), group.end());
    }
    sortTimeAmounts(list);
    EXPECT_EQ(list, expected);
}
