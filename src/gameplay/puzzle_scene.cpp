#include "gameplay/puzzle_scene.h"

#include <cmath>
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
#include "platform/engine/light.h"
#include "platform/engine/meshes.h"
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

std::shared_ptr<Material> NewMaterial(const std::string& name, Color color, float glow = 0.0f) {
    auto material = std::make_shared<Material>(name);
    material->SetColor(Material::COLOR, color);
    if (glow > 0.0f)
        material->SetColor(Material::EMISSION_COLOR, {glow * color.r, glow * color.g, glow * color.b, 0.0f});
    return material;
}

// A part of a look: an object with a mesh, placed and scaled under `parent`.
GameObject* MeshPart(const std::string& name, Transform& parent, const char* mesh,
                     std::shared_ptr<Material> material, Vector3 localPosition = Vector3(0.0f),
                     Vector3 localScale = Vector3(1.0f)) {
    GameObject* part = engine::CreateGameObject(name, &parent);
    part->GetTransform().SetLocalPosition(localPosition);
    part->GetTransform().SetLocalScale(localScale);
    part->AddComponent<MeshRenderer>(mesh, std::move(material));
    return part;
}

// An object that only groups parts.
GameObject* Group(const std::string& name, Transform& parent, Vector3 localPosition = Vector3(0.0f)) {
    GameObject* group = engine::CreateGameObject(name, &parent);
    group->GetTransform().SetLocalPosition(localPosition);
    return group;
}

// A template: an inactive object under the templates' root with an empty
// "Visual" child at scale 1, the part that the components move, turn, shake
// and punch (they put its scale back to 1), so the looks' sizes live in
// the parts under it.
GameObject* NewTemplate(const std::string& name, Transform& root) {
    GameObject* object = engine::CreateGameObject(name, &root);
    object->SetActive(false);
    Group("Visual", object->GetTransform());
    return object;
}

Transform& VisualOf(GameObject* object) {
    return *object->GetTransform().Find("Visual");
}

// Heights of the looks, in cell units.
constexpr float WALL_HEIGHT = 0.8f;
constexpr float CRATE_WIDTH = BoardTemplates::CRATE_WIDTH;
constexpr float CRATE_HEIGHT = BoardTemplates::CRATE_HEIGHT;
// Raised switched blockers stand this high: sunk by the lowered height they
// leave a plate at the floor.
constexpr float TOGGLE_HEIGHT = 0.5f;
constexpr float PASS_THROUGH_HEIGHT = 0.5f;
constexpr float ON_FLOOR = BoardTemplates::ON_FLOOR;

// The symbol of each objective colour (circle, diamond, triangle, star), so
// that the colours can be told apart without seeing colour.
const char* SymbolMesh(ObjectiveType type) {
    switch (type) {
        case ObjectiveType::Objective2:
            return "diamond";
        case ObjectiveType::Objective3:
            return "triangle";
        case ObjectiveType::Objective4:
            return "star";
        case ObjectiveType::Objective1:
        case ObjectiveType::None:
            break;
    }
    return "cylinder";
}

// One material per objective colour for everything drawn in that colour.
const std::shared_ptr<Material>& ObjectiveMaterial(ObjectiveType type) {
    thread_local const std::shared_ptr<Material> materials[4] = {
        NewMaterial("Objective1", DefaultPalette::ObjectiveColor(ObjectiveType::Objective1)),
        NewMaterial("Objective2", DefaultPalette::ObjectiveColor(ObjectiveType::Objective2)),
        NewMaterial("Objective3", DefaultPalette::ObjectiveColor(ObjectiveType::Objective3)),
        NewMaterial("Objective4", DefaultPalette::ObjectiveColor(ObjectiveType::Objective4))};
    return materials[static_cast<int>(type) - 1];
}

