/*
 * Exercises the state behind a voice capture screen: which content to show, the transcript
 * gathered so far, the text-editing sheet and the request that turns text into drafts. Appending a
 * transcript, processing again or applying a changed edit starts a request and hands back its text
 * and a generation number. The caller must return that number with the success or failure, and a
 * result for a cancelled or superseded request is dropped. The transcript outlives a review or an
 * error, so the user can add to it, edit it or retry.
 */
#include "core/assistant/voicecapturestate.h"

#include <gtest/gtest.h>

using namespace brisvel::core;
using Content = VoiceCaptureState::Content;

namespace {

// The smallest useful result for processSucceeded. These tests look at whether a review exists,
// not at what its drafts contain.
std::vector<ReminderExtraction::Draft> oneDraft() {
    ReminderExtraction::Draft draft;
    draft.reminder.id = Uuid::random();
    draft.reminder.title = "Llamar a Ana";
    return {draft};
}

} // namespace

TEST(VoiceCaptureState, contentPrecedence) {
    VoiceCaptureState state;
    // The argument tells whether a key is present. Without one the setup content wins over
    // recording, and further down over a running request too, but not over a finished review.
    EXPECT_EQ(state.content(false), Content::setup);
    EXPECT_EQ(state.content(true), Content::recording);

    // Appending also starts the request, so no separate process() call is needed after a
    // recording.
    const auto request = state.appendTranscript("mañana pan");
    EXPECT_EQ(state.content(true), Content::processing);
    EXPECT_EQ(state.content(false), Content::setup);
    state.processFailed(request.generation, "Sin conexión");
    EXPECT_EQ(state.content(true), Content::error);
    EXPECT_EQ(state.processError(), "Sin conexión");
    EXPECT_FALSE(state.isProcessing());

    // A retry sends the kept transcript under a new generation and clears the old error at once,
    // before any result arrives.
    const auto retry = state.process();
    EXPECT_FALSE(state.processError().has_value());
    state.processSucceeded(retry.generation, oneDraft(), Uuid::random());
    // A review is shown even when the key has gone meanwhile.
    EXPECT_EQ(state.content(false), Content::review);
}

TEST(VoiceCaptureState, transcriptsAreJoinedWithOneSpaceAndABlankOneIsReplaced) {
    VoiceCaptureState state;
    auto first = state.appendTranscript("mañana llamar a Ana");
    EXPECT_EQ(first.text, "mañana llamar a Ana");
    state.processSucceeded(first.generation, oneDraft(), Uuid::random());
    // Drops the review but keeps the text, so the next recording is added after the first with a
    // single space between them.
    state.recordMore();
    const auto second = state.appendTranscript("y comprar pan");
    EXPECT_EQ(second.text, "mañana llamar a Ana y comprar pan");
    EXPECT_EQ(state.transcript(), "mañana llamar a Ana y comprar pan");

    // A transcript of white space only is replaced, not extended.
    VoiceCaptureState spaces;
    // The blank text is stored and even starts a request, which has to be ended here before the
    // next recording arrives.
    const auto blank = spaces.appendTranscript(" \n");
    spaces.processFailed(blank.generation, "vacío");
    EXPECT_EQ(spaces.appendTranscript("hola").text, "hola");
    EXPECT_EQ(spaces.transcript(), "hola");

    // "Listo" is disabled for a blank edit: nothing changes and the sheet stays.
    spaces.startEditing();
    spaces.setEditedText("  \n");
    EXPECT_FALSE(spaces.canApplyEditedText());
    // An empty result has two meanings: here the edit was refused and the sheet stays open,
    // whereas for unchanged text the sheet closes. Callers must check isEditingText() to tell them
    // apart.
    EXPECT_FALSE(spaces.applyEditedText().has_value());
    EXPECT_TRUE(spaces.isEditingText());
    EXPECT_EQ(spaces.transcript(), "hola");
}

