#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/engine/graphics.h"

#include "platform/ui/draw_list.h"
#include "platform/ui/ui_atlas.h"

namespace sw::ui {

// What a backend does to draw the interface: keep a texture per atlas page
// and a buffer per draw list, and replay the list's commands.
class UiRenderBackend {
public:
    virtual ~UiRenderBackend() = default;
    // The page's pixels changed (or it is new); upload it whole.
    virtual void UploadPage(int index, const UiAtlas::Page& page) = 0;
    // The list of the slot-th canvas in drawing order, over a screen of that
    // many pixels. `changed` is false when the slot holds the same list as
    // last frame, whose buffers the backend may keep.
    virtual void Draw(int slot, const UiDrawList& list, Vector2 screenSize, bool changed) = 0;
    // A RenderTexture's picture is new or changed (quads name it by
    // PicturePage(id)); upload it whole, in colour.
    virtual void UploadPicture(std::uint64_t /*id*/, const engine::Image& /*pixels*/) {}
    // Its texture is gone; so may the backend's copy.
    virtual void ForgetPicture(std::uint64_t /*id*/) {}
};

// Lays out every canvas for the Display's size and hands the backend what
// it needs: the pages and pictures whose pixels moved since the last frame, then each
// canvas's list in drawing order. Nothing is laid out, shaped or uploaded
// again when nothing changed.
class UiRenderer {
public:
    void Submit(UiRenderBackend& backend);
    void Submit(UiRenderBackend& backend, Vector2 screenSize);

private:
    std::vector<std::uint64_t> m_pageVersions;
    std::vector<std::uint64_t> m_listVersions;                 // of the lists drawn last frame, in order
    std::map<std::uint64_t, std::uint64_t> m_pictureVersions;  // by texture id, as uploaded
};

}  // namespace sw::ui
