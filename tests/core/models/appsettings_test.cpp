/*
 * Checks how application settings are stored as JSON, reduced to an alarm signature and shown as a
 * quick-adjust grid. Most JSON cases pass text through decode() and compare the whole resulting
 * AppSettings, so a change leaking into an unrelated field also fails. Decoding is tolerant: a
 * top-level key that is missing or unreadable keeps its default while its neighbours are still
 * read, and only a top level that is no object throws. The grid tests then cover how short or long
 * lists become rows of four cells and how a cell is written back.
 */
#include "core/models/appsettings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace brisvel::core;
using U = TimeAmount::Unit;

namespace {

// EXPECT_TRUE records a failure without leaving the function, so text that does not parse goes on
// as a default Json value rather than through an empty result. DecodeError from fromJson passes
// through to the caller.
AppSettings decode(const std::string& text) {
    const auto value = json::parse(text);
    EXPECT_TRUE(value) << text;
    return AppSettings::fromJson(value ? *value : json::Json());
}

// The default settings as they are stored: compact, keys in field order, "/" escaped.
constexpr const char* kDefaultJson =
    R"({"snoozeOptions":[{"value":1,"unit":"minute"},{"value":5,"unit":"minute"},{"value":10,"unit":"minute"},)"
    R"({"value":15,"unit":"minute"},{"value":30,"unit":"minute"},{"value":60,"unit":"minute"},)"
    R"({"value":2,"unit":"hour"},{"value":3,"unit":"hour"}],"defaultSnooze":{"value":10,"unit":"minute"},)"
    R"("stopAction":"snooze","secondaryAction":"snoozeOptions","quickAdjustGrid":{"times":[{"hour":10,"minute":0},)"
    R"({"hour":14,"minute":0},{"hour":18,"minute":0},{"hour":21,"minute":0}],"additions":[{"value":10,"unit":"minute"},)"
    R"({"value":1,"unit":"hour"},{"value":1,"unit":"day"},{"value":1,"unit":"week"}],"subtractions":[)"
    R"({"value":10,"unit":"minute"},{"value":1,"unit":"hour"},{"value":1,"unit":"day"},{"value":1,"unit":"week"}]},)"
    R"("overdueAdditionBase":"dueDate","followUp":{"isEnabled":true,"interval":{"value":1,"unit":"minute"},"count":10},)"
    R"("sound":"bell","ignoresSilentMode":true,"swipeCompleteDirection":"rightToLeft","completionAnimation":"fireworks",)"
    R"("fireworksInteraction":"blocksApp","assistant":{"transcriptionModel":"whisper-large-v3-turbo",)"
    R"("textModel":"openai\/gpt-oss-120b","visionModel":"qwen\/qwen3.8-27b","correctionModel":"openai\/gpt-oss-120b",)"
    R"("correctsDictation":false,"transcriptionLanguage":"es","availableModels":[]},"calendarAlarms":{"calendarIDs":[],)"
    R"("leadMinutes":5,"ringsAcknowledgedAtStart":true},"autoSavesChecklist":false})";

} // namespace

// Comparing the written text fixes key order, number format and slash escaping, which a plain
// round trip would not notice. Decoding "{}" to the same value shows that no key is required.
TEST(AppSettings, defaultsAreWrittenByteForByteAndReadBack) {
    const AppSettings& defaults = AppSettings::defaults();
    EXPECT_EQ(json::write(defaults.toJson()), kDefaultJson);
    EXPECT_EQ(decode(kDefaultJson), defaults);
    EXPECT_EQ(decode("{}"), defaults);
    EXPECT_EQ(AppSettings(), defaults);
    // The parts are stopAction, secondaryAction, default snooze, sound and ignoresSilentMode,
    // joined by "|". The snooze amount is its value followed directly by its unit, so 10 minutes
    // gives "10minute".
    EXPECT_EQ(defaults.alarmSignature(), "snooze|snoozeOptions|10minute|bell|true");
}

