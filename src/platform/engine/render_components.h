#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace sw::engine {

// Named colour and float properties; the desktop backend draws with them.
//
// Board materials are key-colour materials: one material per kind of element
// with a slot per region ("White", "Yellow", ... "Black"); each part of a look
// reads one slot (MeshRenderer::colorProperty), so a theme recolours a look
// region by region by setting the slots. The renderer multiplies every slot
// by "ColorTint" when the material has one, and lights parts below the height
// "NoShadowBelow" (world units) without self-shadow: flat, as if every face
// looked at the sky.
class Material {
public:
    static constexpr const char* COLOR = "_Color";
    static constexpr const char* EMISSION_COLOR = "_EmissionColor";
    static constexpr const char* COLOR_TINT = "ColorTint";
    static constexpr const char* NO_SHADOW_BELOW = "NoShadowBelow";

    Material() = default;
    explicit Material(std::string materialName) : name(std::move(materialName)) {}

    std::string name;

    void SetColor(const std::string& property, Color value) { m_colors[property] = value; }
    // A missing property reads as transparent black.
    Color GetColor(const std::string& property) const;
    bool HasColor(const std::string& property) const { return m_colors.count(property) != 0; }
    void SetFloat(const std::string& property, float value) { m_floats[property] = value; }
    float GetFloat(const std::string& property) const;
    bool HasFloat(const std::string& property) const { return m_floats.count(property) != 0; }
    // The property, or null where there is none: one lookup, and no string
    // made of the name (renderers ask for several of every part every frame).
    const Color* FindColor(std::string_view property) const;
    const float* FindFloat(std::string_view property) const;

    const std::map<std::string, Color, std::less<>>& Colors() const { return m_colors; }
    const std::map<std::string, float, std::less<>>& Floats() const { return m_floats; }

private:
    std::map<std::string, Color, std::less<>> m_colors;
    std::map<std::string, float, std::less<>> m_floats;
};

class MeshRenderer : public ComponentT<MeshRenderer> {
public:
    MeshRenderer() = default;
    MeshRenderer(std::string meshName, std::shared_ptr<Material> material)
        : mesh(std::move(meshName)), sharedMaterial(std::move(material)) {}
    // A copy draws with the same material but makes its own instance on first use.
    MeshRenderer(const MeshRenderer& other);
    MeshRenderer& operator=(const MeshRenderer& other);
    ~MeshRenderer() override;

    std::string
        mesh;  // built-in mesh name: "tile", "hole", "box", "cylinder", "ring", "arrow", "sphere", ...
    std::shared_ptr<Material> sharedMaterial;
    bool visible = true;
    // The material's colour this part is drawn with. Parts of one look can
    // share a material and show different slots of it (a switch's two
    // colours), so that changing the material changes them all.
    std::string colorProperty = Material::COLOR;
    // Multiplies the slot's colour for this part alone: see-through parts
    // (shadows, glows, fields, grids) take a theme's opaque colour with
    // their own alpha.
    Color colorMultiplier{1.0f, 1.0f, 1.0f, 1.0f};

    // This renderer's own material: on first call (or after sharedMaterial was
    // replaced) a copy of the shared one is made and becomes sharedMaterial.
    Material& MaterialInstance();
    bool HasMaterialInstance() const { return sharedMaterial && sharedMaterial.get() == m_instance; }

private:
    const Material* m_instance = nullptr;
};

}  // namespace sw::engine
