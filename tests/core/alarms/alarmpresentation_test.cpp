// What a ringing alarm shows and runs: buttons, intents, tint, sound, metadata, for both stop forms.
#include "core/alarms/alarmpresentation.h"
#include "core/alarms/alarmsignature.h"
#include "core/alarms/calendareventalarmmetadata.h"
#include "core/alarms/missingalarm.h"
#include "core/alarms/reminderalarmmetadata.h"
#include "core/models/reminder.h"
#include "support/civildate.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>

using namespace brisvel::core;
using brisvel::test::utcDate;
using Kind = AlarmIntentSpec::Kind;

namespace {

// A fixed instant lets the expectations compare dates exactly. Tests also pass it, or a time
// shifted from it, as the separate fire date argument.
const Date kDue = utcDate(2025, 3, 10, 9);

// The blanks around the title are deliberate: a presentation that trimmed it would fail the
// equality check. The id is random on every call, so a test that compares ids or whole
// presentations has to keep one reminder and reuse it.
Reminder reminder() {
    Reminder made;
    made.id = Uuid::random();
    made.title = "  Llamar a Begoña ";
    made.dueDate = kDue;
    return made;
}

// Builds an event alarm whose fire date agrees with its lead time. A ringIndex of 0 is the
// default; the last test passes 2 to get a different alert title.
CalendarEventAlarm ring(const std::string& title, std::int64_t lead, std::int64_t ringIndex = 0) {
    CalendarEventAlarm made;
    made.id = Uuid::random();
    made.event.eventID = "ev";
    made.event.title = title;
    made.event.startDate = utcDate(2025, 3, 10, 12);
    made.leadMinutes = lead;
    // The lead is in minutes and the offset in seconds, so a lead of 5 moves the 12:00 start back
    // 300 seconds, to 11:55, and a lead of 0 rings at the start itself.
    made.fireDate = made.event.startDate.adding(-60.0 * static_cast<double>(lead));
    made.ringIndex = ringIndex;
    return made;
}

// The expected labels are written out rather than built with production helpers, so a changed
// wording fails here. This one holds just for a default snooze of 10 minutes.
const AlarmButtonSpec kSnooze10{"Posponer 10 min", "zzz"};
const AlarmButtonSpec kOpenApp{"Abrir app", "arrow.up.forward.app"};
const AlarmButtonSpec kStop{"Detener", "stop.circle"};

} // namespace

// Untouched settings put snooze on the stop button, so stopping the alarm carries a snoozeReminder
// intent. Everything but the stop button must be the same in both forms.
TEST(AlarmPresentation, defaultSettingsGiveSnoozeStopAndOpenAppSecondaryWithBothIds) {
    const Reminder r = reminder();
    const Uuid alarmID = Uuid::random();
    const AppSettings settings;
    for (const AlarmAlertForm form : {AlarmAlertForm::appStopButton, AlarmAlertForm::systemStopControl}) {
        const AlarmPresentation p = AlarmPresentation::reminder(r, kDue, alarmID, settings, form);
        EXPECT_EQ(p.title, r.title); // unchanged, not trimmed
        EXPECT_EQ(p.fireDate, kDue);
        EXPECT_EQ(p.secondaryButton, kOpenApp);
        EXPECT_TRUE(p.secondaryButtonIsCustom);
        EXPECT_EQ(p.stopIntent, (AlarmIntentSpec{Kind::snoozeReminder, r.id, alarmID}));
        EXPECT_EQ(p.secondaryIntent, (AlarmIntentSpec{Kind::snoozeOptions, r.id, alarmID}));
        EXPECT_EQ(p.tint, (AlarmTint{0.95, 0.38, 0.20}));
        EXPECT_EQ(p.soundFileName, "campana.wav");
        // Metadata is decoded before comparing, so this check depends on its content and not on
        // the JSON text, which the AlarmMetadata test pins separately.
        EXPECT_EQ(ReminderAlarmMetadata::fromJson(*json::parse(p.metadata)), ReminderAlarmMetadata{r.id});
        // The app's own stop button only in the form that draws one.
        EXPECT_EQ(p.stopButton,
                  form == AlarmAlertForm::appStopButton ? std::optional(kSnooze10) : std::nullopt);
    }
    // The desktop's window draws the app's stop button.
    EXPECT_EQ(kAlarmAlertForm, AlarmAlertForm::appStopButton);
}

