// Notification categories, sounds and the routing of the user's answers.
#include "core/alarms/notificationpresentation.h"
#include "core/alarms/notificationroute.h"

#include <gtest/gtest.h>

using namespace brisvel::core;
using Target = NotificationRoute::Target;

TEST(NotificationPresentation, reminderCategoryOffersOpenAppOnlyWithTheOptionsSecondaryAction) {
    struct Case {
        AlarmAction secondary;
        TimeAmount snooze;
        std::vector<NotificationActionSpec> actions;
    };
    const NotificationActionSpec openApp{"options", "Abrir app", true};
    const Case cases[] = {
        {AlarmAction::snoozeOptions,
         {10, TimeAmount::Unit::minute},
         {openApp, {"snooze", "Posponer 10 min", false}}},
        {AlarmAction::snooze, {1, TimeAmount::Unit::hour}, {{"snooze", "Posponer 1 h", false}}},
        {AlarmAction::none, {2, TimeAmount::Unit::week}, {{"snooze", "Posponer 2 sem.", false}}},
    };
    for (const Case& c : cases) {
        AppSettings settings;
        settings.secondaryAction = c.secondary;
        settings.defaultSnooze = c.snooze;
        const auto categories = NotificationPresentation::categories(settings);
        ASSERT_EQ(categories.size(), 2u);
        EXPECT_EQ(categories[0], (NotificationCategorySpec{"reminder", c.actions, true}))
            << toRaw(c.secondary);
        EXPECT_EQ(categories[1], (NotificationCategorySpec{"calendarEvent", {openApp}, true}));
    }
}

TEST(NotificationPresentation, soundsAreFilesExceptTheSystemDefaultAndSilence) {
    EXPECT_EQ(NotificationPresentation::sound(AlarmSound::system).kind,
              NotificationSoundChoice::Kind::systemDefault);
    EXPECT_EQ(NotificationPresentation::sound(AlarmSound::silent).kind,
              NotificationSoundChoice::Kind::silent);
    const std::pair<AlarmSound, const char*> files[] = {{AlarmSound::bell, "campana.wav"},
                                                        {AlarmSound::clock, "despertador.wav"},
                                                        {AlarmSound::rising, "ascendente.wav"},
                                                        {AlarmSound::marimba, "marimba.wav"},
                                                        {AlarmSound::pulse, "pulso.wav"}};
    for (const auto& [sound, file] : files) {
        EXPECT_EQ(NotificationPresentation::sound(sound),
                  (NotificationSoundChoice{NotificationSoundChoice::Kind::file, file}));
    }
}

TEST(NotificationRoute, answersGoToTheHandlersOfTheMatchingAlarmButtons) {
    using A = NotificationAnswer;
    struct Case {
        bool calendar;
        A answer;
        const char* action;
        AlarmAction stopAction;
        NotificationRoute expected;
    };
    const auto handle = Target::handleAlarmAction;
    const auto open = Target::openCalendarEventAlarm;
    const auto stop = Target::stopCalendarEventRing;
    const AlarmAction snooze = AlarmAction::snooze;
    const AlarmAction options = AlarmAction::snoozeOptions;
    const AlarmAction none = AlarmAction::none;
    const Case cases[] = {
        // Reminder notifications.
        {false, A::action, "snooze", none, {handle, snooze, false}},
        {false, A::action, "options", none, {handle, options, true}},
        {false, A::tap, "", snooze, {handle, options, true}},
        {false, A::dismissal, "", none, {handle, none, false}},
        {false, A::dismissal, "", snooze, {handle, snooze, false}},
        {false, A::dismissal, "", options, {handle, options, false}},
        {false, A::action, "other", snooze, {}},
        {false, A::action, "default", snooze, {}}, // only a real tap is a tap
        {false, A::action, "dismiss", snooze, {}}, // only a real dismissal is one
        // Calendar-event notifications.
        {true, A::tap, "", snooze, {open, none, true}},
        {true, A::action, "options", snooze, {open, none, true}},
        {true, A::dismissal, "", snooze, {stop, none, false}},
        {true, A::action, "snooze", snooze, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NotificationRoute::route(c.calendar, c.answer, c.action, c.stopAction), c.expected)
            << c.calendar << " " << static_cast<int>(c.answer) << " " << c.action;
    }
}
