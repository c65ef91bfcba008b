/*
 * Steps its object from tile to tile by key or pointer and zooms the main camera. No grid position
 * is stored: each update rounds the local position back to a tile, and moves go through MoveTo,
 * which holds the bounds check.
 */
#include "demo_controls.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/transform.h"

namespace sw::app {

using engine::Input;
using engine::Key;

void DemoControls::MoveTo(int x, int z) {
    // A target off the board is dropped, not clamped: with a width of 6, x = 6 leaves the player
    // in place.
    if (x < 0 || z < 0 || x >= boardWidth || z >= boardDepth) return;
    GetTransform().SetLocalPosition(engine::Vector3(x, 0, z));
}

void DemoControls::Update(float) {
    const engine::Vector3 at = GetTransform().LocalPosition();
    // Read once for the four key tests, so two arrows in one frame give no diagonal step; the last
    // valid move wins.
    const int x = static_cast<int>(std::lround(at.x)), z = static_cast<int>(std::lround(at.z));
    if (Input::GetKeyDown(Key::UpArrow) || Input::GetKeyDown(Key::W)) MoveTo(x, z + 1);
    if (Input::GetKeyDown(Key::DownArrow) || Input::GetKeyDown(Key::S)) MoveTo(x, z - 1);
    if (Input::GetKeyDown(Key::RightArrow) || Input::GetKeyDown(Key::D)) MoveTo(x + 1, z);
    if (Input::GetKeyDown(Key::LeftArrow) || Input::GetKeyDown(Key::A)) MoveTo(x - 1, z);

    engine::Camera* camera = engine::Camera::Main();
    if (camera == nullptr) return;
    if (Input::PointerDown()) {
        const engine::Ray ray = camera->ScreenPointToRay(Input::PointerPosition());
        float enter = 0;
        if (engine::Plane({0, 1, 0}, {0, 0, 0}).Raycast(ray, enter)) {
            // Tiles are centred on whole coordinates, so rounding finds the tile: a hit at x = 2.4
            // gives 2.
            const engine::Vector3 hit = ray.GetPoint(enter);
            MoveTo(static_cast<int>(std::lround(hit.x)), static_cast<int>(std::lround(hit.z)));
        }
    }
    const float wheel = Input::MouseScrollDelta().y;
    // One unit of wheel takes a size of 3.0 to 2.7, which zooms in.
    if (wheel != 0.0f) camera->orthographicSize = std::clamp(camera->orthographicSize * (1.0f - 0.1f * wheel), 2.0f, 6.0f);
}

}  // namespace sw::app
