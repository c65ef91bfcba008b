/*
 * Holds the editor's current tool and turns a tap on the edition grid into one operation of the
 * board. Awake works out the editing area and fills the stock of teleporter types; taps then
 * arrive through the InputManager event and pass the checks in OnClickAtPosition before
 * PuzzleManager is called. ToolUsed, ToolUnused and SetToolsUsed keep the number of pairs left and
 * the list of free teleporter types in step with what stands on the board. RefreshToolButtons
 * moves the palette's highlight when the selection has changed.
 */
#include "editor/puzzle_edition_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/sound_manager.h"
#include "data/game_manager.h"
#include "gameplay/puzzle_manager.h"
#include "input/input_manager.h"
#include "menus/puzzle_ui_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween_shortcuts.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "puzzle/extension_methods.h"
#include "undo/undo_manager.h"

namespace sw {

namespace {

// Both the stock at the start and the upper limit when a pair is given back. Awake also casts 0 to
// 2 to the teleporter types, so the enum needs at least that many values.
constexpr int TELEPORTER_TYPE_COUNT = 3;
// Indexed by the numeric value of the direction, so the order here must follow the enum's.
constexpr const char* DIRECTION_ARROWS[4] = {"\xE2\x86\x91", "\xE2\x86\x92", "\xE2\x86\x93", "\xE2\x86\x90"};

int Truncated(float value) {
    return static_cast<int>(std::trunc(value));
}

}  // namespace

// The tint scales red, green and blue alone; the opacity stays the theme's. Without a graphic, as
// in a headless run, nothing happens.
void PuzzleEditionManager::ToolButton::Apply() const {
    if (graphic != nullptr)
        graphic->SetColor(
            {themeColor.r * tint.r, themeColor.g * tint.g, themeColor.b * tint.b, themeColor.a});
}

void PuzzleEditionManager::Awake() {
    Instance = this;
    EditionPalette::Current = this;

    // 1. The editing area, from the edition grid.
    if (_editionGrid == nullptr)
        _editionGrid = engine::Find("GridOverlay");
    // Without a grid the area falls back to centre 0 and scale 1, which gives -10 to 10 on both
    // axes.
    engine::Vector3 centre{0.0f}, scale{1.0f};
    if (_editionGrid != nullptr) {
        centre = _editionGrid->GetTransform().Position();
        scale = _editionGrid->GetTransform().LocalScale();
    }
    const float width = static_cast<float>(_editionGridCells) * scale.x;
    const float depth = static_cast<float>(_editionGridCells) * scale.z;
    // Cutting towards zero drops the half cell at the borders. With 21 cells, scale 1 and the
    // centre at z = 4, x runs from trunc(-10.5) = -10 to 10 and z from trunc(-6.5) = -6 to
    // trunc(14.5) = 14. The x range ignores the centre, so the grid is expected to stand at x = 0.
    _minX = Truncated(width * -0.5f);
    _maxX = -_minX;
    _minZ = Truncated(centre.z - depth * 0.5f);
    _maxZ = Truncated(centre.z + depth * 0.5f);

    // 2. One teleporter pair per type, the types in declaration order.
    _toolToUsesLeftDictionary[Tool::Teleporter] = TELEPORTER_TYPE_COUNT;
    _toolToUsesLeftTextDictionary[Tool::Teleporter] = _teleporterCounterText;
    _availableTeleporterTypes.clear();
    for (int t = 0; t < TELEPORTER_TYPE_COUNT; ++t)
        _availableTeleporterTypes.push_back(static_cast<TeleporterType>(t));
    _teleporterType = _availableTeleporterTypes.front();

    // 3. Every button unselected, then the current one selected.
    for (ToolButton& b : _toolButtons) {
        // Set at once, without a tween. _selectedButton is still -1 here, so RefreshToolButtons
        // below then animates the button of the starting tool.
        b.tint = _unselectedToolTint;
        b.Apply();
    }
    RefreshCounters();
    RefreshToolButtons();
}

void PuzzleEditionManager::OnEnable() {
    // Subscribed with this as the owner, by which OnDisable finds and removes it again.
    InputManager::OnEditorClickAtPosition.Subscribe(
        [this](engine::Vector3Int position) { OnClickAtPosition(position); }, this);
}

void PuzzleEditionManager::OnDisable() {
    InputManager::OnEditorClickAtPosition.UnsubscribeOwner(this);
}

void PuzzleEditionManager::OnDestroy() {
    // The tint tweens hold pointers to the entries of _toolButtons inside this object, so they
    // must not run on after it is gone.
    for (auto& tweens : _buttonTweens)
        for (engine::Tween& tween : tweens) tween.Kill();
    _counterShake.Kill();
    // Cleared only when still pointing here: the manager of the next screen may already have taken
    // the place.
    if (Instance == this)
        Instance = nullptr;
    if (EditionPalette::Current == this)
        EditionPalette::Current = nullptr;
}

int PuzzleEditionManager::UsesLeft(Tool tool) const {
    const auto it = _toolToUsesLeftDictionary.find(tool);
    return it != _toolToUsesLeftDictionary.end() ? it->second : -1;
}

void PuzzleEditionManager::SelectTool(int32_t toolAsInt) {
    // Valid values run from -1 (the player) to 8 (Colorer), so the -2 that stands for no tool is
    // ignored here.
    if (toolAsInt < static_cast<int32_t>(Tool::Player) || toolAsInt > static_cast<int32_t>(Tool::Colorer))
        return;
    const Tool previous = _currentTool;
    _currentTool = static_cast<Tool>(toolAsInt);
    // Choosing the belt again is how the direction of new belts is chosen.
    if (_currentTool == Tool::ConveyorBelt && previous == Tool::ConveyorBelt)
        SetConveyorBeltDirection(static_cast<Direction>((static_cast<int>(_conveyorBeltDirection) + 1) % 4));
    // Choosing the same tool again, as for turning the belt, is not reported to the board as a
    // change.
    if (_currentTool != previous && PuzzleManager::Instance != nullptr)
        PuzzleManager::Instance->OnToolChanged(toolAsInt);
    RefreshToolButtons();
}

void PuzzleEditionManager::SetConveyorBeltDirection(Direction direction) {
    _conveyorBeltDirection = direction;
    RefreshCounters();
    RefreshToolButtons();
}

void PuzzleEditionManager::OnClickAtPosition(engine::Vector3Int position) {
    // The borders themselves belong to the area.
    if (position.x < _minX || position.x > _maxX || position.z < _minZ || position.z > _maxZ)
        return;
    PuzzleManager* board = PuzzleManager::Instance;
    if (board == nullptr)
        return;
    // A tap on the player's cell picks the player up instead of applying the tool, so Delete or a
    // crate does not act on that cell. With the Player tool already chosen the tap goes on to
    // MovePlayerAt. Only x and z are compared, so the player's height does not matter.
    if (engine::GameObject* player = board->Player(); player != nullptr && _currentTool != Tool::Player) {
        const engine::Vector3Int cell =
            ExtensionMethods::ToVector3IntZeroY(player->GetTransform().Position());
        if (cell.x == position.x && cell.z == position.z) {
            SelectTool(static_cast<int32_t>(Tool::Player));
            board->SelectPlayer();
            return;
        }
    }
    // Unlimited tools give -1 and pass; exactly 0 means a limited tool is used up.
    if (UsesLeft(_currentTool) == 0) {
        ShakeCounter(_currentTool);
        return;
    }
    position.y = 0;
    ObstacleType type{};
    switch (_currentTool) {
        case Tool::Delete:
            board->DeleteAt(position, false, true);
            break;
        case Tool::Tile:
            board->CreateTileAt(position, true);
            break;
        case Tool::Player:
            board->MovePlayerAt(position);
            break;
        default:
            // The remaining tools place obstacles. A tool without an obstacle type places nothing.
            if (ObstacleTypeOfTool(_currentTool, type))
                board->CreateObstacleAt(position, type);
            break;
    }
}

// The shake is counted and the sound requested even when there is no counter text. A punch still
// running is ended first, so two of them do not work on the same scale.
void PuzzleEditionManager::ShakeCounter(Tool tool) {
    ++_counterShakes;
    const auto it = _toolToUsesLeftTextDictionary.find(tool);
    if (it != _toolToUsesLeftTextDictionary.end() && it->second != nullptr) {
        engine::Transform& counter = it->second->GetTransform();
        _counterShake.Kill(true);
        _counterShake = engine::DOPunchScale(counter, engine::Vector3(1.5f), 0.2f, 10, 1.0f);
    }
    SoundManager::Play(sounds::UI_NEGATIVE);
}

// Books one use of _currentTool, and for a teleporter of _teleporterType, so both must be set
// before the call. With types 0, 1 and 2 free and 0 current, a use leaves 2 pairs, the free types
// 1 and 2, and 1 as the current type.
void PuzzleEditionManager::ToolUsed(bool refreshToolButtons) {
    if (auto it = _toolToUsesLeftDictionary.find(_currentTool); it != _toolToUsesLeftDictionary.end())
        it->second = std::max(0, it->second - 1);
    if (_currentTool == Tool::Teleporter) {
        std::erase(_availableTeleporterTypes, _teleporterType);
        RenewTeleporterType();
    }
    RefreshCounters();
    if (refreshToolButtons)
        RefreshToolButtons();
}

// The tool is a parameter because the object given back need not belong to the current tool. The
// count stops at 3 and a type already free is not listed twice. A returned type goes to the end:
// with 1 and 2 free, giving back 0 makes the list 1, 2, 0 and the current type stays as it is.
void PuzzleEditionManager::ToolUnused(Tool tool, int32_t toolType) {
    if (auto it = _toolToUsesLeftDictionary.find(tool); it != _toolToUsesLeftDictionary.end())
        it->second = std::min(TELEPORTER_TYPE_COUNT, it->second + 1);
    if (tool == Tool::Teleporter) {
        const auto type = static_cast<TeleporterType>(toolType);
        if (std::find(_availableTeleporterTypes.begin(), _availableTeleporterTypes.end(), type) ==
            _availableTeleporterTypes.end())
            _availableTeleporterTypes.push_back(type);
        RenewTeleporterType();
    }
    RefreshCounters();
    RefreshToolButtons();
}

// Keeps the current type as long as it is free, otherwise takes the first free one. With none free
// the old value stays, which places nothing because OnClickAtPosition stops at 0 uses left.
void PuzzleEditionManager::RenewTeleporterType() {
    if (std::find(_availableTeleporterTypes.begin(), _availableTeleporterTypes.end(), _teleporterType) !=
        _availableTeleporterTypes.end())
        return;
    if (!_availableTeleporterTypes.empty())
        _teleporterType = _availableTeleporterTypes.front();
}

// Counts the objects of a loaded puzzle by replaying ToolUsed for them. It subtracts from the
// present stock and does not refill it, so it relies on the full stock set in Awake. _currentTool
// is written directly because SelectTool would tell the board of each change and turn the belt's
// direction at every second belt in a row.
void PuzzleEditionManager::SetToolsUsed(const PuzzleDescription& description) {
    for (size_t i = 0; i < description.m_tileDescriptions.size(); ++i) {
        _currentTool = Tool::Tile;
        ToolUsed(false);
    }
    for (const auto& obstacle : description.m_obstacleDescriptions) {
        if (obstacle == nullptr)
            continue;
        _currentTool = ToolOfObstacleType(obstacle->m_type);
        if (obstacle->m_type == ObstacleType::Teleporter) {
            // The two ends of a pair count once: the second finds its type taken.
            const auto* teleporter = dynamic_cast<const TeleporterDescription*>(obstacle.get());
            if (teleporter == nullptr)
                continue;
            const TeleporterType type = teleporter->m_teleporterType;
            // For a pair of type 0 the first end lowers the stock from 3 to 2 and takes type 0 off
            // the list; the second end no longer finds it and is skipped.
            if (std::find(_availableTeleporterTypes.begin(), _availableTeleporterTypes.end(), type) ==
                _availableTeleporterTypes.end())
                continue;
            _teleporterType = type;
        }
        ToolUsed(false);
    }
    // The loops passed false to ToolUsed, so the buttons move once here, for the final tool, and
    // not for each object.
    _currentTool = Tool::Tile;
    RefreshToolButtons();
}

// onAccept carries the edit itself. Where no prompt is set up it runs at once, so a headless edit
// does not wait for an answer.
void PuzzleEditionManager::ShowLoseSolutionWarning(std::function<void()> onAccept) {
    if (s_showLoseSolutionWarning)
        s_showLoseSolutionWarning(std::move(onAccept));
    else
        onAccept();
}

void PuzzleEditionManager::ToggleEditMode() {
    GameManager* game = GameManager::Instance;
    if (game == nullptr)
        return;
    // The flag changes before the calls below, so what they read of it is already the new mode. It
    // changes even when the board, the undo manager or the interface is missing.
    game->m_isEditingPuzzle = !game->m_isEditingPuzzle;
    if (!game->m_isEditingPuzzle) {
        if (PuzzleManager::Instance != nullptr)
            PuzzleManager::Instance->QuittingEditionMode();
        if (UndoManager::Instance != nullptr)
            UndoManager::Instance->RefreshButtons();
    } else if (UndoManager::Instance != nullptr) {
        UndoManager::Instance->ResetPuzzle(UndoManager::ResetMode::DontClearActions);
    }
    if (PuzzleUIManager::Instance != nullptr)
        PuzzleUIManager::Instance->SetPuzzleContext();
}

void PuzzleEditionManager::RefreshCounters() {
    if (_teleporterCounterText != nullptr)
        _teleporterCounterText->SetText(std::to_string(std::max(0, UsesLeft(Tool::Teleporter))));
    // The mask keeps the index within the four arrows.
    if (_conveyorBeltDirectionText != nullptr)
        _conveyorBeltDirectionText->SetText(DIRECTION_ARROWS[static_cast<int>(_conveyorBeltDirection) & 3]);
}

// The player has no button and counts as -1. When the highlight is already right the method
// returns early, so it can be called after any change without restarting the animation.
void PuzzleEditionManager::RefreshToolButtons() {
    const int selected = _currentTool == Tool::Player ? -1 : static_cast<int>(_currentTool);
    if (selected == _selectedButton)
        return;
    // Each slide takes the part of the full duration that is left of its way.
    auto animate = [this](int index, bool select) {
        ToolButton& b = _toolButtons[index];
        if (b.button == nullptr)
            return;
        engine::Transform& transform = b.button->GetTransform();
        for (engine::Tween& tween : _buttonTweens[index]) tween.Kill();
        // How far the button is out, from 0 to 1. At 14 of the 35 units done is 0.4: sliding out
        // then takes 0.1 * 0.6 = 0.06 seconds and sliding back 0.1 * 0.4 = 0.04.
        const float done = std::clamp(
            (transform.LocalPosition().x - b.defaultLocalX) / SELECTED_TOOL_LOCAL_X_OFFSET, 0.0f, 1.0f);
        const float duration = TOOL_ANIMATION_FULL_DURATION * (select ? 1.0f - done : done);
        const float x = b.defaultLocalX + (select ? SELECTED_TOOL_LOCAL_X_OFFSET : 0.0f);
        _buttonTweens[index][0] = engine::DOLocalMoveX(transform, x, duration);
        _buttonTweens[index][1] = engine::DOScale(transform, select ? SELECTED_TOOL_SCALE : 1.0f, duration);
        const engine::Color tint = select ? engine::Color{1, 1, 1, 1} : _unselectedToolTint;
        // Points into the fixed array of this object, so the address stays valid until OnDestroy,
        // which kills the tweens.
        ToolButton* entry = &b;
        _buttonTweens[index][2] = engine::To([entry] { return entry->tint; },
                                             [entry](engine::Color c) {
                                                 entry->tint = c;
                                                 entry->Apply();
                                             },
                                             tint, duration)
                                      .SetTarget(&transform);
    };
    if (_selectedButton >= 0)
        animate(_selectedButton, false);
    if (selected >= 0)
        animate(selected, true);
    _selectedButton = selected;
}

}  // namespace sw
