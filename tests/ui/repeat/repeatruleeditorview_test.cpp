// The repeat rule editor offscreen: its guards against controls that write values by themselves, and
// the fields and upcoming dates each frequency shows.
#include "support/listenvironment.h"
#include "ui/repeat/repeatruleeditorview.h"
#include "ui/repeat/weekdaypicker.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace brisvel;
using brisvel::testing::ListEnvironment;
using F = core::RepeatRule::Frequency;

namespace repeatruleeditorview_test {

namespace {

// Several passes, because a handler run in one pass can post events that a single pass would leave
// behind. Up to five such steps settle.
void settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
}

// Hosts one editor and records what it hands to its callback. The due date is Tuesday 16 December
// 2025 at 08:15, and the clock stands at 10:00 the day before. env is declared before view because
// the initialiser of view already reads env.at and env.time.
struct RepeatHarness {
    explicit RepeatHarness(std::optional<core::RepeatRule> rule)
        : env(core::Date{}),
          view(rule, env.at(2025, 12, 16, 8, 15), env.time,
               [this](const std::optional<core::RepeatRule>& next) { writes.push_back(next); }) {
        env.clock.set(env.at(2025, 12, 15, 10));
        view.resize(480, 900);
        view.show();
        settle();
    }
    template <class T> T* find(const char* name) { return view.findChild<T*>(QString::fromLatin1(name)); }

    ListEnvironment env;
    ui::RepeatRuleEditorView view;
    // One entry for each call of the callback, oldest first. An entry without a value means that
    // the rule was removed, which is different from no entry at all.
    std::vector<std::optional<core::RepeatRule>> writes;
};

} // namespace

TEST(RepeatRuleEditorWidget, controlsShowValuesTheyCannotPickWithoutWritingThem) {
    // A yearly rule on day 31 of April and an interval of 150 (from an import, say).
    core::RepeatRule yearly(F::yearly, 150, 9, 0, {}, 31, false, 0, 1, 4);
    RepeatHarness harness(yearly);
    auto* day = harness.find<QComboBox>("yearlyDay");
    ASSERT_NE(day, nullptr);
    // April gives 30 entries, so day 31 would need index 30, one past the last. The box then shows
    // no choice instead of a nearby day, and the rule keeps its 31.
    EXPECT_EQ(day->count(), 30);
    EXPECT_EQ(day->currentIndex(), -1);
    EXPECT_EQ(harness.find<QLabel>("intervalLabel")->text(), QStringLiteral("Cada 150 años"));
    EXPECT_FALSE(harness.find<QPushButton>("intervalUp")->isEnabled());
    EXPECT_TRUE(harness.writes.empty());
    // Moving the current index by code (as a keyboard wheel on a closed box can) writes nothing either.
    day->setCurrentIndex(3);
    settle();
    EXPECT_TRUE(harness.writes.empty());
    // The user's pick is written.
    emit day->activated(14);
    // Checked before back() is used, which needs at least one entry. It also shows that a pick is
    // written during the signal, without the event loop.
    ASSERT_EQ(harness.writes.size(), 1U);
    // Entries count from zero, so index 14 is day 15. The interval beside it stays at 150: picking
    // a day does not pull it into the range of the buttons.
    EXPECT_EQ(harness.writes.back()->dayOfMonth, 15);
    EXPECT_EQ(harness.writes.back()->interval, 150);
    harness.find<QPushButton>("intervalDown")->click();
    // A step down from 150 lands on 99, not 149: the stepped value is brought into the range of
    // the buttons.
    EXPECT_EQ(harness.writes.back()->interval, 99);
}

