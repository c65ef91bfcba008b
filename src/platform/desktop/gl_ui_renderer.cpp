/*
 * Draws the interface with OpenGL ES as indexed triangles, textured from coverage pages or from
 * colour pictures. Render sets the GL state and the program, then hands this object to the
 * submitter. Draw sets uniforms without binding the program and scales clips by the viewport
 * Render stored, so it has to run inside Render. Page and picture textures stay between frames and
 * are found by index or id when a draw command names them; a command whose texture is not there is
 * skipped. Each slot keeps its own buffers, so an unchanged draw list is drawn again without an
 * upload.
 */
#include "platform/desktop/gl_ui_renderer.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include <GLES3/gl3.h>

#include "platform/engine/display.h"

namespace sw::engine::desktop {

namespace {

// Dividing by uScreen and stretching to -1..1 places a vertex: x = 480 on a screen 1920 wide gives
// 0.25 * 2 - 1 = -0.5. Texels are divided by the page size in the same way, so texel 128 of a 256
// page becomes 0.5.
constexpr const char* VERTEX_SHADER = R"(#version 300 es
layout(location = 0) in vec2 aPosition;  // screen pixels, y up
layout(location = 1) in vec2 aTexel;     // texels of the page
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
uniform vec2 uPageSize;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aTexel / uPageSize;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The pages hold coverage: the widget's colour shows where it is covered.
// A picture holds colour, which the widget's colour tints. Full precision,
// as the scene's shaders: the software renderer emulates mediump at a cost.
constexpr const char* FRAGMENT_SHADER = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uPage;
uniform bool uPicture;
out vec4 fragColor;
void main() {
    vec4 texel = texture(uPage, vUv);
    fragColor = uPicture ? vColor * texel : vec4(vColor.rgb, vColor.a * texel.r);
}
)";

// Returns a shader the caller must delete. On failure it reads the log first, since deleting the
// shader would lose it, and throws with at most 2047 characters of it.
GLuint Compile(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw std::runtime_error(std::string("interface shader does not compile: ") + log);
    }
    return shader;
}

}  // namespace

// Needs a current GL context. Uniform locations are looked up once here, as they stay fixed for a
// linked program.
GlUiRenderer::GlUiRenderer() {
    const GLuint vs = Compile(GL_VERTEX_SHADER, VERTEX_SHADER);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, FRAGMENT_SHADER);
    m_program = glCreateProgram();
    glAttachShader(m_program, vs);
    glAttachShader(m_program, fs);
    glLinkProgram(m_program);
    // A shader attached to a program is only marked for deletion, and goes when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(m_program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE)
        throw std::runtime_error("interface shaders do not link");
    m_screenLocation = glGetUniformLocation(m_program, "uScreen");
    m_pageSizeLocation = glGetUniformLocation(m_program, "uPageSize");
    m_textureLocation = glGetUniformLocation(m_program, "uPage");
    m_pictureLocation = glGetUniformLocation(m_program, "uPicture");
}

// The context must still be current here. GL ignores the name 0, so slots and pages that were made
// by a resize but never filled do no harm.
GlUiRenderer::~GlUiRenderer() {
    for (Slot& s : m_slots) {
        glDeleteVertexArrays(1, &s.vao);
        glDeleteBuffers(1, &s.vertexBuffer);
        glDeleteBuffers(1, &s.indexBuffer);
    }
    for (PageTexture& p : m_pages) glDeleteTextures(1, &p.texture);
    for (auto& [id, picture] : m_pictures) glDeleteTextures(1, &picture.texture);
    glDeleteProgram(m_program);
}

void GlUiRenderer::Render(int width, int height) {
    m_drawCalls = 0;
    // At least 1 pixel each way, so a window of zero size still gives a valid viewport and clip
    // scale.
    m_viewportWidth = std::max(width, 1);
    m_viewportHeight = std::max(height, 1);
    glViewport(0, 0, m_viewportWidth, m_viewportHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 =
    // 0.75. With the colour factors it would come to only 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(m_program);
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(m_textureLocation, 0);
    m_submitter.Submit(*this);
    // The last command may have left its clip on, which would also cut later clears and draws.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    // Otherwise a later bind of an index buffer would be recorded in the last slot's vertex array.
    glBindVertexArray(0);
}

void GlUiRenderer::UploadPage(int index, const ui::UiAtlas::Page& page) {
    // Indices may arrive in any order; pages skipped over hold no texture until their own upload.
    if (index >= static_cast<int>(m_pages.size()))
        m_pages.resize(static_cast<std::size_t>(index) + 1);
    PageTexture& p = m_pages[static_cast<std::size_t>(index)];
    if (p.texture == 0)
        glGenTextures(1, &p.texture);
    glBindTexture(GL_TEXTURE_2D, p.texture);
    // Rows are tightly packed bytes. With GL's default alignment of 4, a row of 6 would be read as
    // if it took 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // New storage only when the size changes; otherwise the texels are replaced in place.
    if (p.size != page.size) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, page.size, page.size, 0, GL_RED, GL_UNSIGNED_BYTE,
                     page.pixels.data());
        // The default minifying filter wants mipmaps, and without them the texture would be
        // incomplete and not sample properly.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        p.size = page.size;
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, page.size, page.size, GL_RED, GL_UNSIGNED_BYTE,
                        page.pixels.data());
    }
}

