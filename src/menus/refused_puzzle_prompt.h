#pragma once

#include <functional>

#include "platform/engine/component.h"

namespace sw {

class PopupPrompt;

// What the player sees when the puzzle screen refuses its puzzle (unreadable,
// or breaking a rule of the board): no board is built, so instead of an empty
// screen a popup says the puzzle cannot be opened, and its one button leads
// away (`m_back`, which the program chooses: the next built-in puzzle).
class RefusedPuzzlePrompt : public engine::ComponentT<RefusedPuzzlePrompt> {
public:
    static constexpr const char* POPUP_NAME = "RefusedPuzzle";
    static constexpr const char* TEXT_KEY = "Popup/Puzzle cannot be opened";
    static constexpr const char* BACK_KEY = "Popup/Back to the puzzles";

    // Creates the (hidden) popup in the current scene.
    static RefusedPuzzlePrompt& Build(std::function<void()> back);

    void Update(float dt) override;

    std::function<void()> m_back;
    PopupPrompt* _popup = nullptr;

private:
    bool _shown = false;
};

}  // namespace sw