TEST(RepeatRuleEditorWidget, eachFieldPickWritesItsOwnFieldOnly) {
    core::RepeatRule yearly(F::yearly, 2, 9, 30, {}, 31, false, 0, 1, 4);
    RepeatHarness harness(yearly);
    // The pointer to member lets one loop body check different fields: the same field is set in a
    // copy of the earlier rule, and the whole rules are compared, so a change to another field
    // fails.
    struct Case {
        const char* combo;
        int index;
        std::int64_t core::RepeatRule::*field;
        std::int64_t expected;
    };
    for (const Case& pick : {Case{"yearlyMonth", 6, &core::RepeatRule::month, 7},
                             Case{"yearlyDay", 9, &core::RepeatRule::dayOfMonth, 10}}) {
        SCOPED_TRACE(pick.combo);
        auto* combo = harness.find<QComboBox>(pick.combo);
        ASSERT_NE(combo, nullptr);
        // Read again on each pass, since the picks add up. The month goes from 4 to 7 first, with
        // day 31 kept, and the day pass then starts from 31 July and ends at 10 July.
        const core::RepeatRule before = *harness.view.rule();
        emit combo->activated(pick.index);
        settle();
        ASSERT_TRUE(harness.view.rule().has_value());
        core::RepeatRule expected = before;
        expected.*pick.field = pick.expected;
        EXPECT_EQ(*harness.view.rule(), expected);
    }
    harness.view.choose(F::hourly);
    settle();
    // Taken after the switch to hourly, so whatever choose() itself changes is part of the
    // starting point and the minute is the one difference expected.
    const core::RepeatRule hourly = *harness.view.rule();
    emit harness.find<QComboBox>("hourlyMinute")->activated(45);
    core::RepeatRule expected = hourly;
    expected.minute = 45;
    EXPECT_EQ(*harness.view.rule(), expected);
}

TEST(RepeatRuleEditorWidget, frequenciesShowTheirFieldsAndUpcomingDates) {
    RepeatHarness harness(std::nullopt);
    EXPECT_EQ(harness.find<QWidget>("upcomingDates"), nullptr);
    harness.view.choose(F::weekly);
    settle();
    ASSERT_TRUE(harness.view.rule().has_value());
    // Days are numbered with Sunday as 1, so Tuesday is 3 and the 5 picked below is Thursday.
    EXPECT_EQ(harness.view.rule()->weekdays, (std::set<std::int64_t>{3})); // Tuesday's due date
    EXPECT_EQ(harness.find<QLabel>("intervalLabel")->text(), QStringLiteral("Cada 1 semana"));
    auto* picker = harness.find<ui::WeekdayPicker>("weekdayPicker");
    ASSERT_NE(picker, nullptr);
    picker->button(3)->click(); // the last selected day stays
    EXPECT_EQ(harness.view.rule()->weekdays, (std::set<std::int64_t>{3}));
    harness.find<ui::WeekdayPicker>("weekdayPicker")->button(5)->click();
    EXPECT_EQ(harness.view.rule()->weekdays, (std::set<std::int64_t>{3, 5}));
    EXPECT_NE(harness.find<QLabel>("upcomingNow"), nullptr);
    EXPECT_NE(harness.find<QLabel>("upcoming_3"), nullptr);
    EXPECT_EQ(harness.find<QLabel>("upcoming_4"), nullptr);

    harness.view.choose(F::hourly);
    settle();
    auto* minute = harness.find<QComboBox>("hourlyMinute");
    ASSERT_NE(minute, nullptr);
    // One entry per minute, so here the index is the minute itself, unlike the day boxes, where it
    // is one less.
    EXPECT_EQ(minute->count(), 60);
    EXPECT_EQ(minute->itemText(0), QStringLiteral(":00"));
    EXPECT_EQ(harness.find<QWidget>("ruleTime"), nullptr);

    harness.view.choose(F::monthly);
    settle();
    harness.find<QPushButton>("monthlyByDay")->click(); // already the mode: nothing written
    const std::size_t before = harness.writes.size();
    settle();
    EXPECT_EQ(harness.writes.size(), before);
    // Indexes 0 to 30 are the days 1 to 31, so 31 is the extra entry after them. It sets the flag
    // and leaves the day at 31.
    emit harness.find<QComboBox>("monthlyDay")->activated(31); // "Último día"
    EXPECT_TRUE(harness.view.rule()->lastDayOfMonth);
    EXPECT_EQ(harness.view.rule()->dayOfMonth, 31);

    harness.find<QAbstractButton>("choice_never")->click();
    settle();
    EXPECT_FALSE(harness.view.rule().has_value());
    EXPECT_EQ(harness.writes.back(), std::nullopt);
}

} // namespace repeatruleeditorview_test