TEST(VoiceCaptureState, editingTheSameTextKeepsTheReviewAndAChangedTextProcessesAgain) {
    VoiceCaptureState state;
    const auto request = state.appendTranscript("comprar pan");
    const Uuid reviewID = Uuid::random();
    state.processSucceeded(request.generation, oneDraft(), reviewID);

    state.startEditing();
    EXPECT_TRUE(state.isEditingText());
    EXPECT_EQ(state.editedText(), "comprar pan");
    EXPECT_FALSE(state.cleansUpOnDisappear()); // the sheet covers the screen
    // The edit is trimmed before it is compared, so added white space counts as no change. No
    // request starts, and the review survives with the same id.
    state.setEditedText("  comprar pan\n");
    EXPECT_FALSE(state.applyEditedText().has_value());
    EXPECT_FALSE(state.isEditingText());
    ASSERT_TRUE(state.review().has_value());
    EXPECT_EQ(state.review()->id, reviewID);

    state.startEditing();
    // Here the trimmed text differs, so it replaces the transcript, the review built from the old
    // text is dropped and a new request starts.
    state.setEditedText(" comprar leche ");
    const auto edited = state.applyEditedText();
    ASSERT_TRUE(edited.has_value());
    EXPECT_EQ(edited->text, "comprar leche");
    EXPECT_EQ(state.transcript(), "comprar leche");
    EXPECT_FALSE(state.review().has_value());
    EXPECT_TRUE(state.isProcessing());

    // "Cancelar" in the sheet changes nothing.
    state.startEditing();
    state.setEditedText("otra cosa");
    state.cancelEditing();
    EXPECT_EQ(state.transcript(), "comprar leche");
}

TEST(VoiceCaptureState, recordMoreKeepsTheTranscriptAndRecordAgainEmptiesIt) {
    VoiceCaptureState state;
    const auto request = state.appendTranscript("pan");
    state.processSucceeded(request.generation, oneDraft(), Uuid::random());
    // A finished review blocks dismissal just as a running request does. It is free again once
    // recordAgain() has emptied the transcript and no review is left.
    EXPECT_TRUE(state.isDismissBlocked());
    state.recordMore();
    EXPECT_FALSE(state.review().has_value());
    EXPECT_EQ(state.transcript(), "pan");
    state.recordAgain();
    EXPECT_TRUE(state.transcript().empty());
    EXPECT_FALSE(state.isDismissBlocked());
}

TEST(VoiceCaptureState, aCancelledRequestOnlyEndsTheBusyState) {
    VoiceCaptureState state;
    EXPECT_FALSE(state.isDismissBlocked());
    auto request = state.appendTranscript("pan");
    EXPECT_TRUE(state.isDismissBlocked());
    // Cancelling only marks the request: the state stays busy until the result for that generation
    // comes in, and that result then ends the busy state without creating a review.
    state.cancelProcess();
    EXPECT_TRUE(state.isProcessing());
    state.processSucceeded(request.generation, oneDraft(), Uuid::random());
    EXPECT_FALSE(state.isProcessing());
    EXPECT_FALSE(state.review().has_value());

    // The failure path works the same way, so a cancelled request that fails shows no error to the
    // user.
    request = state.process();
    state.cancelProcess();
    state.processFailed(request.generation, "error");
    EXPECT_FALSE(state.isProcessing());
    EXPECT_FALSE(state.processError().has_value());

    // The result of an older request changes nothing of the current one.
    const auto older = state.process();
    state.processFailed(older.generation, "x");
    const auto current = state.process();
    // The late success carries the older generation, so it neither ends the current request nor
    // installs a review. Matching on the number is what keeps two overlapping results apart.
    state.processSucceeded(older.generation, oneDraft(), Uuid::random());
    EXPECT_TRUE(state.isProcessing());
    EXPECT_FALSE(state.review().has_value());
    state.processSucceeded(current.generation, oneDraft(), Uuid::random());
    EXPECT_TRUE(state.review().has_value());
    // A review made from speech has no photos and takes the transcript as its source text.
    EXPECT_EQ(state.review()->photoCount, 0);
    EXPECT_EQ(state.review()->sourceText, "pan");
}

TEST(VoiceCaptureState, statusTexts) {
    EXPECT_EQ(VoiceCaptureState::statusText(DictationPhase::idle), "Haz clic para hablar");
    EXPECT_EQ(VoiceCaptureState::statusText(DictationPhase::recording), "Escuchando…");
    EXPECT_EQ(VoiceCaptureState::statusText(DictationPhase::transcribing), "Convirtiendo a texto…");
}
