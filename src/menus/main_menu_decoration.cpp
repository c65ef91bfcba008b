/*
 * Builds a small floor with crates and the player from the board's looks, fits it to the screen
 * and animates it. Build leaves the pieces at scale zero; Start places the root and queues one
 * growing tween per piece, and LateUpdate places the root again when the display size changes.
 * Placement scales the root and the tweens scale the pieces, so neither disturbs the other. Shrink
 * and OnDestroy first stop the growing tweens and the jump.
 */
#include "menus/main_menu_decoration.h"

#include <cmath>

#include "audio/sound_manager.h"
#include "platform/engine/camera.h"
#include "platform/engine/display.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween_shortcuts.h"
#include "platform/engine/world.h"

namespace sw {

namespace {

// Where the crates stand on the floor, and where the player does.
constexpr engine::Vector3 CRATES[] = {{0, 0, 2}, {1, 0, 0}, {3, 0, 2}, {4, 0, 0}};
constexpr engine::Vector3 PLAYER{2, 0, 1};

}  // namespace

MainMenuDecoration& MainMenuDecoration::Build(const BoardModel::Looks& looks) {
    engine::GameObject* root = engine::CreateGameObject("MenuDecoration");
    auto* decoration = root->AddComponent<MainMenuDecoration>();
    engine::GameObject* floor = engine::CreateGameObject("Floor", &root->GetTransform());
    // Centres the grid on the root: with 5 columns and 3 rows the floor moves by -2 and -1, so the
    // player's tile (2, 1) lies on the root's origin.
    floor->GetTransform().SetLocalPosition({-(COLUMNS - 1) * 0.5f, 0, -(ROWS - 1) * 0.5f});
    engine::Transform& f = floor->GetTransform();
    const engine::GameObject* tileLook = nullptr;
    if (looks.board.m_groundTile != nullptr)
        if (const engine::Transform* visual = looks.board.m_groundTile->GetTransform().Find("Visual"))
            tileLook = &visual->GetGameObject();
    const engine::GameObject* crateLook = nullptr;
    if (looks.board.m_crate != nullptr)
        if (const engine::Transform* visual = looks.board.m_crate->GetTransform().Find("Visual"))
            crateLook = &visual->GetGameObject();
    for (int z = 0; z < ROWS; ++z)
        for (int x = 0; x < COLUMNS; ++x)
            if (tileLook != nullptr)
                decoration->_tiles.push_back(
                    &BoardModel::Place(*tileLook, f, {float(x), 0, float(z)})->GetTransform());
    for (const engine::Vector3 at : CRATES) {
        if (crateLook == nullptr)
            break;
        engine::GameObject* crate = BoardModel::Place(*crateLook, f, at);
        // A still crate: no sparks.
        if (engine::Transform* particles = crate->GetTransform().Find("Particles"))
            particles->GetGameObject().SetActive(false);
        // Without a colour for now; Start gives each crate its own when it has finished growing.
        BoardModel::ShowCrateColor(*crate, ObjectiveType::None);
        decoration->_crateVisuals.push_back(crate);
    }
    if (looks.player != nullptr)
        decoration->_player = &BoardModel::Place(*looks.player, f, PLAYER)->GetTransform();
    // Nothing shows before the wave.
    for (engine::Transform* tile : decoration->_tiles) tile->SetLocalScale(engine::Vector3(0.0f));
    for (engine::GameObject* crate : decoration->_crateVisuals)
        crate->GetTransform().SetLocalScale(engine::Vector3(0.0f));
    if (decoration->_player != nullptr)
        decoration->_player->SetLocalScale(engine::Vector3(0.0f));
    return *decoration;
}

float MainMenuDecoration::GrowDelay(engine::Vector3 localPosition) {
    const float r = std::nearbyint(localPosition.x + localPosition.z);  // halves to even
    // The tile at (0, 0) starts after 2/16 = 0.125 s and the far corner (4, 2) after 8/16 = 0.5 s,
    // so the wave is over at 0.75 s.
    return (r + 2.0f) * 0.25f * 0.25f;
}

void MainMenuDecoration::Start() {
    Place();
    for (engine::Transform* tile : _tiles)
        _tweens.push_back(engine::DOScale(*tile, 1.0f, GROW_DURATION)
                              .SetEase(engine::Ease::OutQuad)
                              .SetDelay(GrowDelay(tile->LocalPosition())));
    for (std::size_t i = 0; i < _crateVisuals.size(); ++i) {
        engine::GameObject* crate = _crateVisuals[i];
        // Crates 0 to 3 get the enum values 1 to 4; a fifth crate would start again at 1.
        const auto colour = static_cast<ObjectiveType>(static_cast<int>(i % 4) + 1);
        _tweens.push_back(engine::DOScale(crate->GetTransform(), 1.0f, GROW_DURATION)
                              .SetEase(engine::Ease::OutQuad)
                              .SetDelay(GrowDelay(crate->GetTransform().LocalPosition()))
                              .OnComplete([crate, colour] { BoardModel::ShowCrateColor(*crate, colour); }));
    }
    // A fixed delay, not GrowDelay, which would give 5/16 s at (2, 0, 1): the player starts
    // together with the first tile.
    if (_player != nullptr)
        _tweens.push_back(engine::DOScale(*_player, 1.0f, GROW_DURATION)
                              .SetEase(engine::Ease::OutQuad)
                              .SetDelay(PLAYER_GROW_DELAY));
}

void MainMenuDecoration::LateUpdate(float /*dt*/) {
    if (engine::Display::Width() != _placedWidth || engine::Display::Height() != _placedHeight)
        Place();
}

void MainMenuDecoration::Place() {
    // Stored before the early returns, so an attempt without a camera is not repeated each frame
    // but waits for the next change of size.
    _placedWidth = engine::Display::Width();
    _placedHeight = engine::Display::Height();
    const engine::Camera* camera = engine::Camera::Main();
    if (camera == nullptr || _placedWidth <= 0 || _placedHeight <= 0)
        return;
    // The room the menu leaves: between the title row and the buttons on a
    // tall screen, left of the buttons on a wide one.
    const bool tall = _placedHeight >= _placedWidth;
    const engine::Ray ray =
        camera->ViewportPointToRay(tall ? engine::Vector2(0.5f, 0.56f) : engine::Vector2(0.14f, 0.42f));
    // A ray almost parallel to the floor would hit it extremely far away or divide by zero.
    if (std::abs(ray.direction.y) < 1e-4f)
        return;
    // Solves origin.y + distance * direction.y = 0 for the plane y = 0: from height 10 with
    // direction.y = -0.5 the distance is 20.
    const float distance = -ray.origin.y / ray.direction.y;
    const engine::Vector3 at = ray.GetPoint(distance);
    GetTransform().SetPosition(at);
    // As wide as a share of the screen, whatever the camera's distance.
    const float unit = std::abs(camera->WorldToViewportPoint(at + engine::Vector3(1, 0, 0)).x -
                                camera->WorldToViewportPoint(at).x);
    // `unit` is the share of the screen's width that one world unit covers. On a tall screen with
    // unit 0.1 the scale is 0.62 / (0.1 * 5) = 1.24, and the five columns take 62 % of the width.
    if (unit > 1e-6f)
        GetTransform().SetLocalScale(engine::Vector3((tall ? 0.62f : 0.2f) / (unit * COLUMNS)));
}

void MainMenuDecoration::OnDestroy() {
    for (engine::Tween& tween : _tweens) tween.Kill();
    _playerJumpSequence.Kill();
}

void MainMenuDecoration::Shrink() {
    // Growing tweens have to stop first, or one still waiting for its delay would enlarge its
    // piece again.
    for (engine::Tween& tween : _tweens) tween.Kill();
    _tweens.clear();
    _playerJumpSequence.Kill();
    const auto shrink = [this](engine::Transform& t) {
        _tweens.push_back(engine::DOScale(t, 0.0f, GROW_DURATION).SetEase(engine::Ease::OutQuad));
    };
    for (engine::Transform* tile : _tiles) shrink(*tile);
    for (engine::GameObject* crate : _crateVisuals) shrink(crate->GetTransform());
    if (_player != nullptr)
        shrink(*_player);
}

void MainMenuDecoration::DoPlayerJumpAnimation() {
    // Not while it jumps, nor before it has grown in.
    if (_player == nullptr || _playerJumpSequence.IsActive() || _player->LocalScale().y < 1.0f)
        return;
    engine::Transform& p = *_player;
    const engine::Vector3 rest = p.LocalPosition();
    _playerJumpSequence = engine::NewSequence();
    _playerJumpSequence.Append(
        engine::DOScale(p, {1.05f, 0.65f, 1.05f}, 0.15f).SetEase(engine::Ease::InSine));
    _playerJumpSequence.Append(engine::DOScale(p, 1.0f, 0.025f).SetEase(engine::Ease::OutSine));
    // The two steps above take 0.15 + 0.025 = 0.175 s, so `leap` is the moment the squash is over.
    // The turn starts there; the jump starts at 0.24 s and lands at 0.54 s.
    const float leap = 0.175f;
    _playerJumpSequence.InsertCallback(leap + 0.065f, [] { SoundManager::Play(JUMP_SOUND); });
    _playerJumpSequence.Insert(leap + 0.065f, engine::DOLocalJump(p, rest, 1.0f, 1, 0.3f));
    _playerJumpSequence.Insert(
        leap, engine::DOLocalRotate(p, {0.0f, 360.0f, 0.0f}, 0.3f, engine::RotateMode::FastBeyond360));
    // Runs from 0.425 to 0.495 s, and its release follows without a gap until 0.565 s, so the
    // player already flattens shortly before it touches the floor.
    _playerJumpSequence.Insert(leap + 0.25f,
                               engine::DOScale(p, {1.05f, 0.8f, 1.05f}, 0.07f).SetEase(engine::Ease::InSine));
    _playerJumpSequence.Insert(leap + 0.32f, engine::DOScale(p, 1.0f, 0.07f).SetEase(engine::Ease::OutSine));
}

}  // namespace sw
