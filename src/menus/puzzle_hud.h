#pragma once

#include <string>

#include "input/camera_controller.h"
#include "platform/engine/component.h"

namespace sw::ui {
class Button;
class Text;
}  // namespace sw::ui

namespace sw {

class TextIcon;

// The puzzle screen's first head-up display: the puzzle's title, the plays
// made so far against the puzzle's target, and the undo, redo, reset and
// tool buttons, which call what the keys call under the same rules. Built in
// code (PuzzleHud::Build) on its own canvas, laid out for an upright phone
// and stretched to a desktop window by the canvas scaler.
class PuzzleHud : public engine::ComponentT<PuzzleHud> {
public:
    static inline thread_local PuzzleHud* Instance = nullptr;

    // Stable ids, for tests and --drive scripts.
    static constexpr const char* UNDO_ID = "Puzzle/UndoButton";
    static constexpr const char* REDO_ID = "Puzzle/RedoButton";
    static constexpr const char* RESET_ID = "Puzzle/ResetButton";
    static constexpr const char* TOOL_ID = "Puzzle/ToolButton";
    static constexpr const char* TITLE_ID = "Puzzle/Title";
    static constexpr const char* PLAYS_ID = "Puzzle/Plays";
    static constexpr const char* STATUS_ID = "Puzzle/Status";

    // Creates the display in the current scene.
    static PuzzleHud& Build();
    // The share of the screen its bars and the action strip cover now (none
    // while it is hidden).
    static CameraController::CoveredEdges CoveredEdges();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void LateUpdate(float dt) override;

    // The texts it shows now, in the current language.
    std::string TitleText() const;
    std::string PlaysText() const;
    std::string StatusText() const;

    ui::Button* _undoButton = nullptr;
    ui::Button* _redoButton = nullptr;
    ui::Button* _resetButton = nullptr;
    ui::Button* _toolButton = nullptr;
    ui::Button* _hintsButton = nullptr;
    ui::Button* _optionsButton = nullptr;
    ui::Text* _title = nullptr;
    ui::Text* _plays = nullptr;
    ui::Text* _status = nullptr;
    ui::Text* _undoLabel = nullptr;
    ui::Text* _redoLabel = nullptr;
    ui::Text* _resetLabel = nullptr;
    ui::Text* _toolLabel = nullptr;
    TextIcon* _toolIcon = nullptr;

private:
    static void OnUndo();
    static void OnRedo();
    static void OnReset();
    static void OnTool();
};

}  // namespace sw
