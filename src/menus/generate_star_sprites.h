#pragma once

#include <memory>
#include <vector>

#include "platform/engine/component.h"

namespace sw::engine {
class Camera;
class GameObject;
class RenderTexture;
}  // namespace sw::engine

namespace sw::ui {
class RawImage;
}

namespace sw {

// The filled and empty star icons of the results screen, photographed from
// small 3D stars by a camera of their own into off-screen pictures, so that
// they take the board's light and look like the board's objects. Runs once
// when the screen starts, then removes itself and its set-up; in the
// player's own puzzles (created, submitted) there are no stars to show.
class GenerateStarSprites : public engine::ComponentT<GenerateStarSprites> {
public:
    static constexpr int SIZE = 256;

    // The set-up: an inactive root holding the camera and both models, so
    // the board's camera never sees it.
    engine::GameObject* _studio = nullptr;
    engine::Camera* _camera = nullptr;
    engine::GameObject* _filledStarModel = nullptr;
    std::vector<ui::RawImage*> _filledStarImages;
    engine::GameObject* _emptyStarModel = nullptr;
    std::vector<ui::RawImage*> _emptyStarImages;

    // A generator with its set-up (camera, the two star models) on a new
    // inactive object; the images are added by the caller.
    static GenerateStarSprites& Create();

    void Start() override;

    // The pictures given last (for tests; empty before the first run).
    static std::shared_ptr<engine::RenderTexture> LastFilled();
    static std::shared_ptr<engine::RenderTexture> LastEmpty();

private:
    std::shared_ptr<engine::RenderTexture> Snapshot(engine::GameObject& model);
};

}  // namespace sw
