#include "gameplay/puzzle_scene.h"

#include <memory>
#include <string>

#include "data/game_manager.h"
#include "gameplay/colorer.h"
#include "gameplay/conveyor_belt.h"
#include "gameplay/crate.h"
#include "gameplay/crate_visuals.h"
#include "gameplay/default_palette.h"
#include "gameplay/movable_object.h"
#include "gameplay/objective.h"
#include "gameplay/obstacle.h"
#include "gameplay/particle_effect.h"
#include "gameplay/physics_manager.h"
#include "gameplay/player_factory.h"
#include "gameplay/puzzle_manager.h"
#include "gameplay/switch.h"
#include "gameplay/switch_visuals.h"
#include "gameplay/switched_blocker.h"
#include "gameplay/switches_manager.h"
#include "gameplay/teleporter.h"
#include "gameplay/tile.h"
#include "input/camera_controller.h"
#include "input/input_manager.h"
#include "input/keyboard_controls.h"
#include "input/player_tools_manager.h"
#include "menus/puzzle_ui_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render_components.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "tutorial/tutorial_manager.h"
#include "undo/undo_manager.h"

namespace sw {

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::MeshRenderer;
using engine::Transform;
using engine::Vector3;

namespace {

std::shared_ptr<Material> NewMaterial(const std::string& name, Color color) {
    auto material = std::make_shared<Material>(name);
    material->SetColor(Material::COLOR, color);
    return material;
}

// A part of a look: an object with a mesh, placed and scaled under `parent`.
GameObject* MeshPart(const std::string& name, Transform& parent, const char* mesh, std::shared_ptr<Material> material,
                     Vector3 localPosition = Vector3(0.0f), Vector3 localScale = Vector3(1.0f)) {
    GameObject* part = engine::CreateGameObject(name, &parent);
    part->GetTransform().SetLocalPosition(localPosition);
    part->GetTransform().SetLocalScale(localScale);
    part->AddComponent<MeshRenderer>(mesh, std::move(material));
    return part;
}

// A template: an inactive object under the templates' root, with a "Visual"
// child drawn with `mesh`.
GameObject* NewTemplate(const std::string& name, Transform& root, const char* mesh, std::shared_ptr<Material> material,
                        Vector3 visualScale = Vector3(1.0f), float visualHeight = 0.0f) {
    GameObject* object = engine::CreateGameObject(name, &root);
    object->SetActive(false);
    MeshPart("Visual", object->GetTransform(), mesh, std::move(material), Vector3(0.0f, visualHeight, 0.0f),
             visualScale);
    return object;
}

Transform& VisualOf(GameObject* object) { return *object->GetTransform().Find("Visual"); }

// One look per objective colour: children "Objective1".."Objective4" of `parent`.
void ObjectiveColorLooks(Transform& parent, const char* mesh, Vector3 scale, float height) {
    for (int i = 1; i <= 4; ++i) {
        const auto type = static_cast<ObjectiveType>(i);
        MeshPart("Objective" + std::to_string(i), parent, mesh,
                 NewMaterial("Objective" + std::to_string(i), DefaultPalette::ObjectiveColor(type)),
                 Vector3(0.0f, height, 0.0f), scale);
    }
}

ParticleEffect* Effect(const char* name, Transform& parent, float lifetime, float speedMin, float speedMax,
                       float trailLength) {
    GameObject* object = engine::CreateGameObject(name, &parent);
    auto* effect = object->AddComponent<ParticleEffect>();
    effect->m_lifetime = lifetime;
    effect->m_startSpeedMin = speedMin;
    effect->m_startSpeedMax = speedMax;
    effect->m_trailLength = trailLength;
    object->SetActive(false);
    return effect;
}

}  // namespace

void BoardTemplates::Create(PuzzleManager& puzzleManager) {
    GameObject* rootObject = engine::CreateGameObject("BoardTemplates");
    rootObject->SetActive(false);
    Transform& root = rootObject->GetTransform();
    PuzzleManager::Templates& t = puzzleManager.m_templates;

    // Tiles.
    t.m_groundTile = NewTemplate("GroundTile", root, "tile", NewMaterial("GroundTile", DefaultPalette::GroundTile()));
    t.m_groundTile->AddComponent<Tile>();
    t.m_holeTile = NewTemplate("HoleTile", root, "hole", NewMaterial("HoleTile", DefaultPalette::HoleTile()));
    t.m_holeTile->AddComponent<Tile>()->m_description.m_type = TileType::Hole;

    // Objective: a coloured ring on the floor.
    t.m_objective = engine::CreateGameObject("Objective", &root);
    t.m_objective->SetActive(false);
    {
        GameObject* visual = engine::CreateGameObject("Visual", &t.m_objective->GetTransform());
        ObjectiveColorLooks(visual->GetTransform(), "ring", Vector3(0.8f, 0.05f, 0.8f), 0.01f);
    }
    t.m_objective->AddComponent<Obstacle>();
    t.m_objective->AddComponent<Objective>();

    // Blockers.
    t.m_basicBlocker = NewTemplate("BasicBlocker", root, "box", NewMaterial("BasicBlocker", DefaultPalette::BasicBlocker()),
                                   Vector3(1.0f, 1.0f, 1.0f), 0.0f);
    t.m_basicBlocker->AddComponent<Obstacle>();
    t.m_roughPatch = NewTemplate("RoughPatch", root, "tile", NewMaterial("RoughPatch", DefaultPalette::RoughPatch()),
                                 Vector3(0.9f, 0.05f, 0.9f), 0.01f);
    t.m_roughPatch->AddComponent<Obstacle>();

    t.m_toggleBlocker = NewTemplate("ToggleBlocker", root, "box",
                                    NewMaterial("ToggleBlocker", DefaultPalette::ToggleBlocker()), Vector3(0.9f));
    t.m_toggleBlocker->AddComponent<Obstacle>();
    t.m_toggleBlocker->AddComponent<ToggleBlocker>()->_isUp = true;  // the look starts raised

    t.m_passThroughBlocker = engine::CreateGameObject("PassThroughBlocker", &root);
    t.m_passThroughBlocker->SetActive(false);
    {
        auto material = NewMaterial("PassThroughBlocker", DefaultPalette::PassThroughBlocker());
        GameObject* visual = engine::CreateGameObject("Visual", &t.m_passThroughBlocker->GetTransform());
        GameObject* bodies = engine::CreateGameObject("ScrewBodies", &visual->GetTransform());
        GameObject* tops = engine::CreateGameObject("ScrewTops", &visual->GetTransform());
        const Vector3 corners[4] = {{-0.25f, 0, -0.25f}, {0.25f, 0, -0.25f}, {-0.25f, 0, 0.25f}, {0.25f, 0, 0.25f}};
        for (int i = 0; i < 4; ++i) {
            const Vector3 c = corners[i];
            MeshPart("ScrewBody" + std::to_string(i), bodies->GetTransform(), "cylinder", material,
                     c + Vector3(0.0f, 0.45f, 0.0f), Vector3(0.2f, 0.9f, 0.2f));
            MeshPart("ScrewTop" + std::to_string(i), tops->GetTransform(), "cylinder", material,
                     c + Vector3(0.0f, 0.92f, 0.0f), Vector3(0.3f, 0.06f, 0.3f));
        }
    }
    t.m_passThroughBlocker->AddComponent<Obstacle>();
    t.m_passThroughBlocker->AddComponent<PassThroughBlocker>()->_isUp = true;

    // Crate: movement, colour logic and look.
    t.m_crate = NewTemplate("Crate", root, "box", NewMaterial("Crate", DefaultPalette::PlainCrate()), Vector3(0.87f));
    {
        Transform& visual = VisualOf(t.m_crate);
        GameObject* marker = engine::CreateGameObject("ObjectiveTypeVisuals", &visual);
        ObjectiveColorLooks(marker->GetTransform(), "box", Vector3(0.6f, 0.05f, 0.6f), 0.5f);
        marker->SetActive(false);
        GameObject* below = engine::CreateGameObject("ObjectiveBelowColors", &visual);
        ObjectiveColorLooks(below->GetTransform(), "ring", Vector3(1.05f, 0.02f, 1.05f), -0.45f);
        below->SetActive(false);
        GameObject* particles = engine::CreateGameObject("Particles", &visual);
        Effect("Main", particles->GetTransform(), 1.0f, 0.5f, 1.0f, 10.0f);
        Effect("Burst", particles->GetTransform(), 0.6f, 2.0f, 4.0f, 0.0f);
        Effect("Rotating", particles->GetTransform(), 1.5f, 0.5f, 1.0f, 0.0f);
        Effect("PuzzleSolvedBurst", particles->GetTransform(), 1.0f, 3.0f, 6.0f, 0.0f);
    }
    t.m_crate->AddComponent<Obstacle>();
    t.m_crate->AddComponent<MovableObject>();
    t.m_crate->AddComponent<CrateVisuals>();
    t.m_crate->AddComponent<Crate>();

    // Conveyor belt: a plate with an arrow and three rollers.
    t.m_conveyorBelt = NewTemplate("ConveyorBelt", root, "tile",
                                   NewMaterial("ConveyorBelt", DefaultPalette::ConveyorBelt()), Vector3(0.95f, 0.05f, 0.95f),
                                   0.01f);
    {
        Transform& visual = VisualOf(t.m_conveyorBelt);
        MeshPart("Arrow", visual, "arrow", NewMaterial("ConveyorBeltArrow", DefaultPalette::ConveyorBeltArrow()),
                 Vector3(0.0f, 0.6f, 0.0f), Vector3(0.5f, 1.0f, 0.5f));
        GameObject* rollers = engine::CreateGameObject("Rollers", &visual);
        auto rollerMaterial = NewMaterial("ConveyorBeltRoller", DefaultPalette::BasicBlocker());
        for (int i = 0; i < 3; ++i)
            MeshPart("Roller" + std::to_string(i), rollers->GetTransform(), "cylinder", rollerMaterial,
                     Vector3(0.0f, 0.0f, -0.33f + 0.33f * static_cast<float>(i)), Vector3(0.9f, 0.2f, 0.2f));
    }
    t.m_conveyorBelt->AddComponent<Obstacle>();
    t.m_conveyorBelt->AddComponent<ConveyorBeltVisuals>();
    t.m_conveyorBelt->AddComponent<ConveyorBelt>();
    t.m_conveyorBelt->AddComponent<ConveyorBeltRotator>();

    // Teleporter: one look per pair colour.
    t.m_teleporter = engine::CreateGameObject("Teleporter", &root);
    t.m_teleporter->SetActive(false);
    {
        GameObject* visual = engine::CreateGameObject("Visual", &t.m_teleporter->GetTransform());
        for (int i = 0; i < 3; ++i) {
            const auto type = static_cast<TeleporterType>(i);
            MeshPart("Type" + std::to_string(i + 1), visual->GetTransform(), "ring",
                     NewMaterial("Teleporter" + std::to_string(i + 1), DefaultPalette::TeleporterColor(type)),
                     Vector3(0.0f, 0.02f, 0.0f), Vector3(0.85f, 0.05f, 0.85f));
        }
    }
    t.m_teleporter->AddComponent<Obstacle>();
    t.m_teleporter->AddComponent<Teleporter>();

    // Switches: the material's "White" and "Yellow" slots carry their colours.
    auto switchMaterial = std::make_shared<Material>("Switch");
    switchMaterial->SetColor(SwitchVisuals::WHITE_PROPERTY, DefaultPalette::SwitchWhite());
    switchMaterial->SetColor(SwitchVisuals::YELLOW_PROPERTY, DefaultPalette::SwitchYellow());
    t.m_groundSwitch = NewTemplate("GroundSwitch", root, "cylinder", switchMaterial, Vector3(0.7f, 0.05f, 0.7f), 0.02f);
    t.m_groundSwitch->AddComponent<Obstacle>();
    t.m_groundSwitch->AddComponent<SwitchVisuals>();
    t.m_groundSwitch->AddComponent<Switch>();
    t.m_bumpSwitch = NewTemplate("BumpSwitch", root, "box", switchMaterial, Vector3(0.8f));
    t.m_bumpSwitch->AddComponent<Obstacle>();
    t.m_bumpSwitch->AddComponent<SwitchVisuals>();
    t.m_bumpSwitch->AddComponent<Switch>();

    // Colorer: a plate with one look per colour.
    t.m_colorer = NewTemplate("Colorer", root, "tile", NewMaterial("Colorer", DefaultPalette::Colorer()),
                              Vector3(0.9f, 0.05f, 0.9f), 0.01f);
    ObjectiveColorLooks(VisualOf(t.m_colorer), "sphere", Vector3(0.3f / 0.9f, 6.0f, 0.3f / 0.9f), 2.0f);
    t.m_colorer->AddComponent<Obstacle>();
    t.m_colorer->AddComponent<Colorer>();
}

PuzzleManager* PuzzleScene::Build() {
    if (GameManager::Instance == nullptr) {
        GameObject* game = engine::CreateGameObject("GameManager");
        game->AddComponent<GameManager>();
        engine::DontDestroyOnLoad(game);
    }

    // The camera before its controller, which measures the view it starts with.
    CameraController::CreatePuzzleCamera();

    // The undo history first: it forgets the registrations of an earlier
    // screen before this screen's objects register themselves.
    GameObject* managers = engine::CreateGameObject("PuzzleManagers");
    managers->AddComponent<UndoManager>();
    managers->AddComponent<PhysicsManager>();
    managers->AddComponent<SwitchesManager>();
    managers->AddComponent<ConveyorBeltSynchronizer>();
    managers->AddComponent<PuzzleUIManager>();
    managers->AddComponent<PlayerToolsManager>();
    managers->AddComponent<CameraController>();
    managers->AddComponent<InputManager>();
    managers->AddComponent<KeyboardControls>();
    managers->AddComponent<TutorialManager>();

    GameObject* board = engine::CreateGameObject("PuzzleManager");
    PuzzleManager* puzzleManager = board->AddComponent<PuzzleManager>();
    BoardTemplates::Create(*puzzleManager);

    // The editor's grid overlay; the board removes it outside the editor.
    GameObject* grid = engine::CreateGameObject("GridOverlay");
    grid->AddComponent<MeshRenderer>("grid", NewMaterial("GridOverlay", DefaultPalette::GridOverlay()));
    puzzleManager->m_templates.m_gridOverlay = grid;

    CreatePlayerObject();
    return puzzleManager;
}

void PuzzleScene::Register(engine::SceneManager& scenes) {
    scenes.Register(std::string(SCENE_NAME), [] { Build(); });
}

}  // namespace sw
