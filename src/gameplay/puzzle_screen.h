#pragma once

#include "ui/ui_contexts_manager.h"

namespace sw {

// The puzzle screen's phases (before a play, during one, puzzle cleared) as
// the board, its history and its input see them. The screen's interface
// stands above them all: PuzzleUIManager (menus/) is the Current one while it
// lives. Without it (headless boards, tests of the board alone) nobody is
// told and no phase holds.
class PuzzleScreen {
public:
    static inline thread_local PuzzleScreen* Current = nullptr;

    // The puzzle screen's main contexts (authored assets, alive for the run).
    static const UIContext& EditorContext();
    static const UIContext& BeforePlayContext();
    static const UIContext& DuringPlayContext();
    static const UIContext& PuzzleClearedContext();

    virtual bool IsBeforePlay() const = 0;
    virtual bool IsDuringPlay() const = 0;

    virtual void PlayStarted() = 0;
    virtual void PlayFinished() = 0;
    virtual void OnPuzzleSolved() = 0;
    // Back to the screen's first context (waiting for a play).
    virtual void SetPuzzleContext() = 0;

protected:
    ~PuzzleScreen() = default;
};

}  // namespace sw
