/*
 * Shows a texture as one tinted quad over the widget's rectangle. Populate notes the texture size
 * it built for, and Refresh compares that with the current size, marking the vertices dirty when
 * they differ.
 */
#include "platform/ui/raw_image.h"

#include <algorithm>

namespace sw::ui {

void RawImage::SetTexture(std::shared_ptr<engine::RenderTexture> texture) {
    if (texture == m_texture)
        return;
    m_texture = std::move(texture);
    SetVerticesDirty();
}

void RawImage::SetPreserveAspect(bool preserve) {
    if (preserve == m_preserveAspect)
        return;
    m_preserveAspect = preserve;
    SetVerticesDirty();
}

bool RawImage::Refresh(const Rect& /*rect*/, const Affine2& /*toScreen*/) {
    // A texture resized since the quads were made needs new texel corners.
    const int w = m_texture ? m_texture->Width() : 0, h = m_texture ? m_texture->Height() : 0;
    if (w == m_builtWidth && h == m_builtHeight)
        return false;
    SetVerticesDirty();
    return true;
}

void RawImage::Populate(const Rect& rect, const Affine2& toScreen, Color color, std::vector<UiQuad>& out) {
    // Noted before the early return, so that a missing texture or an empty rectangle still counts
    // as built and Refresh stays quiet.
    m_builtWidth = m_texture ? m_texture->Width() : 0;
    m_builtHeight = m_texture ? m_texture->Height() : 0;
    if (!m_texture || rect.width <= 0 || rect.height <= 0)
        return;
    const auto w = static_cast<float>(m_builtWidth), h = static_cast<float>(m_builtHeight);
    Rect shown = rect;
    if (m_preserveAspect) {
        // The smaller ratio fits both axes: a 200x100 texture in a 100x100 rectangle gets scale
        // 0.5 and shows as 100x50, 25 above the bottom.
        const float scale = std::min(rect.width / w, rect.height / h);
        shown.width = w * scale;
        shown.height = h * scale;
        shown.x = rect.x + (rect.width - shown.width) / 2;
        shown.y = rect.y + (rect.height - shown.height) / 2;
    }
    out.push_back(MakeQuad(PicturePage(m_texture->Id()), toScreen.Apply(shown), 0, 0, w, h, color));
}

}  // namespace sw::ui