// Table test: each row is run through both alert forms. An action of none still leaves a "Detener"
// stop button in the app form, but without an intent, while on the secondary side it removes
// button and intent together.
TEST(AlarmPresentation, stopAndSecondaryActionsChooseButtonsAndIntents) {
    struct Case {
        AlarmAction stop;
        AlarmAction secondary;
        TimeAmount snooze;
        std::optional<AlarmButtonSpec> stopButton; // in the app-button form
        std::optional<Kind> stopIntent;
        std::optional<AlarmButtonSpec> secondaryButton;
        std::optional<Kind> secondaryIntent;
    };
    // Also the default snooze in the rows whose actions don't display an amount, where it has no
    // effect on the expected labels.
    const TimeAmount tenMinutes{10, TimeAmount::Unit::minute};
    const AlarmAction snooze = AlarmAction::snooze;
    const AlarmAction options = AlarmAction::snoozeOptions;
    const AlarmAction none = AlarmAction::none;
    const AlarmButtonSpec twoHours{"Posponer 2 h", "zzz"};
    const AlarmButtonSpec threeDays{"Posponer 3 días", "zzz"};
    const std::nullopt_t no = std::nullopt;
    const Kind reminderKind = Kind::snoozeReminder;
    // Stop and secondary actions, default snooze; expected stop button (app form) and intent, secondary
    // button and intent.
    const Case cases[] = {
        {none, options, tenMinutes, kStop, no, kOpenApp, Kind::snoozeOptions},
        {options, none, tenMinutes, kOpenApp, Kind::snoozeOptions, no, no},
        {snooze, snooze, {2, TimeAmount::Unit::hour}, twoHours, reminderKind, twoHours, reminderKind},
        {none, none, {1, TimeAmount::Unit::day}, kStop, no, no, no},
        {snooze, none, {3, TimeAmount::Unit::day}, threeDays, reminderKind, no, no},
    };
    const Reminder r = reminder();
    for (const Case& c : cases) {
        AppSettings settings;
        settings.stopAction = c.stop;
        settings.secondaryAction = c.secondary;
        settings.defaultSnooze = c.snooze;
        const auto app =
            AlarmPresentation::reminder(r, kDue, Uuid::random(), settings, AlarmAlertForm::appStopButton);
        const auto system =
            AlarmPresentation::reminder(r, kDue, Uuid::random(), settings, AlarmAlertForm::systemStopControl);
        // Expectations in a loop report the same source line for every row, so the raw action
        // names, such as "none/snoozeOptions", show which one failed.
        const std::string label = std::string(toRaw(c.stop)) + "/" + std::string(toRaw(c.secondary));
        EXPECT_EQ(app.stopButton, c.stopButton) << label;
        // The system form has no app stop button whatever the action, yet the loop below expects
        // its stop intent to match the app form's: the action survives even when the button is not
        // ours to draw.
        EXPECT_EQ(system.stopButton, std::nullopt) << label;
        for (const AlarmPresentation* p : {&app, &system}) {
            EXPECT_EQ(p->stopIntent.has_value(), c.stopIntent.has_value()) << label;
            // EXPECT_EQ does not end the test on failure, so both optionals are tested again
            // before being dereferenced.
            if (p->stopIntent && c.stopIntent) {
                EXPECT_EQ(p->stopIntent->kind, *c.stopIntent) << label;
            }
            EXPECT_EQ(p->secondaryButton, c.secondaryButton) << label;
            EXPECT_EQ(p->secondaryButtonIsCustom, c.secondaryButton.has_value()) << label;
            EXPECT_EQ(p->secondaryIntent.has_value(), c.secondaryIntent.has_value()) << label;
            if (p->secondaryIntent && c.secondaryIntent) {
                EXPECT_EQ(p->secondaryIntent->kind, *c.secondaryIntent) << label;
            }
        }
    }
}