void GlUiRenderer::UploadPicture(std::uint64_t id, const engine::Image& pixels) {
    // An empty image leaves the picture already held under this id as it was.
    if (pixels.Empty())
        return;
    PictureTexture& p = m_pictures[id];
    if (p.texture == 0)
        glGenTextures(1, &p.texture);
    glBindTexture(GL_TEXTURE_2D, p.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (p.width != pixels.width || p.height != pixels.height) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.width, pixels.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        p.width = pixels.width;
        p.height = pixels.height;
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, pixels.width, pixels.height, GL_RGBA, GL_UNSIGNED_BYTE,
                        pixels.pixels.data());
    }
}

// An id that is not held is ignored. Commands that still name a forgotten picture are skipped by
// Draw.
void GlUiRenderer::ForgetPicture(std::uint64_t id) {
    const auto it = m_pictures.find(id);
    if (it == m_pictures.end())
        return;
    glDeleteTextures(1, &it->second.texture);
    m_pictures.erase(it);
}

void GlUiRenderer::Draw(int slotIndex, const ui::UiDrawList& list, ui::Vector2 screen, bool changed) {
    if (slotIndex >= static_cast<int>(m_slots.size()))
        m_slots.resize(static_cast<std::size_t>(slotIndex) + 1);
    Slot& slot = m_slots[static_cast<std::size_t>(slotIndex)];
    if (slot.vao == 0) {
        glGenVertexArrays(1, &slot.vao);
        glGenBuffers(1, &slot.vertexBuffer);
        glGenBuffers(1, &slot.indexBuffer);
        glBindVertexArray(slot.vao);
        glBindBuffer(GL_ARRAY_BUFFER, slot.vertexBuffer);
        // The vertex array records this binding, unlike the GL_ARRAY_BUFFER one, whose buffer is
        // captured by each glVertexAttribPointer call.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot.indexBuffer);
        const auto stride = static_cast<GLsizei>(sizeof(ui::UiVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(ui::UiVertex, x)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(ui::UiVertex, u)));
        glEnableVertexAttribArray(2);
        // Normalised: a byte of 255 reaches the shader as 1.0.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(ui::UiVertex, r)));
    }
    glBindVertexArray(slot.vao);
    // A slot's first draw uploads even when the list is reported unchanged, as its buffers are
    // still empty.
    if (changed || !slot.filled) {
        glBindBuffer(GL_ARRAY_BUFFER, slot.vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(ui::UiVertex)),
                     list.vertices.data(), GL_DYNAMIC_DRAW);
        // Goes to this slot's index buffer through the vertex array bound above, which must
        // therefore stay bound.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list.indices.size() * sizeof(std::uint32_t)),
                     list.indices.data(), GL_DYNAMIC_DRAW);
        slot.filled = true;
    }
    glUniform2f(m_screenLocation, screen.x, screen.y);
    // Clips come in screen units but glScissor takes viewport pixels: a 1920 viewport over a 960
    // screen gives 2, so a clip at x = 10.5 starts at pixel 21. Both count y upwards, so nothing
    // is flipped.
    const float sx = static_cast<float>(m_viewportWidth) / screen.x;
    const float sy = static_cast<float>(m_viewportHeight) / screen.y;
    for (const ui::UiDrawCommand& c : list.commands) {
        if (c.indexCount == 0)
            continue;
        // One page number stands for either a picture or an atlas page, and uPicture has to follow
        // it for each command.
        if (ui::IsPicturePage(c.page)) {
            const auto it = m_pictures.find(ui::PictureOfPage(c.page));
            if (it == m_pictures.end())
                continue;
            glBindTexture(GL_TEXTURE_2D, it->second.texture);
            glUniform2f(m_pageSizeLocation, static_cast<float>(it->second.width),
                        static_cast<float>(it->second.height));
            glUniform1i(m_pictureLocation, 1);
        } else {
            if (c.page >= static_cast<int>(m_pages.size()))
                continue;
            const PageTexture& page = m_pages[static_cast<std::size_t>(c.page)];
            glBindTexture(GL_TEXTURE_2D, page.texture);
            glUniform2f(m_pageSizeLocation, static_cast<float>(page.size), static_cast<float>(page.size));
            glUniform1i(m_pictureLocation, 0);
        }
        if (c.clipped) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(std::floor(c.clip.x * sx)),
                      static_cast<GLint>(std::floor(c.clip.y * sy)),
                      static_cast<GLsizei>(std::ceil(c.clip.width * sx)),
                      static_cast<GLsizei>(std::ceil(c.clip.height * sy)));
        } else {
            // Scissor state carries over between commands, so an unclipped one must turn it off.
            glDisable(GL_SCISSOR_TEST);
        }
        // With an index buffer bound, the last argument is an offset in bytes: firstIndex 6
        // becomes 24.
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
            reinterpret_cast<void*>(static_cast<std::uintptr_t>(c.firstIndex) * sizeof(std::uint32_t)));
        ++m_drawCalls;
    }
}

}  // namespace sw::engine::desktop
