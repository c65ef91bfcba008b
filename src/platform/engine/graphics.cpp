/*
 * Pixel access for byte images, and the per-thread slot through which off-screen rendering is
 * handed to an installed function.
 */
#include "platform/engine/graphics.h"

#include <algorithm>
#include <cmath>

namespace sw::engine {

namespace {
std::uint8_t ToByte(float channel) {
    // Clamping first keeps the cast in range; halves round up, so 0.5 gives 127.5 and is stored as
    // 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

// Negative sizes become 0. The buffer size reads width and height, which works because they are
// declared before pixels.
Image::Image(int w, int h)
    : width(std::max(w, 0)),
      height(std::max(h, 0)),
      pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0) {}

Color Image::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return {0, 0, 0, 0};
    // Four bytes a pixel, row by row: with width 10, x 3 and y 2 start at (20 + 3) * 4 = 92.
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {pixels[i] / 255.0f, pixels[i + 1] / 255.0f, pixels[i + 2] / 255.0f, pixels[i + 3] / 255.0f};
}

void Image::SetPixel(int x, int y, Color color) {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    pixels[i] = ToByte(color.r);
    pixels[i + 1] = ToByte(color.g);
    pixels[i + 2] = ToByte(color.b);
    pixels[i + 3] = ToByte(color.a);
}

std::optional<Image> Graphics::RenderObjectsToImage(const Camera& camera, std::span<GameObject* const> roots,
                                                    int width, int height) {
    if (!Renderer() || width <= 0 || height <= 0)
        return std::nullopt;
    return Renderer()(camera, roots, width, height);
}

Graphics::RenderFunction& Graphics::Renderer() {
    // Each thread has its own renderer; one installed elsewhere isn't seen here.
    thread_local RenderFunction render;
    return render;
}

}  // namespace sw::engine