// Values here differ from the defaults on purpose: a key lost in writing or reading would come
// back as its default, and an unchanged field could not reveal that.
TEST(AppSettings, everyFieldRoundTrips) {
    AppSettings settings;
    settings.snoozeOptions = {{1, U::month}, {-2, U::week}};
    settings.defaultSnooze = {7, U::day};
    settings.stopAction = AlarmAction::none;
    settings.secondaryAction = AlarmAction::snooze;
    settings.quickAdjustGrid.times = {{8, 30}};
    // An emptied list has to come back empty. Filling up from the defaults is the work of rows()
    // and setCell(), not of decoding.
    settings.quickAdjustGrid.subtractions = {};
    settings.overdueAdditionBase = OverdueAdditionBase::now;
    settings.followUp = {false, {5, U::hour}, 3};
    settings.sound = AlarmSound::system;
    settings.ignoresSilentMode = false;
    settings.swipeCompleteDirection = SwipeCompleteDirection::leftToRight;
    settings.completionAnimation = CompletionAnimation::emoji;
    settings.fireworksInteraction = FireworksInteraction::tapToFinish;
    settings.assistant.availableModels = {"a", "b"};
    // The default language is "es", so the empty string must be written and read as a value of its
    // own, not taken for a missing key.
    settings.assistant.transcriptionLanguage = "";
    settings.calendarAlarms = {{"cal-1", "cal-2"}, 15, false};
    settings.autoSavesChecklist = true;
    const AppSettings decoded = decode(json::write(settings.toJson()));
    EXPECT_EQ(decoded, settings);
    EXPECT_EQ(std::hash<AppSettings>{}(decoded), std::hash<AppSettings>{}(settings));
    EXPECT_NE(settings, AppSettings::defaults());
}

TEST(AppSettings, badKeysKeepTheirDefaultsWhileTheOthersDecode) {
    struct Case {
        const char* json;
        AppSettings expected;
    };
    // Starts from the defaults and applies one change, so each expected value also states that the
    // remaining fields kept their defaults.
    const auto with = [](auto change) {
        AppSettings settings = AppSettings::defaults();
        change(settings);
        return settings;
    };
    // The old celebratesCompletion key counts only when completionAnimation gives no usable value:
    // false with "stars" yields stars, false with the unknown "sparkles" yields off, and "no" is
    // not a boolean, so the default stays. Lists are taken whole or not at all, so one "fortnight"
    // unit discards the valid 5 minutes beside it, while an empty list is a valid value. Types are
    // not converted: "false" and 0 are no booleans, and 1.5 is no amount.
    const Case cases[] = {
        {R"({"celebratesCompletion":false})",
         with([](AppSettings& s) { s.completionAnimation = CompletionAnimation::off; })},
        {R"({"celebratesCompletion":false,"completionAnimation":"stars"})",
         with([](AppSettings& s) { s.completionAnimation = CompletionAnimation::stars; })},
        {R"({"celebratesCompletion":false,"completionAnimation":"sparkles"})",
         with([](AppSettings& s) { s.completionAnimation = CompletionAnimation::off; })},
        {R"({"celebratesCompletion":"no","completionAnimation":null})", AppSettings::defaults()},
        {R"({"completionAnimation":null})", AppSettings::defaults()},
        {R"({"followUp":{"isEnabled":false}})", AppSettings::defaults()},
        {R"({"followUp":{"isEnabled":false,"interval":{"value":2,"unit":"hour"},"count":4}})",
         with([](AppSettings& s) {
             // followUp is read as a unit. With isEnabled alone the whole default object stays,
             // including isEnabled true; the new values apply once all three keys are present.
             s.followUp = {false, {2, U::hour}, 4};
         })},
        {R"({"snoozeOptions":[{"value":5,"unit":"minute"},{"value":5,"unit":"fortnight"}]})",
         AppSettings::defaults()},
        {R"({"snoozeOptions":[]})", with([](AppSettings& s) { s.snoozeOptions.clear(); })},
        {R"({"ignoresSilentMode":"false","sound":"gong","autoSavesChecklist":true})",
         with([](AppSettings& s) { s.autoSavesChecklist = true; })},
        {R"({"ignoresSilentMode":0,"stopAction":"none","defaultSnooze":{"value":1.5,"unit":"hour"}})",
         with([](AppSettings& s) { s.stopAction = AlarmAction::none; })},
        {R"({"quickAdjustGrid":{"times":[{"hour":25,"minute":0}],"additions":[],"subtractions":[]}})",
         with([](AppSettings& s) {
             // Hour 25 is kept as stored, because decoding checks the shape and not the range of a
             // time. Empty lists are kept too, but a grid without its subtractions key falls back
             // to the default grid as a whole.
             s.quickAdjustGrid = {{{25, 0}}, {}, {}};
         })},
        {R"({"quickAdjustGrid":{"times":[],"additions":[]}})", AppSettings::defaults()},
        {R"({"calendarAlarms":{"leadMinutes":"10"},"fireworksInteraction":"allowsApp"})",
         with([](AppSettings& s) { s.fireworksInteraction = FireworksInteraction::allowsApp; })},
        {R"({"calendarAlarms":{"leadMinutes":10}})",
         with([](AppSettings& s) { s.calendarAlarms.leadMinutes = 10; })},
        {R"({"assistant":"x","overdueAdditionBase":"now"})",
         with([](AppSettings& s) { s.overdueAdditionBase = OverdueAdditionBase::now; })},
        {R"({"swipeCompleteDirection":"LeftToRight","secondaryAction":"snoozeoptions","unknown":1})",
         AppSettings::defaults()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decode(c.json), c.expected) << c.json;
    }
}

