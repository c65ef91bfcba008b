#include "theme_browser/theme_model_scene.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "gameplay/board_materials.h"
#include "gameplay/puzzle_manager.h"
#include "menus/puzzle_scene.h"
#include "platform/engine/camera.h"
#include "platform/engine/display.h"
#include "platform/engine/game_object.h"
#include "platform/engine/meshes.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "themes/theme_manager.h"
#include "themes/theme_scene_focus_area.h"

namespace sw {

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using Area = ThemeSceneFocusArea::AreaType;

constexpr float CAMERA_PITCH = 55.0f;
constexpr float OVERVIEW_DISTANCE = 13.0f;
constexpr float AREA_DISTANCE = 5.5f;
// The environment's view looks at the board from low down, the board in the
// lowest part of the free band and the background filling the rest above it.
constexpr float ENVIRONMENT_PITCH = 20.0f;
constexpr float ENVIRONMENT_DISTANCE = 16.0f;
constexpr float ENVIRONMENT_BOARD_SHARE = 0.4f;
// Half the width the camera must see: the whole scene, or one area and its edges.
constexpr float SCENE_HALF_WIDTH = 4.2f;
constexpr float AREA_HALF_WIDTH = 1.4f;

struct AreaPlace {
    Area type;
    int column, row;  // of the three by three grid, row 0 at the front
};

// Front to back, left to right; the order is also the hit-test order.
constexpr AreaPlace PLACES[] = {
    {Area::Teleporter1, 0, 0},   {Area::Colorer, 1, 0},    {Area::Switches, 2, 0},
    {Area::ConveyorBelts, 0, 1}, {Area::Tiles, 1, 1},      {Area::Blockers, 2, 1},
    {Area::Crates, 0, 2},        {Area::Objectives, 1, 2}, {Area::Teleporter2, 2, 2},
};

}  // namespace

void ThemeModelScene::CopyLook(const GameObject* original, Transform& parent, Vector3 at,
                               std::initializer_list<const char*> keep) {
    if (original == nullptr)
        return;
    const Transform* visual = original->GetTransform().Find("Visual");
    if (visual == nullptr)
        return;
    GameObject* copy = engine::Instantiate(visual->GetGameObject(), &parent, true);
    copy->GetTransform().SetLocalPosition(at);
    const std::set<std::string> names(keep.begin(), keep.end());
    for (std::size_t i = 0; i < copy->GetTransform().ChildCount(); ++i) {
        GameObject& part = copy->GetTransform().GetChild(i)->GetGameObject();
        part.SetActive(names.empty() || names.contains(part.Name()));
    }
}

float ThemeModelScene::DistanceToSee(float distance, float halfWidth) {
    // The field of view is vertical: on a screen held upright the sides are
    // what runs out first, so the camera stands back until they fit.
    const float w = static_cast<float>(engine::Display::Width()),
                h = static_cast<float>(engine::Display::Height());
    const float aspect = h > 0 ? w / h : 1.0f;
    const float halfTan = std::tan(FIELD_OF_VIEW / 2 * 3.14159265f / 180.0f) * aspect;
    return std::max(distance, halfWidth / halfTan);
}

namespace {
// The box the whole scene stands in: its floor, from the slabs' underside to
// the top of its tallest look.
Vector3 SceneMin() {
    return {-ThemeModelScene::HALF_EXTENT, -engine::meshes::TILE_THICKNESS, -ThemeModelScene::HALF_EXTENT};
}
Vector3 SceneMax() {
    return {ThemeModelScene::HALF_EXTENT, ThemeModelScene::MODEL_HEIGHT, ThemeModelScene::HALF_EXTENT};
}
}  // namespace

Vector3 ThemeModelScene::FramedPosition(engine::Quaternion rotation, float distance, float bottom,
                                        float top) {
    return FramedPosition(rotation, distance, bottom, top, SceneMin(), SceneMax());
}

