#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "platform/engine/math.h"

namespace sw::engine {

class Camera;
class GameObject;

// RGBA pixels, 8 bits a channel, rows from the top of the picture down.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    Image() = default;
    Image(int w, int h);
    bool Empty() const { return width <= 0 || height <= 0; }
    // Pixel at column x, row y counted from the top; transparent black outside.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color color);
};

// Off-screen rendering for the game (previews, icons, screenshots). The
// backend that can draw installs the renderer; without one (headless runs)
// nothing can be rendered.
class Graphics {
public:
    // Renders the objects under the roots (the whole world when there are none).
    using RenderFunction = std::function<std::optional<Image>(
        const Camera&, std::span<GameObject* const> roots, int width, int height)>;

    // The world as the camera sees it, at width x height pixels; nothing when
    // no renderer is installed or the size is not positive.
    static std::optional<Image> RenderToImage(const Camera& camera, int width, int height) {
        return RenderObjectsToImage(camera, {}, width, height);
    }
    // Only the objects under the roots (see RenderTexture::Render), on the
    // camera's background, whose alpha the picture keeps.
    static std::optional<Image> RenderObjectsToImage(const Camera& camera, std::span<GameObject* const> roots,
                                                     int width, int height);
    static bool CanRender() { return static_cast<bool>(Renderer()); }
    static void SetRenderer(RenderFunction render) { Renderer() = std::move(render); }

private:
    static RenderFunction& Renderer();
};

}  // namespace sw::engine
