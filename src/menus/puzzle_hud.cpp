/*
 * Builds the puzzle screen's bars and keeps them in step with the game. Build creates the canvas,
 * the top and bottom bars, the action strip, the tool pad and the results panel, and wires the
 * buttons. LateUpdate then reads the managers each frame and rewrites the texts, the tool icon and
 * which buttons can be pressed, so no manager has to notify the display. While it lives, the hud
 * also lends the camera and the tutorial two callbacks that tell how much of the screen its
 * widgets cover; Awake installs them and OnDestroy takes them away.
 */
#include "menus/puzzle_hud.h"
#include "menus/menu_widgets.h"

#include <algorithm>

#include "data/game_manager.h"
#include "data/player_data_manager.h"
#include "gameplay/puzzle_manager.h"
#include "input/camera_controller.h"
#include "input/keyboard_controls.h"
#include "input/player_tools_manager.h"
#include "localization/localization_manager.h"
#include "menus/end_of_puzzle_result_manager.h"
#include "menus/puzzle_action_strip.h"
#include "menus/puzzle_tool_pad.h"
#include "menus/puzzle_ui_manager.h"
#include "platform/engine/display.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"
#include "themes/theme_listeners.h"
#include "tutorial/tutorial_manager.h"
#include "ui/text_icon.h"
#include "undo/undo_manager.h"