Vector3 ThemeModelScene::FramedPosition(engine::Quaternion rotation, float distance, float bottom, float top,
                                        Vector3 boxMin, Vector3 boxMax) {
    const Vector3 forward = rotation * Vector3{0, 0, 1}, up = rotation * Vector3{0, 1, 0},
                  right = rotation * Vector3{1, 0, 0};
    // Everything below is measured from the middle of the box's floor, which
    // the camera faces across.
    const Vector3 centre{(boxMin.x + boxMax.x) / 2, 0.0f, (boxMin.z + boxMax.z) / 2};
    const float w = static_cast<float>(engine::Display::Width()),
                h = static_cast<float>(engine::Display::Height());
    const float halfTan = std::tan(FIELD_OF_VIEW / 2 * 3.14159265f / 180.0f);
    const float halfTanAcross = halfTan * (h > 0 ? w / h : 1.0f);
    // The band's edges as slopes from the view's axis.
    const float low = (2 * bottom - 1) * halfTan, high = (2 * top - 1) * halfTan;
    if (!(high > low))
        return centre - forward * distance;
    std::vector<Vector3> corners;
    for (const float x : {boxMin.x, boxMax.x})
        for (const float y : {boxMin.y, boxMax.y})
            for (const float z : {boxMin.z, boxMax.z}) corners.push_back(Vector3{x, y, z} - centre);
    // Seen from up * s - forward * d, a corner q stands in the band when
    //   low <= (q.up - s) / (q.forward + d) <= high,
    // that is when q.up - high (q.forward + d) <= s <= q.up - low (q.forward + d).
    // The band holds the whole box once every corner's lower bound is under
    // every corner's upper one: each pair meets at one distance, and parts
    // beyond it. Across, the camera stays centred and only backs away.
    for (const Vector3& a : corners) {
        distance = std::max(distance, std::abs(glm::dot(a, right)) / halfTanAcross - glm::dot(a, forward));
        for (const Vector3& b : corners)
            distance = std::max(distance, (glm::dot(a, up) - glm::dot(b, up) - high * glm::dot(a, forward) +
                                           low * glm::dot(b, forward)) /
                                              (high - low));
    }
    float lowest = -1e9f, highest = 1e9f;
    for (const Vector3& q : corners) {
        lowest = std::max(lowest, glm::dot(q, up) - high * (glm::dot(q, forward) + distance));
        highest = std::min(highest, glm::dot(q, up) - low * (glm::dot(q, forward) + distance));
    }
    return centre + up * ((lowest + highest) / 2) - forward * distance;
}

ThemeModelScene ThemeModelScene::Build() {
    ThemeModelScene scene;
    GameObject* themes = engine::CreateGameObject("ThemeManager");
    scene.themeManager = themes->AddComponent<ThemeManager>();
    BoardMaterials::Get().AssignTo(*scene.themeManager);

    GameObject* cameraObject = engine::CreateGameObject("Main Camera");
    cameraObject->SetTag(engine::Camera::MAIN_CAMERA_TAG);
    scene.camera = cameraObject->AddComponent<engine::Camera>();
    scene.camera->fieldOfView = FIELD_OF_VIEW;
    scene.camera->farClipPlane = 100.0f;
    scene.camera->backgroundGradient = BoardMaterials::Get().background;
    const engine::Quaternion down = engine::Euler(CAMERA_PITCH, 0.0f, 0.0f);
    cameraObject->GetTransform().SetRotation(down);

    GameObject* overview = engine::CreateGameObject("OverviewView");
    overview->GetTransform().SetRotation(down);
    scene.overview = &overview->GetTransform();
    GameObject* environment = engine::CreateGameObject("EnvironmentView");
    environment->GetTransform().SetRotation(engine::Euler(ENVIRONMENT_PITCH, 0.0f, 0.0f));
    scene.environmentView = &environment->GetTransform();

    BoardTemplates::CreateLighting();
    // The templates' holder never runs: it only keeps the table the looks are copied from.
    GameObject* holder = engine::CreateGameObject("ModelTemplates");
    holder->SetActive(false);
    PuzzleManager* templates = holder->AddComponent<PuzzleManager>();
    BoardTemplates::Create(*templates);
    const PuzzleManager::Templates& t = templates->m_templates;
    scene.templates = &t;

    GameObject* floor = engine::CreateGameObject("ModelFloor");
    scene.slidingParts.push_back(&floor->GetTransform());
    const float half = AREA_SIZE * 1.5f;

    for (const AreaPlace& place : PLACES) {
        const float x0 = place.column * AREA_SIZE - half, z0 = place.row * AREA_SIZE - half;
        const Vector3 centre{x0 + AREA_SIZE / 2, 0.0f, z0 + AREA_SIZE / 2};
        GameObject* models = engine::CreateGameObject("Models");
        models->GetTransform().SetPosition(centre);
        scene.slidingParts.push_back(&models->GetTransform());
        Transform& m = models->GetTransform();
        const auto cell = [](float dx, float dz) { return Vector3{dx, 0.0f, dz}; };
        switch (place.type) {
            case Area::Crates:
                CopyLook(t.m_crate, m, cell(-0.5f, -0.5f), {"Body", "Foot", "Panel", "Lid"});
                CopyLook(t.m_crate, m, cell(0.5f, 0.5f), {"Body", "Foot", "Panel", "Lid"});
                break;
            case Area::Objectives:
                CopyLook(t.m_objective, m, cell(-0.5f, -0.5f), {"Base", "Objective1"});
                CopyLook(t.m_objective, m, cell(0.5f, 0.5f), {"Base", "Objective2"});
                break;
            case Area::Blockers:
                CopyLook(t.m_basicBlocker, m, cell(-0.5f, 0.5f), {});
                CopyLook(t.m_roughPatch, m, cell(0.5f, -0.5f), {});
                CopyLook(t.m_toggleBlocker, m, cell(0.5f, 0.5f), {});
                break;
            case Area::ConveyorBelts:
                CopyLook(t.m_conveyorBelt, m, cell(-0.5f, 0.0f), {});
                CopyLook(t.m_conveyorBelt, m, cell(0.5f, 0.0f), {});
                break;
            case Area::Switches:
                CopyLook(t.m_groundSwitch, m, cell(-0.5f, 0.0f), {});
                CopyLook(t.m_bumpSwitch, m, cell(0.5f, 0.0f), {});
                break;
            case Area::Teleporter1:
                CopyLook(t.m_teleporter, m, cell(0.0f, 0.0f), {"Base", "Well", "Type1"});
                break;
            case Area::Teleporter2:
                CopyLook(t.m_teleporter, m, cell(0.0f, 0.0f), {"Base", "Well", "Type2"});
                break;
            case Area::Colorer:
                CopyLook(t.m_colorer, m, cell(0.0f, 0.0f), {"Pad", "Rim", "Objective1"});
                break;
            case Area::Tiles:
                for (const auto& [dx, dz] : {std::pair{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}})
                    CopyLook(t.m_groundTile, m, cell(dx, dz), {});
                CopyLook(t.m_holeTile, m, cell(0.5f, 0.5f), {});
                break;
            default:
                break;
        }
        // Each area on a floor of its own cells, except the tiles, which are its floor.
        if (place.type != Area::Tiles)
            for (const auto& [dx, dz] : {std::pair{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}})
                CopyLook(t.m_groundTile, floor->GetTransform(), centre + cell(dx, dz), {});

        GameObject* areaObject = engine::CreateGameObject("FocusArea");
        areaObject->SetActive(false);
        auto* area = areaObject->AddComponent<ThemeSceneFocusArea>();
        area->_areaType = place.type;
        area->_associatedObjects = models;
        area->_bottomLeft = {x0, z0};
        area->_topRight = {x0 + AREA_SIZE, z0 + AREA_SIZE};
        // The area's transform is where the camera stands to look at it.
        areaObject->GetTransform().SetRotation(down);
        areaObject->SetActive(true);
        scene.areas.push_back(area);
    }
    scene.FrameViews();
    cameraObject->GetTransform().SetPosition(scene.overview->Position());
    return scene;
}

