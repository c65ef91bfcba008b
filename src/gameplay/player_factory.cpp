#include "gameplay/player_factory.h"

#include <memory>
#include <utility>

#include "gameplay/board_materials.h"
#include "gameplay/follow_transform.h"
#include "gameplay/movable_object.h"
#include "gameplay/player.h"
#include "gameplay/player_tools.h"
#include "gameplay/pull_tool_claw.h"
#include "gameplay/tool_exit.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render_components.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "puzzle/direction.h"

namespace sw {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

namespace {

// Where the tools rest on the player: level with the middle of the body.
constexpr float TOOL_REST_HEIGHT = 0.3f;
constexpr float BODY_RADIUS = 0.4f;
constexpr float BUTTONS_HEIGHT = 0.8f;
constexpr float INDICATOR_HEIGHT = 0.02f;
constexpr float INDICATOR_DISTANCE = 0.75f;

constexpr const char* EXIT_NAMES[4] = {"ToolExitTop", "ToolExitRight", "ToolExitBot", "ToolExitLeft"};
constexpr const char* DIRECTION_NAMES[4] = {"Up", "Right", "Down", "Left"};
constexpr const char* ACTION_NAMES[3] = {"Move", "Push", "Pull"};
constexpr PlayerAction ACTIONS[3] = {PlayerAction::Move, PlayerAction::Push, PlayerAction::Pull};

std::shared_ptr<engine::Material> PlainMaterial(const char* name, engine::Color color) {
    auto material = std::make_shared<engine::Material>(name);
    material->SetColor(engine::Material::COLOR, color);
    return material;
}

// The player's regions: its body ("White"), its eyes ("Yellow"), its doors
// ("Red"); the tools' own colour is their "White", the dark parts they share
// with the move tool their "Yellow".
const std::shared_ptr<engine::Material>& PlayerMaterial() {
    return BoardMaterials::Get().player;
}

GameObject* Part(const char* name, Transform& parent, Vector3 localPosition) {
    GameObject* object = engine::CreateGameObject(name, &parent);
    object->GetTransform().SetLocalPosition(localPosition);
    return object;
}

GameObject* MeshPart(const char* name, Transform& parent, Vector3 localPosition, const char* mesh,
                     Vector3 scale, std::shared_ptr<engine::Material> material,
                     const char* slot = BoardMaterials::WHITE) {
    GameObject* object = Part(name, parent, localPosition);
    object->GetTransform().SetLocalScale(scale);
    object->AddComponent<engine::MeshRenderer>(mesh, std::move(material))->colorProperty = slot;
    return object;
}

engine::Quaternion FacingDirection(int direction) {
    return engine::Euler(0.0f, static_cast<float>(direction) * 90.0f, 0.0f);
}

Vector3 Step(int direction) {
    return Vector3(DirectionStep(static_cast<Direction>(direction)));
}

// A dark hatch on the body in the exit's direction, closed by two doors that
// slide apart when a tool comes out; the exit faces its direction, so its
// local x runs across the body. The doors stand centred on the exit's height.
void CreateToolExit(Transform& exits, int direction) {
    GameObject* exit = Part(EXIT_NAMES[direction], exits, Step(direction) * (BODY_RADIUS - 0.03f));
    exit->GetTransform().SetLocalRotation(FacingDirection(direction));
    const Vector3 doorScale{0.12f, 0.16f, 0.04f};
    MeshPart(ToolExit::LEFT_DOOR_NAME, exit->GetTransform(), {-0.06f, -0.08f, 0.0f}, "box", doorScale,
             PlayerMaterial(), BoardMaterials::RED);
    MeshPart(ToolExit::RIGHT_DOOR_NAME, exit->GetTransform(), {0.06f, -0.08f, 0.0f}, "box", doorScale,
             PlayerMaterial(), BoardMaterials::RED);
    exit->AddComponent<ToolExit>();
}

// Buttons on the crown of the body in the tools' colours: the player's
// tool at a glance.
void CreateButtons(Transform& visual) {
    Transform& buttons = Part("Buttons", visual, {0.0f, BUTTONS_HEIGHT, 0.0f})->GetTransform();
    const auto move = Player::GetToolMaterial(PlayerAction::Move);
    MeshPart("FullButton", buttons, {0.0f, 0.0f, 0.0f}, "cylinder", {0.36f, 0.07f, 0.36f}, move);
    MeshPart("LeftButton", buttons, {-0.13f, 0.0f, 0.0f}, "cylinder", {0.2f, 0.07f, 0.2f},
             Player::GetToolMaterial(PlayerAction::Push));
    MeshPart("RightButton", buttons, {0.13f, 0.0f, 0.0f}, "cylinder", {0.2f, 0.07f, 0.2f},
             Player::GetToolMaterial(PlayerAction::Pull));
    MeshPart("CenterPiece", buttons, {0.0f, 0.0f, 0.0f}, "cylinder", {0.09f, 0.09f, 0.09f}, move);
    MeshPart("NoButtonPiece", buttons, {0.0f, 0.0f, 0.0f}, "bead", {0.16f, 0.1f, 0.16f}, move);
}

// Two eyes looking at the camera: what says "this is you".
void CreateFace(Transform& visual) {
    for (const float side : {-1.0f, 1.0f})
        MeshPart(side < 0 ? "LeftEye" : "RightEye", visual, {side * 0.13f, 0.47f, -0.35f}, "bead",
                 {0.1f, 0.14f, 0.08f}, PlayerMaterial(), BoardMaterials::YELLOW);
}

void CreateRope(Transform& tool, PlayerAction action) {
    // From the tool's origin along z; the player aims it and stretches it
    // to reach the tool.
    MeshPart(Player::ROPE_NAME, tool, {0.0f, 0.0f, 0.0f}, "rope", {0.045f, 0.045f, 0.0f},
             Player::GetToolMaterial(action), BoardMaterials::YELLOW);
}

// A plate on a short stem, its face at the tool's origin: the tool's origin
// is where it meets what it pushes.
void CreatePushTool(Transform& root) {
    Transform& tool = Part(Player::PUSH_TOOL_NAME, root, {0.0f, TOOL_REST_HEIGHT, 0.0f})->GetTransform();
    GameObject* visual = Part(Player::TOOL_VISUAL_NAME, tool, {0.0f, 0.0f, 0.0f});
    const auto push = Player::GetToolMaterial(PlayerAction::Push);
    MeshPart("Plate", visual->GetTransform(), {0.0f, -0.14f, -0.05f}, "box", {0.58f, 0.28f, 0.1f}, push);
    MeshPart("Stem", visual->GetTransform(), {0.0f, -0.05f, -0.16f}, "box", {0.12f, 0.1f, 0.14f}, push,
             BoardMaterials::YELLOW);
    CreateRope(tool, PlayerAction::Push);
}

// A claw: a base and two jaws hinged at their back ends, so that the grab
// closes their tips.
void CreatePullTool(Transform& root) {
    Transform& tool = Part(Player::PULL_TOOL_NAME, root, {0.0f, TOOL_REST_HEIGHT, 0.0f})->GetTransform();
    GameObject* visual = Part(Player::TOOL_VISUAL_NAME, tool, {0.0f, 0.0f, 0.0f});
    const auto pull = Player::GetToolMaterial(PlayerAction::Pull);
    MeshPart("Base", visual->GetTransform(), {0.0f, -0.08f, -0.24f}, "box", {0.36f, 0.16f, 0.1f}, pull);
    for (const float side : {-1.0f, 1.0f}) {
        GameObject* jaw = Part(side < 0 ? PullToolClaw::LEFT_JAW_NAME : PullToolClaw::RIGHT_JAW_NAME,
                               visual->GetTransform(), {side * 0.15f, 0.0f, -0.22f});
        MeshPart("Arm", jaw->GetTransform(), {0.0f, -0.06f, 0.1f}, "box", {0.06f, 0.12f, 0.22f}, pull);
        MeshPart("Tip", jaw->GetTransform(), {-side * 0.04f, -0.06f, 0.19f}, "box", {0.1f, 0.12f, 0.05f},
                 pull, BoardMaterials::YELLOW);
    }
    visual->AddComponent<PullToolClaw>();
    CreateRope(tool, PlayerAction::Pull);
}

// What the indicator shows in each direction for a tool, pointing along +z:
// Move an arrow, Push an arrow ending in a bar, Pull an arrow turned back
// towards the player with the bar beyond it, so that the tools differ in
// shape as well as colour.
void CreateIndicatorModel(Transform& holder, int action) {
    const auto material = Player::GetToolMaterial(ACTIONS[action]);
    GameObject* model = Part(ACTION_NAMES[action], holder, {0.0f, 0.0f, 0.0f});
    Transform& m = model->GetTransform();
    switch (ACTIONS[action]) {
        case PlayerAction::Move:
            MeshPart("Arrow", m, {0.0f, 0.0f, 0.0f}, "arrow", Vector3(0.34f, 0.5f, 0.34f), material);
            break;
        case PlayerAction::Push:
            MeshPart("Arrow", m, {0.0f, 0.0f, -0.03f}, "arrow", Vector3(0.3f, 0.5f, 0.3f), material);
            MeshPart("Bar", m, {0.0f, 0.0f, 0.15f}, "box", Vector3(0.34f, 0.03f, 0.05f), material);
            break;
        case PlayerAction::Pull: {
            GameObject* arrow =
                MeshPart("Arrow", m, {0.0f, 0.0f, -0.02f}, "arrow", Vector3(0.3f, 0.5f, 0.3f), material);
            arrow->GetTransform().SetLocalRotation(engine::Euler(0.0f, 180.0f, 0.0f));
            MeshPart("Bar", m, {0.0f, 0.0f, 0.16f}, "box", Vector3(0.34f, 0.03f, 0.05f), material);
            break;
        }
    }
    model->SetActive(ACTIONS[action] == PlayerAction::Move);
}

}  // namespace

GameObject* CreatePlayerObject(Transform* parent) {
    GameObject* player = engine::CreateGameObject("Player", parent);
    player->SetTag("Player");
    Transform& root = player->GetTransform();

    // The visual part carries everything that should shake, lift and grow
    // back after a teleport together with the body.
    Transform& visual = Part("Visual", root, {0.0f, 0.0f, 0.0f})->GetTransform();
    MeshPart("Shadow", visual, {0.04f, 0.004f, -0.04f}, "cylinder", {0.86f, 0.001f, 0.86f},
             PlainMaterial("PlayerShadow", {0.05f, 0.06f, 0.12f, 0.22f}), engine::Material::COLOR);
    MeshPart("Body", visual, {0.0f, 0.0f, 0.0f}, "sphere",
             Vector3(2.0f * BODY_RADIUS, 0.84f, 2.0f * BODY_RADIUS), PlayerMaterial());
    CreateFace(visual);
    Transform& exits = Part("ToolExits", visual, {0.0f, TOOL_REST_HEIGHT, 0.0f})->GetTransform();
    for (int d = 0; d < 4; ++d) CreateToolExit(exits, d);
    CreateButtons(visual);

    CreatePushTool(root);
    CreatePullTool(root);

    // Last, so that both find every part when they wake.
    player->AddComponent<MovableObject>();
    player->AddComponent<Player>();

    CreatePlayerToolsObject(*player);
    return player;
}

GameObject* CreatePlayerToolsObject(GameObject& player) {
    Transform& playerTransform = player.GetTransform();
    GameObject* tools = engine::CreateGameObject("PlayerTools", playerTransform.Parent());
    tools->GetTransform().SetPosition(playerTransform.Position() + Vector3(0.0f, INDICATOR_HEIGHT, 0.0f));
    Transform& root = tools->GetTransform();

    Transform& indicator = Part(PlayerTools::INDICATOR_NAME, root, {0.0f, 0.0f, 0.0f})->GetTransform();
    for (int d = 0; d < 4; ++d) {
        GameObject* holder = Part(DIRECTION_NAMES[d], indicator, Step(d) * INDICATOR_DISTANCE);
        holder->GetTransform().SetLocalRotation(FacingDirection(d));
        for (int a = 0; a < 3; ++a) CreateIndicatorModel(holder->GetTransform(), a);
    }

    Transform& controls = Part(PlayerTools::CONTROLS_NAME, root, {0.0f, 0.0f, 0.0f})->GetTransform();
    Transform& toolButtons = Part("ToolButtons", controls, {0.0f, 0.0f, 0.0f})->GetTransform();
    for (const char* name : ACTION_NAMES) Part(name, toolButtons, {0.0f, 0.0f, 0.0f});
    Transform& directionButtons = Part("DirectionButtons", controls, {0.0f, 0.0f, 0.0f})->GetTransform();
    for (const char* name : DIRECTION_NAMES) Part(name, directionButtons, {0.0f, 0.0f, 0.0f});

    auto* follow = tools->AddComponent<FollowTransform>();
    follow->m_followedTag = player.Tag();
    follow->SetFollowedTransform(&playerTransform);
    tools->AddComponent<PlayerTools>();
    return tools;
}

}  // namespace sw
