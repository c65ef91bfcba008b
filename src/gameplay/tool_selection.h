#pragma once

#include <cstdint>

#include "puzzle/player_action.h"

namespace sw {

// The tool of the next play as the board and its history see it. The choice
// is the player's input: PlayerToolsManager (input/) is the Current one while
// it lives; without it every play moves.
class ToolSelection {
public:
    enum class PlayerControlMode : int32_t { OneButton = 0, TwoButtons = 1, UiButtons = 2 };

    static inline thread_local ToolSelection* Current = nullptr;

    virtual PlayerAction SelectedAction() const = 0;
    virtual void SelectAction(PlayerAction action) = 0;

protected:
    ~ToolSelection() = default;
};

}  // namespace sw
