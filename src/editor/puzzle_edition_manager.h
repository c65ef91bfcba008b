#pragma once

#include <functional>
#include <map>
#include <vector>

#include "gameplay/edition_palette.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/tween.h"

namespace sw::ui {
class Button;
class Graphic;
class Text;
}  // namespace sw::ui

namespace sw {

// The puzzle editor of a created puzzle: the palette of tools, the uses left
// of the limited ones (teleporter pairs), the direction of the next belt, and
// each tap on the edition grid turned into one editing operation of the
// board. One per puzzle screen, present only while a created puzzle is open.
class PuzzleEditionManager : public engine::ComponentT<PuzzleEditionManager>, public EditionPalette {
public:
    using Tool = EditionTool;

    static inline thread_local PuzzleEditionManager* Instance = nullptr;

    static constexpr int TOOL_COUNT = 9;  // the palette's buttons: Delete .. Colorer
    static constexpr float SELECTED_TOOL_LOCAL_X_OFFSET = 35.0f;
    static constexpr float TOOL_ANIMATION_FULL_DURATION = 0.1f;
    static constexpr float SELECTED_TOOL_SCALE = 1.25f;

    // The palette's look, set by the screen's builder (none headless).
    struct ToolButton {
        ui::Button* button = nullptr;
        // Shows the theme's colour times the selection tint.
        ui::Graphic* graphic = nullptr;
        float defaultLocalX = 0.0f;
        engine::Color themeColor{1, 1, 1, 1};
        engine::Color tint{1, 1, 1, 1};
        void Apply() const;
    };
    // Indexed by tool value (Delete 0 .. Colorer 8).
    ToolButton _toolButtons[TOOL_COUNT];
    ui::Text* _teleporterCounterText = nullptr;
    ui::Text* _conveyorBeltDirectionText = nullptr;
    engine::Color _unselectedToolTint{0.75f, 0.75f, 0.75f, 1.0f};
    // The edition grid (a flat board-sized grid object); its size and place
    // give the editing area.
    engine::GameObject* _editionGrid = nullptr;
    int _editionGridCells = 21;

    // The start-up set-up: editing area, counters, tints. Runs in
    // Awake so that the board finds it in place when it counts a loaded
    // puzzle's objects.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void SelectTool(int32_t toolAsInt) override;
    // A tap in edit mode at a grid cell.
    void OnClickAtPosition(engine::Vector3Int clickPositionInThePuzzle);

    void ToolUsed(bool refreshToolButtons) override;
    void ToolUnused(Tool tool, int32_t toolType) override;
    void SetToolsUsed(const PuzzleDescription& currentPuzzleDescription) override;
    Direction ConveyorBeltDirection() const override { return _conveyorBeltDirection; }
    void SetConveyorBeltDirection(Direction direction) override;
    TeleporterType CurrentTeleporterType() const override { return _teleporterType; }
    void ShowLoseSolutionWarning(std::function<void()> onAccept) override;

    // Edit mode <-> test play (the puzzle screen's edit button).
    void ToggleEditMode();

    // Who shows the lose-solution warning (the puzzle screen's generic
    // prompt); without one the edit goes ahead.
    static inline thread_local std::function<void(std::function<void()>)> s_showLoseSolutionWarning;

    Tool CurrentTool() const { return _currentTool; }
    // Uses left of a limited tool, or -1 for an unlimited one.
    int UsesLeft(Tool tool) const;
    const std::vector<TeleporterType>& AvailableTeleporterTypes() const { return _availableTeleporterTypes; }
    int MinX() const { return _minX; }
    int MaxX() const { return _maxX; }
    int MinZ() const { return _minZ; }
    int MaxZ() const { return _maxZ; }
    // How often the teleporter counter was shaken (a tap with no uses left).
    int CounterShakes() const { return _counterShakes; }

private:
    void RefreshToolButtons();
    void RenewTeleporterType();
    void RefreshCounters();
    void ShakeCounter(Tool tool);

    Tool _currentTool = Tool::Tile;
    int _minX = -10, _maxX = 10, _minZ = -10, _maxZ = 10;
    std::map<Tool, int> _toolToUsesLeftDictionary;
    std::map<Tool, ui::Text*> _toolToUsesLeftTextDictionary;
    std::vector<TeleporterType> _availableTeleporterTypes;
    TeleporterType _teleporterType = TeleporterType::Type1;
    Direction _conveyorBeltDirection = Direction::Up;
    int _selectedButton = -1;
    engine::Tween _buttonTweens[TOOL_COUNT][3];
    engine::Tween _counterShake;
    int _counterShakes = 0;
};

}  // namespace sw
