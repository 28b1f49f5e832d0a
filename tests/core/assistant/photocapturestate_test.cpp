/*
 * Drives PhotoCaptureState through collecting photos, typing or dictating instructions, sending
 * them and receiving the outcome. process() hands out a request with a generation, and the outcome
 * must be reported with that same generation through processSucceeded or processFailed. Cancelling
 * makes an outstanding generation stale, so a late answer changes nothing. Photos and instructions
 * outlive failures and closed reviews, which lets the user retry without entering them again.
 */
#include "core/assistant/photocapturestate.h"

#include <gtest/gtest.h>

using namespace brisvel::core;

namespace {

// Gives each photo a fresh random id, so photos with equal bytes can still be told apart when one
// is removed.
CapturedPhoto photo(std::string bytes) {
    return CapturedPhoto{Uuid::random(), std::move(bytes)};
}

} // namespace

TEST(PhotoCaptureState, theLimitOfThreeGovernsAddingLabelsAndControls) {
    PhotoCaptureState state;
    EXPECT_EQ(state.remainingPhotos(), 3U);
    EXPECT_EQ(state.cameraButtonLabel(), "Tomar foto");
    EXPECT_TRUE(state.showsAddControls());
    const std::string footer = PhotoCaptureState::photosFooter();
    EXPECT_EQ(footer, "Hasta 3 fotos: notas, listas, citas, recibos, invitaciones o capturas de pantalla.");

    // Kept in a variable because removal further down needs its id.
    const CapturedPhoto first = photo("a");
    EXPECT_TRUE(state.addPhoto(first));
    EXPECT_EQ(state.cameraButtonLabel(), "Tomar otra foto");
    EXPECT_EQ(state.remainingPhotos(), 2U);
    EXPECT_TRUE(state.addPhoto(photo("b")));
    EXPECT_TRUE(state.addPhoto(photo("c")));
    EXPECT_FALSE(state.showsAddControls());
    EXPECT_EQ(state.remainingPhotos(), 0U);
    // At the limit a photo is refused through the return value, and the stored three stay as they
    // were.
    EXPECT_FALSE(state.addPhoto(photo("d")));
    EXPECT_EQ(state.photos().size(), 3U);
    // The footer states the fixed limit of three, not the places left, so it reads the same with a
    // full list.
    EXPECT_EQ(PhotoCaptureState::photosFooter(), footer);

    // Removing the first of a, b, c leaves b, c in their order and frees a place, which brings the
    // add controls back.
    state.removePhoto(first.id);
    ASSERT_EQ(state.photos().size(), 2U);
    EXPECT_EQ(state.photos()[0].jpeg, "b");
    EXPECT_EQ(state.photos()[1].jpeg, "c");
    EXPECT_TRUE(state.showsAddControls());
}

TEST(PhotoCaptureState, enableRulesOfTheControls) {
    struct Case {
        int photos;
        bool loading;
        bool processing;
        // False while dictation is running. The state does not hold this itself, so it is passed
        // to each query.
        bool dictationIdle;
        std::string instructions;
        bool canProcess;
        bool addEnabled;
        bool dismissBlocked;
    };
    // Processing needs a photo, no loading and idle dictation; instructions alone are not enough.
    // Adding needs idle dictation and neither loading nor a running request. Dismissal is blocked
    // as soon as there is something to lose, even a single typed space, or while dictation is
    // active. A running request disables adding but leaves canProcess true, as the last row shows.
    const std::vector<Case> cases{
        {0, false, false, true, "", false, true, false},
        {0, false, false, true, "sólo el viernes", false, true, true},
        {0, false, false, true, " ", false, true, true}, // as typed, not trimmed
        {1, false, false, true, "", true, true, true},
        {1, true, false, true, "", false, false, true},
        {1, false, false, false, "", false, false, true},
        {0, false, false, false, "", false, false, true},
        {1, false, true, true, "", true, false, true},
    };
    for (const Case& c : cases) {
        PhotoCaptureState state;
        for (int index = 0; index < c.photos; ++index) {
            state.addPhoto(photo("x"));
        }
        state.setLoadingPhotos(c.loading);
        state.setInstructions(c.instructions);
        // Started last, so that the request begins with the photos, loading flag and instructions
        // already in place. Its result is dropped because the row needs just the processing state.
        if (c.processing) {
            (void)state.process();
        }
        const std::string label = std::to_string(c.photos) + (c.loading ? " loading" : "") +
                                  (c.processing ? " processing" : "") +
                                  (c.dictationIdle ? "" : " dictating") + " '" + c.instructions + "'";
        EXPECT_EQ(state.canProcess(c.dictationIdle), c.canProcess) << label;
        EXPECT_EQ(state.addControlsEnabled(c.dictationIdle), c.addEnabled) << label;
        EXPECT_EQ(state.isDismissBlocked(c.dictationIdle), c.dismissBlocked) << label;
    }
}

