#pragma once

#include <string>

#include "platform/ui/graphic.h"

namespace sw::ui {

// A sprite of the interface atlas, tinted by its colour: stretched (Simple),
// sliced in nine so that its borders keep their size (Sliced: panels and
// buttons of any size from one rounded shape), or filled from the left up to
// a fraction (a progress bar).
class Image : public UiComponentT<Image, Graphic> {
public:
    enum class Type { Simple, Sliced, Filled };

    Image() = default;
    explicit Image(std::string spriteName, Type type = Type::Simple)
        : m_sprite(std::move(spriteName)), m_type(type) {}

    const std::string& SpriteName() const { return m_sprite; }
    void SetSprite(std::string spriteName);
    Type GetType() const { return m_type; }
    void SetType(Type type);
    float FillAmount() const { return m_fill; }
    void SetFillAmount(float fraction);
    // Canvas units per texel of the borders of a sliced sprite (0.5 draws
    // the corners half as large).
    void SetBorderScale(float scale);

protected:
    void Populate(const Rect& rect, const Affine2& toScreen, Color color, std::vector<UiQuad>& out) override;

private:
    std::string m_sprite = "White";
    Type m_type = Type::Simple;
    float m_fill = 1.0f;
    float m_borderScale = 1.0f;
};

}  // namespace sw::ui
