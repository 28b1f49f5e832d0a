/*
 * Checks how the picker content for one assistant role is derived from the settings. Each test
 * fills an AssistantSettings value, builds the content with make, and compares the recommended
 * rows, the separate current row and the account rows. An id appears in one of these places, and
 * an empty availableModels means that nothing is known about the account. choosingModel works the
 * other way, returning settings with a new id for the role.
 */
#include "core/assistant/modelpickercontent.h"

#include <gtest/gtest.h>

using namespace brisvel::core;
using Row = ModelPickerContent::Row;

TEST(ModelPickerContent, withoutAFetchedListNothingIsFlaggedAndTheAccountSectionIsEmpty) {
    AssistantSettings settings;
    const ModelPickerContent content = ModelPickerContent::make(AssistantModelRole::text, settings);
    // The two flags of a Row are "missing from the account" and "chosen", in that order. With no
    // fetched list the first stays false, because absence cannot be proved.
    EXPECT_EQ(content.recommended, (std::vector<Row>{{"openai/gpt-oss-120b", false, true},
                                                     {"openai/gpt-oss-20b", false, false},
                                                     {"qwen/qwen3.8-27b", false, false}}));
    EXPECT_FALSE(content.current);
    EXPECT_TRUE(content.account.empty());
    EXPECT_TRUE(content.accountFooter.empty());
    EXPECT_EQ(content.customFooter,
              "Copia el id de console.groq.com/docs/models, p. ej. «openai/gpt-oss-120b».");
    EXPECT_EQ(assistantModelsFooter(settings),
              "Groq cambia sus modelos seguido: actualiza la lista para elegir "
              "entre los de tu cuenta. El de fotos tiene que aceptar imágenes.");
}

TEST(ModelPickerContent, aHandTypedIdShowsAsChosenAndFlaggedWhenTheAccountLacksIt) {
    AssistantSettings settings;
    settings.transcriptionModel = "mi-modelo";
    settings.availableModels = {
        "whisper-large-v3", "Whisper-b", "llama-x", "a", "b", "c", "d", "e", "f", "g", "h", "i"};
    const ModelPickerContent content = ModelPickerContent::make(AssistantModelRole::transcription, settings);
    EXPECT_EQ(content.recommended, (std::vector<Row>{{"whisper-large-v3-turbo", true, false},
                                                     {"whisper-large-v3", false, false}}));
    EXPECT_EQ(content.current, (Row{"mi-modelo", true, true}));
    // whisper-large-v3 is already recommended and the other ids do not suit transcription, so one
    // of the twelve remains. The capital W does not exclude it.
    EXPECT_EQ(content.account, (std::vector<Row>{{"Whisper-b", false, false}}));
    EXPECT_EQ(content.customFooter,
              "Copia el id de console.groq.com/docs/models, p. ej. «whisper-large-v3-turbo».");
    EXPECT_TRUE(assistantModelsFooter(settings).ends_with(" Tu cuenta tiene 12 modelos."));

    // An account id that is the current one is not repeated under "Elegido".
    settings.transcriptionModel = "Whisper-b";
    const ModelPickerContent chosen = ModelPickerContent::make(AssistantModelRole::transcription, settings);
    EXPECT_FALSE(chosen.current);
    EXPECT_EQ(chosen.account, (std::vector<Row>{{"Whisper-b", false, true}}));
}

TEST(ModelPickerContent, onlyTheVisionPickerHasAnAccountFooter) {
    AssistantSettings settings;
    settings.availableModels = {"llama-x"};
    for (const AssistantModelRole role : allAssistantModelRoles) {
        // The list is not empty here, so the other roles' empty footers do not come from a missing
        // list.
        EXPECT_EQ(ModelPickerContent::make(role, settings).accountFooter.empty(),
                  role != AssistantModelRole::vision);
    }
}

TEST(ModelPickerContent, choosingTrimsTheIdAndIgnoresBlanks) {
    const AssistantSettings settings;
    EXPECT_EQ(choosingModel(settings, AssistantModelRole::vision, "  llama-v \n").visionModel, "llama-v");
    // A blank id returns the settings unchanged rather than clearing the role's model.
    EXPECT_EQ(choosingModel(settings, AssistantModelRole::vision, " \t "), settings);
    EXPECT_EQ(choosingModel(settings, AssistantModelRole::correction, "x").correctionModel, "x");
    EXPECT_EQ(choosingModel(settings, AssistantModelRole::correction, "x").textModel, settings.textModel);
}
