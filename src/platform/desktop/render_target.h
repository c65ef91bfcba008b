#pragma once

#include "platform/engine/graphics.h"

namespace sw::engine::desktop {

// An off-screen framebuffer with a depth buffer, optionally multisampled.
// Drawing goes into it after Bind; Resolve makes its colour available as a
// texture (ColorTexture) for reading back, sampling or blitting. Needs a
// current GL context for its whole life.
class RenderTarget {
public:
    RenderTarget(int width, int height, int samples = 0);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    bool Valid() const { return m_valid; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Samples() const { return m_samples; }

    // Makes it the draw target, with the viewport over all of it.
    void Bind() const;
    // Multisampled pixels resolved into the colour texture (a no-op without multisampling).
    void Resolve() const;
    // The resolved colour, rows from the top down.
    Image ReadPixels() const;
    // The resolved colour stretched over the bound framebuffer's dstWidth x dstHeight (linear filter).
    void BlitTo(unsigned framebuffer, int dstWidth, int dstHeight) const;
    unsigned ColorTexture() const { return m_colorTexture; }

private:
    int m_width, m_height, m_samples;
    bool m_valid = false;
    unsigned m_drawFramebuffer = 0;     // where drawing goes (multisampled or not)
    unsigned m_resolveFramebuffer = 0;  // holds the texture; the same as draw without multisampling
    unsigned m_colorTexture = 0;
    unsigned m_msColor = 0;
    unsigned m_depth = 0;
};

}  // namespace sw::engine::desktop
