/*
 * Checks how a model's reply is turned into plain corrected text and how an image's size is
 * reduced for upload. Both are plain functions of their arguments, and both answer with an empty
 * optional when nothing usable remains.
 */
#include "core/assistant/dictationcorrection.h"
#include "core/assistant/uploadimagesize.h"

#include <gtest/gtest.h>

using namespace brisvel::core;

// Closed think blocks go, then outer whitespace, then one pair of quotes. The pair stays if the
// same quotes occur inside, as in «Dijo «hola» ayer».
TEST(DictationCorrection, cleansTheModelsReply) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"<think>Veamos: «x»</think>\n\n«Compra pan a las 5:30.»", "Compra pan a las 5:30."},
        {"<think>sin cerrar, el resto se va", std::nullopt},
        {"  \n", std::nullopt},
        {"«Dijo «hola» ayer»", "«Dijo «hola» ayer»"},
        {"\"", "\""},
        {"«", "«"},
        {"\"\"", std::nullopt},
        {"“ Texto ”", "Texto"},
        {"\"«Dos capas»\"", "«Dos capas»"},
        {"</think> Hola", "</think> Hola"},
        {"Antes<think>x</think> y <think>z</think>después", "Antes y después"},
        {"«Mal cerrado\"", "«Mal cerrado\""},
    };
    for (const auto& [reply, expected] : cases) {
        EXPECT_EQ(cleanCorrectedText(reply), expected) << reply;
    }
    EXPECT_TRUE(dictationCorrectionPrompt.starts_with("Eres un corrector de textos dictados por voz."));
    EXPECT_TRUE(dictationCorrectionPrompt.ends_with(
        "Devuelve únicamente el texto corregido, sin comillas ni comentarios."));
}

TEST(DictationCorrection, quotePairsCompareWholeCharacters) {
    // An accent combined with the closing quote makes another character: no pair.
    EXPECT_FALSE(matchingQuotePair("\"texto\"\u0301"));
    EXPECT_EQ(matchingQuotePair("«x»")->second, "»");
}

// The shorter side is rounded to the nearest pixel: 3 × 1600 / 1601 ≈ 2.998 gives 3, and 3 × 1600
// / 3201 ≈ 1.4995 gives 1. Smaller images are not enlarged.
TEST(UploadImageSize, scalesTheLongerSide) {
    EXPECT_EQ(uploadImageSize(4000, 3000, 1600), (ImageSize{1600, 1200}));
    EXPECT_EQ(uploadImageSize(1000, 800, 1600), (ImageSize{1000, 800}));
    EXPECT_EQ(uploadImageSize(1601, 3, 1600), (ImageSize{1600, 3}));
    EXPECT_EQ(uploadImageSize(3, 3201, 1600), (ImageSize{1, 1600}));
    EXPECT_FALSE(uploadImageSize(0, 800, 1600));
    EXPECT_FALSE(uploadImageSize(800, -1, 1600));
}
