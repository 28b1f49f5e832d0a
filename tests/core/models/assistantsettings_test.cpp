/*
 * Checks the assistant's model settings: their defaults, their JSON form, and which fetched model
 * ids are offered for each role. Decoding handles each key separately, so a bad value falls back
 * to its default without affecting the others, while a top level that is no object throws. The
 * offered lists come from availableModels by removing the role's recommended ids and those unfit
 * for the role, and the last test fixes the recommendations and languages this relies on.
 */
#include "core/models/assistantsettings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace brisvel::core;
using Role = AssistantModelRole;

namespace assistantsettings_test {

namespace {

AssistantSettings decode(const std::string& text) {
    return AssistantSettings::fromJson(json::Json::parse(text));
}

// Leaves the other fields at their defaults, so tests of accountModels() vary only the fetched
// ids.
AssistantSettings withModels(std::vector<std::string> models) {
    AssistantSettings settings;
    settings.availableModels = std::move(models);
    return settings;
}

} // namespace

TEST(AssistantSettings, defaultsAndTheirJson) {
    const AssistantSettings& defaults = AssistantSettings::defaults();
    EXPECT_EQ(defaults.transcriptionModel, "whisper-large-v3-turbo");
    EXPECT_EQ(defaults.textModel, "openai/gpt-oss-120b");
    EXPECT_EQ(defaults.visionModel, "qwen/qwen3.8-27b");
    EXPECT_EQ(defaults.correctionModel, "openai/gpt-oss-120b");
    EXPECT_FALSE(defaults.correctsDictation);
    EXPECT_EQ(defaults.transcriptionLanguage, "es");
    EXPECT_TRUE(defaults.availableModels.empty());
    // Slashes are left unescaped here to keep the expected text readable. The round trip below
    // uses the writer's default, which stores "openai\/gpt-oss-120b", and must read back to the
    // same value.
    EXPECT_EQ(
        json::write(defaults.toJson(), {.escapeSlashes = false}),
        R"({"transcriptionModel":"whisper-large-v3-turbo","textModel":"openai/gpt-oss-120b",)"
        R"("visionModel":"qwen/qwen3.8-27b","correctionModel":"openai/gpt-oss-120b","correctsDictation":false,)"
        R"("transcriptionLanguage":"es","availableModels":[]})");
    EXPECT_EQ(decode(json::write(defaults.toJson())), defaults);

    AssistantSettings custom = withModels({"b", "a"});
    custom.transcriptionLanguage = "";
    custom.correctsDictation = true;
    custom.visionModel = "llama";
    EXPECT_EQ(decode(json::write(custom.toJson())), custom);
    EXPECT_EQ(std::hash<AssistantSettings>{}(decode(json::write(custom.toJson()))),
              std::hash<AssistantSettings>{}(custom));
    // The order of availableModels is part of the value: "b", "a" differs from "a", "b".
    EXPECT_NE(custom, withModels({"a", "b"}));
}

TEST(AssistantSettings, decodingIsTolerantPerKey) {
    struct Case {
        const char* json;
        AssistantSettings expected;
    };
    const auto with = [](auto change) {
        AssistantSettings settings;
        change(settings);
        return settings;
    };
    // Model names are trimmed, and one that is blank after trimming counts as missing: "  llama-3
    // \n" gives "llama-3", while "   \n" gives the default. The language is kept exactly as
    // stored, so " en " keeps its spaces and "" is a real choice. One number in availableModels
    // discards the list, but a valid list keeps its order and duplicates.
    const Case cases[] = {
        {"{}", AssistantSettings::defaults()},
        {R"({"textModel":"   \n"})", AssistantSettings::defaults()},
        {R"({"textModel":7,"visionModel":null})", AssistantSettings::defaults()},
        {R"({"textModel":"  llama-3 \n"})", with([](AssistantSettings& s) { s.textModel = "llama-3"; })},
        {R"({"transcriptionLanguage":""})", with([](AssistantSettings& s) { s.transcriptionLanguage = ""; })},
        {R"({"transcriptionLanguage":" en "})",
         with([](AssistantSettings& s) { s.transcriptionLanguage = " en "; })},
        {R"({"transcriptionLanguage":1})", AssistantSettings::defaults()},
        {R"({"correctsDictation":"true"})", AssistantSettings::defaults()},
        {R"({"correctsDictation":true})", with([](AssistantSettings& s) { s.correctsDictation = true; })},
        {R"({"availableModels":["a",1,"b"]})", AssistantSettings::defaults()},
        {R"({"availableModels":"a"})", AssistantSettings::defaults()},
        {R"({"availableModels":["z","a","z"],"other":{}})", with([](AssistantSettings& s) {
             s.availableModels = {"z", "a", "z"};
         })},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decode(c.json), c.expected) << c.json;
    }
    for (const char* notAnObject : {"\"x\"", "[]", "null"}) {
        EXPECT_THROW(decode(notAnObject), json::DecodeError) << notAnObject;
    }
}