TEST(AppSettings, onlyATopLevelThatIsNotAnObjectFails) {
    for (const char* text : {"[]", "null", "\"{}\"", "3"}) {
        EXPECT_THROW(decode(text), json::DecodeError) << text;
    }
    // The legacy key is never written back.
    EXPECT_FALSE(decode(R"({"celebratesCompletion":true})").toJson().contains("celebratesCompletion"));
    // The count is of top-level keys, with assistant, followUp and the other nested objects
    // counting as one each. A newly stored setting changes this number and kDefaultJson together.
    EXPECT_EQ(AppSettings::defaults().toJson().size(), 15u);
}

TEST(AppSettings, alarmSignatureHoldsOnlyTheAlarmRelevantFields) {
    AppSettings settings;
    settings.followUp.count = 3;
    settings.calendarAlarms.leadMinutes = 15;
    settings.completionAnimation = CompletionAnimation::off;
    // None of the three changes above is part of the signature, so it must equal the default one.
    EXPECT_EQ(settings.alarmSignature(), AppSettings::defaults().alarmSignature());
    settings.defaultSnooze = {15, U::minute};
    settings.stopAction = AlarmAction::none;
    settings.sound = AlarmSound::silent;
    settings.ignoresSilentMode = false;
    EXPECT_EQ(settings.alarmSignature(), "none|snoozeOptions|15minute|silent|false");
}

TEST(AppSettings, enumerationsRawValuesFilesAndTitles) {
    for (const auto animation : allCompletionAnimations) {
        EXPECT_EQ(fromRaw<CompletionAnimation>(toRaw(animation)), animation);
    }
    for (const auto sound : allAlarmSounds) {
        EXPECT_EQ(fromRaw<AlarmSound>(toRaw(sound)), sound);
    }
    // Raw values are matched with their case, so a capital letter gives no value instead of the
    // nearest match.
    EXPECT_FALSE(fromRaw<AlarmAction>("Snooze"));
    EXPECT_EQ(toRaw(AlarmAction::snoozeOptions), "snoozeOptions");
    EXPECT_EQ(toRaw(FireworksInteraction::tapToFinish), "tapToFinish");
    // The system sound has no file of its own, while silent does have one, so nullopt must not be
    // read as silence.
    EXPECT_EQ(fileName(AlarmSound::system), std::nullopt);
    EXPECT_EQ(fileName(AlarmSound::clock), "despertador.wav");
    EXPECT_EQ(fileName(AlarmSound::silent), "silencio.wav");
    EXPECT_EQ(title(CompletionAnimation::checkmark), "Palomita");
    EXPECT_EQ(title(CompletionAnimation::off), "Ninguna");
}

