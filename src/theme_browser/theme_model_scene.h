#pragma once

#include <initializer_list>
#include <vector>

#include "gameplay/puzzle_manager.h"
#include "platform/engine/math.h"

namespace sw::engine {
class Camera;
class GameObject;
class Transform;
}  // namespace sw::engine

namespace sw {

class ThemeManager;
class ThemeSceneFocusArea;

// The model scene both theme screens stand in front of: one small group of
// board elements per area of the editor's element table, on a floor of
// tiles, drawn with the board's own looks and shared materials (so every
// colour of the current theme shows on it), under the screen's camera and
// light. The looks are copies of the board templates' "Visual" parts only:
// nothing in the scene plays.
struct ThemeModelScene {
    // Areas are 2 x 2 cells, three by three, centred on the origin.
    static constexpr float AREA_SIZE = 2.0f;
    // The floor reaches this far from the origin on every side; no look of
    // the scene stands taller than a cell over it (its slabs reach under it).
    static constexpr float HALF_EXTENT = AREA_SIZE * 1.5f;
    static constexpr float MODEL_HEIGHT = 1.0f;
    // Vertical, in degrees, as every camera of the theme screens sees.
    static constexpr float FIELD_OF_VIEW = 40.0f;

    ThemeManager* themeManager = nullptr;
    engine::Camera* camera = nullptr;
    // Where the camera stands for the whole scene, and for the environment.
    engine::Transform* overview = nullptr;
    engine::Transform* environmentView = nullptr;
    // In hit-test order; each area's own transform is the camera's place to look at it.
    std::vector<ThemeSceneFocusArea*> areas;
    // What slides aside in the browser's intro and outro (the areas' models and the floor).
    std::vector<engine::Transform*> slidingParts;
    // The board templates the looks were copied from (on an inactive holder that never runs).
    const PuzzleManager::Templates* templates = nullptr;

    // Builds the scene in the current world: the theme manager first (its
    // start colours the materials before anything reads them).
    static ThemeModelScene Build();
    // Places the overview, the environment's view and each area's view for
    // the screen as it is now (Build does it once, for a bare screen; a
    // resized screen needs it again). Looking at an area or at the
    // environment, what the camera looks at stands between the viewport
    // heights `bottom` and `top`, the part the panels leave free then. The
    // overview keeps the scene left of `right` (a fraction of the width from
    // the left edge) as far as it fits: a bubble may stand beside it.
    void FrameViews(float bottom = 0.0f, float top = 1.0f, float right = 1.0f) const;
    // How far a camera stands to see halfWidth on each side on this screen
    // (at least distance).
    static float DistanceToSee(float distance, float halfWidth);
    // Where a camera turned by `rotation` stands on this screen to see the
    // whole scene, looks and slabs, between the viewport heights `bottom` and
    // `top` (fractions of the height from the bottom edge, the part the
    // screen's bars leave free) and between the sides, centred in that band,
    // and no closer than `distance`.
    static engine::Vector3 FramedPosition(engine::Quaternion rotation, float distance, float bottom,
                                          float top);
    // The same for the box from boxMin to boxMax: the camera faces the middle
    // of its floor across and stands no closer than `distance` to it.
    static engine::Vector3 FramedPosition(engine::Quaternion rotation, float distance, float bottom,
                                          float top, engine::Vector3 boxMin, engine::Vector3 boxMax);
    // How far to its right a camera at `position`, turned by `rotation`, moves
    // so that the whole scene is seen left of `right` (a fraction of the
    // screen's width) on this screen: no further than keeps the scene's left
    // on the screen, and not at all where it is left of `right` already.
    static float ShiftToKeepLeftOf(engine::Quaternion rotation, engine::Vector3 position, float right);

    // A copy of a template's look at a point under parent, showing only the
    // named parts (all of them when none is named): a template carries every
    // variant of its look, and the board's components choose among them when
    // it plays, which nothing does here.
    static void CopyLook(const engine::GameObject* original, engine::Transform& parent, engine::Vector3 at,
                         std::initializer_list<const char*> keep);
};

}  // namespace sw
