/*
 * Checks how a MeshRenderer hands out its own copy of a shared Material, and how long that copy
 * lives. The first MaterialInstance call copies the material and puts the copy in sharedMaterial;
 * later calls return the same object until another material is assigned. Cloned renderers, unset
 * properties and a tween aimed at a destroyed renderer's material are covered too.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/game_object.h"
#include "platform/engine/render_components.h"
#include "platform/engine/tween.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_runtime.h"

namespace sw::engine {
namespace {

class MeshRendererTest : public ::testing::Test {
protected:
    // The order of these members matters: each initializer uses the ones above it, and the runtime
    // must exist before a world can be taken from it.
    headless::HeadlessRuntime runtime;
    World& world = runtime.GetWorld();
    std::shared_ptr<Material> shared = std::make_shared<Material>("Crate");
    GameObject* object = world.CreateGameObject("crate");
    MeshRenderer* renderer = object->AddComponent<MeshRenderer>("box", shared);

    void SetUp() override { shared->SetColor(Material::COLOR, {1, 0, 0, 1}); }
};

TEST_F(MeshRendererTest, MaterialInstanceCopiesTheSharedMaterialOnce) {
    Material& instance = renderer->MaterialInstance();
    EXPECT_NE(&instance, shared.get());
    EXPECT_EQ(&renderer->MaterialInstance(), &instance);
    EXPECT_EQ(renderer->sharedMaterial.get(), &instance);
    EXPECT_EQ(instance.name, "Crate (Instance)");
    instance.SetColor(Material::COLOR, {0, 1, 0, 1});
    EXPECT_EQ(shared->GetColor(Material::COLOR), (Color{1, 0, 0, 1}));  // others keep their look
    EXPECT_EQ(instance.GetColor(Material::COLOR), (Color{0, 1, 0, 1}));

    // A new shared material gets a new instance.
    auto other = std::make_shared<Material>("Other");
    // Plain assignment is enough to give up the old instance, with no separate reset call.
    renderer->sharedMaterial = other;
    EXPECT_FALSE(renderer->HasMaterialInstance());
    EXPECT_NE(&renderer->MaterialInstance(), other.get());
}

TEST_F(MeshRendererTest, InstantiatedRendererGetsItsOwnInstance) {
    renderer->MaterialInstance().SetColor(Material::COLOR, {0, 0, 1, 1});
    // The clone is made from a renderer that already has an instance, yet it must not count that
    // instance as its own.
    GameObject* copy = world.Instantiate(*object);
    auto* copied = copy->GetComponent<MeshRenderer>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->mesh, "box");
    EXPECT_FALSE(copied->HasMaterialInstance());
    // Starts with the original's look...
    EXPECT_EQ(copied->sharedMaterial->GetColor(Material::COLOR), (Color{0, 0, 1, 1}));
    // ...but changing it does not repaint the original.
    copied->MaterialInstance().SetColor(Material::COLOR, {1, 1, 1, 1});
    EXPECT_EQ(renderer->MaterialInstance().GetColor(Material::COLOR), (Color{0, 0, 1, 1}));
}

TEST_F(MeshRendererTest, MissingPropertiesReadAsDefaults) {
    Material m;
    EXPECT_FALSE(m.HasColor(Material::EMISSION_COLOR));
    EXPECT_EQ(m.GetColor(Material::EMISSION_COLOR), (Color{0, 0, 0, 0}));
    EXPECT_EQ(m.GetFloat("_Glossiness"), 0.0f);
    m.SetFloat("_Glossiness", 0.5f);
    EXPECT_EQ(m.GetFloat("_Glossiness"), 0.5f);
    MeshRenderer bare;
    // A renderer built without a material still returns a usable one. Its name is the suffix
    // alone, added to an empty name.
    EXPECT_EQ(bare.MaterialInstance().name, " (Instance)");
}

TEST_F(MeshRendererTest, TweenOnADestroyedRenderersMaterialStops) {
    Material& instance = renderer->MaterialInstance();
    // Both lambdas hold a reference to a material that dies with its renderer. SetTarget is what
    // ties the tween to that material's lifetime.
    Tween t = To([&] { return instance.GetColor(Material::COLOR); },
                 [&](Color c) { instance.SetColor(Material::COLOR, c); }, Color{0, 0, 0, 1}, 1.0f)
                  .SetTarget(&instance);
    // The tween gets one frame to be under way. It lasts 1 s and only three frames run in all, so
    // it cannot be inactive merely because it finished.
    runtime.RunFrame();
    world.Destroy(object);
    runtime.RunFrames(2);  // would write into freed memory if the tween lived on
    EXPECT_FALSE(t.IsActive());
}

}  // namespace
}  // namespace sw::engine
