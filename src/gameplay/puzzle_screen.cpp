/*
 * Supplies the puzzle screen's four main contexts as function-local statics, each built on its
 * first call and returned by reference, so repeated calls yield the same object.
 */
#include "gameplay/puzzle_screen.h"

namespace sw {

const UIContext& PuzzleScreen::EditorContext() {
    static const UIContext context{"Editor", nullptr};
    return context;
}

const UIContext& PuzzleScreen::BeforePlayContext() {
    static const UIContext context{"Before Play", nullptr};
    return context;
}

const UIContext& PuzzleScreen::DuringPlayContext() {
    static const UIContext context{"During Play", nullptr};
    return context;
}

const UIContext& PuzzleScreen::PuzzleClearedContext() {
    static const UIContext context{"Puzzle Cleared", nullptr};
    return context;
}

}  // namespace sw