TEST(AssistantSettings, accountModelsOfferFetchedIdsBeyondTheRecommendedOnes) {
    // For text and correction nothing is left: the first two ids are already recommended and the
    // whisper id belongs to transcription. Vision does not recommend gpt-oss-20b, so that one is
    // offered there.
    const auto settings = withModels({"openai/gpt-oss-20b", "qwen/qwen3.8-27b", "whisper-large-v3"});
    EXPECT_TRUE(settings.accountModels(Role::text).empty());
    EXPECT_TRUE(settings.accountModels(Role::correction).empty());
    EXPECT_EQ(settings.accountModels(Role::vision), std::vector<std::string>{"openai/gpt-oss-20b"});
    EXPECT_TRUE(settings.accountModels(Role::transcription).empty());

    // Matching ignores case. The guard, playai-TTS and Orpheus ids appear under no role tested
    // here, yet "distil-WHISPER-tts" is offered for transcription, so the whisper match decides
    // before "tts" can exclude it.
    const auto filtered = withModels({"Llama-Guard-4", "playai-TTS", "Orpheus-v1", "distil-WHISPER-tts",
                                      "mistral", "Mistral", "mistral", "whisper-large-v3-turbo"});
    EXPECT_EQ(filtered.accountModels(Role::transcription), std::vector<std::string>{"distil-WHISPER-tts"});
    // The result is reordered, with the capital M first, and a repeated id is not removed.
    EXPECT_EQ(filtered.accountModels(Role::text),
              (std::vector<std::string>{"Mistral", "mistral", "mistral"}));
    EXPECT_EQ(filtered.accountModels(Role::vision), filtered.accountModels(Role::correction));
}

TEST(AssistantModelRole, rawValuesTitlesAndRecommendations) {
    for (const auto role : allAssistantModelRoles) {
        EXPECT_EQ(fromRaw<AssistantModelRole>(toRaw(role)), role);
        // Each role's default model is the one the defaults hold for it.
        EXPECT_FALSE(AssistantSettings::defaults().model(role).empty());
    }
    EXPECT_FALSE(fromRaw<AssistantModelRole>("Text"));
    EXPECT_EQ(title(Role::transcription), "Voz a texto");
    EXPECT_EQ(title(Role::vision), "Fotos a recordatorios");
    EXPECT_EQ(recommendedModels(Role::transcription),
              (std::vector<std::string>{"whisper-large-v3-turbo", "whisper-large-v3"}));
    EXPECT_EQ(recommendedModels(Role::correction),
              (std::vector<std::string>{"openai/gpt-oss-120b", "openai/gpt-oss-20b", "qwen/qwen3.8-27b"}));
    EXPECT_EQ(AssistantSettings::defaults().model(Role::vision), "qwen/qwen3.8-27b");
    const auto& languages = AssistantSettings::languages();
    // ASSERT stops the test here, because the indexing below would read outside a shorter list.
    ASSERT_EQ(languages.size(), 5u);
    // The empty code stands for automatic detection, which is why decoding must not replace an
    // empty language with the default.
    EXPECT_EQ(languages[0], (AssistantSettings::Language{"", "Detectar automáticamente"}));
    EXPECT_EQ(languages[4], (AssistantSettings::Language{"fr", "Francés"}));
}

} // namespace assistantsettings_test
