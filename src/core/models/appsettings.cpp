/*
 * Turns the app's settings and their enums into text and JSON and back, and supplies Spanish
 * titles, sound file names and a hash. The toRaw overloads sit at the centre: toJson,
 * alarmSignature and the hash use their strings directly, and fromRaw searches them through
 * findRaw, so the spellings are written once. Reading starts from a copy of defaults() and lets
 * each key overwrite its own field, so one bad key does not disturb the others. The old boolean
 * celebratesCompletion is read first, because it decides the animation when completionAnimation
 * gives none.
 */
#include "core/models/appsettings.h"

#include <nlohmann/json.hpp>

namespace brisvel::core {

namespace {

// Compares toRaw of each listed case with the text, exactly and case-sensitively: "coins" gives
// CompletionAnimation::coins, "Coins" gives nothing. A case left out of its array would still be
// written by toRaw but could not be read back.
template <class E, std::size_t N>
std::optional<E> findRaw(const std::array<E, N>& all, std::string_view raw) {
    for (const E value : all) {
        if (toRaw(value) == raw) {
            return value;
        }
    }
    return std::nullopt;
}

// Decodes the member `key` into `field` when it is present, not null and decodes; otherwise the field
// keeps what it holds and the error is dropped.
template <class T, class Decode>
void readTolerantly(const json::ObjectReader& reader, std::string_view key, T& field, Decode decode) {
    const json::Json* value = reader.find(key);
    if (value == nullptr || value->is_null()) {
        return;
    }
    try {
        // Decoding finishes before the assignment, so a throw halfway leaves the field untouched.
        // Only json::DecodeError is swallowed; other exceptions leave through fromJson.
        field = decode(*value, reader.pathOf(key));
    } catch (const json::DecodeError&) {
    }
}

template <class E> E decodeEnum(const json::Json& value, const std::string& path) {
    // The type check must come first: get_ref on a value that is not a string throws the JSON
    // library's own type error, which readTolerantly does not catch.
    if (!value.is_string()) {
        throw json::DecodeError(path, "se esperaba un texto");
    }
    const auto decoded = fromRaw<E>(value.get_ref<const std::string&>());
    if (!decoded) {
        throw json::DecodeError(path, "valor desconocido");
    }
    return *decoded;
}

bool decodeBool(const json::Json& value, const std::string& path) {
    const auto decoded = json::asBool(value);
    if (!decoded) {
        throw json::DecodeError(path, "se esperaba un booleano");
    }
    return *decoded;
}

// Builds the list aside and returns it whole, so a DecodeError from one element drops the full
// list and the caller keeps its previous options. An empty array is valid and yields an empty
// list.
std::vector<TimeAmount> decodeAmounts(const json::Json& value, const std::string& path) {
    if (!value.is_array()) {
        throw json::DecodeError(path, "se esperaba una lista");
    }
    std::vector<TimeAmount> amounts;
    amounts.reserve(value.size());
    std::size_t index = 0;
    for (const auto& element : value) {
        amounts.push_back(TimeAmount::fromJson(element, json::indexPath(path, index++)));
    }
    return amounts;
}

} // namespace

// These strings are what toJson stores, so renaming one makes a saved value unreadable and its
// setting falls back to the default. The return after the switch covers a number cast to the enum
// that matches no case.
std::string_view toRaw(AlarmAction value) {
    switch (value) {
    case AlarmAction::snooze:
        return "snooze";
    case AlarmAction::snoozeOptions:
        return "snoozeOptions";
    case AlarmAction::none:
        return "none";
    }
    return "snooze";
}

std::string_view toRaw(OverdueAdditionBase value) {
    switch (value) {
    case OverdueAdditionBase::dueDate:
        return "dueDate";
    case OverdueAdditionBase::now:
        return "now";
    }
    return "dueDate";
}

std::string_view toRaw(AlarmSound value) {
    switch (value) {
    case AlarmSound::system:
        return "system";
    case AlarmSound::bell:
        return "bell";
    case AlarmSound::clock:
        return "clock";
    case AlarmSound::rising:
        return "rising";
    case AlarmSound::marimba:
        return "marimba";
    case AlarmSound::pulse:
        return "pulse";
    case AlarmSound::silent:
        return "silent";
    }
    return "bell";
}

std::string_view toRaw(SwipeCompleteDirection value) {
    switch (value) {
    case SwipeCompleteDirection::rightToLeft:
        return "rightToLeft";
    case SwipeCompleteDirection::leftToRight:
        return "leftToRight";
    }
    return "rightToLeft";
}

std::string_view toRaw(CompletionAnimation value) {
    switch (value) {
    case CompletionAnimation::fireworks:
        return "fireworks";
    case CompletionAnimation::confetti:
        return "confetti";
    case CompletionAnimation::coins:
        return "coins";
    case CompletionAnimation::balloons:
        return "balloons";
    case CompletionAnimation::stars:
        return "stars";
    case CompletionAnimation::checkmark:
        return "checkmark";
    case CompletionAnimation::hearts:
        return "hearts";
    case CompletionAnimation::glow:
        return "glow";
    case CompletionAnimation::emoji:
        return "emoji";
    case CompletionAnimation::off:
        return "off";
    }
    return "fireworks";
}

std::string_view toRaw(FireworksInteraction value) {
    switch (value) {
    case FireworksInteraction::blocksApp:
        return "blocksApp";
    case FireworksInteraction::tapToFinish:
        return "tapToFinish";
    case FireworksInteraction::allowsApp:
        return "allowsApp";
    }
    return "blocksApp";
}

// Each specialization only picks the array to search; text that matches no case gives an empty
// optional, which decodeEnum turns into a DecodeError.
template <> std::optional<AlarmAction> fromRaw<AlarmAction>(std::string_view raw) {
    return findRaw(allAlarmActions, raw);
}
template <> std::optional<OverdueAdditionBase> fromRaw<OverdueAdditionBase>(std::string_view raw) {
    return findRaw(allOverdueAdditionBases, raw);
}
template <> std::optional<AlarmSound> fromRaw<AlarmSound>(std::string_view raw) {
    return findRaw(allAlarmSounds, raw);
}
template <> std::optional<SwipeCompleteDirection> fromRaw<SwipeCompleteDirection>(std::string_view raw) {
    return findRaw(allSwipeCompleteDirections, raw);
}
template <> std::optional<CompletionAnimation> fromRaw<CompletionAnimation>(std::string_view raw) {
    return findRaw(allCompletionAnimations, raw);
}
template <> std::optional<FireworksInteraction> fromRaw<FireworksInteraction>(std::string_view raw) {
    return findRaw(allFireworksInteractions, raw);
}

// Among the named cases only system has no file; silent still names one, so an absent name must
// not be taken to mean no sound.
std::optional<std::string_view> fileName(AlarmSound sound) {
    switch (sound) {
    case AlarmSound::system:
        return std::nullopt;
    case AlarmSound::bell:
        return "campana.wav";
    case AlarmSound::clock:
        return "despertador.wav";
    case AlarmSound::rising:
        return "ascendente.wav";
    case AlarmSound::marimba:
        return "marimba.wav";
    case AlarmSound::pulse:
        return "pulso.wav";
    case AlarmSound::silent:
        return "silencio.wav";
    }
    return std::nullopt;
}

std::string_view title(CompletionAnimation animation) {
    switch (animation) {
    case CompletionAnimation::fireworks:
        return "Fuegos artificiales";
    case CompletionAnimation::confetti:
        return "Confeti";
    case CompletionAnimation::coins:
        return "Monedas";
    case CompletionAnimation::balloons:
        return "Globos";
    case CompletionAnimation::stars:
        return "Estrellas";
    case CompletionAnimation::checkmark:
        return "Palomita";
    case CompletionAnimation::hearts:
        return "Corazones";
    case CompletionAnimation::glow:
        return "Resplandor";
    case CompletionAnimation::emoji:
        return "Emojis";
    case CompletionAnimation::off:
        return "Ninguna";
    }
    // Reached only for a value outside the enum; the empty title contrasts with toRaw, which falls
    // back to a real case.
    return {};
}

std::string_view title(AlarmSound sound) {
    switch (sound) {
    case AlarmSound::system:
        return "Predeterminado del sistema";
    case AlarmSound::bell:
        return "Campana";
    case AlarmSound::clock:
        return "Despertador";
    case AlarmSound::rising:
        return "Ascendente";
    case AlarmSound::marimba:
        return "Marimba";
    case AlarmSound::pulse:
        return "Pulso";
    case AlarmSound::silent:
        return "Sin sonido";
    }
    return {};
}

std::string_view title(FireworksInteraction interaction) {
    switch (interaction) {
    case FireworksInteraction::blocksApp:
        return "Bloquear la app";
    case FireworksInteraction::tapToFinish:
        return "Tocar para terminar";
    case FireworksInteraction::allowsApp:
        return "Permitir usar la app";
    }
    return {};
}

std::vector<TimeAmount> AppSettings::defaultSnoozeOptions() {
    using Unit = TimeAmount::Unit;
    return {{1, Unit::minute},  {5, Unit::minute},  {10, Unit::minute}, {15, Unit::minute},
            {30, Unit::minute}, {60, Unit::minute}, {2, Unit::hour},    {3, Unit::hour}};
}

// Built on first use from the member initializers, which therefore must not call this function:
// re-entering the initialization of a local static is undefined behaviour.
const AppSettings& AppSettings::defaults() {
    static const AppSettings settings;
    return settings;
}

// Only these five fields enter the text, so changing swipeCompleteDirection leaves it as it was.
// With silent chosen and ignoresSilentMode off, the rest at defaults, it reads
// "snooze|snoozeOptions|10minute|silent|false".
std::string AppSettings::alarmSignature() const {
    std::string signature;
    signature.append(toRaw(stopAction)).append("|");
    signature.append(toRaw(secondaryAction)).append("|");
    signature.append(defaultSnooze.id()).append("|");
    signature.append(toRaw(sound)).append("|");
    signature.append(ignoresSilentMode ? "true" : "false");
    return signature;
}

// Keys keep the order in which they are first assigned, so the order of these statements is the
// order in the output.
json::OrderedJson AppSettings::toJson() const {
    json::OrderedJson out = json::OrderedJson::object();
    // Starting from an explicit array makes an empty list come out as [] instead of null.
    json::OrderedJson options = json::OrderedJson::array();
    for (const auto& amount : snoozeOptions) {
        options.push_back(amount.toJson());
    }
    out["snoozeOptions"] = std::move(options);
    out["defaultSnooze"] = defaultSnooze.toJson();
    out["stopAction"] = std::string(toRaw(stopAction));
    out["secondaryAction"] = std::string(toRaw(secondaryAction));
    out["quickAdjustGrid"] = quickAdjustGrid.toJson();
    out["overdueAdditionBase"] = std::string(toRaw(overdueAdditionBase));
    out["followUp"] = followUp.toJson();
    out["sound"] = std::string(toRaw(sound));
    out["ignoresSilentMode"] = ignoresSilentMode;
    out["swipeCompleteDirection"] = std::string(toRaw(swipeCompleteDirection));
    out["completionAnimation"] = std::string(toRaw(completionAnimation));
    out["fireworksInteraction"] = std::string(toRaw(fireworksInteraction));
    out["assistant"] = assistant.toJson();
    out["calendarAlarms"] = calendarAlarms.toJson();
    out["autoSavesChecklist"] = autoSavesChecklist;
    return out;
}

AppSettings AppSettings::fromJson(const json::Json& value, const std::string& path) {
    const json::ObjectReader reader(value, path);
    // Each later read may leave its field alone, so the copy must already hold the defaults.
    AppSettings settings = defaults();

    std::optional<CompletionAnimation> legacyAnimation;
    if (const json::Json* legacy = reader.find("celebratesCompletion")) {
        // A value asBool cannot read leaves legacyAnimation empty, the same as a missing key.
        if (const auto celebrates = json::asBool(*legacy)) {
            legacyAnimation = *celebrates ? CompletionAnimation::fireworks : CompletionAnimation::off;
        }
    }

    readTolerantly(reader, "snoozeOptions", settings.snoozeOptions, decodeAmounts);
    readTolerantly(reader, "defaultSnooze", settings.defaultSnooze, TimeAmount::fromJson);
    readTolerantly(reader, "stopAction", settings.stopAction, decodeEnum<AlarmAction>);
    readTolerantly(reader, "secondaryAction", settings.secondaryAction, decodeEnum<AlarmAction>);
    readTolerantly(reader, "quickAdjustGrid", settings.quickAdjustGrid, QuickAdjustGrid::fromJson);
    readTolerantly(reader, "overdueAdditionBase", settings.overdueAdditionBase,
                   decodeEnum<OverdueAdditionBase>);
    readTolerantly(reader, "followUp", settings.followUp, FollowUpSettings::fromJson);
    readTolerantly(reader, "sound", settings.sound, decodeEnum<AlarmSound>);
    readTolerantly(reader, "ignoresSilentMode", settings.ignoresSilentMode, decodeBool);
    readTolerantly(reader, "swipeCompleteDirection", settings.swipeCompleteDirection,
                   decodeEnum<SwipeCompleteDirection>);
    // Held apart in an optional because settings.completionAnimation already contains fireworks
    // from the defaults, and that could not be told from a stored choice.
    std::optional<CompletionAnimation> animation;
    readTolerantly(reader, "completionAnimation", animation,
                   [](const json::Json& member, const std::string& memberPath) {
                       return std::optional(decodeEnum<CompletionAnimation>(member, memberPath));
                   });
    // The new key wins, then the old flag, then the default. With celebratesCompletion false, a
    // completionAnimation of "coins" gives coins, while an unknown word fails to decode, leaves
    // animation empty and gives off; with neither key the result is fireworks.
    settings.completionAnimation =
        animation.value_or(legacyAnimation.value_or(defaults().completionAnimation));
    readTolerantly(reader, "fireworksInteraction", settings.fireworksInteraction,
                   decodeEnum<FireworksInteraction>);
    readTolerantly(reader, "assistant", settings.assistant, AssistantSettings::fromJson);
    readTolerantly(reader, "calendarAlarms", settings.calendarAlarms, CalendarAlarmSettings::fromJson);
    readTolerantly(reader, "autoSavesChecklist", settings.autoSavesChecklist, decodeBool);
    return settings;
}

} // namespace brisvel::core

