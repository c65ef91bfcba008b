#pragma once

#include <array>

#include "platform/engine/component.h"

namespace sw::engine {
class Transform;
}

namespace sw::ui {
class Button;
class Text;
}  // namespace sw::ui

namespace sw {

class TextIcon;
class ThemeUiElement;

// The on-screen controls of the control mode that puts no button on the
// player: a button per tool and a pad of four direction buttons, low on the
// right where a thumb rests. Shown only in that mode; the tool buttons give
// way to a hint's tool and the direction buttons to its direction, as taps
// on the board do.
class PuzzleToolPad : public engine::ComponentT<PuzzleToolPad> {
public:
    static inline thread_local PuzzleToolPad* Instance = nullptr;

    static constexpr const char* MOVE_ID = "Puzzle/PadMove";
    static constexpr const char* PUSH_ID = "Puzzle/PadPush";
    static constexpr const char* PULL_ID = "Puzzle/PadPull";
    static constexpr const char* UP_ID = "Puzzle/PadUp";
    static constexpr const char* RIGHT_ID = "Puzzle/PadRight";
    static constexpr const char* DOWN_ID = "Puzzle/PadDown";
    static constexpr const char* LEFT_ID = "Puzzle/PadLeft";

    // Canvas units: one button's side, the gap between buttons, the wider
    // one that keeps the tool column apart from the cross, and the whole pad
    // (three tool buttons in a column beside the cross of four).
    static constexpr float KEY = 112.0f;
    static constexpr float GAP = 10.0f;
    static constexpr float COLUMN_GAP = 48.0f;
    static constexpr float WIDTH = 4 * KEY + COLUMN_GAP + 2 * GAP;
    static constexpr float HEIGHT = 3 * KEY + 2 * GAP;

    // Builds the pad on `root`, `bottomInset` canvas units above the bottom.
    static PuzzleToolPad& Build(engine::Transform& root, float bottomInset);

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate(float dt) override;

    // Shown now: the control mode asks for it and the board is being played.
    static bool IsShown();

private:
    std::array<ui::Button*, 3> m_tools{};
    std::array<ThemeUiElement*, 3> m_toolColors{};
    std::array<ui::Button*, 4> m_directions{};
    engine::Transform* m_body = nullptr;
};

}  // namespace sw
