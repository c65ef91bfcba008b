#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/tween.h"
#include "themes/theme_modifier.h"

namespace sw::engine {
class GameObject;
}

namespace sw {

// One area of the theme editor's model scene: a rectangle on the board plane
// holding the model objects of one kind of element. Touching it selects its
// group of theme values; while another area is in focus its objects slide
// aside, away from the focused point.
class ThemeSceneFocusArea : public engine::ComponentT<ThemeSceneFocusArea> {
public:
    enum class AreaType : int {
        Blockers = 0,
        Colorer = 1,
        ConveyorBelts = 2,
        Crates = 3,
        Objectives = 4,
        Player = 5,
        Switches = 6,
        Teleporter1 = 7,
        Teleporter2 = 8,
        Teleporter3 = 9,
        Tiles = 10,
        Tools = 11,
        Fireworks = 12
    };
    static constexpr float SLIDE_SECONDS = 0.5f;

    AreaType _areaType = AreaType::Blockers;
    engine::GameObject* _associatedObjects = nullptr;
    engine::Vector2 _bottomLeft{0.0f}, _topRight{0.0f};  // x and z on the board plane
    float _hideOffsetMultiplier = 15.0f;

    // Records where the objects stand.
    void Awake() override;

    // The area's group of theme values (a type outside the table: none).
    ThemeModifier GetThemeModifier() const;
    static ThemeModifier GetThemeModifier(AreaType areaType);
    // Bounds included; the point's height is ignored.
    bool IsInArea(engine::Vector3 positionInPuzzle) const;
    engine::Vector3 GetObjectsInitialPosition() const { return _objectsInitialPosition; }
    // Slides the objects back to their place (nothing to do when they are there).
    void Show();
    // Slides the objects aside, away from the focused position.
    void Hide(engine::Vector3 focusPosition);

private:
    void SlideTo(float x);

    engine::Vector3 _objectsInitialPosition{0.0f};
    engine::Tween _movementTween;
};

}  // namespace sw