float ThemeModelScene::ShiftToKeepLeftOf(engine::Quaternion rotation, Vector3 position, float right) {
    const Vector3 forward = rotation * Vector3{0, 0, 1}, across = rotation * Vector3{1, 0, 0};
    const float w = static_cast<float>(engine::Display::Width()),
                h = static_cast<float>(engine::Display::Height());
    const float halfTanAcross = std::tan(FIELD_OF_VIEW / 2 * 3.14159265f / 180.0f) * (h > 0 ? w / h : 1.0f);
    // The band's edges as slopes from the view's axis, the left one a hair in.
    const float high = (2 * right - 1) * halfTanAcross, low = -0.98f * halfTanAcross;
    // Moved by s, a corner q at depth d stands in the band when
    //   low d <= q.across - s <= high d.
    float needed = 0.0f, allowed = 1e9f;
    for (const float x : {SceneMin().x, SceneMax().x})
        for (const float y : {SceneMin().y, SceneMax().y})
            for (const float z : {SceneMin().z, SceneMax().z}) {
                const Vector3 q = Vector3{x, y, z} - position;
                const float depth = glm::dot(q, forward), side = glm::dot(q, across);
                needed = std::max(needed, side - high * depth);
                allowed = std::min(allowed, side - low * depth);
            }
    return std::max(0.0f, std::min(needed, allowed));
}

void ThemeModelScene::FrameViews(float bottom, float top, float right) const {
    // How far back the camera stands depends on the screen's shape: an
    // upright screen sees less across.
    const engine::Quaternion down = engine::Euler(CAMERA_PITCH, 0.0f, 0.0f);
    const Vector3 back = -(down * Vector3{0, 0, 1});
    if (overview != nullptr) {
        const Vector3 centred = back * DistanceToSee(OVERVIEW_DISTANCE, SCENE_HALF_WIDTH);
        overview->SetPosition(centred + down * Vector3{1, 0, 0} * ShiftToKeepLeftOf(down, centred, right));
    }
    if (environmentView != nullptr)
        environmentView->SetPosition(
            FramedPosition(environmentView->Rotation(), DistanceToSee(ENVIRONMENT_DISTANCE, SCENE_HALF_WIDTH),
                           bottom, bottom + (top - bottom) * ENVIRONMENT_BOARD_SHARE));
    const float areaDistance = DistanceToSee(AREA_DISTANCE, AREA_HALF_WIDTH);
    for (ThemeSceneFocusArea* area : areas) {
        if (area == nullptr)
            continue;
        area->GetTransform().SetPosition(
            FramedPosition(down, areaDistance, bottom, top,
                           {area->_bottomLeft.x, -engine::meshes::TILE_THICKNESS, area->_bottomLeft.y},
                           {area->_topRight.x, MODEL_HEIGHT, area->_topRight.y}));
    }
}

}  // namespace sw