const std::shared_ptr<Material>& SymbolMaterial(ObjectiveType type) {
    thread_local const std::shared_ptr<Material> materials[4] = {
        NewMaterial("Objective1Symbol", DefaultPalette::ObjectiveSymbolColor(ObjectiveType::Objective1)),
        NewMaterial("Objective2Symbol", DefaultPalette::ObjectiveSymbolColor(ObjectiveType::Objective2)),
        NewMaterial("Objective3Symbol", DefaultPalette::ObjectiveSymbolColor(ObjectiveType::Objective3)),
        NewMaterial("Objective4Symbol", DefaultPalette::ObjectiveSymbolColor(ObjectiveType::Objective4))};
    return materials[static_cast<int>(type) - 1];
}

const std::shared_ptr<Material>& ShadowMaterial() {
    thread_local const auto material = NewMaterial("Shadow", DefaultPalette::Shadow());
    return material;
}

// One look per objective colour: children "Objective1".."Objective4" of
// `parent`, each made by `build` under it.
template <class Build>
void ObjectiveColorLooks(Transform& parent, Build build) {
    for (int i = 1; i <= 4; ++i) {
        GameObject* look = Group("Objective" + std::to_string(i), parent);
        build(look->GetTransform(), static_cast<ObjectiveType>(i));
    }
}

