// Notification categories, sounds and the routing of the user's answers.
#include "core/alarms/notificationpresentation.h"
#include "core/alarms/notificationroute.h"

#include <gtest/gtest.h>

using namespace brisvel::core;
using Target = NotificationRoute::Target;

// The snooze button is present with each of the three secondary actions and takes its label from
// defaultSnooze, while "Abrir app" is put before it just for snoozeOptions. The order of the
// buttons is part of the comparison.
TEST(NotificationPresentation, reminderCategoryOffersOpenAppOnlyWithTheOptionsSecondaryAction) {
    struct Case {
        AlarmAction secondary;
        TimeAmount snooze;
        std::vector<NotificationActionSpec> actions;
    };
    const NotificationActionSpec openApp{"options", "Abrir app", true};
    const Case cases[] = {
        {AlarmAction::snoozeOptions, {10, TimeAmount::Unit::minute}, {openApp, {"snooze", "Posponer 10 min", false}}},
        {AlarmAction::snooze, {1, TimeAmount::Unit::hour}, {{"snooze", "Posponer 1 h", false}}},
        {AlarmAction::none, {2, TimeAmount::Unit::week}, {{"snooze", "Posponer 2 sem.", false}}},
    };
    for (const Case& c : cases) {
        AppSettings settings;
        settings.secondaryAction = c.secondary;
        settings.defaultSnooze = c.snooze;
        const auto categories = NotificationPresentation::categories(settings);
        ASSERT_EQ(categories.size(), 2u);
        EXPECT_EQ(categories[0], (NotificationCategorySpec{"reminder", c.actions, true})) << toRaw(c.secondary);
        // The calendar category is the same in each case: it follows neither the secondary action
        // nor the snooze length, and it has no snooze button.
        EXPECT_EQ(categories[1], (NotificationCategorySpec{"calendarEvent", {openApp}, true}));
    }
}

// The system default and silence are told apart by kind alone. The other sounds must carry the
// exact file name, since the comparison covers both kind and file.
TEST(NotificationPresentation, soundsAreFilesExceptTheSystemDefaultAndSilence) {
    EXPECT_EQ(NotificationPresentation::sound(AlarmSound::system).kind, NotificationSoundChoice::Kind::systemDefault);
    EXPECT_EQ(NotificationPresentation::sound(AlarmSound::silent).kind, NotificationSoundChoice::Kind::silent);
    const std::pair<AlarmSound, const char*> files[] = {{AlarmSound::bell, "campana.wav"},
                                                        {AlarmSound::clock, "despertador.wav"},
                                                        {AlarmSound::rising, "ascendente.wav"},
                                                        {AlarmSound::marimba, "marimba.wav"},
                                                        {AlarmSound::pulse, "pulso.wav"}};
    for (const auto& [sound, file] : files) {
        EXPECT_EQ(NotificationPresentation::sound(sound), (NotificationSoundChoice{NotificationSoundChoice::Kind::file, file}));
    }
}

// For a reminder, the configured stop action decides the outcome just on a dismissal: with snooze
// set, dismissing snoozes. A tap leads to snoozeOptions, the same as the "options" button, even
// when the stop action is snooze.
TEST(NotificationRoute, answersGoToTheHandlersOfTheMatchingAlarmButtons) {
    using A = NotificationAnswer;
    // An expected value of {} is a default-constructed route, the result for an action ID that the
    // notification's category doesn't know.
    struct Case {
        bool calendar;
        A answer;
        const char* action;
        AlarmAction stopAction;
        NotificationRoute expected;
    };
    // The calendar rows pass snooze as the stop action to show that it is ignored: a dismissal
    // stops the ring and the route carries none. The "snooze" action gives the default route
    // there, because calendar notifications don't offer that button. The rows with "default" and
    // "dismiss" show that the kind of answer counts, so an action whose ID merely sounds like a
    // tap or a dismissal must not be routed as one.
    const Case cases[] = {
        // Reminder notifications.
        {false, A::action, "snooze", AlarmAction::none, {Target::handleAlarmAction, AlarmAction::snooze}},
        {false, A::action, "options", AlarmAction::none, {Target::handleAlarmAction, AlarmAction::snoozeOptions}},
        {false, A::tap, "", AlarmAction::snooze, {Target::handleAlarmAction, AlarmAction::snoozeOptions}},
        {false, A::dismissal, "", AlarmAction::none, {Target::handleAlarmAction, AlarmAction::none}},
        {false, A::dismissal, "", AlarmAction::snooze, {Target::handleAlarmAction, AlarmAction::snooze}},
        {false, A::dismissal, "", AlarmAction::snoozeOptions, {Target::handleAlarmAction, AlarmAction::snoozeOptions}},
        {false, A::action, "other", AlarmAction::snooze, {}},
        {false, A::action, "default", AlarmAction::snooze, {}}, // only a real tap is a tap
        {false, A::action, "dismiss", AlarmAction::snooze, {}}, // only a real dismissal is one
        // Calendar-event notifications.
        {true, A::tap, "", AlarmAction::snooze, {Target::openCalendarEventAlarm, AlarmAction::none}},
        {true, A::action, "options", AlarmAction::snooze, {Target::openCalendarEventAlarm, AlarmAction::none}},
        {true, A::dismissal, "", AlarmAction::snooze, {Target::stopCalendarEventRing, AlarmAction::none}},
        {true, A::action, "snooze", AlarmAction::snooze, {}},
    };
    for (const Case& c : cases) {
        // The failure text prints the answer as a number because an enum class has no stream
        // output of its own.
        EXPECT_EQ(NotificationRoute::route(c.calendar, c.answer, c.action, c.stopAction), c.expected)
            << c.calendar << " " << static_cast<int>(c.answer) << " " << c.action;
    }
}
