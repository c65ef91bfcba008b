#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/engine/graphics.h"

namespace sw::engine {

class Camera;
class GameObject;

// A picture the game renders off screen and the interface shows: a star
// icon photographed from its model, a puzzle's preview card, a theme
// preview. A camera renders a set of objects (or the whole world) into it,
// once or again whenever the owner asks; the interface's RawImage draws its
// latest picture. Where nothing can render (headless runs) it stays a
// transparent picture of its size, so layouts and tests do not depend on
// the backend.
class RenderTexture {
public:
    // Sizes below one pixel become one.
    RenderTexture(int width, int height);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    static std::shared_ptr<RenderTexture> Create(int width, int height) {
        return std::make_shared<RenderTexture>(width, height);
    }

    int Width() const { return m_pixels.width; }
    int Height() const { return m_pixels.height; }
    // Unique among the live textures of this thread; never reused.
    std::uint64_t Id() const { return m_id; }
    // Moves on each time the pixels changed; the interface uploads again then.
    std::uint64_t Version() const { return m_version; }
    const Image& Pixels() const { return m_pixels; }

    // The camera's view of the objects under `roots` (each root is drawn even
    // when it is inactive itself, so a set-up kept out of the main view can be
    // photographed; its children follow their own flags), or of the whole
    // world when `roots` is empty. Where the camera's background colour is
    // see-through, so is the picture. False, with the pixels kept, when
    // nothing can render.
    bool Render(const Camera& camera, std::span<GameObject* const> roots = {});
    // Replaces the pixels (a picture made another way, or tests).
    void SetPixels(Image image);
    // The pixels, cleared to transparent at a new size.
    void Resize(int width, int height);

    // The live textures of this thread, in creation order, for the
    // interface's renderer.
    static const std::vector<RenderTexture*>& Live();

private:
    Image m_pixels;
    std::uint64_t m_id;
    std::uint64_t m_version = 1;
};

}  // namespace sw::engine