// Must stay consistent with the defaulted operator==, which compares all fields: equal settings
// have to produce equal hashes, so only values derived from those fields may be mixed in. Because
// the function is noexcept, an exception escaping it would end the program.
std::size_t
std::hash<brisvel::core::AppSettings>::operator()(const brisvel::core::AppSettings& settings) const noexcept {
    using namespace brisvel::core;
    // Works for the six enums through the toRaw overloads, hashing the stored text rather than the
    // enum's number, so reordering enumerators does not change what is fed in.
    const auto raw = [](auto value) { return std::hash<std::string_view>{}(toRaw(value)); };
    // The list length goes in first, 8 for the default options, so the number of amounts counts
    // too and an empty list still gives a defined seed.
    std::size_t seed = settings.snoozeOptions.size();
    for (const auto& amount : settings.snoozeOptions) {
        hashCombine(seed, std::hash<TimeAmount>{}(amount));
    }
    hashCombine(seed, std::hash<TimeAmount>{}(settings.defaultSnooze));
    hashCombine(seed, raw(settings.stopAction));
    hashCombine(seed, raw(settings.secondaryAction));
    hashCombine(seed, std::hash<QuickAdjustGrid>{}(settings.quickAdjustGrid));
    hashCombine(seed, raw(settings.overdueAdditionBase));
    hashCombine(seed, std::hash<FollowUpSettings>{}(settings.followUp));
    hashCombine(seed, raw(settings.sound));
    hashCombine(seed, std::hash<bool>{}(settings.ignoresSilentMode));
    hashCombine(seed, raw(settings.swipeCompleteDirection));
    hashCombine(seed, raw(settings.completionAnimation));
    hashCombine(seed, raw(settings.fireworksInteraction));
    hashCombine(seed, std::hash<AssistantSettings>{}(settings.assistant));
    hashCombine(seed, std::hash<CalendarAlarmSettings>{}(settings.calendarAlarms));
    hashCombine(seed, std::hash<bool>{}(settings.autoSavesChecklist));
    return seed;
}