// Covers reminders and event alarms alike, here with the alert form left at its default argument.
TEST(AlarmPresentation, soundIsTheNamedFileExceptTheSystemDefault) {
    for (const AlarmSound sound : allAlarmSounds) {
        AppSettings settings;
        settings.sound = sound;
        const auto reminderAlarm = AlarmPresentation::reminder(reminder(), kDue, Uuid::random(), settings);
        const auto eventAlarm = AlarmPresentation::calendarEvent(ring("Reunión", 5), settings);
        // A sound without a file must give an empty optional, not an empty string.
        const auto expected = fileName(sound) ? std::optional<std::string>(*fileName(sound)) : std::nullopt;
        EXPECT_EQ(reminderAlarm.soundFileName, expected) << toRaw(sound);
        EXPECT_EQ(eventAlarm.soundFileName, expected) << toRaw(sound);
    }
    // Silence is a real file to play. Leaving the name empty would mean the same as a sound that
    // has no file, so the literal name is pinned here.
    AppSettings silent;
    silent.sound = AlarmSound::silent;
    EXPECT_EQ(AlarmPresentation::reminder(reminder(), kDue, Uuid::random(), silent).soundFileName,
              "silencio.wav");
}

TEST(AlarmPresentation, aFollowUpRingDiffersFromTheMainRingOnlyInDateAndAlarmId) {
    const Reminder r = reminder();
    const AppSettings settings;
    const Uuid mainID = Uuid::random();
    AlarmPresentation main = AlarmPresentation::reminder(r, kDue, mainID, settings);
    // The reminder still has kDue as its due date, so the later fire date can come just from the
    // argument.
    const AlarmPresentation followUp = AlarmPresentation::reminder(r, kDue.adding(60), mainID, settings);
    EXPECT_NE(main, followUp);
    // Aligning the one expected difference and comparing whole objects also catches any other
    // field that starts to depend on the fire date.
    main.fireDate = kDue.adding(60);
    EXPECT_EQ(main, followUp);
}

// With both actions set to none a reminder would lose its secondary button and its stop intent; an
// event alarm must keep both.
TEST(AlarmPresentation, calendarEventAlarmsIgnoreTheButtonSettingsAndKeepTheRawTitleInMetadata) {
    AppSettings settings;
    settings.stopAction = AlarmAction::none;
    settings.secondaryAction = AlarmAction::none;
    const CalendarEventAlarm blank = ring("   ", 5);
    for (const AlarmAlertForm form : {AlarmAlertForm::appStopButton, AlarmAlertForm::systemStopControl}) {
        const AlarmPresentation p = AlarmPresentation::calendarEvent(blank, settings, form);
        // A title of blanks falls back to "Evento" for display, followed by the lead of 5 minutes,
        // while the metadata below keeps the three blanks as they were.
        EXPECT_EQ(p.title, "Evento \u00B7 en 5 min");
        EXPECT_EQ(p.fireDate, blank.fireDate);
        EXPECT_EQ(p.stopButton, form == AlarmAlertForm::appStopButton ? std::optional(kStop) : std::nullopt);
        EXPECT_EQ(p.secondaryButton, kOpenApp);
        EXPECT_TRUE(p.secondaryButtonIsCustom);
        // Event alarms have no reminder, so the intent's reminder id is empty and the alarm is
        // found by its own id.
        EXPECT_EQ(p.stopIntent, (AlarmIntentSpec{Kind::calendarEventRingStop, std::nullopt, blank.id}));
        EXPECT_EQ(p.secondaryIntent, (AlarmIntentSpec{Kind::calendarEventOpenApp, std::nullopt, blank.id}));
        EXPECT_EQ(p.tint, (AlarmTint{0.0, 0.60, 0.66}));
        EXPECT_EQ(CalendarEventAlarmMetadata::fromJson(*json::parse(p.metadata)),
                  (CalendarEventAlarmMetadata{"   ", blank.event.startDate}));
    }
}