TEST(PhotoCaptureState, dictationIsJoinedToTheTrimmedInstructions) {
    // Trailing whitespace, a newline included, is replaced by one space before the dictated text.
    // Blank instructions count as empty, so the result does not start with a space.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", "avísame antes"},
        {"   \n", "avísame antes"},
        {"sólo lo del viernes ", "sólo lo del viernes avísame antes"},
        {"sólo lo del viernes\n", "sólo lo del viernes avísame antes"},
    };
    for (const auto& [typed, joined] : cases) {
        PhotoCaptureState state;
        state.setInstructions(typed);
        state.appendDictation("avísame antes");
        EXPECT_EQ(state.instructions(), joined) << typed;
    }
}

TEST(PhotoCaptureState, requestCarriesPhotosInOrderAndInstructionsAsTyped) {
    PhotoCaptureState state;
    state.addPhoto(photo("uno"));
    state.addPhoto(photo("dos"));
    state.setInstructions("  sólo lo del viernes\n");
    const auto request = state.process();
    // The text is sent untrimmed; trimming belongs to joining dictation, not to sending.
    EXPECT_EQ(request.text, "  sólo lo del viernes\n");
    EXPECT_EQ(request.photos, (std::vector<std::string>{"uno", "dos"}));
    EXPECT_TRUE(state.isProcessing());

    // A failure keeps both photos, so the next process() call can send them again.
    state.processFailed(request.generation, "Sin conexión");
    EXPECT_EQ(state.processError(), "Sin conexión");
    EXPECT_EQ(state.photos().size(), 2U);

    const auto again = state.process();
    EXPECT_FALSE(state.processError().has_value()); // cleared before the new request
    state.processSucceeded(again.generation, {}, Uuid::random());
    ASSERT_TRUE(state.review().has_value());
    // The review takes its count and source text from what was sent: two photos and the untrimmed
    // instructions. An empty draft list still opens a review.
    EXPECT_EQ(state.review()->photoCount, 2);
    EXPECT_EQ(state.review()->sourceText, "  sólo lo del viernes\n");
    EXPECT_TRUE(state.review()->drafts.empty());

    // Closing the review discards the result but not the input it was made from.
    state.clearReview();
    EXPECT_FALSE(state.review().has_value());
    EXPECT_EQ(state.photos().size(), 2U);
    EXPECT_EQ(state.instructions(), "  sólo lo del viernes\n");
}

TEST(PhotoCaptureState, aCancelledRequestProducesNeitherReviewNorError) {
    PhotoCaptureState state;
    state.addPhoto(photo("x"));
    auto request = state.process();
    state.cancelProcess();
    // The answer arrives after the cancel and carries a generation that is no longer current, so
    // no review opens.
    state.processSucceeded(request.generation, {}, Uuid::random());
    EXPECT_FALSE(state.isProcessing());
    EXPECT_FALSE(state.review().has_value());
    // A second round with a new generation shows that a late failure is dropped in the same way as
    // a late success.
    request = state.process();
    state.cancelProcess();
    state.processFailed(request.generation, "x");
    EXPECT_FALSE(state.processError().has_value());
    EXPECT_FALSE(state.isProcessing());
}

TEST(PhotoCaptureState, theCameraCoverKeepsTheScreenAlive) {
    PhotoCaptureState state;
    EXPECT_TRUE(state.cleansUpOnDisappear());
    state.setShowingCamera(true);
    // The camera covers the screen and makes it disappear without the user leaving it, so cleaning
    // up at that moment would lose the collected input.
    EXPECT_FALSE(state.cleansUpOnDisappear());
}
