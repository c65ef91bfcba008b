#include "menus/puzzle_scene.h"

#include <cmath>
#include <memory>
#include <string>

#include "data/game_manager.h"
#include "gameplay/board_materials.h"
#include "gameplay/colorer.h"
#include "gameplay/conveyor_belt.h"
#include "gameplay/crate.h"
#include "gameplay/crate_visuals.h"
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
#include "menus/puzzle_fireworks.h"
#include "menus/puzzle_ui_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/light.h"
#include "platform/engine/meshes.h"
#include "platform/engine/particle_system.h"
#include "platform/engine/render_components.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "themes/theme_fireworks.h"
#include "themes/theme_listeners.h"
#include "themes/theme_manager.h"
#include "undo/undo_manager.h"

namespace sw {

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::MeshRenderer;
using engine::Transform;
using engine::Vector3;

namespace {

const BoardMaterials& M() {
    return BoardMaterials::Get();
}

// A key-colour material's region: the slot a part reads.
struct Region {
    std::shared_ptr<Material> material;
    const char* slot;
    // For see-through parts: the slot's colour times this.
    Color multiplier{1.0f, 1.0f, 1.0f, 1.0f};
};

// A material of its own, not themed (shadows, glows).
Region Fixed(const std::string& name, Color color) {
    auto material = std::make_shared<Material>(name);
    material->SetColor(Material::COLOR, color);
    return {std::move(material), Material::COLOR};
}

// A part of a look: an object with a mesh showing one region, placed and
// scaled under `parent`.
GameObject* MeshPart(const std::string& name, Transform& parent, const char* mesh, const Region& region,
                     Vector3 localPosition = Vector3(0.0f), Vector3 localScale = Vector3(1.0f)) {
    GameObject* part = engine::CreateGameObject(name, &parent);
    part->GetTransform().SetLocalPosition(localPosition);
    part->GetTransform().SetLocalScale(localScale);
    auto* renderer = part->AddComponent<MeshRenderer>(mesh, region.material);
    renderer->colorProperty = region.slot;
    renderer->colorMultiplier = region.multiplier;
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

// An objective colour's own region ("White") and the secondary colour shared
// by every objective marker ("Yellow"), for everything drawn in that colour.
Region ObjectiveColor(ObjectiveType type) {
    return {M().Objective(type), BoardMaterials::WHITE};
}
Region ObjectiveSecondary(ObjectiveType type) {
    return {M().Objective(type), BoardMaterials::YELLOW};
}

const Region& ShadowRegion() {
    thread_local const Region region = Fixed("Shadow", {0.05f, 0.06f, 0.12f, 0.22f});
    return region;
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
    MeshPart("Shadow", parent, "quad", ShadowRegion(), Vector3(0.04f, ON_FLOOR, -0.04f), Vector3(width));
}

// An effect of the board, hidden until its look shows it; `shape` sets how it
// emits.
template <class Shape>
ParticleEffect* Effect(const char* name, Transform& parent, float lifetime, float speedMin, float speedMax,
                       float trailLength, Shape shape) {
    GameObject* object = engine::CreateGameObject(name, &parent);
    auto* effect = object->AddComponent<ParticleEffect>();
    effect->m_lifetime = lifetime;
    effect->m_startSpeedMin = speedMin;
    effect->m_startSpeedMax = speedMax;
    effect->m_trailLength = trailLength;
    shape(*effect);
    object->SetActive(false);
    return effect;
}

// A burst once, when shown.
void OneBurst(engine::ParticleSystem& p, int count, float spread, float fall) {
    p.emissionRate = 0.0f;
    p.bursts = {{0.0f, count}};
    p.looping = false;
    p.spreadAngle = spread;
    p.gravity = Vector3(0.0f, -fall, 0.0f);
    p.startSizeMin = 0.06f;
    p.startSizeMax = 0.1f;
}

void CreateTileTemplates(PuzzleManager::Templates& t, Transform& root) {
    t.m_groundTile = NewTemplate("GroundTile", root);
    MeshPart("Slab", VisualOf(t.m_groundTile), "tile", {M().tile, BoardMaterials::WHITE});
    t.m_groundTile->AddComponent<Tile>();

    // A slab with a pit: the rim says "a tile", the dark floor "a hole".
    t.m_holeTile = NewTemplate("HoleTile", root);
    Transform& hole = VisualOf(t.m_holeTile);
    MeshPart("Slab", hole, "hole", {M().tileHole, BoardMaterials::WHITE});
    MeshPart("Pit", hole, "quad", {M().tileHole, BoardMaterials::YELLOW},
             Vector3(0.0f, -engine::meshes::HOLE_DEPTH + ON_FLOOR, 0.0f),
             Vector3(2.0f * engine::meshes::HOLE_HALF_WIDTH));
    t.m_holeTile->AddComponent<Tile>()->m_description.m_type = TileType::Hole;
}

// A base plate with a square frame of the colour on it and the colour's
// symbol in the middle, on a disc of the markers' secondary colour.
void CreateObjectiveTemplate(PuzzleManager::Templates& t, Transform& root) {
    t.m_objective = NewTemplate("Objective", root);
    const float frame = BoardTemplates::OBJECTIVE_FRAME_SIZE, symbol = BoardTemplates::OBJECTIVE_SYMBOL_SIZE;
    const float height = BoardTemplates::OBJECTIVE_FRAME_HEIGHT;
    MeshPart("Base", VisualOf(t.m_objective), "quad", {M().objectiveBottom, BoardMaterials::WHITE},
             Vector3(0.0f, ON_FLOOR * 0.5f, 0.0f), Vector3(frame));
    ObjectiveColorLooks(VisualOf(t.m_objective), [=](Transform& look, ObjectiveType type) {
        MeshPart("Frame", look, "frame", ObjectiveColor(type), Vector3(0.0f, ON_FLOOR, 0.0f),
                 Vector3(frame, height, frame));
        MeshPart("Disc", look, "cylinder", ObjectiveSecondary(type), Vector3(0.0f, ON_FLOOR, 0.0f),
                 Vector3(symbol * 1.45f, height * 0.5f, symbol * 1.45f));
        MeshPart("Symbol", look, SymbolMesh(type), ObjectiveColor(type), Vector3(0.0f, ON_FLOOR, 0.0f),
                 Vector3(symbol, height, symbol));
    });
    t.m_objective->AddComponent<Obstacle>();
    t.m_objective->AddComponent<Objective>();
}

void CreateBlockerTemplates(PuzzleManager::Templates& t, Transform& root) {
    t.m_basicBlocker = NewTemplate("BasicBlocker", root);
    MeshPart("Block", VisualOf(t.m_basicBlocker), "box", {M().blocker, BoardMaterials::WHITE}, Vector3(0.0f),
             Vector3(0.96f, WALL_HEIGHT, 0.96f));
    t.m_basicBlocker->AddComponent<Obstacle>();

    t.m_roughPatch = NewTemplate("RoughPatch", root);
    MeshPart("Studs", VisualOf(t.m_roughPatch), "rough", {M().blocker, BoardMaterials::RED}, Vector3(0.0f),
             Vector3(0.9f, 0.07f, 0.9f));
    t.m_roughPatch->AddComponent<Obstacle>();

    // What the switches move wears the blockers' accent.
    const Region accent{M().blocker, BoardMaterials::MAGENTA};
    const Region switched{M().blocker, BoardMaterials::YELLOW};

    // A block with a yellow rim on top, the switches' colour: sunk, only the
    // rimmed top is left at the floor.
    t.m_toggleBlocker = NewTemplate("ToggleBlocker", root);
    {
        Transform& visual = VisualOf(t.m_toggleBlocker);
        MeshPart("Block", visual, "box", switched, Vector3(0.0f), Vector3(0.9f, TOGGLE_HEIGHT, 0.9f));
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
        const Region post = switched;
        GameObject* bodies = Group("ScrewBodies", visual);
        GameObject* tops = Group("ScrewTops", visual);
        const Vector3 corners[4] = {
            {-0.32f, 0, -0.32f}, {0.32f, 0, -0.32f}, {-0.32f, 0, 0.32f}, {0.32f, 0, 0.32f}};
        for (int i = 0; i < 4; ++i) {
            const Vector3 c = corners[i];
            MeshPart("ScrewBody" + std::to_string(i), bodies->GetTransform(), "post", post, c,
                     Vector3(0.16f, PASS_THROUGH_HEIGHT, 0.16f));
            // A head with a slot, so that its turn shows.
            GameObject* head =
                MeshPart("ScrewTop" + std::to_string(i), tops->GetTransform(), "post", accent,
                         c + Vector3(0.0f, PASS_THROUGH_HEIGHT, 0.0f), Vector3(0.24f, 0.05f, 0.24f));
            MeshPart("Slot", head->GetTransform(), "block", post, Vector3(0.0f, 1.0f, 0.0f),
                     Vector3(0.85f, 0.4f, 0.2f));
        }
        MeshPart("Field", visual, "box", {M().blocker, BoardMaterials::YELLOW, {0.9f, 1.05f, 1.2f, 0.35f}},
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
    MeshPart("Body", visual, "box", {M().crate, BoardMaterials::WHITE}, Vector3(0.0f),
             Vector3(CRATE_WIDTH, CRATE_HEIGHT, CRATE_WIDTH));
    MeshPart("Foot", visual, "box", {M().crate, BoardMaterials::MAGENTA}, Vector3(0.0f),
             Vector3(CRATE_WIDTH + 0.02f, 0.08f, CRATE_WIDTH + 0.02f));
    MeshPart("Panel", visual, "quad", {M().crate, BoardMaterials::RED},
             Vector3(0.0f, CRATE_HEIGHT + 0.002f, 0.0f), Vector3(CRATE_WIDTH - 0.16f));
    MeshPart("Lid", visual, "frame", {M().crate, BoardMaterials::YELLOW},
             Vector3(0.0f, CRATE_HEIGHT - 0.012f, 0.0f),
             Vector3(CRATE_WIDTH - 0.1f, 0.018f, CRATE_WIDTH - 0.1f));

    GameObject* marker = Group("ObjectiveTypeVisuals", visual);
    ObjectiveColorLooks(marker->GetTransform(), [](Transform& look, ObjectiveType type) {
        const float w = BoardTemplates::CRATE_SHELL_WIDTH, h = BoardTemplates::CRATE_SHELL_HEIGHT;
        const float symbol = BoardTemplates::CRATE_SYMBOL_SIZE;
        MeshPart("Shell", look, "box", ObjectiveColor(type), Vector3(0.0f), Vector3(w, h, w));
        MeshPart("Symbol", look, SymbolMesh(type), ObjectiveSecondary(type), Vector3(0.0f, h, 0.0f),
                 Vector3(symbol, 0.015f, symbol));
    });
    marker->SetActive(false);

    GameObject* below = Group("ObjectiveBelowColors", visual);
    ObjectiveColorLooks(below->GetTransform(), [](Transform& look, ObjectiveType type) {
        MeshPart("Band", look, "frame", ObjectiveColor(type), Vector3(0.0f), Vector3(0.98f, 0.1f, 0.98f));
    });
    below->SetActive(false);

    GameObject* particles = Group("Particles", visual);
    // On its objective: sparks rising from the crate's foot, a burst as it
    // arrives, motes drifting around it; a bigger burst when the puzzle is solved.
    ParticleEffect* main =
        Effect("Main", particles->GetTransform(), 1.0f, 0.5f, 1.0f, 10.0f, [](engine::ParticleSystem& p) {
            p.emissionRate = 14.0f;
            p.spreadAngle = 20.0f;
            p.emitBox = Vector3(0.8f, 0.0f, 0.8f);
            p.startSizeMin = 0.04f;
            p.startSizeMax = 0.08f;
            p.maxParticles = 60;
        });
    MeshPart("Glow", main->GetTransform(), "ring", Fixed("ObjectiveGlow", {1.0f, 1.0f, 1.0f, 0.35f}),
             Vector3(0.0f, ON_FLOOR, 0.0f), Vector3(1.35f, 0.3f, 1.35f));
    Effect("Burst", particles->GetTransform(), 0.6f, 2.0f, 4.0f, 0.0f,
           [](engine::ParticleSystem& p) { OneBurst(p, 24, 75.0f, 4.0f); });
    Effect("Rotating", particles->GetTransform(), 1.5f, 0.5f, 1.0f, 0.0f, [](engine::ParticleSystem& p) {
        p.emissionRate = 8.0f;
        p.spreadAngle = 90.0f;
        p.emitBox = Vector3(1.0f, 0.3f, 1.0f);
        p.startSizeMin = 0.03f;
        p.startSizeMax = 0.06f;
        p.maxParticles = 80;
    });
    Effect("PuzzleSolvedBurst", particles->GetTransform(), 1.0f, 3.0f, 6.0f, 0.0f,
           [](engine::ParticleSystem& p) { OneBurst(p, 40, 50.0f, 7.0f); });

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
    MeshPart("Plate", visual, "tile", {M().conveyorBelt, BoardMaterials::WHITE},
             Vector3(0.0f, PLATE_TOP, 0.0f),
             Vector3(0.94f, PLATE_TOP / engine::meshes::TILE_THICKNESS, 0.94f));
    GameObject* rollers = Group("Rollers", visual);
    const Region rollerMaterial{M().conveyorBelt, BoardMaterials::MAGENTA};
    for (int i = 0; i < 5; ++i)
        MeshPart("Roller" + std::to_string(i), rollers->GetTransform(), "roller", rollerMaterial,
                 Vector3(0.0f, PLATE_TOP, -0.36f + 0.18f * static_cast<float>(i)),
                 Vector3(0.8f, 2.0f * ROLLER_RADIUS, 2.0f * ROLLER_RADIUS));
    MeshPart("Arrow", visual, "arrow", {M().conveyorBelt, BoardMaterials::YELLOW},
             Vector3(0.0f, PLATE_TOP + ROLLER_RADIUS + 0.01f, 0.02f), Vector3(0.46f, 0.5f, 0.46f));
    t.m_conveyorBelt->AddComponent<Obstacle>();
    t.m_conveyorBelt->AddComponent<ConveyorBeltVisuals>();
    t.m_conveyorBelt->AddComponent<ConveyorBelt>();
    t.m_conveyorBelt->AddComponent<ConveyorBeltRotator>();
}

// A dark well on a base, in a ring of the pair's first colour with a core of
// its second, and one to three shining studs on the ring for the pair's number.
void CreateTeleporterTemplate(PuzzleManager::Templates& t, Transform& root) {
    t.m_teleporter = NewTemplate("Teleporter", root);
    Transform& visual = VisualOf(t.m_teleporter);
    MeshPart("Base", visual, "cylinder", {M().teleporterBase, BoardMaterials::YELLOW}, Vector3(0.0f),
             Vector3(0.9f, ON_FLOOR * 0.75f, 0.9f));
    MeshPart("Well", visual, "cylinder", {M().teleporterBase, BoardMaterials::WHITE},
             Vector3(0.0f, ON_FLOOR, 0.0f), Vector3(0.74f, 0.02f, 0.74f));
    for (int i = 0; i < 3; ++i) {
        const std::shared_ptr<Material>& pair = M().teleporter[i];
        GameObject* look = Group("Type" + std::to_string(i + 1), visual);
        MeshPart("Ring", look->GetTransform(), "ring", {pair, BoardMaterials::COLOR1},
                 Vector3(0.0f, ON_FLOOR, 0.0f), Vector3(0.86f, 1.0f, 0.86f));
        MeshPart("Core", look->GetTransform(), "cylinder", {pair, BoardMaterials::COLOR2},
                 Vector3(0.0f, ON_FLOOR, 0.0f), Vector3(0.34f, 0.03f, 0.34f));
        const Region inner{pair, BoardMaterials::SHINE_COLOR};
        for (int k = 0; k <= i; ++k) {
            // Studs spread over the top of the ring, seen from the camera.
            const float angle =
                glm::radians(90.0f + 40.0f * (static_cast<float>(k) - 0.5f * static_cast<float>(i)));
            MeshPart("Stud" + std::to_string(k), look->GetTransform(), "bead", inner,
                     Vector3(0.37f * std::cos(angle), 0.02f, 0.37f * std::sin(angle)), Vector3(0.09f));
        }
    }
    t.m_teleporter->AddComponent<Obstacle>();
    t.m_teleporter->AddComponent<Teleporter>();
}

// Both switches show the two colour slots of one material, "White" on the
// outer part and "Yellow" on the inner one; a toggle swaps the slots.
void CreateSwitchTemplates(PuzzleManager::Templates& t, Transform& root) {
    const std::shared_ptr<Material>& material = M().switches;
    const auto slot = [](GameObject* part, const char* property) {
        part->GetComponent<MeshRenderer>()->colorProperty = property;
    };

    t.m_groundSwitch = NewTemplate("GroundSwitch", root);
    {
        Transform& visual = VisualOf(t.m_groundSwitch);
        slot(MeshPart("Plate", visual, "cylinder", {material, Material::COLOR}, Vector3(0.0f),
                      Vector3(0.78f, 0.05f, 0.78f)),
             SwitchVisuals::WHITE_PROPERTY);
        slot(MeshPart("Button", visual, "cylinder", {material, Material::COLOR}, Vector3(0.0f),
                      Vector3(0.46f, 0.08f, 0.46f)),
             SwitchVisuals::YELLOW_PROPERTY);
    }
    t.m_groundSwitch->AddComponent<Obstacle>();
    t.m_groundSwitch->AddComponent<SwitchVisuals>();
    t.m_groundSwitch->AddComponent<Switch>();

    t.m_bumpSwitch = NewTemplate("BumpSwitch", root);
    {
        Transform& visual = VisualOf(t.m_bumpSwitch);
        slot(MeshPart("Block", visual, "box", {material, Material::COLOR}, Vector3(0.0f),
                      Vector3(0.86f, 0.45f, 0.86f)),
             SwitchVisuals::WHITE_PROPERTY);
        slot(MeshPart("Button", visual, "sphere", {material, Material::COLOR}, Vector3(0.0f, 0.3f, 0.0f),
                      Vector3(0.5f, 0.4f, 0.5f)),
             SwitchVisuals::YELLOW_PROPERTY);
    }
    t.m_bumpSwitch->AddComponent<Obstacle>();
    t.m_bumpSwitch->AddComponent<SwitchVisuals>();
    t.m_bumpSwitch->AddComponent<Switch>();
}

// A round pad with a rim; with a colour, a puddle of paint in it ringed by
// the brightened colour, with the colour's symbol cut out in the pad's
// colour: round and filled where an objective is a square frame.
void CreateColorerTemplate(PuzzleManager::Templates& t, Transform& root) {
    t.m_colorer = NewTemplate("Colorer", root);
    Transform& visual = VisualOf(t.m_colorer);
    MeshPart("Pad", visual, "cylinder", {M().colorer, BoardMaterials::WHITE}, Vector3(0.0f),
             Vector3(0.84f, 0.05f, 0.84f));
    MeshPart("Rim", visual, "ring", {M().colorer, BoardMaterials::GREEN}, Vector3(0.0f, 0.05f, 0.0f),
             Vector3(0.86f, 1.0f, 0.86f));
    static constexpr const char* BRIGHT[4] = {BoardMaterials::YELLOW, BoardMaterials::MAGENTA,
                                              BoardMaterials::RED, BoardMaterials::CYAN};
    ObjectiveColorLooks(visual, [](Transform& look, ObjectiveType type) {
        const int n = static_cast<int>(type);
        MeshPart("Glow", look, "ring", {M().colorer, BRIGHT[n - 1]}, Vector3(0.0f, 0.055f, 0.0f),
                 Vector3(0.7f, 1.0f, 0.7f));
        MeshPart("Paint", look, "cylinder", {M().ObjectiveForColorer(type), BoardMaterials::WHITE},
                 Vector3(0.0f), Vector3(0.64f, 0.065f, 0.64f));
        MeshPart("Symbol", look, SymbolMesh(type), {M().ObjectiveForColorer(type), BoardMaterials::YELLOW},
                 Vector3(0.0f, 0.065f, 0.0f), Vector3(0.3f, 0.01f, 0.3f));
    });
    t.m_colorer->AddComponent<Obstacle>();
    t.m_colorer->AddComponent<Colorer>();
}

// Motes floating over the board in the theme's ambient colour, fading in and out.
void CreateAmbientParticles() {
    GameObject* object = engine::CreateGameObject("AmbientParticles");
    object->GetTransform().SetPosition(Vector3(3.0f, 1.5f, 2.0f));
    auto* p = object->AddComponent<engine::ParticleSystem>();
    p->emissionRate = 5.0f;
    p->startLifetimeMin = 5.0f;
    p->startLifetimeMax = 8.0f;
    p->startSpeedMin = 0.05f;
    p->startSpeedMax = 0.2f;
    p->spreadAngle = 180.0f;
    p->emitBox = Vector3(26.0f, 3.0f, 18.0f);
    p->startSizeMin = 0.03f;
    p->startSizeMax = 0.06f;
    p->maxParticles = 60;
    p->colorOverLifetimeEnabled = true;
    engine::ColorGradient fade;
    fade.alphaKeys = {{0.0f, 0.0f}, {0.3f, 0.55f}, {0.7f, 0.55f}, {1.0f, 0.0f}};
    p->colorOverLifetime.mode = engine::MinMaxGradient::Mode::Gradient;
    p->colorOverLifetime.gradientMax = fade;
    p->material = BoardMaterials::Get().ambientParticles;
}

// The celebration: rockets that burst into sparks of the theme's two firework
// colours while the solved screen shows.
void CreateFireworks() {
    GameObject* fireworks = engine::CreateGameObject("Fireworks");
    GameObject* burstsObject = engine::CreateGameObject("Bursts", &fireworks->GetTransform());
    auto* bursts = burstsObject->AddComponent<engine::ParticleSystem>();
    bursts->playOnAwake = false;
    bursts->startLifetimeMin = 0.9f;
    bursts->startLifetimeMax = 1.3f;
    bursts->startSpeedMin = 1.5f;
    bursts->startSpeedMax = 3.0f;
    bursts->spreadAngle = 180.0f;
    bursts->gravity = Vector3(0.0f, -1.5f, 0.0f);
    bursts->startSizeMin = 0.07f;
    bursts->startSizeMax = 0.11f;
    bursts->maxParticles = 600;
    GameObject* rocketsObject = engine::CreateGameObject("Rockets", &fireworks->GetTransform());
    auto* rockets = rocketsObject->AddComponent<engine::ParticleSystem>();
    rockets->playOnAwake = false;
    rockets->startLifetimeMin = 1.0f;
    rockets->startLifetimeMax = 1.3f;
    rockets->startSpeedMin = 4.0f;
    rockets->startSpeedMax = 5.5f;
    rockets->spreadAngle = 12.0f;
    rockets->gravity = Vector3(0.0f, -3.5f, 0.0f);
    rockets->startSizeMin = rockets->startSizeMax = 0.12f;
    rockets->maxParticles = 20;
    rockets->subEmitterOnDeath = bursts;
    rockets->subEmitterBurstCount = 45;
    auto* colors = fireworks->AddComponent<ThemeFireworks>();
    colors->_fireworksMain = rockets;
    colors->_fireworksSubEmitter = bursts;
    fireworks->AddComponent<PuzzleFireworks>()->_rockets = rockets;
}

}  // namespace

void BoardTemplates::Create(PuzzleManager& puzzleManager) {
    CreateTemplates(puzzleManager.m_templates);
}

GameObject* BoardTemplates::CreateTemplates(PuzzleManager::Templates& t) {
    GameObject* rootObject = engine::CreateGameObject("BoardTemplates");
    rootObject->SetActive(false);
    Transform& root = rootObject->GetTransform();
    CreateTileTemplates(t, root);
    CreateObjectiveTemplate(t, root);
    CreateBlockerTemplates(t, root);
    CreateCrateTemplate(t, root);
    CreateConveyorBeltTemplate(t, root);
    CreateTeleporterTemplate(t, root);
    CreateSwitchTemplates(t, root);
    CreateColorerTemplate(t, root);
    return rootObject;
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
    light->AddComponent<ThemeLight>();
}

PuzzleManager* PuzzleScene::Build() {
    if (GameManager::Instance == nullptr) {
        GameObject* game = engine::CreateGameObject("GameManager");
        game->AddComponent<GameManager>();
        engine::DontDestroyOnLoad(game);
    }

    // The theme first: its start colours the materials before the screen's
    // other components start and read the current theme.
    GameObject* themes = engine::CreateGameObject("ThemeManager");
    BoardMaterials::Get().AssignTo(*themes->AddComponent<ThemeManager>());

    // The camera before its controller, which measures the view it starts with.
    engine::Camera* camera = CameraController::CreatePuzzleCamera();
    camera->backgroundGradient = BoardMaterials::Get().background;
    camera->backgroundColor = BoardMaterials::Get().background->GetColor(ThemeManager::BOTTOM_COLOR);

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

    BoardTemplates::CreateLighting();

    GameObject* board = engine::CreateGameObject("PuzzleManager");
    PuzzleManager* puzzleManager = board->AddComponent<PuzzleManager>();
    BoardTemplates::Create(*puzzleManager);

    // The editor's grid overlay; the board removes it outside the editor.
    GameObject* grid = engine::CreateGameObject("GridOverlay");
    auto* gridRenderer = grid->AddComponent<MeshRenderer>("grid", BoardMaterials::Get().editorGrid);
    gridRenderer->colorProperty = ThemeManager::COLOR_TINT;
    gridRenderer->colorMultiplier = {1.0f, 1.0f, 1.0f, 0.25f};
    puzzleManager->m_templates.m_gridOverlay = grid;

    CreatePlayerObject();
    CreateAmbientParticles();
    CreateFireworks();
    return puzzleManager;
}

void PuzzleScene::Register(engine::SceneManager& scenes) {
    scenes.Register(std::string(SCENE_NAME), [] { Build(); });
}

}  // namespace sw