namespace sw {

namespace {

using ui::Rt;

// The display's colours come from the current theme: panels in the
// background colour (a little see-through), buttons in the button colour,
// texts and icons in the content colour, the solve status in the accent.
// These are only what a widget shows before the theme first reaches it.
constexpr engine::Color PANEL{0.97f, 0.97f, 0.99f, 0.92f};
using menu_widgets::BUTTON;
using menu_widgets::INK;
using menu_widgets::ON_BUTTON;
constexpr float PANEL_ALPHA = 0.92f;
// The bars' heights and their gap to the screen's edge, canvas units.
constexpr float TOP_BAR_HEIGHT = 190.0f;
constexpr float BOTTOM_BAR_HEIGHT = 170.0f;
constexpr float BAR_EDGE_GAP = 20.0f;
// Between the action strip and the bars.
constexpr float STRIP_GAP = 16.0f;

std::string T(const char* key, const std::vector<std::string>& variables = {}) {
    return LocalizationManager::Text(key, variables);
}

// A button of the bottom bar: its label under an icon, or the label alone.
ui::Button& BarButton(engine::Transform& bar, const char* name, const char* id, int index, int count,
                      ui::Text*& label) {
    ui::Button& button = ui::CreateButton(bar, name, id, "", BUTTON, ON_BUTTON);
    // Each button takes an equal share of the bar by its anchors, less 12 units at either side.
    // Index 1 of 4 spans 0.25 to 0.5 of the width, whatever the screen's size.
    const float width = 1.0f / static_cast<float>(count);
    Rt(button.GetGameObject())
        .Stretch({width * static_cast<float>(index), 0}, {width * static_cast<float>(index + 1), 1}, {12, 16},
                 {12, 16});
    label = button.GetGameObject().GetComponentInChildren<ui::Text>(true);
    Themed(button.GetGameObject(), ThemeUiElement::ThemeColor::Button);
    Themed(label->GetGameObject(), ThemeUiElement::ThemeColor::Content);
    return button;
}

// A square button of the top bar with an icon, `slot` places from the right.
ui::Button& TopButton(engine::Transform& bar, const char* name, const char* id, int slot,
                      TextIcon::Icon icon) {
    ui::Button& button = ui::CreateButton(bar, name, id, "", BUTTON, ON_BUTTON);
    // Slots step 140 units to the left, and a button is 124 wide, which leaves 16 between them.
    // Slot 0 ends 24 units from the bar's right end and slot 1 ends at 164, so the two reach 288
    // units in; the title's right inset of 300 keeps its text clear of them.
    Rt(button.GetGameObject()).Pin({1, 1}, {-24.0f - 140.0f * static_cast<float>(slot), -16}, {124, 110});
    // Moves the button's reference point to its top right corner, which the offsets above are
    // measured to.
    Rt(button.GetGameObject()).pivot = {1, 1};
    Themed(button.GetGameObject(), ThemeUiElement::ThemeColor::Button);
    // Relies on the label being the button's first child, so nothing may be put in front of it.
    engine::GameObject& label = button.GetTransform().GetChild(0)->GetGameObject();
    label.GetComponent<ui::Text>()->SetFontSize(84);
    Themed(label, ThemeUiElement::ThemeColor::Content);
    label.AddComponent<TextIcon>()->_icon = icon;
    return button;
}

}  // namespace

// The component is added before its widgets exist, so Awake must not touch them. The canvas's game
// object owns the hud and everything built under it; the pointers kept in the fields are plain
// references.
PuzzleHud& PuzzleHud::Build() {
    ui::Canvas& canvas = ui::CreateCanvas("PuzzleHud", 0);
    PuzzleHud* hud = canvas.GetGameObject().AddComponent<PuzzleHud>();
    engine::Transform& root = canvas.GetTransform();

    engine::GameObject& top = ui::CreateWidget(root, "TopBar");
    Rt(top).Stretch({0, 1}, {1, 1});
    Rt(top).pivot = {0.5f, 1};
    // The bar is stretched across the canvas, so this width is a difference: -2 * 20 = -40 leaves
    // a gap of 20 at each side. The bottom bar uses the same scheme.
    Rt(top).sizeDelta = {-2 * BAR_EDGE_GAP, TOP_BAR_HEIGHT};
    Rt(top).SetAnchoredPosition({0, -BAR_EDGE_GAP});
    ui::AddImage(top, "Rounded", PANEL, true);
    Themed(top, ThemeUiElement::ThemeColor::Background, true, PANEL_ALPHA);

    engine::GameObject& title = ui::CreateWidget(top.GetTransform(), "Title");
    // The title has the upper 55% of the bar. The lower 45% is shared by the plays, up to 0.6 of
    // the width, and the status, from there to the right end.
    Rt(title).Stretch({0, 0.45f}, {1, 1}, {32, 0}, {300, 8});
    hud->_title = &ui::AddText(title, "", 54, INK, ui::HorizontalAlign::Left);
    hud->_title->SetAutoSize(true, 28, 54);
    hud->_title->SetWrap(false);
    Rt(title).id = TITLE_ID;
    Themed(title, ThemeUiElement::ThemeColor::Content);

    engine::GameObject& plays = ui::CreateWidget(top.GetTransform(), "Plays");
    Rt(plays).Stretch({0, 0}, {0.6f, 0.45f}, {32, 12}, {0, 0});
    hud->_plays = &ui::AddText(plays, "", 40, INK, ui::HorizontalAlign::Left);
    hud->_plays->SetAutoSize(true, 22, 40);
    hud->_plays->SetWrap(false);
    Rt(plays).id = PLAYS_ID;
    Themed(plays, ThemeUiElement::ThemeColor::Content);

    engine::GameObject& status = ui::CreateWidget(top.GetTransform(), "Status");
    Rt(status).Stretch({0.6f, 0}, {1, 0.45f}, {0, 12}, {32, 0});
    hud->_status = &ui::AddText(status, "", 40, {0.15f, 0.55f, 0.25f, 1}, ui::HorizontalAlign::Right);
    hud->_status->SetAutoSize(true, 22, 40);
    hud->_status->SetWrap(false);
    Rt(status).id = STATUS_ID;
    Themed(status, ThemeUiElement::ThemeColor::Accent);

    // Hints and options at the top bar's right end, out of the board's way.
    ui::Button& hints =
        TopButton(top.GetTransform(), "HintsButton", PuzzleUIManager::HINTS_ID, 1, TextIcon::Icon::LightBulb);
    ui::Button& options =
        TopButton(top.GetTransform(), "OptionsButton", PuzzleUIManager::OPTIONS_ID, 0, TextIcon::Icon::Cog);
    hud->_hintsButton = &hints;
    hud->_optionsButton = &options;

    engine::GameObject& bottom = ui::CreateWidget(root, "BottomBar");
    Rt(bottom).Stretch({0, 0}, {1, 0});
    Rt(bottom).pivot = {0.5f, 0};
    Rt(bottom).sizeDelta = {-2 * BAR_EDGE_GAP, BOTTOM_BAR_HEIGHT};
    Rt(bottom).SetAnchoredPosition({0, BAR_EDGE_GAP});
    ui::AddImage(bottom, "Rounded", PANEL, true);
    Themed(bottom, ThemeUiElement::ThemeColor::Background, true, PANEL_ALPHA);
    engine::Transform& bar = bottom.GetTransform();
    // The count of 4 has to match the number of buttons made here, or they no longer fill the bar
    // evenly. The label pointers are filled in through the last argument, and LateUpdate writes to
    // them without a null check.
    hud->_undoButton = &BarButton(bar, "UndoButton", UNDO_ID, 0, 4, hud->_undoLabel);
    hud->_redoButton = &BarButton(bar, "RedoButton", REDO_ID, 1, 4, hud->_redoLabel);
    hud->_resetButton = &BarButton(bar, "ResetButton", RESET_ID, 2, 4, hud->_resetLabel);
    hud->_toolButton = &BarButton(bar, "ToolButton", TOOL_ID, 3, 4, hud->_toolLabel);
    // The tool's icon on the left of its label.
    Rt(hud->_toolLabel->GetGameObject()).Stretch({0, 0}, {1, 1}, {90, 6}, {12, 6});
    engine::GameObject& icon = ui::CreateWidget(hud->_toolButton->GetTransform(), "Icon");
    Rt(icon).Stretch({0, 0}, {0, 1}, {14, 0}, {0, 0});
    Rt(icon).sizeDelta = {76, -20};
    Rt(icon).pivot = {0, 0.5f};
    Rt(icon).SetAnchoredPosition({18, 0});
    ui::AddText(icon, "", 64, ON_BUTTON);
    Themed(icon, ThemeUiElement::ThemeColor::Content);
    hud->_toolIcon = icon.AddComponent<TextIcon>();
    hud->_toolIcon->_icon = TextIcon::Icon::MoveTool;

    // The plays so far, along the left edge between the bars.
    PuzzleActionStrip::Build(root, BAR_EDGE_GAP + BOTTOM_BAR_HEIGHT + STRIP_GAP,
                             BAR_EDGE_GAP + TOP_BAR_HEIGHT + STRIP_GAP);

    // The tool and direction buttons of the mode without buttons on the player.
    PuzzleToolPad::Build(root, BAR_EDGE_GAP + BOTTOM_BAR_HEIGHT + STRIP_GAP);

    // The results of a solve, under the top bar.
    EndOfPuzzleResultManager::Build(root);

    // The handlers use nothing of the hud itself and look their manager up at the time of the
    // press, so the hud can be built before those managers exist.
    hud->_undoButton->onClick.Subscribe(&PuzzleHud::OnUndo);
    hud->_redoButton->onClick.Subscribe(&PuzzleHud::OnRedo);
    hud->_resetButton->onClick.Subscribe(&PuzzleHud::OnReset);
    hud->_toolButton->onClick.Subscribe(&PuzzleHud::OnTool);
    return *hud;
}

// Both callbacks ask for Instance again on each call and hold no pointer to this hud, so they give
// an empty result when there is none.
void PuzzleHud::Awake() {
    Instance = this;
    // The board opens out from under the bars and the strip.
    CameraController::CoveredView = [] { return PuzzleHud::CoveredEdges(); };
    // On an upright screen the pad stands across the low tutorial text's place.
    TutorialManager::LowTextClearance = [] {
        const float width = static_cast<float>(engine::Display::Width());
        const float height = static_cast<float>(engine::Display::Height());
        const ui::CanvasScaler* scaler =
            Instance != nullptr ? Instance->GetGameObject().GetComponent<ui::CanvasScaler>() : nullptr;
        // A square screen counts as upright here, as it does in CoveredEdges; the two tests must
        // agree on where the pad stands.
        if (scaler == nullptr || height < width || !PuzzleToolPad::IsShown())
            return 0.0f;
        // The sum is in canvas units, up to the pad's top edge: 20 + 170 + 16 = 206 plus the pad's
        // height. The scale factor turns it into screen pixels.
        return (BAR_EDGE_GAP + BOTTOM_BAR_HEIGHT + STRIP_GAP + PuzzleToolPad::HEIGHT) *
               scaler->ScaleFactor({width, height});
    };
}

// Returns the covered share of each screen side as a fraction, not in pixels. On a 1080 by 1920
// screen at scale 1, the top is (20 + 190) / 1920, about 0.11, and the left is (16 + 104) / 1080,
// also about 0.11.
CameraController::CoveredEdges PuzzleHud::CoveredEdges() {
    CameraController::CoveredEdges edges;
    const float width = static_cast<float>(engine::Display::Width());
    const float height = static_cast<float>(engine::Display::Height());
    const PuzzleHud* hud = Instance;
    const ui::CanvasScaler* scaler =
        hud != nullptr ? hud->GetGameObject().GetComponent<ui::CanvasScaler>() : nullptr;
    // The scaler is null whenever the hud is, so the last test can use hud without a check of its
    // own. The size test guards the divisions below. In each of these cases the edges are returned
    // as constructed, and so they are for a hidden hud.
    if (scaler == nullptr || width <= 0 || height <= 0 || !hud->GetGameObject().ActiveInHierarchy())
        return edges;
    const float scale = scaler->ScaleFactor({width, height});
    edges.top = (BAR_EDGE_GAP + TOP_BAR_HEIGHT) * scale / height;
    edges.bottom = (BAR_EDGE_GAP + BOTTOM_BAR_HEIGHT) * scale / height;
    edges.left = (PuzzleActionStrip::EDGE_GAP + PuzzleActionStrip::WIDTH) * scale / width;
    // The pad sits above the bottom bar on an upright screen and beside the
    // board on a wide one.
    if (PlayerToolsManager::Instance != nullptr && PlayerToolsManager::Instance->ShowsOnScreenControls()) {
        // On an upright screen the pad adds to what the bottom bar covers already; on a wide one
        // it is the only thing counted at the right.
        if (height >= width)
            edges.bottom += (PuzzleToolPad::HEIGHT + STRIP_GAP) * scale / height;
        else
            edges.right = (PuzzleToolPad::WIDTH + BAR_EDGE_GAP + STRIP_GAP) * scale / width;
    }
    return edges;
}

// Build sets both top buttons together, so the check of the options button covers the hints button
// as well. The check of the manager's popup keeps its controls from being built a second time.
void PuzzleHud::Start() {
    // The screen's manager has woken by now (the scene may have been built
    // before any of its components woke): its popups and solved-screen
    // buttons go on this canvas.
    if (PuzzleUIManager* manager = PuzzleUIManager::Instance;
        manager != nullptr && manager->_optionsPopupPrompt == nullptr && _optionsButton != nullptr)
        manager->BuildControls(GetTransform(), *_optionsButton, *_hintsButton);
}

void PuzzleHud::OnDestroy() {
    // A newer hud has put its own callbacks in place by its Awake, so an older one that goes later
    // must leave them alone.
    if (Instance == this) {
        Instance = nullptr;
        CameraController::CoveredView = nullptr;
        TutorialManager::LowTextClearance = nullptr;
    }
}

void PuzzleHud::OnUndo() {
    // Undo and redo may break into a running play, as their keys do.
    if (UndoManager* undo = UndoManager::Instance; undo != nullptr && undo->CanUndoOrCancel())
        undo->UndoOrCancel();
}

// The button's state dates from the last LateUpdate, so the handler asks the UndoManager again
// before it acts.
void PuzzleHud::OnRedo() {
    if (UndoManager* undo = UndoManager::Instance; undo != nullptr && undo->RedoButton().m_interactable)
        undo->Redo();
}

// Unlike undo and redo, a reset doesn't break into a running play: it is dropped unless the screen
// is in its state before a play.
void PuzzleHud::OnReset() {
    if (UndoManager* undo = UndoManager::Instance;
        undo != nullptr && PuzzleUIManager::Instance != nullptr && PuzzleUIManager::Instance->IsBeforePlay())
        undo->ResetPuzzle(UndoManager::ResetMode::ClearAllActionsIfFirstSnapshot);
}

void PuzzleHud::OnTool() {
    KeyboardControls::ChooseNextTool();
}

// A built-in puzzle is titled by its number, any other by its short id, and without a puzzle the
// title is empty. The index counts from 0 and the number from 1: index 4 among 60 puzzles passes
// "5" and "60" to the text.
std::string PuzzleHud::TitleText() const {
    const std::shared_ptr<PuzzleData>& puzzle = PuzzleManager::CurrentPuzzleData;
    if (puzzle == nullptr)
        return {};
    const GameManager* game = GameManager::Instance;
    const int index = game != nullptr ? game->BuiltInPuzzleIndex(puzzle->m_guid) : -1;
    // An index of 0 or more can only come from a live GameManager, so game needs no further check
    // here.
    if (index >= 0)
        return T("HUD/Puzzle number",
                 {std::to_string(index + 1), std::to_string(game->BuiltInPuzzles().m_puzzlesData.size())});
    return T("HUD/Puzzle id", {puzzle->GetShortID()});
}

std::string PuzzleHud::PlaysText() const {
    const UndoManager* undo = UndoManager::Instance;
    // Counts the board's place in the history, not the length of the list, so the number goes down
    // as plays are undone. A negative index shows as 0. At index 7 with a 12-play solution the
    // text gets "7" and "12".
    const int plays = undo != nullptr ? std::max(undo->CurrentSnapshotIndex(), 0) : 0;
    const std::shared_ptr<PuzzleData>& puzzle = PuzzleManager::CurrentPuzzleData;
    if (puzzle != nullptr && puzzle->HasSolution())
        return T("HUD/Plays and target", {std::to_string(plays), std::to_string(puzzle->m_solution->size())});
    return T("HUD/Plays", {std::to_string(plays)});
}

// Empty unless the main context is the solved one. The stars are read from the player's saved
// record for this puzzle rather than worked out here, and a missing record or manager shows 0.
std::string PuzzleHud::StatusText() const {
    const bool solved = UIContextsManager::Main != nullptr && UIContextsManager::Main->GetCurrentContext() ==
                                                                  &PuzzleUIManager::PuzzleClearedContext();
    if (!solved)
        return {};
    int stars = 0;
    const std::shared_ptr<PuzzleData>& puzzle = PuzzleManager::CurrentPuzzleData;
    if (const PlayerDataManager* data = PlayerDataManager::Instance; data != nullptr && puzzle != nullptr)
        if (const auto record = data->GetPlayedPuzzleData(puzzle->m_guid))
            stars = record->m_starsCount;
    return T("HUD/Solved", {std::to_string(stars)});
}

// The texts are looked up again each frame, so a change of language, puzzle or history appears
// without any event. Every widget pointer is used unchecked, which makes Build a precondition.
void PuzzleHud::LateUpdate(float) {
    _title->SetText(TitleText());
    _plays->SetText(PlaysText());
    _status->SetText(StatusText());
    _undoLabel->SetText(T("HUD/Undo"));
    _redoLabel->SetText(T("HUD/Redo"));
    _resetLabel->SetText(T("HUD/Reset"));

    const UndoManager* undo = UndoManager::Instance;
    const PuzzleUIManager* ui = PuzzleUIManager::Instance;
    const bool beforePlay = ui != nullptr && ui->IsBeforePlay();
    // Undo, redo and options work before and during a play; reset, tool and hints only before one.
    // Without a PuzzleUIManager both flags are false and the whole set is switched off.
    const bool playing = beforePlay || (ui != nullptr && ui->IsDuringPlay());
    _undoButton->SetInteractable(playing && undo != nullptr && undo->CanUndoOrCancel());
    _redoButton->SetInteractable(playing && undo != nullptr && undo->RedoButton().m_interactable);
    _resetButton->SetInteractable(beforePlay && undo != nullptr);
    _toolButton->SetInteractable(beforePlay && PlayerToolsManager::Instance != nullptr);
    // Hints also need a known solution to draw from, so a puzzle whose solution length is 0 keeps
    // the button off.
    _hintsButton->SetInteractable(beforePlay && PuzzleManager::Instance != nullptr &&
                                  PuzzleManager::Instance->GetPuzzleSolutionLength() > 0);
    _optionsButton->SetInteractable(beforePlay || (ui != nullptr && ui->IsDuringPlay()));

    // Shown when there is no tools manager; the tool button is then off, but its label and icon
    // still need a value.
    PlayerAction tool = PlayerAction::Move;
    if (const PlayerToolsManager* tools = PlayerToolsManager::Instance)
        tool = tools->m_selectedAction;
    // There is no default branch: a new PlayerAction needs its own case, or the label and icon of
    // the previous tool stay on the button.
    switch (tool) {
        case PlayerAction::Move:
            _toolLabel->SetText(T("HUD/Move"));
            _toolIcon->SetIcon(TextIcon::Icon::MoveTool);
            break;
        case PlayerAction::Push:
            _toolLabel->SetText(T("HUD/Push"));
            _toolIcon->SetIcon(TextIcon::Icon::PushTool);
            break;
        case PlayerAction::Pull:
            _toolLabel->SetText(T("HUD/Pull"));
            _toolIcon->SetIcon(TextIcon::Icon::PullTool);
            break;
    }
}

}  // namespace sw
