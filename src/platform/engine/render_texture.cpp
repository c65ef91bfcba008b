#include "platform/engine/render_texture.h"

#include <algorithm>

namespace sw::engine {

namespace {
std::vector<RenderTexture*>& LiveList() {
    thread_local std::vector<RenderTexture*> live;
    return live;
}

std::uint64_t NextId() {
    thread_local std::uint64_t next = 0;
    return ++next;
}

// The renderer's picture has its colours weighted by coverage where edges
// were smoothed against the transparent background; the interface blends by
// alpha, so the colours go back to full strength there (else a dark fringe).
void Unpremultiply(Image& image) {
    for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        const unsigned a = image.pixels[i + 3];
        if (a == 0 || a == 255)
            continue;
        for (std::size_t c = 0; c < 3; ++c)
            image.pixels[i + c] =
                static_cast<std::uint8_t>(std::min(255u, (image.pixels[i + c] * 255u + a / 2) / a));
    }
}
}  // namespace

RenderTexture::RenderTexture(int width, int height)
    : m_pixels(std::max(width, 1), std::max(height, 1)), m_id(NextId()) {
    LiveList().push_back(this);
}

RenderTexture::~RenderTexture() {
    auto& live = LiveList();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

bool RenderTexture::Render(const Camera& camera, std::span<GameObject* const> roots) {
    std::optional<Image> picture = Graphics::RenderObjectsToImage(camera, roots, Width(), Height());
    if (!picture || picture->width != Width() || picture->height != Height())
        return false;
    Unpremultiply(*picture);
    m_pixels = std::move(*picture);
    ++m_version;
    return true;
}

void RenderTexture::SetPixels(Image image) {
    if (image.Empty())
        image = Image(1, 1);
    m_pixels = std::move(image);
    ++m_version;
}

void RenderTexture::Resize(int width, int height) {
    m_pixels = Image(std::max(width, 1), std::max(height, 1));
    ++m_version;
}

const std::vector<RenderTexture*>& RenderTexture::Live() {
    return LiveList();
}

}  // namespace sw::engine
