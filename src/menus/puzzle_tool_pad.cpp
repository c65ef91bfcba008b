/*
 * Builds a pad of three tool buttons and four direction buttons, then keeps it in step with the
 * puzzle every frame. Build creates the widgets and stores pointers to them, and taps are passed
 * on to the player tools code. The selected tool is not kept here: LateUpdate reads it back, shows
 * or hides the body, and sets the tool colours and which buttons answer. LateUpdate uses the
 * stored pointers unchecked, so a pad has to come from Build.
 */
#include "menus/puzzle_tool_pad.h"
#include "menus/menu_widgets.h"

#include "audio/sound_manager.h"
#include "gameplay/player_tools.h"
#include "gameplay/puzzle_screen.h"
#include "input/keyboard_controls.h"
#include "input/player_tools_manager.h"
#include "platform/engine/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"
#include "themes/theme_listeners.h"
#include "ui/text_icon.h"

namespace sw {

namespace {

using ui::Rt;
using Color = ThemeUiElement::ThemeColor;

// What a widget shows before the theme first reaches it.
using menu_widgets::BUTTON;
using menu_widgets::INK;

// Top to bottom in the column. TOOL_IDS, m_tools and m_toolColors share these indices, so a
// reorder here must be made in TOOL_IDS too.
constexpr PlayerAction TOOLS[3] = {PlayerAction::Move, PlayerAction::Push, PlayerAction::Pull};
constexpr const char* TOOL_IDS[3] = {PuzzleToolPad::MOVE_ID, PuzzleToolPad::PUSH_ID, PuzzleToolPad::PULL_ID};
// The index is handed to PlayInDirection and cast to Direction, so this order, CROSS and ARROWS
// must all follow that enum.
constexpr const char* DIRECTION_IDS[4] = {PuzzleToolPad::UP_ID, PuzzleToolPad::RIGHT_ID,
                                          PuzzleToolPad::DOWN_ID, PuzzleToolPad::LEFT_ID};
// Up, Right, Down, Left on the cross, in buttons from its bottom-left corner.
constexpr float CROSS[4][2] = {{1, 2}, {2, 1}, {1, 0}, {0, 1}};
constexpr const char* ARROWS[4] = {"\xE2\x86\x91", "\xE2\x86\x92", "\xE2\x86\x93", "\xE2\x86\x90"};

TextIcon::Icon IconOf(PlayerAction action) {
    switch (action) {
        case PlayerAction::Push:
            return TextIcon::Icon::PushTool;
        case PlayerAction::Pull:
            return TextIcon::Icon::PullTool;
        default:
            return TextIcon::Icon::MoveTool;
    }
}

// Makes one square button at x, y from the parent's bottom-left corner. Its label starts empty,
// and Build puts an icon or an arrow in it.
ui::Button& Key(engine::Transform& parent, const char* name, const char* id, float x, float y) {
    ui::Button& button = ui::CreateButton(parent, name, id, "", BUTTON, INK);
    Rt(button.GetGameObject()).Pin({0, 0}, {x, y}, {PuzzleToolPad::KEY, PuzzleToolPad::KEY});
    return button;
}

}  // namespace

PuzzleToolPad& PuzzleToolPad::Build(engine::Transform& root, float bottomInset) {
    engine::GameObject& pad = ui::CreateWidget(root, "ToolPad");
    Rt(pad).Pin({1, 0}, {-20, bottomInset}, {WIDTH, HEIGHT});
    PuzzleToolPad* self = pad.AddComponent<PuzzleToolPad>();
    // Hiding is done on this child, so the pad's own object stays active and its LateUpdate can
    // show the body again.
    engine::GameObject& body = ui::CreateWidget(pad.GetTransform(), "Body");
    Rt(body).Stretch();
    self->m_body = &body.GetTransform();

    // The tools in a column on the left, the cross on the right.
    for (int i = 0; i < 3; ++i) {
        // A step is 112 + 10 = 122, so Move sits at 244, Push at 122 and Pull at 0.
        ui::Button& tool = Key(body.GetTransform(), TOOL_IDS[i], TOOL_IDS[i], 0, (2 - i) * (KEY + GAP));
        self->m_toolColors[static_cast<std::size_t>(i)] = &Themed(tool.GetGameObject(), Color::Button);
        engine::GameObject& label = tool.GetTransform().GetChild(0)->GetGameObject();
        auto* icon = label.GetComponent<ui::Text>();
        icon->SetAutoSize(false);
        icon->SetFontSize(72);
        Themed(label, Color::Content);
        label.AddComponent<TextIcon>()->SetIcon(IconOf(TOOLS[i]));
        const PlayerAction action = TOOLS[i];
        // The same sound as the player's own tool buttons, when the tool changes.
        tool.onClick.Subscribe([action] {
            PlayerToolsManager* tools = PlayerToolsManager::Instance;
            // A tap on the tool already selected does nothing and makes no sound.
            if (tools == nullptr || tools->m_selectedAction == action)
                return;
            KeyboardControls::ChooseTool(static_cast<int>(action));
            // The choice may not have been taken, so the selection is read again before the sound
            // plays.
            if (tools->m_selectedAction == action)
                SoundManager::Play(sounds::PLAYER_TOOLS_BUTTON);
        });
        self->m_tools[static_cast<std::size_t>(i)] = &tool;
    }
    // 112 + 48 = 160. The Right button then starts at 160 + 2 * 122 = 404 and ends at 516, which
    // is exactly WIDTH.
    const float crossLeft = KEY + COLUMN_GAP;
    for (int d = 0; d < 4; ++d) {
        ui::Button& key = Key(body.GetTransform(), DIRECTION_IDS[d], DIRECTION_IDS[d],
                              crossLeft + CROSS[d][0] * (KEY + GAP), CROSS[d][1] * (KEY + GAP));
        // Coloured as the other buttons: only the selected tool is lit.
        Themed(key.GetGameObject(), Color::Button);
        ui::Text& arrow = *key.GetGameObject().GetComponentInChildren<ui::Text>(true);
        arrow.SetText(ARROWS[d]);
        arrow.SetAutoSize(false);
        arrow.SetFontSize(72);
        Themed(arrow.GetGameObject(), Color::Content);
        key.onClick.Subscribe([d] { PlayerToolsManager::PlayInDirection(d); });
        self->m_directions[static_cast<std::size_t>(d)] = &key;
    }
    return *self;
}

void PuzzleToolPad::Awake() {
    Instance = this;
}

// Another pad may have taken Instance since, and that one must not be cleared.
void PuzzleToolPad::OnDestroy() {
    if (Instance == this)
        Instance = nullptr;
}

bool PuzzleToolPad::IsShown() {
    const PlayerToolsManager* tools = PlayerToolsManager::Instance;
    const PuzzleScreen* screen = PuzzleScreen::Current;
    // Only while the board is played: the solved screen's buttons take its place.
    return tools != nullptr && tools->ShowsOnScreenControls() && screen != nullptr &&
           (screen->IsBeforePlay() || screen->IsDuringPlay());
}

void PuzzleToolPad::LateUpdate(float) {
    const bool shown = IsShown();
    if (m_body->GetGameObject().ActiveSelf() != shown)
        m_body->GetGameObject().SetActive(shown);
    if (!shown)
        return;
    // IsShown has just returned true, which it does only when this Instance exists.
    const PlayerToolsManager& tools = *PlayerToolsManager::Instance;
    // The pad stays visible during play, but its buttons answer only before it.
    const bool waiting = PuzzleScreen::Current != nullptr && PuzzleScreen::Current->IsBeforePlay();
    // A hint to follow fixes the tool and the direction of the next play.
    const bool hinted = PlayerTools::Instance != nullptr && PlayerTools::Instance->IsHintAction();
    for (std::size_t i = 0; i < 3; ++i) {
        const Color wanted = TOOLS[i] == tools.m_selectedAction ? Color::Accent : Color::Button;
        if (m_toolColors[i]->_themeColor != wanted)
            m_toolColors[i]->SetThemeColor(wanted, false, 1.0f);
        m_tools[i]->SetInteractable(waiting && !hinted);
    }
    for (std::size_t d = 0; d < 4; ++d) {
        // Without a PlayerTools object no direction is ruled out.
        const bool allowed = PlayerTools::Instance == nullptr ||
                             PlayerTools::Instance->IsAvailableDirection(static_cast<Direction>(d));
        m_directions[d]->SetInteractable(waiting && allowed);
    }
}

}  // namespace sw
