/*
 * Checks the state behind a slider that confirms when its knob is dragged far enough. setWidth()
 * fixes the travel, dragChanged() moves the knob, and dragEnded() either confirms or sends it
 * back; confirm() does the same without a drag. Confirmation happens once and then locks the
 * state.
 */
#include "core/editing/slidetoconfirmstate.h"

#include <gtest/gtest.h>

using brisvel::core::SlideToConfirmState;
using Release = SlideToConfirmState::Release;

TEST(SlideToConfirmState, theKnobStaysOnTheTrack) {
    SlideToConfirmState state;
    state.setWidth(360); // travel 300
    EXPECT_EQ(state.travel(), 300.0);
    state.dragChanged(-40);
    EXPECT_EQ(state.offset(), 0.0);
    state.dragChanged(500);
    EXPECT_EQ(state.offset(), 300.0);
    // The argument is the distance from the start of the drag, not a step since the last call:
    // after 500, 150 puts the knob at 150 of 300.
    state.dragChanged(150);
    EXPECT_DOUBLE_EQ(state.progress(), 0.5);
}

TEST(SlideToConfirmState, releasingAtNinetyPercentConfirmsOnce) {
    SlideToConfirmState shortOfIt;
    shortOfIt.setWidth(360);
    // 269.9 of 300 is just under 90 %.
    shortOfIt.dragChanged(269.9);
    EXPECT_EQ(shortOfIt.dragEnded(), Release::springBack);
    EXPECT_EQ(shortOfIt.offset(), 0.0);
    EXPECT_FALSE(shortOfIt.isConfirmed());

    SlideToConfirmState state;
    state.setWidth(360);
    state.dragChanged(270); // exactly 90 %
    EXPECT_EQ(state.dragEnded(), Release::confirmed);
    // Confirming moves the knob from 270 to the end.
    EXPECT_EQ(state.offset(), 300.0);
    EXPECT_TRUE(state.isConfirmed());
    // Dragging on or the accessibility action afterwards changes nothing.
    state.dragChanged(10);
    EXPECT_EQ(state.offset(), 300.0);
    EXPECT_EQ(state.dragEnded(), Release::none);
    EXPECT_FALSE(state.confirm());
}

TEST(SlideToConfirmState, aNarrowControlStillHasTravel) {
    SlideToConfirmState state;
    state.setWidth(40);
    // The travel is 60 less than the width, here negative, so it is held at 1; progress then never
    // divides by zero.
    EXPECT_EQ(state.travel(), 1.0);
    state.dragChanged(1);
    EXPECT_EQ(state.dragEnded(), Release::confirmed);
}

TEST(SlideToConfirmState, aDisabledControlNeitherMovesNorConfirms) {
    SlideToConfirmState state;
    state.setWidth(360);
    state.setEnabled(false);
    state.dragChanged(300);
    EXPECT_EQ(state.offset(), 0.0);
    EXPECT_EQ(state.dragEnded(), Release::none);
    EXPECT_FALSE(state.confirm());
    state.setEnabled(true);
    // The ignored drag leaves nothing behind, and confirming works without a new one.
    EXPECT_TRUE(state.confirm());
}
