/*
 * Looks up material properties by name and gives a mesh renderer its own copy of a shared material
 * when one is asked for. Renderers share a material until MaterialInstance clones it, and
 * m_instance remembers which clone belongs to this renderer.
 */
#include "platform/engine/render_components.h"

#include "platform/engine/tween.h"

namespace sw::engine {

// A missing property reads as transparent black; FindColor tells it apart from a stored one.
Color Material::GetColor(const std::string& property) const {
    const Color* color = FindColor(property);
    return color != nullptr ? *color : Color{0, 0, 0, 0};
}

float Material::GetFloat(const std::string& property) const {
    const float* value = FindFloat(property);
    return value != nullptr ? *value : 0.0f;
}

const Color* Material::FindColor(std::string_view property) const {
    const auto it = m_colors.find(property);
    return it != m_colors.end() ? &it->second : nullptr;
}

const float* Material::FindFloat(std::string_view property) const {
    const auto it = m_floats.find(property);
    return it != m_floats.end() ? &it->second : nullptr;
}

// The copy shares the material but leaves m_instance unset, so it does not claim the other
// renderer's instance as its own.
MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : ComponentT<MeshRenderer>(other),
      mesh(other.mesh),
      sharedMaterial(other.sharedMaterial),
      visible(other.visible),
      colorProperty(other.colorProperty),
      colorMultiplier(other.colorMultiplier) {}

MeshRenderer& MeshRenderer::operator=(const MeshRenderer& other) {
    if (this != &other) {
        ComponentT<MeshRenderer>::operator=(other);
        mesh = other.mesh;
        sharedMaterial = other.sharedMaterial;
        visible = other.visible;
        colorProperty = other.colorProperty;
        colorMultiplier = other.colorMultiplier;
        m_instance = nullptr;
    }
    return *this;
}

// With other holders left the material lives on, and so may its tweens.
MeshRenderer::~MeshRenderer() {
    // A colour tween on our own material must not outlive it.
    if (HasMaterialInstance() && sharedMaterial.use_count() == 1)
        if (TweenManager* tweens = TweenManager::Current())
            tweens->KillTarget(sharedMaterial.get());
}

Material& MeshRenderer::MaterialInstance() {
    // Cloned once, on first use; later calls return the same instance, so edits through it leave
    // the original material unchanged.
    if (!HasMaterialInstance()) {
        auto instance =
            sharedMaterial ? std::make_shared<Material>(*sharedMaterial) : std::make_shared<Material>();
        instance->name += " (Instance)";
        sharedMaterial = std::move(instance);
        m_instance = sharedMaterial.get();
    }
    return *sharedMaterial;
}

}  // namespace sw::engine
