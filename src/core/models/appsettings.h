#pragma once

#include "core/foundation/json.h"
#include "core/models/assistantsettings.h"
#include "core/models/calendaralarmsettings.h"
#include "core/models/followupsettings.h"
#include "core/models/quickadjustgrid.h"
#include "core/models/timeamount.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brisvel::core {

// What a button of a ringing reminder alarm does.
enum class AlarmAction { snooze, snoozeOptions, none };
// Where the editor's quick adjustments start for an overdue reminder.
enum class OverdueAdditionBase { dueDate, now };
enum class AlarmSound { system, bell, clock, rising, marimba, pulse, silent };
// The edge of a list row that holds the full-swipe complete action.
enum class SwipeCompleteDirection { rightToLeft, leftToRight };
enum class CompletionAnimation {
    fireworks,
    confetti,
    coins,
    balloons,
    stars,
    checkmark,
    hearts,
    glow,
    emoji,
    off
};
// Whether the app can be used while the fireworks play.
enum class FireworksInteraction { blocksApp, tapToFinish, allowsApp };

// Every case, in the order the pickers show them.
inline constexpr std::array<AlarmAction, 3> allAlarmActions{AlarmAction::snooze, AlarmAction::snoozeOptions,
                                                            AlarmAction::none};
inline constexpr std::array<OverdueAdditionBase, 2> allOverdueAdditionBases{OverdueAdditionBase::dueDate,
                                                                            OverdueAdditionBase::now};
inline constexpr std::array<AlarmSound, 7> allAlarmSounds{
    AlarmSound::system,  AlarmSound::bell,  AlarmSound::clock, AlarmSound::rising,
    AlarmSound::marimba, AlarmSound::pulse, AlarmSound::silent};
inline constexpr std::array<SwipeCompleteDirection, 2> allSwipeCompleteDirections{
    SwipeCompleteDirection::rightToLeft, SwipeCompleteDirection::leftToRight};
inline constexpr std::array<CompletionAnimation, 10> allCompletionAnimations{
    CompletionAnimation::fireworks, CompletionAnimation::confetti, CompletionAnimation::coins,
    CompletionAnimation::balloons,  CompletionAnimation::stars,    CompletionAnimation::checkmark,
    CompletionAnimation::hearts,    CompletionAnimation::glow,     CompletionAnimation::emoji,
    CompletionAnimation::off};
inline constexpr std::array<FireworksInteraction, 3> allFireworksInteractions{
    FireworksInteraction::blocksApp, FireworksInteraction::tapToFinish, FireworksInteraction::allowsApp};

std::string_view toRaw(AlarmAction value);
std::string_view toRaw(OverdueAdditionBase value);
std::string_view toRaw(AlarmSound value);
std::string_view toRaw(SwipeCompleteDirection value);
std::string_view toRaw(CompletionAnimation value);
std::string_view toRaw(FireworksInteraction value);
template <class E> std::optional<E> fromRaw(std::string_view raw);
template <> std::optional<AlarmAction> fromRaw<AlarmAction>(std::string_view raw);
template <> std::optional<OverdueAdditionBase> fromRaw<OverdueAdditionBase>(std::string_view raw);
template <> std::optional<AlarmSound> fromRaw<AlarmSound>(std::string_view raw);
template <> std::optional<SwipeCompleteDirection> fromRaw<SwipeCompleteDirection>(std::string_view raw);
template <> std::optional<CompletionAnimation> fromRaw<CompletionAnimation>(std::string_view raw);
template <> std::optional<FireworksInteraction> fromRaw<FireworksInteraction>(std::string_view raw);

// The sound file among the app's resources ("campana.wav"...); absent for the platform's default sound.
std::optional<std::string_view> fileName(AlarmSound sound);
// The Spanish name shown in the animation picker: "Fuegos artificiales", ... "Ninguna".
std::string_view title(CompletionAnimation animation);
// The Spanish name of a sound: "Predeterminado del sistema", "Campana", ... "Sin sonido".
std::string_view title(AlarmSound sound);
// The Spanish name of a fireworks interaction: "Bloquear la app", "Tocar para terminar", "Permitir usar la
// app".
std::string_view title(FireworksInteraction interaction);

// Every user setting of the app in one value. A default-constructed value equals `defaults()`.
struct AppSettings {
    // 1, 5, 10, 15, 30 and 60 minutes, 2 and 3 hours.
    std::vector<TimeAmount> snoozeOptions = defaultSnoozeOptions();
    TimeAmount defaultSnooze{10, TimeAmount::Unit::minute};
    AlarmAction stopAction = AlarmAction::snooze;
    AlarmAction secondaryAction = AlarmAction::snoozeOptions;
    QuickAdjustGrid quickAdjustGrid = QuickAdjustGrid::defaults();
    OverdueAdditionBase overdueAdditionBase = OverdueAdditionBase::dueDate;
    FollowUpSettings followUp;
    AlarmSound sound = AlarmSound::bell;
    bool ignoresSilentMode = true; // true: system alarms; false: local notifications
    SwipeCompleteDirection swipeCompleteDirection = SwipeCompleteDirection::rightToLeft;
    CompletionAnimation completionAnimation = CompletionAnimation::fireworks;
    FireworksInteraction fireworksInteraction = FireworksInteraction::blocksApp;
    AssistantSettings assistant;
    CalendarAlarmSettings calendarAlarms;
    bool autoSavesChecklist = false;

    // The default settings, built once (thread-safe).
    static const AppSettings& defaults();
    static std::vector<TimeAmount> defaultSnoozeOptions();

    // The alarm-relevant settings joined with "|": stop action, secondary action, the default snooze's
    // id, sound, silent-mode choice. The defaults give "snooze|snoozeOptions|10minute|bell|true".
    std::string alarmSignature() const;

    // The fifteen keys in field order; the legacy "celebratesCompletion" is never written.
    json::OrderedJson toJson() const;
    // Tolerant per key: an absent, null or undecodable key keeps its default, nested records decoding by
    // their own rules (a partial follow-up object keeps the whole default). The legacy
    // "celebratesCompletion" (true: fireworks, false: off) stands in for a missing or bad
    // "completionAnimation". Throws json::DecodeError only when the value is not an object.
    static AppSettings fromJson(const json::Json& value, const std::string& path = {});

    bool operator==(const AppSettings&) const = default;
};

} // namespace brisvel::core

template <> struct std::hash<brisvel::core::AppSettings> {
    std::size_t operator()(const brisvel::core::AppSettings& settings) const noexcept;
};
