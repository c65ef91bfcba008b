#pragma once

#include <vector>

#include "gameplay/puzzle_manager.h"
#include "platform/engine/math.h"
#include "puzzle/puzzle_description.h"

namespace sw::engine {
class GameObject;
class Transform;
}  // namespace sw::engine

namespace sw {

// Still models of boards made of the board's own looks, for the preview
// cards' miniatures and the main menu's decoration. Only the "Visual" part of
// each board template is copied, so no rule of the board runs on a model:
// it is a picture, not a second board.
class BoardModel {
public:
    // The board templates (under an inactive root of the current scene) and
    // a player's body and eyes.
    struct Looks {
        PuzzleManager::Templates board;
        engine::GameObject* player = nullptr;
        engine::GameObject* root = nullptr;
    };

    // Builds the looks in the current scene.
    static Looks CreateLooks();

    // The look that shows this obstacle (null for a removed pass-through
    // blocker, which leaves no piece and no tile).
    static const engine::GameObject* LookFor(const Looks& looks, const ObstacleDescription& obstacle);
    // How high the obstacle's look stands above its cell: a switched blocker
    // that starts low sinks by the height it would lower to.
    static float LiftOf(const ObstacleDescription& obstacle);

    // A copy of the obstacle's look from the object pool, under `parent` at
    // `localPosition`, showing the obstacle's colour, type or direction.
    // Null when the obstacle shows nothing.
    static engine::GameObject* PlaceObstacle(const Looks& looks, const ObstacleDescription& obstacle,
                                             engine::Transform& parent, engine::Vector3 localPosition);
    // A copy of a look from the pool, under `parent` at `localPosition`, unturned at scale 1.
    static engine::GameObject* Place(const engine::GameObject& look, engine::Transform& parent,
                                     engine::Vector3 localPosition);
    // Shows the crate in objective colour `type` (None: a plain crate).
    static void ShowCrateColor(engine::GameObject& crate, ObjectiveType type);
};

}  // namespace sw
