/*
 * Turns obstacle descriptions into still pieces. CreateLooks has to come first, because the Looks
 * it returns is what LookFor and PlaceObstacle choose from. PlaceObstacle then finds the look,
 * adds the height from LiftOf, takes a copy from the pool through Place and finally sets the
 * colour, type or direction on that copy. A null look travels the whole way through and ends as no
 * piece.
 */
#include "menus/board_model.h"

#include <memory>

#include "gameplay/board_materials.h"
#include "gameplay/board_parts.h"
#include "gameplay/switched_blocker.h"
#include "menus/puzzle_scene.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render_components.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "util/objects_pool.h"

namespace sw {

namespace {

// Takes only the visual part of a template. A null template gives null, so callers need no check
// of their own.
engine::GameObject* VisualLook(engine::GameObject* boardTemplate) {
    if (boardTemplate == nullptr)
        return nullptr;
    return &board_parts::VisualOf(boardTemplate->GetTransform()).GetGameObject();
}

// The parts share the player material, and `slot` tells each renderer which colour property to
// use. That is how a white body and yellow eyes come from one material.
void Part(engine::Transform& parent, const char* name, const char* mesh, const char* slot, engine::Vector3 at,
          engine::Vector3 scale) {
    engine::GameObject* part = engine::CreateGameObject(name, &parent);
    part->GetTransform().SetLocalPosition(at);
    part->GetTransform().SetLocalScale(scale);
    part->AddComponent<engine::MeshRenderer>(mesh, BoardMaterials::Get().player)->colorProperty = slot;
}

}  // namespace

BoardModel::Looks BoardModel::CreateLooks() {
    Looks looks;
    // This call fills looks.board and returns the root, which has to exist before the player can
    // be hung under it.
    looks.root = BoardTemplates::CreateTemplates(looks.board);
    // The player as the board shows it at rest: its body and its eyes.
    engine::GameObject* player = engine::CreateGameObject("PlayerLook", &looks.root->GetTransform());
    Part(player->GetTransform(), "Body", "sphere", BoardMaterials::WHITE, {0, 0, 0}, {0.76f, 0.84f, 0.76f});
    // The sign mirrors the eyes about the body's middle: -1 puts LeftEye at x = -0.13 and 1 puts
    // RightEye at x = 0.13.
    for (const float side : {-1.0f, 1.0f})
        Part(player->GetTransform(), side < 0 ? "LeftEye" : "RightEye", "sphere", BoardMaterials::YELLOW,
             {side * 0.13f, 0.47f, -0.35f}, {0.1f, 0.14f, 0.08f});
    looks.player = player;
    return looks;
}

const engine::GameObject* BoardModel::LookFor(const Looks& looks, const ObstacleDescription& obstacle) {
    const PuzzleManager::Templates& t = looks.board;
    engine::GameObject* boardTemplate = nullptr;
    switch (obstacle.m_type) {
        case ObstacleType::Blocker:
            switch (static_cast<const BlockerDescription&>(obstacle).m_blockerType) {
                case BlockerType::Basic:
                    boardTemplate = t.m_basicBlocker;
                    break;
                case BlockerType::RoughPatch:
                    boardTemplate = t.m_roughPatch;
                    break;
                // Both starting states share one template. Their difference in height comes from
                // LiftOf, not from the look.
                case BlockerType::ToggleDown:
                case BlockerType::ToggleUp:
                    boardTemplate = t.m_toggleBlocker;
                    break;
                case BlockerType::PassThroughDown:
                case BlockerType::PassThroughUp:
                    boardTemplate = t.m_passThroughBlocker;
                    break;
                // Returning here skips VisualLook, and PlaceObstacle answers null in turn.
                case BlockerType::PassThrough_DELETED:
                    return nullptr;
            }
            break;
        case ObstacleType::Crate:
            boardTemplate = t.m_crate;
            break;
        case ObstacleType::ConveyorBelt:
            boardTemplate = t.m_conveyorBelt;
            break;
        case ObstacleType::Teleporter:
            boardTemplate = t.m_teleporter;
            break;
        case ObstacleType::Objective:
            boardTemplate = t.m_objective;
            break;
        case ObstacleType::Switch:
            // Any switch type other than Bump gets the ground switch's look.
            boardTemplate = static_cast<const PuzzleDescription::SwitchDescription&>(obstacle).m_switchType ==
                                    SwitchType::Bump
                                ? t.m_bumpSwitch
                                : t.m_groundSwitch;
            break;
        case ObstacleType::Colorer:
            boardTemplate = t.m_colorer;
            break;
    }
    return VisualLook(boardTemplate);
}

// The result is added to the piece's local y. Only the two kinds of blocker that start lowered
// have an offset; raised ones and all other obstacles stay at 0.
float BoardModel::LiftOf(const ObstacleDescription& obstacle) {
    if (obstacle.m_type != ObstacleType::Blocker)
        return 0.0f;
    switch (static_cast<const BlockerDescription&>(obstacle).m_blockerType) {
        case BlockerType::ToggleDown:
            return ToggleBlocker::LOWERED_HEIGHT;
        case BlockerType::PassThroughDown:
            return PassThroughBlocker::LOWERED_HEIGHT;
        default:
            return 0.0f;
    }
}

engine::GameObject* BoardModel::Place(const engine::GameObject& look, engine::Transform& parent,
                                      engine::Vector3 localPosition) {
    // A pooled piece may still have the pose of its last use, so position, rotation and scale are
    // all set again. They are local values and therefore relative to `parent`.
    engine::GameObject* piece = ObjectsPool::GetInstance(look, &parent);
    engine::Transform& transform = piece->GetTransform();
    transform.SetLocalPosition(localPosition);
    // The identity rotation, with w first.
    transform.SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
    transform.SetLocalScale(engine::Vector3(1.0f));
    return piece;
}

void BoardModel::ShowCrateColor(engine::GameObject& crate, ObjectiveType type) {
    engine::Transform* marker = crate.GetTransform().Find("ObjectiveTypeVisuals");
    // A piece without the marker child is left as it is.
    if (marker == nullptr)
        return;
    marker->GetGameObject().SetActive(type != ObjectiveType::None);
    // The enum value is one more than the index: value 1 selects index 0 and value 4 selects index
    // 3.
    board_parts::ShowOnly(board_parts::NumberedChildren(marker, "Objective", 4), static_cast<int>(type) - 1);
}

engine::GameObject* BoardModel::PlaceObstacle(const Looks& looks, const ObstacleDescription& obstacle,
                                              engine::Transform& parent, engine::Vector3 localPosition) {
    const engine::GameObject* look = LookFor(looks, obstacle);
    if (look == nullptr)
        return nullptr;
    // localPosition was passed by value, so the caller's vector does not move.
    localPosition.y += LiftOf(obstacle);
    engine::GameObject* piece = Place(*look, parent, localPosition);
    engine::Transform& transform = piece->GetTransform();
    // Objectives and colorers carry their numbered children directly under the piece, while a
    // crate keeps them under its marker.
    const auto colourLooks = [&](ObjectiveType type) {
        board_parts::ShowOnly(board_parts::NumberedChildren(&transform, "Objective", 4),
                              static_cast<int>(type) - 1);
    };
    switch (obstacle.m_type) {
        case ObstacleType::Crate:
            ShowCrateColor(*piece,
                           static_cast<const PuzzleDescription::CrateDescription&>(obstacle).m_objectiveType);
            break;
        // Each step of m_direction is a quarter turn about y: value 1 gives 90 degrees and value 3
        // gives 270. This has to follow Place, which resets the rotation.
        case ObstacleType::ConveyorBelt:
            // The belt's look points up the board (+z) and turns to its direction.
            transform.SetLocalRotation(engine::Euler(
                0.0f,
                90.0f * static_cast<float>(static_cast<int>(
                            static_cast<const PuzzleDescription::ConveyorBeltDescription&>(obstacle)
                                .m_direction)),
                0.0f));
            break;
        case ObstacleType::Teleporter:
            // The teleporter type is used as the index itself, without the minus one that the
            // objective colours need.
            board_parts::ShowOnly(
                board_parts::NumberedChildren(&transform, "Type", 3),
                static_cast<int>(
                    static_cast<const PuzzleDescription::TeleporterDescription&>(obstacle).m_teleporterType));
            break;
        case ObstacleType::Objective:
            colourLooks(
                static_cast<const PuzzleDescription::ObjectiveDescription&>(obstacle).m_objectiveType);
            break;
        case ObstacleType::Colorer:
            colourLooks(
                static_cast<const PuzzleDescription::ColorerDescription&>(obstacle).m_colorerObjectiveType);
            break;
        // Nothing is left to set for these: LookFor has picked the look and LiftOf the height.
        case ObstacleType::Blocker:
        case ObstacleType::Switch:
            break;
    }
    return piece;
}

}  // namespace sw
