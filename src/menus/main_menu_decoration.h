#pragma once

#include <vector>

#include "menus/board_model.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/tween.h"

namespace sw::engine {
class GameObject;
class Transform;
}  // namespace sw::engine

namespace sw {

// The little scene under the main menu: a patch of floor with four coloured
// crates and the player, made of the board's own looks. It grows in as a
// diagonal wave when the menu opens, the player jumps whenever the menu's
// screen changes, and everything shrinks away when the menu is left. It
// stands where the menu leaves room: above the buttons on a tall screen,
// beside them on a wide one.
class MainMenuDecoration : public engine::ComponentT<MainMenuDecoration> {
public:
    static constexpr int COLUMNS = 5;
    static constexpr int ROWS = 3;
    static constexpr float GROW_DURATION = 0.25f;
    static constexpr float PLAYER_GROW_DELAY = 0.125f;
    static constexpr const char* JUMP_SOUND = "PlayerJump";

    // Builds the scene from `looks` in the current scene, hidden until it starts.
    static MainMenuDecoration& Build(const BoardModel::Looks& looks);

    // When a piece at this local position starts growing: a wave running
    // along the diagonals, (round(x + z) + 2) / 16 s.
    static float GrowDelay(engine::Vector3 localPosition);

    std::vector<engine::Transform*> _tiles;
    std::vector<engine::GameObject*> _crateVisuals;
    engine::Transform* _player = nullptr;
    engine::Sequence _playerJumpSequence;

    void Start() override;
    void LateUpdate(float dt) override;
    void OnDestroy() override;

    // Squash, a jump with a full turn, a squash on landing; not restarted while running.
    void DoPlayerJumpAnimation();
    // Every piece shrinks to nothing.
    void Shrink();

private:
    void Place();
    std::vector<engine::Tween> _tweens;
    int _placedWidth = 0, _placedHeight = 0;
};

}  // namespace sw
