/*
 * Builds a fixed board out of named meshes, with its light and camera, and opens it as a scene.
 * Board pieces hang under one root object and are placed by grid cell, one unit per tile, with x
 * across and z in depth. The player piece gets a DemoControls component, which needs the same
 * board size to keep it on the tiles.
 */
#include "demo_scene.h"

#include <memory>
#include <string>

#include "demo_controls.h"
#include "gameplay/default_palette.h"
#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/light.h"
#include "platform/engine/render_components.h"
#include "platform/engine/runtime.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/world.h"

namespace sw::app {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

// The tiles, the camera's focus and the player's bounds follow these sizes, but the pieces below
// sit at fixed cells that reach x = 5 and z = 4, so a smaller board means moving them too.
constexpr int BOARD_WIDTH = 6;
constexpr int BOARD_DEPTH = 5;

// Each call makes a new material; pieces share one only when they are given the same pointer.
std::shared_ptr<engine::Material> MaterialOf(const std::string& name, Color color) {
    auto material = std::make_shared<engine::Material>(name);
    material->SetColor(engine::Material::COLOR, color);
    return material;
}

// Position and scale are local to the parent, so a piece under the board root can be given its
// cell directly.
GameObject* Piece(const std::string& name, const char* mesh, std::shared_ptr<engine::Material> material,
                  Vector3 position, Vector3 scale = Vector3(1.0f), engine::Transform* parent = nullptr) {
    GameObject* object = engine::CreateGameObject(name, parent);
    object->GetTransform().SetLocalPosition(position);
    object->GetTransform().SetLocalScale(scale);
    object->AddComponent<engine::MeshRenderer>(mesh, std::move(material));
    return object;
}

}  // namespace

void BuildDemoScene() {
    // Top faces show their colour as it is: ambient plus the light's share
    // on an upward face comes to about white.
    engine::RenderSettings::ambientLight = {0.42f, 0.43f, 0.47f, 1.0f};
    GameObject* light = engine::CreateGameObject("Directional Light");
    light->GetTransform().SetRotation(engine::Euler(60.0f, 35.0f, 0.0f));
    auto* sun = light->AddComponent<engine::DirectionalLight>();
    sun->color = {1.0f, 0.97f, 0.92f, 1.0f};
    // At a pitch of 60 degrees an upward face gets sin 60, about 0.87, of the light: 0.67 x 0.87
    // is 0.58, and the red ambient of 0.42 brings it to 1.00. Change pitch, intensity and ambient
    // together.
    sun->intensity = 0.67f;

    // Looking down at 50 degrees from the near side, board centred.
    GameObject* cameraObject = engine::CreateGameObject("Main Camera");
    cameraObject->SetTag(engine::Camera::MAIN_CAMERA_TAG);
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 3.0f;
    camera->nearClipPlane = 0.3f;
    camera->farClipPlane = 100.0f;
    camera->backgroundColor = {0.12f, 0.14f, 0.19f, 1.0f};
    // Tile centres run from 0 to size - 1, so the middle of 6 by 5 tiles is (2.5, 0, 2).
    const Vector3 focus((BOARD_WIDTH - 1) * 0.5f, 0.0f, (BOARD_DEPTH - 1) * 0.5f);
    engine::Transform& view = cameraObject->GetTransform();
    // The rotation comes first because Forward() on the next line depends on it. The view is
    // orthographic, so the distance of 12 does not change how large the board looks; it only has
    // to keep the board between the clip planes.
    view.SetRotation(engine::Euler(50.0f, 0.0f, 0.0f));
    view.SetPosition(focus - view.Forward() * 12.0f);

    GameObject* board = engine::CreateGameObject("Board");
    engine::Transform* root = &board->GetTransform();
    const auto ground = MaterialOf("GroundTile", DefaultPalette::GroundTile());
    const auto hole = MaterialOf("HoleTile", DefaultPalette::HoleTile());
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int z = 0; z < BOARD_DEPTH; ++z) {
            // The hole takes the place of the ground tile in its cell; it is not laid over one.
            const bool isHole = x == 4 && z == 1;
            Piece((isHole ? "Hole " : "Tile ") + std::to_string(x) + "," + std::to_string(z), isHole ? "hole" : "tile",
                  isHole ? hole : ground, Vector3(x, 0, z), Vector3(1.0f), root);
        }

    struct Crate {
        ObjectiveType colour;
        int x, z;
        int objectiveX, objectiveZ;
    };
    for (const Crate& c : {Crate{ObjectiveType::Objective1, 1, 3, 0, 1}, Crate{ObjectiveType::Objective2, 3, 3, 5, 4},
                           Crate{ObjectiveType::Objective3, 2, 1, 0, 4}, Crate{ObjectiveType::Objective4, 5, 2, 3, 0}}) {
        // One material serves both the crate and its objective, so the pair matches in colour, and
        // a later change to it shows on both.
        const auto material = MaterialOf("Crate", DefaultPalette::ObjectiveColor(c.colour));
        const std::string n = std::to_string(static_cast<int>(c.colour));
        Piece("Crate " + n, "box", material, Vector3(c.x, 0, c.z), Vector3(0.8f), root);
        Piece("Objective " + n, "ring", material, Vector3(c.objectiveX, 0, c.objectiveZ), Vector3(0.8f, 1.0f, 0.8f),
              root);
    }
    Piece("Blocker", "box", MaterialOf("BasicBlocker", DefaultPalette::BasicBlocker()), Vector3(4, 0, 3),
          Vector3(0.9f), root);

    GameObject* player = Piece("Player", "cylinder", MaterialOf("Player", {0.96f, 0.96f, 0.98f, 1.0f}),
                               Vector3(2, 0, 3), Vector3(0.6f, 0.7f, 0.6f), root);
    auto* controls = player->AddComponent<DemoControls>();
    // Both fields default to 1, which would let MoveTo accept only tile (0, 0).
    controls->boardWidth = BOARD_WIDTH;
    controls->boardDepth = BOARD_DEPTH;
    // Hung on the player so that it moves along. The player's scale applies to it as well: 0.85 up
    // becomes about 0.6 at the player's height scale of 0.7.
    Piece("Player Top", "sphere", MaterialOf("PlayerTop", {0.98f, 0.45f, 0.20f, 1.0f}), Vector3(0, 0.85f, 0),
          Vector3(0.5f, 0.4f, 0.5f), &player->GetTransform());
    Piece("Player Arrow", "arrow", MaterialOf("PlayerArrow", {0.98f, 0.45f, 0.20f, 1.0f}), Vector3(2, 0, 4),
          Vector3(0.5f, 1.0f, 0.5f), root);
}

void OpenFirstScene(engine::Runtime& runtime) {
    // LoadScene finds the scene by its name, so it has to be registered first.
    runtime.Scenes().Register(DEMO_SCENE_NAME, BuildDemoScene);
    runtime.Scenes().LoadScene(DEMO_SCENE_NAME);
}

}  // namespace sw::app
