/*
 * Keeps an off-screen framebuffer whose colour ends up in a texture. With multisampling, drawing
 * goes to a separate framebuffer of renderbuffers and Resolve copies its colour into the texture's
 * framebuffer; without it, both names are the same framebuffer and the copy is skipped. ReadPixels
 * and BlitTo resolve first, so they see whatever has been drawn so far. These calls change the GL
 * framebuffer bindings, so Bind is needed again before more drawing.
 */
#include "platform/desktop/render_target.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <GLES3/gl3.h>

#include "platform/engine/log.h"

namespace sw::engine::desktop {

RenderTarget::RenderTarget(int width, int height, int samples)
    : m_width(std::max(width, 1)), m_height(std::max(height, 1)), m_samples(std::max(samples, 0)) {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Asking for more samples than the driver supports is a GL error, so the count is lowered: 8
    // requested with a maximum of 4 gives 4, and a maximum of 0 turns multisampling off.
    m_samples = std::min(m_samples, static_cast<int>(maxSamples));

    glGenTextures(1, &m_colorTexture);
    glBindTexture(GL_TEXTURE_2D, m_colorTexture);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, m_width, m_height);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);

    glGenFramebuffers(1, &m_resolveFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_resolveFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_colorTexture, 0);

    glGenRenderbuffers(1, &m_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
    // The attachments of a framebuffer must agree in sample count, so depth is allocated with the
    // same m_samples as the colour it is paired with.
    if (m_samples > 0) {
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, m_samples, GL_DEPTH_COMPONENT24, m_width, m_height);
        glGenRenderbuffers(1, &m_msColor);
        glBindRenderbuffer(GL_RENDERBUFFER, m_msColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, m_samples, GL_RGBA8, m_width, m_height);
        glGenFramebuffers(1, &m_drawFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_drawFramebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_msColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depth);
    } else {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, m_width, m_height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depth);
        // Equal names are the mark of a target without multisampling; Resolve and the destructor
        // both test for it.
        m_drawFramebuffer = m_resolveFramebuffer;
    }
    // The framebuffer checked is the one still bound from the branch above, which is the one
    // drawing goes into.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    m_valid = status == GL_FRAMEBUFFER_COMPLETE;
    if (!m_valid)
        LogError("off-screen render target " + std::to_string(m_width) + "x" + std::to_string(m_height) +
                 " is incomplete (status " + std::to_string(status) + ")");
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

RenderTarget::~RenderTarget() {
    // Without multisampling the two names are one object, which the next delete covers.
    if (m_drawFramebuffer != m_resolveFramebuffer)
        glDeleteFramebuffers(1, &m_drawFramebuffer);
    glDeleteFramebuffers(1, &m_resolveFramebuffer);
    glDeleteTextures(1, &m_colorTexture);
    if (m_msColor != 0)
        glDeleteRenderbuffers(1, &m_msColor);
    glDeleteRenderbuffers(1, &m_depth);
}

void RenderTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, m_drawFramebuffer);
    glViewport(0, 0, m_width, m_height);
}

void RenderTarget::Resolve() const {
    if (m_drawFramebuffer == m_resolveFramebuffer)
        return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_drawFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_resolveFramebuffer);
    // A multisampled source must be copied between identical rectangles, so any stretching is left
    // to BlitTo's second blit. Depth is not copied.
    glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Image RenderTarget::ReadPixels() const {
    Resolve();
    Image image(m_width, m_height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_resolveFramebuffer);
    // Packs rows without padding, matching the tightly sized buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<std::uint8_t> bottomUp(image.pixels.size());
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL's rows start at the bottom; pictures start at the top.
    const std::size_t row = static_cast<std::size_t>(m_width) * 4;
    // With a height of 3, picture row 0 comes from GL row 2, row 1 from row 1 and row 2 from row
    // 0.
    for (int y = 0; y < m_height; ++y)
        std::memcpy(image.pixels.data() + static_cast<std::size_t>(y) * row,
                    bottomUp.data() + static_cast<std::size_t>(m_height - 1 - y) * row, row);
    return image;
}

void RenderTarget::BlitTo(unsigned framebuffer, int dstWidth, int dstHeight) const {
    Resolve();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_resolveFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, dstWidth, dstHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    // Leaves the destination bound for both reading and drawing, so the caller can go on drawing
    // over the copy. The viewport is not touched.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

}  // namespace sw::engine::desktop