// A square of shade on the floor under something that stands there, a
// little towards the camera and away from the light.
void Shadow(Transform& parent, float width) {
    MeshPart("Shadow", parent, "quad", ShadowMaterial(), Vector3(0.04f, ON_FLOOR, -0.04f), Vector3(width));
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

void CreateTileTemplates(PuzzleManager::Templates& t, Transform& root) {
    t.m_groundTile = NewTemplate("GroundTile", root);
    MeshPart("Slab", VisualOf(t.m_groundTile), "tile",
             NewMaterial("GroundTile", DefaultPalette::GroundTile()));
    t.m_groundTile->AddComponent<Tile>();

    // A slab with a pit: the rim says "a tile", the dark floor "a hole".
    t.m_holeTile = NewTemplate("HoleTile", root);
    Transform& hole = VisualOf(t.m_holeTile);
    MeshPart("Slab", hole, "hole", NewMaterial("HoleRim", DefaultPalette::HoleRim()));
    MeshPart("Pit", hole, "quad", NewMaterial("HoleTile", DefaultPalette::HoleTile()),
             Vector3(0.0f, -engine::meshes::HOLE_DEPTH + ON_FLOOR, 0.0f),
             Vector3(2.0f * engine::meshes::HOLE_HALF_WIDTH));
    t.m_holeTile->AddComponent<Tile>()->m_description.m_type = TileType::Hole;
}

// A square frame on the floor with the colour's symbol in the middle.
void CreateObjectiveTemplate(PuzzleManager::Templates& t, Transform& root) {
    t.m_objective = NewTemplate("Objective", root);
    ObjectiveColorLooks(VisualOf(t.m_objective), [](Transform& look, ObjectiveType type) {
        const float frame = BoardTemplates::OBJECTIVE_FRAME_SIZE,
                    symbol = BoardTemplates::OBJECTIVE_SYMBOL_SIZE;
        const float height = BoardTemplates::OBJECTIVE_FRAME_HEIGHT;
        MeshPart("Frame", look, "frame", ObjectiveMaterial(type), Vector3(0.0f, ON_FLOOR, 0.0f),
                 Vector3(frame, height, frame));
        MeshPart("Symbol", look, SymbolMesh(type), ObjectiveMaterial(type), Vector3(0.0f, ON_FLOOR, 0.0f),
                 Vector3(symbol, height, symbol));
    });
    t.m_objective->AddComponent<Obstacle>();
    t.m_objective->AddComponent<Objective>();
}

void CreateBlockerTemplates(PuzzleManager::Templates& t, Transform& root) {
    t.m_basicBlocker = NewTemplate("BasicBlocker", root);
    MeshPart("Block", VisualOf(t.m_basicBlocker), "box",
             NewMaterial("BasicBlocker", DefaultPalette::BasicBlocker()), Vector3(0.0f),
             Vector3(0.96f, WALL_HEIGHT, 0.96f));
    t.m_basicBlocker->AddComponent<Obstacle>();

    t.m_roughPatch = NewTemplate("RoughPatch", root);
    MeshPart("Studs", VisualOf(t.m_roughPatch), "rough",
             NewMaterial("RoughPatch", DefaultPalette::RoughPatch()), Vector3(0.0f),
             Vector3(0.9f, 0.07f, 0.9f));
    t.m_roughPatch->AddComponent<Obstacle>();

    const auto accent = NewMaterial("SwitchedAccent", DefaultPalette::SwitchedAccent());

    // A block with a yellow rim on top, the switches' colour: sunk, only the
    // rimmed top is left at the floor.
    t.m_toggleBlocker = NewTemplate("ToggleBlocker", root);
    {
        Transform& visual = VisualOf(t.m_toggleBlocker);
        MeshPart("Block", visual, "box", NewMaterial("ToggleBlocker", DefaultPalette::ToggleBlocker()),
                 Vector3(0.0f), Vector3(0.9f, TOGGLE_HEIGHT, 0.9f));
        MeshPart("Rim", visual, "frame", accent, Vector3(0.0f, TOGGLE_HEIGHT - 0.02f, 0.0f),
                 Vector3(0.8f, 0.05f, 0.8f));
    }
    t.m_toggleBlocker->AddComponent<Obstacle>();
    t.m_toggleBlocker->AddComponent<ToggleBlocker>()->_isUp = true;  // the look starts raised

    // Four posts around a see-through field that the tools pass: sunk, only
    // the yellow screw heads are left at the floor.
    t.m_passThroughBlocker = NewTemplate("PassThroughBlocker", root);
    {
        Transform& visual = VisualOf(t.m_passThroughBlocker);
        auto post = NewMaterial("PassThroughBlocker", DefaultPalette::PassThroughBlocker());
        GameObject* bodies = Group("ScrewBodies", visual);
        GameObject* tops = Group("ScrewTops", visual);
        const Vector3 corners[4] = {
            {-0.32f, 0, -0.32f}, {0.32f, 0, -0.32f}, {-0.32f, 0, 0.32f}, {0.32f, 0, 0.32f}};
        for (int i = 0; i < 4; ++i) {
            const Vector3 c = corners[i];
            MeshPart("ScrewBody" + std::to_string(i), bodies->GetTransform(), "cylinder", post, c,
                     Vector3(0.16f, PASS_THROUGH_HEIGHT, 0.16f));
            // A head with a slot, so that its turn shows.
            GameObject* head =
                MeshPart("ScrewTop" + std::to_string(i), tops->GetTransform(), "cylinder", accent,
                         c + Vector3(0.0f, PASS_THROUGH_HEIGHT, 0.0f), Vector3(0.24f, 0.05f, 0.24f));
            MeshPart("Slot", head->GetTransform(), "box", post, Vector3(0.0f, 1.0f, 0.0f),
                     Vector3(0.85f, 0.4f, 0.2f));
        }
        MeshPart("Field", visual, "box", NewMaterial("PassThroughField", DefaultPalette::PassThroughField()),
                 Vector3(0.0f, 0.02f, 0.0f), Vector3(0.62f, PASS_THROUGH_HEIGHT - 0.06f, 0.62f));
    }
    t.m_passThroughBlocker->AddComponent<Obstacle>();
    t.m_passThroughBlocker->AddComponent<PassThroughBlocker>()->_isUp = true;
}

// A wooden crate; a coloured one wears a shell of its colour with the
// colour's symbol on top. On an objective a band of the objective's colour
// shows at its foot, and on its own objective a glow rings it.
void CreateCrateTemplate(PuzzleManager::Templates& t, Transform& root) {
    t.m_crate = NewTemplate("Crate", root);
    Shadow(t.m_crate->GetTransform(), 0.96f);
    Transform& visual = VisualOf(t.m_crate);
    MeshPart("Body", visual, "box", NewMaterial("Crate", DefaultPalette::PlainCrate()), Vector3(0.0f),
             Vector3(CRATE_WIDTH, CRATE_HEIGHT, CRATE_WIDTH));
    MeshPart("Lid", visual, "frame",
             NewMaterial("CrateLid", DefaultPalette::PlainCrate() * engine::Color{0.8f, 0.8f, 0.8f, 1.0f}),
             Vector3(0.0f, CRATE_HEIGHT - 0.012f, 0.0f),
             Vector3(CRATE_WIDTH - 0.1f, 0.018f, CRATE_WIDTH - 0.1f));

    GameObject* marker = Group("ObjectiveTypeVisuals", visual);
    ObjectiveColorLooks(marker->GetTransform(), [](Transform& look, ObjectiveType type) {
        const float w = BoardTemplates::CRATE_SHELL_WIDTH, h = BoardTemplates::CRATE_SHELL_HEIGHT;
        const float symbol = BoardTemplates::CRATE_SYMBOL_SIZE;
        MeshPart("Shell", look, "box", ObjectiveMaterial(type), Vector3(0.0f), Vector3(w, h, w));
        MeshPart("Symbol", look, SymbolMesh(type), SymbolMaterial(type), Vector3(0.0f, h, 0.0f),
                 Vector3(symbol, 0.015f, symbol));
    });
    marker->SetActive(false);

    GameObject* below = Group("ObjectiveBelowColors", visual);
    ObjectiveColorLooks(below->GetTransform(), [](Transform& look, ObjectiveType type) {
        auto band = NewMaterial("Objective" + std::to_string(static_cast<int>(type)) + "Band",
                                DefaultPalette::ObjectiveColor(type), 0.35f);
        MeshPart("Band", look, "frame", band, Vector3(0.0f), Vector3(0.98f, 0.08f, 0.98f));
    });
    below->SetActive(false);

    GameObject* particles = Group("Particles", visual);
    ParticleEffect* main = Effect("Main", particles->GetTransform(), 1.0f, 0.5f, 1.0f, 10.0f);
    MeshPart("Glow", main->GetTransform(), "ring",
             NewMaterial("ObjectiveGlow", DefaultPalette::ObjectiveGlow()), Vector3(0.0f, ON_FLOOR, 0.0f),
             Vector3(1.35f, 0.3f, 1.35f));
    Effect("Burst", particles->GetTransform(), 0.6f, 2.0f, 4.0f, 0.0f);
    Effect("Rotating", particles->GetTransform(), 1.5f, 0.5f, 1.0f, 0.0f);
    Effect("PuzzleSolvedBurst", particles->GetTransform(), 1.0f, 3.0f, 6.0f, 0.0f);

    t.m_crate->AddComponent<Obstacle>();
    t.m_crate->AddComponent<MovableObject>();
    t.m_crate->AddComponent<CrateVisuals>();
    t.m_crate->AddComponent<Crate>();
}

// A dark plate with rollers across it and an arrow on top, pointing to +z
// (the belt's look is turned to its direction); the rollers turn so that
// their tops run the belt's way.
void CreateConveyorBeltTemplate(PuzzleManager::Templates& t, Transform& root) {
    constexpr float PLATE_TOP = 0.05f;
    constexpr float ROLLER_RADIUS = 0.065f;
    t.m_conveyorBelt = NewTemplate("ConveyorBelt", root);
    Transform& visual = VisualOf(t.m_conveyorBelt);
    MeshPart("Plate", visual, "tile", NewMaterial("ConveyorBelt", DefaultPalette::ConveyorBelt()),
             Vector3(0.0f, PLATE_TOP, 0.0f),
             Vector3(0.94f, PLATE_TOP / engine::meshes::TILE_THICKNESS, 0.94f));
    GameObject* rollers = Group("Rollers", visual);
    auto rollerMaterial = NewMaterial("ConveyorBeltRoller", DefaultPalette::ConveyorBeltRoller());
    for (int i = 0; i < 5; ++i)
        MeshPart("Roller" + std::to_string(i), rollers->GetTransform(), "roller", rollerMaterial,
                 Vector3(0.0f, PLATE_TOP, -0.36f + 0.18f * static_cast<float>(i)),
                 Vector3(0.8f, 2.0f * ROLLER_RADIUS, 2.0f * ROLLER_RADIUS));
    MeshPart("Arrow", visual, "arrow", NewMaterial("ConveyorBeltArrow", DefaultPalette::ConveyorBeltArrow()),
             Vector3(0.0f, PLATE_TOP + ROLLER_RADIUS + 0.01f, 0.02f), Vector3(0.46f, 0.5f, 0.46f));
    t.m_conveyorBelt->AddComponent<Obstacle>();
    t.m_conveyorBelt->AddComponent<ConveyorBeltVisuals>();
    t.m_conveyorBelt->AddComponent<ConveyorBelt>();
    t.m_conveyorBelt->AddComponent<ConveyorBeltRotator>();
}

// A dark well in a glowing ring of the pair's colour, with one to three
// studs on the ring for the pair's number.
void CreateTeleporterTemplate(PuzzleManager::Templates& t, Transform& root) {
    t.m_teleporter = NewTemplate("Teleporter", root);
    Transform& visual = VisualOf(t.m_teleporter);
    MeshPart("Well", visual, "cylinder", NewMaterial("TeleporterCore", DefaultPalette::TeleporterCore()),
             Vector3(0.0f, ON_FLOOR, 0.0f), Vector3(0.74f, 0.02f, 0.74f));
    for (int i = 0; i < 3; ++i) {
        const auto type = static_cast<TeleporterType>(i);
        const Color color = DefaultPalette::TeleporterColor(type);
        GameObject* look = Group("Type" + std::to_string(i + 1), visual);
        MeshPart("Ring", look->GetTransform(), "ring",
                 NewMaterial("Teleporter" + std::to_string(i + 1), color, 0.25f),
                 Vector3(0.0f, ON_FLOOR, 0.0f), Vector3(0.86f, 1.0f, 0.86f));
        auto inner = NewMaterial("Teleporter" + std::to_string(i + 1) + "Core",
                                 color * Color{0.55f, 0.55f, 0.55f, 1.0f}, 0.3f);
        MeshPart("Core", look->GetTransform(), "cylinder", inner, Vector3(0.0f, ON_FLOOR, 0.0f),
                 Vector3(0.34f, 0.03f, 0.34f));
        for (int k = 0; k <= i; ++k) {
            // Studs spread over the top of the ring, seen from the camera.
            const float angle =
                glm::radians(90.0f + 40.0f * (static_cast<float>(k) - 0.5f * static_cast<float>(i)));
            MeshPart("Stud" + std::to_string(k), look->GetTransform(), "sphere", inner,
                     Vector3(0.37f * std::cos(angle), 0.02f, 0.37f * std::sin(angle)), Vector3(0.09f));
        }
    }
    t.m_teleporter->AddComponent<Obstacle>();
    t.m_teleporter->AddComponent<Teleporter>();
}

// Both switches show the two colour slots of one material, "White" on the
// outer part and "Yellow" on the inner one; a toggle swaps the slots.
void CreateSwitchTemplates(PuzzleManager::Templates& t, Transform& root) {
    auto material = std::make_shared<Material>("Switch");
    material->SetColor(SwitchVisuals::WHITE_PROPERTY, DefaultPalette::SwitchWhite());
    material->SetColor(SwitchVisuals::YELLOW_PROPERTY, DefaultPalette::SwitchYellow());
    const auto slot = [](GameObject* part, const char* property) {
        part->GetComponent<MeshRenderer>()->colorProperty = property;
    };

    t.m_groundSwitch = NewTemplate("GroundSwitch", root);
    {
        Transform& visual = VisualOf(t.m_groundSwitch);
        slot(MeshPart("Plate", visual, "cylinder", material, Vector3(0.0f), Vector3(0.78f, 0.05f, 0.78f)),
             SwitchVisuals::WHITE_PROPERTY);
        slot(MeshPart("Button", visual, "cylinder", material, Vector3(0.0f), Vector3(0.46f, 0.08f, 0.46f)),
             SwitchVisuals::YELLOW_PROPERTY);
    }
    t.m_groundSwitch->AddComponent<Obstacle>();
    t.m_groundSwitch->AddComponent<SwitchVisuals>();
    t.m_groundSwitch->AddComponent<Switch>();

    t.m_bumpSwitch = NewTemplate("BumpSwitch", root);
    {
        Transform& visual = VisualOf(t.m_bumpSwitch);
        slot(MeshPart("Block", visual, "box", material, Vector3(0.0f), Vector3(0.86f, 0.45f, 0.86f)),
             SwitchVisuals::WHITE_PROPERTY);
        slot(MeshPart("Button", visual, "sphere", material, Vector3(0.0f, 0.3f, 0.0f),
                      Vector3(0.5f, 0.4f, 0.5f)),
             SwitchVisuals::YELLOW_PROPERTY);
    }
    t.m_bumpSwitch->AddComponent<Obstacle>();
    t.m_bumpSwitch->AddComponent<SwitchVisuals>();
    t.m_bumpSwitch->AddComponent<Switch>();
}

// A round white pad; with a colour, a puddle of paint in it with the
// colour's symbol: round and filled where an objective is a square frame.
void CreateColorerTemplate(PuzzleManager::Templates& t, Transform& root) {
    t.m_colorer = NewTemplate("Colorer", root);
    Transform& visual = VisualOf(t.m_colorer);
    MeshPart("Pad", visual, "cylinder", NewMaterial("Colorer", DefaultPalette::Colorer()), Vector3(0.0f),
             Vector3(0.84f, 0.05f, 0.84f));
    ObjectiveColorLooks(visual, [](Transform& look, ObjectiveType type) {
        MeshPart("Paint", look, "cylinder", ObjectiveMaterial(type), Vector3(0.0f),
                 Vector3(0.64f, 0.065f, 0.64f));
        MeshPart("Symbol", look, SymbolMesh(type), SymbolMaterial(type), Vector3(0.0f, 0.065f, 0.0f),
                 Vector3(0.3f, 0.01f, 0.3f));
    });
    t.m_colorer->AddComponent<Obstacle>();
    t.m_colorer->AddComponent<Colorer>();
}

}  // namespace

