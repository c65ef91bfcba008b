/*
 * Renders two small star models once into off-screen textures and hands these to the interface
 * images that show them. Create builds a camera and both models under one inactive root and
 * returns the generator; the caller then fills the two image lists, which has to happen before
 * Start, because Start reads them a single time. Start takes one snapshot per model, shares each
 * texture among its images, then destroys the root and the generator's own object. Weak references
 * to the textures stay behind for LastFilled and LastEmpty.
 */
#include "menus/generate_star_sprites.h"

#include "data/game_manager.h"
#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render_components.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/world.h"
#include "platform/ui/raw_image.h"

namespace sw {

namespace {

// Weak, so they keep no texture alive: once no shared owner is left, lock() gives null. Each
// thread has its own pair.
thread_local std::weak_ptr<engine::RenderTexture> s_lastFilled, s_lastEmpty;

std::shared_ptr<engine::Material> Flat(const char* name, engine::Color color, engine::Color glow) {
    auto material = std::make_shared<engine::Material>(name);
    material->SetColor(engine::Material::COLOR, color);
    material->SetColor(engine::Material::EMISSION_COLOR, glow);
    return material;
}

// A star lying flat, pointing away from the camera's bottom edge.
engine::GameObject& StarPart(engine::Transform& parent, const char* name,
                             std::shared_ptr<engine::Material> material, float scale, float height,
                             float lift) {
    engine::GameObject* part = engine::CreateGameObject(name, &parent);
    part->AddComponent<engine::MeshRenderer>("star", std::move(material));
    part->GetTransform().SetLocalScale({scale, height, scale});
    part->GetTransform().SetLocalPosition({0, lift, 0});
    return *part;
}

}  // namespace

GenerateStarSprites& GenerateStarSprites::Create() {
    engine::GameObject* studio = engine::CreateGameObject("StarStudio");
    studio->SetActive(false);
    // Far below the board, out of every other view.
    studio->GetTransform().SetPosition({0, -200, 0});
    auto* generator = engine::CreateGameObject("GenerateStarSprites")->AddComponent<GenerateStarSprites>();
    generator->_studio = studio;

    engine::GameObject* cameraObject = engine::CreateGameObject("StarCamera", &studio->GetTransform());
    // The camera hangs 5 units above the stars and is turned by 90 degrees to look straight down.
    // That distance has to stay between the clip planes 0.1 and 20 set below.
    cameraObject->GetTransform().SetLocalPosition({0, 5, 0});
    cameraObject->GetTransform().SetLocalRotation(engine::Euler(90, 0, 0));
    generator->_camera = cameraObject->AddComponent<engine::Camera>();
    generator->_camera->orthographic = true;
    generator->_camera->orthographicSize = 0.54f;
    generator->_camera->nearClipPlane = 0.1f;
    generator->_camera->farClipPlane = 20.0f;
    generator->_camera->backgroundColor = {0, 0, 0, 0};

    // The lit star: gold with a little glow. The empty star: a pale rim
    // around a darker hollow, which the interface tints with the theme.
    engine::GameObject* filled = engine::CreateGameObject("FilledStar", &studio->GetTransform());
    StarPart(filled->GetTransform(), "Body",
             Flat("StarFilled", {1.0f, 0.80f, 0.25f, 1}, {0.35f, 0.25f, 0.05f, 1}), 1.0f, 0.25f, 0.0f);
    // Both models stay off until Snapshot turns one on; they stand on the same spot and would
    // otherwise end up in one picture.
    filled->SetActive(false);
    generator->_filledStarModel = filled;
    engine::GameObject* empty = engine::CreateGameObject("EmptyStar", &studio->GetTransform());
    StarPart(empty->GetTransform(), "Rim", Flat("StarRim", {0.92f, 0.93f, 0.96f, 1}, {0.3f, 0.3f, 0.3f, 1}),
             1.0f, 0.25f, 0.0f);
    // The hollow has 0.72 of the rim's width and is lifted by 0.02. At the same height the two
    // flat tops would coincide and the hollow would not clearly cover the rim.
    StarPart(empty->GetTransform(), "Hollow",
             Flat("StarHollow", {0.45f, 0.47f, 0.52f, 1}, {0.1f, 0.1f, 0.1f, 1}), 0.72f, 0.25f, 0.02f);
    empty->SetActive(false);
    generator->_emptyStarModel = empty;
    return *generator;
}

std::shared_ptr<engine::RenderTexture> GenerateStarSprites::Snapshot(engine::GameObject& model) {
    auto texture = engine::RenderTexture::Create(SIZE, SIZE);
    // Only the model is switched on; its root stays inactive and is passed to the render
    // explicitly. Switching the model off again clears the stage for the next snapshot.
    model.SetActive(true);
    engine::GameObject* roots[] = {_studio};
    // Where nothing renders (headless) the picture stays transparent.
    texture->Render(*_camera, roots);
    model.SetActive(false);
    return texture;
}

void GenerateStarSprites::Start() {
    const GameManager::GameMode mode = GameManager::CurrentGameMode();
    if (mode != GameManager::GameMode::CreatedPuzzles && mode != GameManager::GameMode::SubmittedPuzzles &&
        _camera != nullptr && _studio != nullptr) {
        if (_filledStarModel != nullptr) {
            auto filled = Snapshot(*_filledStarModel);
            for (ui::RawImage* image : _filledStarImages) image->SetTexture(filled);
            s_lastFilled = filled;
        }
        if (_emptyStarModel != nullptr) {
            auto empty = Snapshot(*_emptyStarModel);
            for (ui::RawImage* image : _emptyStarImages) image->SetTexture(empty);
            s_lastEmpty = empty;
        }
    }
    // Runs in every mode, also when no picture was taken. The root is not a child of the
    // generator, so it needs a Destroy of its own.
    if (_studio != nullptr)
        engine::Destroy(_studio);
    engine::Destroy(&GetGameObject());
}

std::shared_ptr<engine::RenderTexture> GenerateStarSprites::LastFilled() {
    return s_lastFilled.lock();
}

std::shared_ptr<engine::RenderTexture> GenerateStarSprites::LastEmpty() {
    return s_lastEmpty.lock();
}

}  // namespace sw