TEST(AlarmMetadata, jsonHasTheFieldNamesNeedsEveryKeyAndIgnoresOthers) {
    // Upper case here and lower case in the parsing check below: reading accepts either, writing
    // gives upper case.
    const Uuid id = *Uuid::parse("0F8FAD5B-D9CB-469F-A165-70867728950E");
    EXPECT_EQ(json::write(ReminderAlarmMetadata{id}.toJson()),
              R"({"reminderID":"0F8FAD5B-D9CB-469F-A165-70867728950E"})");
    EXPECT_EQ(json::write(CalendarEventAlarmMetadata{"Cena", Date{763300800.5}}.toJson()),
              R"({"eventTitle":"Cena","eventStart":763300800.5})");
    EXPECT_EQ(ReminderAlarmMetadata::fromJson(
                  *json::parse(R"({"extra":1,"reminderID":"0f8fad5b-d9cb-469f-a165-70867728950e"})")),
              ReminderAlarmMetadata{id});
    // In order: key missing, malformed UUID, null value, and a document that is not an object.
    const char* bad[] = {R"({})", R"({"reminderID":"nope"})", R"({"reminderID":null})", R"([])"};
    for (const char* text : bad) {
        EXPECT_THROW(ReminderAlarmMetadata::fromJson(*json::parse(text)), json::DecodeError) << text;
    }
    EXPECT_THROW(CalendarEventAlarmMetadata::fromJson(*json::parse(R"({"eventTitle":"x"})")),
                 json::DecodeError);
    EXPECT_THROW(CalendarEventAlarmMetadata::fromJson(*json::parse(R"({"eventStart":1})")),
                 json::DecodeError);
    // Equality and hashing cover every field.
    const CalendarEventAlarmMetadata a{"Cena", Date{1}};
    EXPECT_NE(a, (CalendarEventAlarmMetadata{"Cena ", Date{1}}));
    EXPECT_NE(a, (CalendarEventAlarmMetadata{"Cena", Date{2}}));
    // Two separately built equal values must hash alike, or lookups in unordered containers would
    // miss.
    EXPECT_EQ(std::hash<CalendarEventAlarmMetadata>{}(a),
              std::hash<CalendarEventAlarmMetadata>{}({"Cena", Date{1}}));
}

TEST(AlarmSignature, endsInTheRevisionAndIsCheckedWithoutAmbiguity) {
    const AppSettings settings;
    const std::string suffix = alarmSignatureSuffix(settings);
    // The literal pins field order and spelling. Changing the format or the final revision makes
    // signatures built earlier stop matching.
    EXPECT_EQ(suffix, "snooze|snoozeOptions|10minute|bell|true|4");
    EXPECT_EQ(reminderAlarmSignature("Pan", suffix), "Pan|snooze|snoozeOptions|10minute|bell|true|4");
    EXPECT_TRUE(isReminderAlarmSignature("Pan|" + suffix, "Pan", suffix));
    // A title may itself contain the separator, so the check has to compare against the whole
    // title and suffix instead of splitting at "|".
    EXPECT_TRUE(isReminderAlarmSignature("a|b|" + suffix, "a|b", suffix));
    // Near misses: a title that is merely a prefix of the signed one, a blank in place of the
    // separator, and a last field of 3 instead of 4.
    EXPECT_FALSE(isReminderAlarmSignature("Pan|" + suffix, "Pa", suffix));
    EXPECT_FALSE(isReminderAlarmSignature("Pan " + suffix, "Pan", suffix));
    EXPECT_FALSE(isReminderAlarmSignature("Pan|snooze|snoozeOptions|10minute|bell|true|3", "Pan", suffix));
}

TEST(MissingAlarm, titleIsTheReminderTitleOrTheRingAlertTitle) {
    const Reminder r = reminder();
    EXPECT_EQ(
        (MissingAlarm{MissingAlarm::ReminderRing{std::make_shared<const Reminder>(r), kDue, true}}.title()),
        r.title);
    // Unlike a reminder title, the event title is trimmed, and a lead of 0 reads "ahora".
    EXPECT_EQ((MissingAlarm{ring(" Cena ", 0)}.title()), "Cena \u00B7 ahora");
    // With ringIndex 2 the text "sin confirmar" takes the place of the lead time, although the
    // lead is 5.
    EXPECT_EQ((MissingAlarm{ring("Cena", 5, 2)}.title()), "Cena \u00B7 sin confirmar");
}