void BoardTemplates::Create(PuzzleManager& puzzleManager) {
    GameObject* rootObject = engine::CreateGameObject("BoardTemplates");
    rootObject->SetActive(false);
    Transform& root = rootObject->GetTransform();
    PuzzleManager::Templates& t = puzzleManager.m_templates;
    CreateTileTemplates(t, root);
    CreateObjectiveTemplate(t, root);
    CreateBlockerTemplates(t, root);
    CreateCrateTemplate(t, root);
    CreateConveyorBeltTemplate(t, root);
    CreateTeleporterTemplate(t, root);
    CreateSwitchTemplates(t, root);
    CreateColorerTemplate(t, root);
}

void BoardTemplates::CreateLighting() {
    // Upward faces come out at about their own colour (ambient plus the
    // light's share), so the board shows the palette as it is; faces turned
    // away keep their shape through the ambient.
    engine::RenderSettings::ambientLight = {0.42f, 0.43f, 0.47f, 1.0f};
    GameObject* light = engine::CreateGameObject("Directional Light");
    light->GetTransform().SetRotation(engine::Euler(60.0f, 35.0f, 0.0f));
    auto* sun = light->AddComponent<engine::DirectionalLight>();
    sun->color = {1.0f, 0.97f, 0.92f, 1.0f};
    sun->intensity = 0.67f;
}

PuzzleManager* PuzzleScene::Build() {
    if (GameManager::Instance == nullptr) {
        GameObject* game = engine::CreateGameObject("GameManager");
        game->AddComponent<GameManager>();
        engine::DontDestroyOnLoad(game);
    }

    // The camera before its controller, which measures the view it starts with.
    CameraController::CreatePuzzleCamera()->backgroundColor = DefaultPalette::Background();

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

    BoardTemplates::CreateLighting();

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
