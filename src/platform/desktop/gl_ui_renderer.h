#pragma once

#include <map>
#include <vector>

#include "platform/ui/ui_renderer.h"

namespace sw::engine::desktop {

// Draws the interface's canvases with OpenGL ES 3.0 over the scene: one
// single-channel texture per atlas page, an RGBA texture per picture of a
// render texture, one vertex and index buffer per
// canvas slot (uploaded only when its list changed), one draw call per
// command of the list (a run of quads with one page and one clip).
class GlUiRenderer : public ui::UiRenderBackend {
public:
    GlUiRenderer();
    ~GlUiRenderer() override;
    GlUiRenderer(const GlUiRenderer&) = delete;
    GlUiRenderer& operator=(const GlUiRenderer&) = delete;

    // Every canvas, into the bound framebuffer's width x height viewport
    // (the screen's pixels are stretched to it).
    void Render(int width, int height);
    int LastDrawCalls() const { return m_drawCalls; }

    void UploadPage(int index, const ui::UiAtlas::Page& page) override;
    void Draw(int slot, const ui::UiDrawList& list, ui::Vector2 screenSize, bool changed) override;
    void UploadPicture(std::uint64_t id, const engine::Image& pixels) override;
    void ForgetPicture(std::uint64_t id) override;

private:
    struct Slot {
        unsigned vao = 0, vertexBuffer = 0, indexBuffer = 0;
        bool filled = false;
    };
    struct PageTexture {
        unsigned texture = 0;
        int size = 0;
    };

    ui::UiRenderer m_submitter;
    unsigned m_program = 0;
    int m_screenLocation = -1, m_pageSizeLocation = -1, m_textureLocation = -1, m_pictureLocation = -1;
    std::vector<Slot> m_slots;
    std::vector<PageTexture> m_pages;
    struct PictureTexture {
        unsigned texture = 0;
        int width = 0, height = 0;
    };
    std::map<std::uint64_t, PictureTexture> m_pictures;  // RGBA, by render texture id
    int m_viewportWidth = 1, m_viewportHeight = 1;
    int m_drawCalls = 0;
};

}  // namespace sw::engine::desktop
