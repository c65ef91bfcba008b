#pragma once

#include <memory>

#include "platform/engine/render_texture.h"
#include "platform/ui/graphic.h"

namespace sw::ui {

// Shows a RenderTexture's latest picture (an icon photographed from a
// model, a live preview), tinted by its colour. The picture is uploaded
// again whenever its texture renders again; the quads stay as they are.
class RawImage : public UiComponentT<RawImage, Graphic> {
public:
    RawImage() = default;
    explicit RawImage(std::shared_ptr<engine::RenderTexture> texture) : m_texture(std::move(texture)) {}

    const std::shared_ptr<engine::RenderTexture>& Texture() const { return m_texture; }
    void SetTexture(std::shared_ptr<engine::RenderTexture> texture);
    // Fits the picture inside the rectangle, centred, keeping its shape
    // (else it is stretched over the rectangle).
    bool PreserveAspect() const { return m_preserveAspect; }
    void SetPreserveAspect(bool preserve);

protected:
    void Populate(const Rect& rect, const Affine2& toScreen, Color color, std::vector<UiQuad>& out) override;

private:
    std::shared_ptr<engine::RenderTexture> m_texture;
    bool m_preserveAspect = false;
    int m_builtWidth = 0, m_builtHeight = 0;
    bool Refresh(const Rect& rect, const Affine2& toScreen) override;
};

}  // namespace sw::ui
