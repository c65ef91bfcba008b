/*
 * Builds the editor of a created puzzle and keeps its interface in step with the game. Build puts
 * the manager, the assistant, the offer of the shortest solution and the keys on an inactive root,
 * connects the manager to its widgets and then activates the root. From then on LateUpdate polls
 * the edit flag and the assistant's answer and shows, hides, moves and labels the widgets to
 * match. The prompts are reached through static hooks that Build resets and, with an interface,
 * fills; without one, messages only go to the log.
 */
#include "editor/puzzle_editor_screen.h"

#include <string>
#include <vector>

#include "data/game_manager.h"
#include "data/player_data_manager.h"
#include "editor/editor_assistant.h"
#include "editor/editor_keys.h"
#include "editor/generate_ui_sprites_for_editor.h"
#include "editor/puzzle_edition_manager.h"
#include "editor/shortest_solution_offer.h"
#include "gameplay/puzzle_manager.h"
#include "input/camera_controller.h"
#include "localization/localization_manager.h"
#include "menus/menu_widgets.h"
#include "menus/popup_prompt.h"
#include "menus/puzzle_action_strip.h"
#include "platform/engine/display.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"
#include "themes/theme_listeners.h"

namespace sw {

namespace {

using ui::Rt;

constexpr engine::Color PANEL{0.97f, 0.97f, 0.99f, 0.92f};
using menu_widgets::BUTTON;
using menu_widgets::INK;
using menu_widgets::ON_BUTTON;

// The palette: two columns of five cells, a cell per tool, in the game's
// order of the buttons (the last cell is free).
constexpr float CELL = 132.0f;
// A button of 118 in a cell of 132 leaves 14 between neighbours. A selected one grows to 118 *
// 1.25 = 147.5 and moves 35 to the right: in the left column its right edge comes to 86 + 35 +
// 73.75 = 194.75, still short of the right column's edge at 266 - 59 = 207. Changing one of these
// sizes means checking this again.
constexpr float BUTTON_SIZE = 118.0f;
constexpr float PALETTE_LEFT = 24.0f;
// Room for the left column's selected button to slide out and grow.
constexpr float COLUMN_GAP = 48.0f;

// Indexed by tool value, not by place on the palette. The names are also part of the buttons'
// widget names and ids, so renaming one changes the id by which the button is found.
const char* const TOOL_NAMES[PuzzleEditionManager::TOOL_COUNT] = {
    "Delete", "Tile", "Objective", "Crate", "Blocker", "ConveyorBelt", "Teleporter", "Switch", "Colorer"};
// Their labels, by tool value.
const char* const TOOL_KEYS[PuzzleEditionManager::TOOL_COUNT] = {
    "Editor/Delete",       "Editor/Tile",       "Editor/Objective", "Editor/Crate",  "Editor/Blocker",
    "Editor/ConveyorBelt", "Editor/Teleporter", "Editor/Switch",    "Editor/Colorer"};
// Order on the palette, top to bottom, left column first.
constexpr int PALETTE_ORDER[PuzzleEditionManager::TOOL_COUNT] = {1, 3, 2, 4, 5, 6, 7, 8, 0};

std::string T(const std::string& key, const std::vector<std::string>& variables = {}) {
    return LocalizationManager::Text(key, variables);
}

// The text of each mechanic the solver names.
std::string MechanicText(const std::string& solverName) {
    static const std::pair<const char*, const char*> KEYS[] = {
        {"holes", "Editor/Mechanic holes"},
        {"rough", "Editor/Mechanic rough"},
        {"belts", "Editor/Mechanic belts"},
        {"teleporters", "Editor/Mechanic teleporters"},
        {"ground-switches", "Editor/Mechanic ground-switches"},
        {"bump-switches", "Editor/Mechanic bump-switches"},
        {"pass-through", "Editor/Mechanic pass-through"},
        {"colorers", "Editor/Mechanic colorers"},
    };
    for (const auto& [name, key] : KEYS)
        if (solverName == name)
            return T(key);
    // A mechanic without an entry in the table is shown under the solver's own name instead of
    // being dropped.
    return solverName;
}

// Installs the hook that PuzzleEditionManager::ShowLoseSolutionWarning looks for. The edit waits
// inside onAccept, so declining needs no action of its own: the edit is simply not carried out.
void BuildLoseSolutionPrompt() {
    PopupPrompt& prompt = PopupPrompt::Build(PuzzleEditorScreen::LOSE_SOLUTION_PROMPT, false);
    PopupPrompt* popup = &prompt;
    PuzzleEditionManager::s_showLoseSolutionWarning = [popup](std::function<void()> onAccept) {
        popup->SetPromptText("Gameplay/Lose solution");
        popup->m_acceptPrompt = std::move(onAccept);
        popup->m_declinePrompt = nullptr;
        popup->Show(true);
    };
}

void BuildMessagePopup() {
    PopupPrompt& message = PopupPrompt::Build(PuzzleEditorScreen::MESSAGE_PROMPT, false);
    // From here on ShowMessage opens this popup besides writing to the log.
    PuzzleEditorScreen::s_messagePopup = &message;
}

// Installs the question about a solution longer than the shortest one, with both numbers put into
// the text.
void BuildShortestPrompt() {
    PopupPrompt& prompt = PopupPrompt::Build(PuzzleEditorScreen::SHORTEST_PROMPT, true);
    PopupPrompt* popup = &prompt;
    ShortestSolutionOffer::s_ask = [popup](int plays, int shortest) {
        popup->SetPromptText("Editor/Longer than shortest",
                             {std::to_string(plays), std::to_string(shortest)});
        // Both answers look the offer up when the button is pressed, since it may be gone by the
        // time the maker replies.
        popup->m_acceptPrompt = [] {
            if (ShortestSolutionOffer::Instance != nullptr)
                ShortestSolutionOffer::Instance->TakeShortest();
        };
        popup->m_declinePrompt = [] {
            if (ShortestSolutionOffer::Instance != nullptr)
                ShortestSolutionOffer::Instance->Keep();
        };
        popup->Show(true);
    };
}

}  // namespace

// Translates a place on the palette to a tool value: 0 gives 1 (Tile), 1 gives 3 (Crate), 8 gives
// 0 (Delete). Outside 0 to 8 it is -2, which SelectTool ignores.
int PuzzleEditorScreen::PaletteTool(int position) {
    return position >= 0 && position < PuzzleEditionManager::TOOL_COUNT ? PALETTE_ORDER[position] : -2;
}

// The key is remembered and the text logged before the popup is looked for, so a headless run
// leaves the same trace of what happened.
void PuzzleEditorScreen::ShowMessage(const std::string& key, const std::vector<std::string>& variables) {
    s_lastMessage = key;
    engine::LogInfo("Editor: " + LocalizationManager::Text(key, variables));
    if (s_messagePopup == nullptr)
        return;
    // Another prompt may be open; it is put away first so that the message does not share the
    // screen with it.
    PopupPrompt::HideVisiblePopupIfAny();
    s_messagePopup->SetPromptText(key, variables);
    // A message asks nothing, so neither answer has an action.
    s_messagePopup->m_acceptPrompt = nullptr;
    s_messagePopup->m_declinePrompt = nullptr;
    s_messagePopup->Show(true);
}

// The message popup and the question hook lead to widgets of this screen, so they are cleared with
// it; otherwise a later message would reach a destroyed popup. The screen was named as the owner
// of the subscription in Build, which is how it is removed here.
void PuzzleEditorScreen::OnDestroy() {
    PuzzleManager::OnCreatedPuzzleNotStored.UnsubscribeOwner(this);
    s_messagePopup = nullptr;
    ShortestSolutionOffer::s_ask = nullptr;
}

// Whatever lies outside 0 to 8 is called Player, which covers the player's value -1.
const char* PuzzleEditorScreen::ToolName(int tool) {
    return tool >= 0 && tool < PuzzleEditionManager::TOOL_COUNT ? TOOL_NAMES[tool] : "Player";
}

// Returns null and creates nothing outside the mode for created puzzles. With withInterface false
// the editing parts are still complete and only the widgets are missing, so the manager must cope
// with null buttons and texts.
PuzzleEditionManager* PuzzleEditorScreen::Build(PuzzleManager& board, bool withInterface) {
    if (GameManager::CurrentGameMode() != GameManager::GameMode::CreatedPuzzles)
        return nullptr;
    engine::GameObject* root = engine::CreateGameObject("PuzzleEditor");
    // Inactive while it is put together: the manager's start-up reads its widgets.
    root->SetActive(false);
    PuzzleEditionManager* manager = root->AddComponent<PuzzleEditionManager>();
    root->AddComponent<EditorAssistant>();
    root->AddComponent<ShortestSolutionOffer>();
    root->AddComponent<EditorKeys>();
    // The hooks are static and may still hold the popups of an earlier editor. They must be
    // emptied before the Build...Prompt calls below, which fill them again.
    PuzzleEditionManager::s_showLoseSolutionWarning = nullptr;
    ShortestSolutionOffer::s_ask = nullptr;
    s_messagePopup = nullptr;
    s_lastMessage.clear();
    // The edition grid, put where the camera of a created puzzle may look
    // (its focus stays within x -6..6, z -2..10).
    if (engine::GameObject* grid = board.m_templates.m_gridOverlay) {
        // The middle of the focus range in z: (-2 + 10) / 2 = 4. The manager's Awake works out the
        // editing area from this position, so it has to be set before the root is activated.
        grid->GetTransform().SetPosition({0.0f, 0.0f, 4.0f});
        manager->_editionGrid = grid;
    }

    PuzzleEditorScreen* screen = nullptr;
    if (withInterface) {
        ui::Canvas& canvas = ui::CreateCanvas("PuzzleEditorUI", 5);
        screen = canvas.GetGameObject().AddComponent<PuzzleEditorScreen>();
        screen->_canvas = &canvas;
        engine::Transform& top = canvas.GetTransform();

        // The generator is made before the buttons because each of them registers its picture with
        // it. Its Start must not run until the loop below has added them.
        GenerateUISpritesForEditor& icons = GenerateUISpritesForEditor::Create();
        engine::GameObject& palette = ui::CreateWidget(top, "Palette");
        Rt(palette).anchorMin = Rt(palette).anchorMax = {0, 0.5f};
        Rt(palette).pivot = {0, 0.5f};
        // 2 * 132 + 48 + 80 = 392 wide and 5 * 132 + 16 = 676 high. The extra width holds a
        // selected button of the right column, whose edge reaches 266 + 35 + 73.75 = 374.75.
        Rt(palette).sizeDelta = {2 * CELL + COLUMN_GAP + 80, 5 * CELL + 16};
        Rt(palette).SetAnchoredPosition({PALETTE_LEFT - 20, 0});
        palette.AddComponent<ui::CanvasGroup>();
        screen->_palette = &palette;
        for (int i = 0; i < PuzzleEditionManager::TOOL_COUNT; ++i) {
            // i is the place on the palette and tool the value behind it; the arrays filled below
            // are indexed by tool.
            const int tool = PALETTE_ORDER[i];
            const int column = i / 5, row = i % 5;
            const std::string name = TOOL_NAMES[tool];
            ui::Button& button = ui::CreateButton(palette.GetTransform(), name + "Button",
                                                  TOOL_ID_PREFIX + name, "", BUTTON, ON_BUTTON);
            ui::RectTransform& r = Rt(button.GetGameObject());
            r.anchorMin = r.anchorMax = {0, 1};
            r.pivot = {0.5f, 0.5f};
            r.sizeDelta = {BUTTON_SIZE, BUTTON_SIZE};
            // Place 7 is column 1, row 2: x = 20 + 132 * 1.5 + 48 = 266 and y = -8 - 132 * 2.5 =
            // -338, measured from the palette's upper left corner to the button's centre.
            const float x =
                20 + CELL * (static_cast<float>(column) + 0.5f) + COLUMN_GAP * static_cast<float>(column);
            r.SetAnchoredPosition({x, -8 - CELL * (static_cast<float>(row) + 0.5f)});
            ui::Text* label = button.GetGameObject().GetComponentInChildren<ui::Text>(true);
            label->SetAutoSize(true, 12, 28);
            label->SetWrap(false);
            // The element the tool places, as the board shows it, above its
            // name; the delete tool keeps its name alone.
            engine::GameObject& icon = ui::CreateWidget(button.GetTransform(), "Icon");
            Rt(icon).Stretch({0, 0.3f}, {1, 1}, {6, 0}, {6, 2});
            auto* picture = icon.AddComponent<ui::RawImage>();
            picture->SetPreserveAspect(true);
            picture->raycastTarget = false;
            // On success the name shrinks into the lowest 30 percent of the button, below the
            // picture, which is filled when the generator's Start runs. Otherwise the empty icon
            // is switched off and the name keeps the whole button.
            if (icons.AddElement(board.m_templates, tool, picture)) {
                Rt(label->GetGameObject()).Stretch({0, 0}, {1, 0.3f}, {4, 4}, {4, 0});
                label->SetAutoSize(true, 10, 20);
            } else {
                icon.SetActive(false);
            }
            Themed(label->GetGameObject(), ThemeUiElement::ThemeColor::Content);
            screen->_toolLabels[tool] = label;
            PuzzleEditionManager::ToolButton& entry = manager->_toolButtons[tool];
            entry.button = &button;
            entry.graphic = button.GetGameObject().GetComponent<ui::Image>();
            // The theme's button colour, times the selection's tint.
            auto* themed = button.GetGameObject().AddComponent<ThemeUiElement>();
            themed->_themeColor = ThemeUiElement::ThemeColor::Button;
            // The theme's colour is stored in the entry and applied together with the tint.
            // Setting it on the graphic directly would wipe out the look of selected and
            // unselected buttons at a change of theme.
            themed->_maskableGraphic = [manager, tool](const engine::Color& color) {
                PuzzleEditionManager::ToolButton& b = manager->_toolButtons[tool];
                b.themeColor = color;
                b.Apply();
            };
            // The resting place from which RefreshToolButtons measures its slide. That code reads
            // the local x, which equals the anchored x because the palette's pivot and the
            // button's anchor are both at the left edge.
            entry.defaultLocalX = x;
            button.onClick.Subscribe([tool] {
                if (PuzzleEditionManager::Instance != nullptr)
                    PuzzleEditionManager::Instance->SelectTool(tool);
            });
            if (tool == static_cast<int>(EditionTool::Teleporter) ||
                tool == static_cast<int>(EditionTool::ConveyorBelt)) {
                // The counter of pairs left, or the next belt's direction, in a corner.
                engine::GameObject& badge = ui::CreateWidget(button.GetTransform(), "Counter");
                Rt(badge).anchorMin = Rt(badge).anchorMax = {1, 1};
                Rt(badge).sizeDelta = {46, 46};
                Rt(badge).SetAnchoredPosition({-8, -8});
                ui::AddImage(badge, "Circle", {0.98f, 0.62f, 0.2f, 1});
                engine::GameObject& number = ui::CreateWidget(badge.GetTransform(), "Number");
                Rt(number).Stretch();
                ui::Text& text = ui::AddText(number, "", 30, INK);
                // The manager's Awake copies the counter's pointer into its map and writes both
                // texts, so they must be set while the root is still inactive.
                if (tool == static_cast<int>(EditionTool::Teleporter)) {
                    Rt(number).id = TELEPORTER_COUNTER_ID;
                    manager->_teleporterCounterText = &text;
                } else {
                    manager->_conveyorBeltDirectionText = &text;
                }
            }
        }

        // The assistant's panel above the bottom bar, and the switch between
        // editing and a test play beside it.
        engine::GameObject& panel = ui::CreateWidget(top, "Assistant");
        Rt(panel).Stretch({0, 0}, {1, 0});
        Rt(panel).pivot = {0.5f, 0};
        // The panel is narrower than the canvas by 2 * 132 + 80 + 300 = 644 and its centre is
        // moved by (344 - 300) / 2 - 20 = 2. That leaves 324 free on the left and 320 on the
        // right, where the test play button takes 280 plus its margin of 20, with a gap of 20
        // between the two.
        Rt(panel).sizeDelta = {-(2 * CELL + 80) - 300, 120};
        Rt(panel).SetAnchoredPosition({(2 * CELL + 80 - 300) * 0.5f - 20, 210});
        ui::AddImage(panel, "Rounded", PANEL, true);
        Themed(panel, ThemeUiElement::ThemeColor::Background, true, 0.92f);
        engine::GameObject& words = ui::CreateWidget(panel.GetTransform(), "Text");
        Rt(words).Stretch({0, 0}, {1, 1}, {24, 8}, {24, 8});
        Rt(words).id = ASSISTANT_ID;
        screen->_assistantText = &ui::AddText(words, "", 32, INK, ui::HorizontalAlign::Left);
        screen->_assistantText->SetAutoSize(true, 16, 32);
        Themed(words, ThemeUiElement::ThemeColor::Content);
        screen->_assistantPanel = &panel;

        ui::Button& test = ui::CreateButton(top, "TestPlayButton", TEST_PLAY_ID, "", BUTTON, ON_BUTTON);
        ui::RectTransform& t = Rt(test.GetGameObject());
        t.anchorMin = t.anchorMax = {1, 0};
        t.pivot = {1, 0};
        t.sizeDelta = {280, 120};
        t.SetAnchoredPosition({-20, 210});
        Themed(test.GetGameObject(), ThemeUiElement::ThemeColor::Button);
        screen->_testPlayButton = &test;
        screen->_testPlayLabel = test.GetGameObject().GetComponentInChildren<ui::Text>(true);
        screen->_testPlayLabel->SetAutoSize(true, 16, 34);
        Themed(screen->_testPlayLabel->GetGameObject(), ThemeUiElement::ThemeColor::Content);
        test.onClick.Subscribe([] {
            if (PuzzleEditionManager::Instance != nullptr)
                PuzzleEditionManager::Instance->ToggleEditMode();
        });
        BuildLoseSolutionPrompt();
        BuildShortestPrompt();
        BuildMessagePopup();
    }
    // Without widgets the screen still tells (logs) what happened.
    if (screen == nullptr)
        screen = root->AddComponent<PuzzleEditorScreen>();
    // The maker hears of a puzzle that could not be stored.
    PuzzleManager::OnCreatedPuzzleNotStored.Subscribe(
        [](std::string reason) { ShowMessage("Editor/Cannot store", {std::move(reason)}); }, screen);
    // Activating the root starts the manager with its grid, buttons and texts in place; whatever
    // it reads at start-up has to be set above this line.
    root->SetActive(true);
    return manager;
}

// Puts the assistant's current answer into words. It is empty when there is no assistant or no
// verdict yet.
std::string PuzzleEditorScreen::AssistantText() const {
    const EditorAssistant* assistant = EditorAssistant::Instance;
    if (assistant == nullptr)
        return {};
    const EditorAssistant::Answer& answer = assistant->CurrentAnswer();
    switch (answer.verdict) {
        case EditorAssistant::Verdict::None:
            return {};
        case EditorAssistant::Verdict::NeedsGoals:
            return T("Editor/Assistant needs goals");
        case EditorAssistant::Verdict::Searching:
            return T("Editor/Assistant searching");
        case EditorAssistant::Verdict::NoSolution:
            return T("Editor/Assistant no solution");
        case EditorAssistant::Verdict::NotProven:
            return T("Editor/Assistant not proven", {std::to_string(assistant->MaxStates())});
        case EditorAssistant::Verdict::Solvable: {
            // A solution of one play has a sentence of its own, since the general one is worded
            // around a number.
            std::string text = answer.shortest.size() == 1
                                   ? T("Editor/Assistant solvable in one")
                                   : T("Editor/Assistant solvable", {std::to_string(answer.shortest.size())});
            if (!answer.unneededMechanics.empty()) {
                std::string names;
                // Joined with commas on a second line, so two unneeded mechanics read as "first,
                // second"; with none the line is left out.
                for (const std::string& mechanic : answer.unneededMechanics) {
                    if (!names.empty())
                        names += ", ";
                    names += MechanicText(mechanic);
                }
                text += "\n" + T("Editor/Assistant unused", {names});
            }
            return text;
        }
    }
    return {};
}

void PuzzleEditorScreen::LateUpdate(float dt) {
    // On a tall screen the camera's width is what the maker lacks: once the
    // entrance is over, it stands as far back as it may, so that the cells
    // around the first tile are in view beside the palette.
    if (!_framed && CameraController::Instance != nullptr &&
        !CameraController::Instance->IsDoingIntroduction()) {
        // Set on wide screens too, so the framing is decided once and a later zoom by the maker is
        // not undone.
        _framed = true;
        if (engine::Display::Height() > engine::Display::Width())
            CameraController::Instance->ApplyZoomDelta(FAR_ZOOM);
    }
    // Saves are written in the background: a created puzzles' file that could
    // not be written is noticed here, once, and told to the maker.
    _sinceWriteCheck += dt;
    // The result of the last write is asked for at intervals, not in each frame. The rest of the
    // time over the interval is dropped, which is fine for a check that needs no exact rhythm.
    if (_sinceWriteCheck >= WRITE_CHECK_INTERVAL) {
        _sinceWriteCheck = 0.0f;
        const PlayerDataManager* data = PlayerDataManager::Instance;
        const bool failed = data != nullptr && data->LastWriteFailed(data->m_createdPuzzlesData.Path());
        // Told only when the state turns from good to failed: the results failed, failed, good,
        // failed give two messages, not three.
        if (failed && !_writeFailed)
            ShowMessage("Editor/Cannot store", {"the created puzzles' file could not be written"});
        _writeFailed = failed;
    }
    // Read anew in each frame, so the widgets follow the mode however it was changed.
    const bool editing = GameManager::Instance != nullptr && GameManager::Instance->m_isEditingPuzzle;
    if (_palette != nullptr)
        _palette->SetActive(editing);
    // The palette and the list of plays share the left edge: while editing
    // there are no plays to list.
    if (_palette != nullptr && PuzzleActionStrip::Instance != nullptr && editing != _actionStripHidden) {
        // Switched only when the mode has changed, so the strip's active state is not overwritten
        // in the frames between.
        PuzzleActionStrip::Instance->GetGameObject().SetActive(!editing);
        _actionStripHidden = editing;
    }
    if (_assistantPanel != nullptr) {
        _assistantPanel->SetActive(editing);
        // The answer can change while the maker does nothing, for instance when a search ends, so
        // the text is renewed in each frame of editing.
        if (editing && _assistantText != nullptr)
            _assistantText->SetText(AssistantText());
    }
    if (_testPlayLabel != nullptr)
        _testPlayLabel->SetText(T(editing ? "Editor/Test play" : "Editor/Edit"));
    // Beside the assistant while editing; in a test play under the top bar,
    // clear of the controls the solved screen puts above the bottom bar.
    if (_testPlayButton != nullptr && editing != _testPlayButtonAtBottom) {
        _testPlayButtonAtBottom = editing;
        ui::RectTransform& r = Rt(_testPlayButton->GetGameObject());
        // Anchor and pivot move together between the lower and the upper right corner, so the
        // offset below counts from that corner: 210 up while editing, 228 down in a test play.
        r.anchorMin = r.anchorMax = r.pivot = {1.0f, editing ? 0.0f : 1.0f};
        r.SetAnchoredPosition({-20, editing ? 210.0f : -228.0f});
    }
    // The labels are written again in each frame, so a change of language shows without a further
    // signal. Without an interface the entries are null and are skipped.
    for (int tool = 0; tool < PuzzleEditionManager::TOOL_COUNT; ++tool)
        if (_toolLabels[tool] != nullptr)
            _toolLabels[tool]->SetText(T(TOOL_KEYS[tool]));
}

}  // namespace sw