TEST(QuickAdjustGrid, rowsFillFromTheDefaultsAndSetCellNormalisesTheLists) {
    QuickAdjustGrid grid{
        {{8, 30}}, {}, {{1, U::minute}, {2, U::minute}, {3, U::minute}, {4, U::minute}, {5, U::minute}}};
    // Rows are times, additions and subtractions, four cells each. A short list is filled from the
    // default at the same position: 8:30 is followed by 14:00, 18:00 and 21:00, not by 10:00. A
    // long list is cut, so the fifth subtraction is not shown.
    const auto rows = grid.rows();
    EXPECT_EQ(rows[0][0], QuickAdjustGrid::Cell::setTime({8, 30}));
    EXPECT_EQ(rows[0][1], QuickAdjustGrid::Cell::setTime({14, 0}));
    EXPECT_EQ(rows[0][3], QuickAdjustGrid::Cell::setTime({21, 0}));
    EXPECT_EQ(rows[1][1], QuickAdjustGrid::Cell::add({1, U::hour}));
    EXPECT_EQ(rows[2][3], QuickAdjustGrid::Cell::subtract({4, U::minute}));
    EXPECT_EQ(grid.times.size(), 1u); // rows() leaves the stored value alone

    // Columns run from 0 to 3. Outside that range setCell() changes nothing at all, not even the
    // lengths of the lists.
    QuickAdjustGrid unchanged = grid;
    unchanged.setCell(QuickAdjustGrid::Cell::setTime({7, 0}), 4);
    unchanged.setCell(QuickAdjustGrid::Cell::setTime({7, 0}), -1);
    EXPECT_EQ(unchanged, grid);

    // A valid write first stores what rows() shows, then replaces one cell. Times become 8:30,
    // 14:00, 18:00, 21:00 and column 2 turns into 7:00; additions are filled with the defaults and
    // the fifth subtraction is lost, although neither row was edited.
    grid.setCell(QuickAdjustGrid::Cell::setTime({7, 0}), 2);
    EXPECT_EQ(grid.times, (std::vector<TimeOfDay>{{8, 30}, {14, 0}, {7, 0}, {21, 0}}));
    EXPECT_EQ(grid.additions, QuickAdjustGrid::defaults().additions);
    EXPECT_EQ(grid.subtractions.size(), 4u);
    // The kind of cell picks the row and the number only the column, so an add cell at 0 lands in
    // additions.
    grid.setCell(QuickAdjustGrid::Cell::add({3, U::day}), 0);
    EXPECT_EQ(grid.additions[0], (TimeAmount{3, U::day}));
}

TEST(QuickAdjustGrid, cellCaptionsAndEquality) {
    using Cell = QuickAdjustGrid::Cell;
    // The sign is U+2212, the true minus, not the ASCII hyphen.
    EXPECT_EQ(Cell::subtract({10, U::minute}).label(),
              (std::pair<std::string, std::string>{"\u221210", "min"}));
    EXPECT_EQ(Cell::add({2, U::day}).label(), (std::pair<std::string, std::string>{"+2", "días"}));
    EXPECT_EQ(Cell::setTime({9, 5}).label(), (std::pair<std::string, std::string>{"9:05", ""}));
    EXPECT_EQ(Cell::subtract({10, U::minute}).accessibilityLabel(), "Restar 10 minutos");
    EXPECT_EQ(Cell::add({1, U::hour}).accessibilityLabel(), "Sumar 1 hora");
    EXPECT_EQ(Cell::setTime({9, 5}).accessibilityLabel(), "Cambiar la hora a las 9:05");
    EXPECT_EQ(Cell::setTime({21, 0}).label().first, "21:00");
    // The amounts are the same, so the kind of cell has to take part in both equality and the
    // hash.
    EXPECT_NE(Cell::add({10, U::minute}), Cell::subtract({10, U::minute}));
    EXPECT_NE(std::hash<Cell>{}(Cell::add({10, U::minute})),
              std::hash<Cell>{}(Cell::subtract({10, U::minute})));
}
