/*
 * Builds a small scene of copied board pieces with its own camera, and renders it into a texture
 * on request. Create makes the scene once under an inactive root and hands it to the generator.
 * FillTexture2D then passes that root and camera straight to the render call, so each picture uses
 * the looks as they are at that moment.
 */
#include "theme_browser/generate_theme_preview.h"

#include "gameplay/puzzle_manager.h"
#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "theme_browser/theme_model_scene.h"

namespace sw {

GenerateThemePreview& GenerateThemePreview::Create(const PuzzleManager::Templates& t) {
    engine::GameObject* studio = engine::CreateGameObject("ThemePreviewStudio");
    studio->SetActive(false);
    studio->GetTransform().SetPosition({0, -300, 0});
    auto* generator = engine::CreateGameObject("GenerateThemePreview")->AddComponent<GenerateThemePreview>();
    generator->_studio = studio;

    engine::GameObject* cameraObject =
        engine::CreateGameObject("ThemePreviewCamera", &studio->GetTransform());
    cameraObject->GetTransform().SetLocalRotation(engine::Euler(50, 0, 0));
    // Set after the rotation, because Forward depends on it. Backing off six units along the view
    // direction keeps the studio's origin in the centre whatever the tilt.
    cameraObject->GetTransform().SetLocalPosition(-cameraObject->GetTransform().Forward() * 6.0f);
    generator->_camera = cameraObject->AddComponent<engine::Camera>();
    // At six units, 40 degrees spans about 4.4 units (2 x 6 x tan 20), enough for tiles placed
    // from -1 to 1.
    generator->_camera->fieldOfView = 40.0f;
    generator->_camera->nearClipPlane = 0.1f;
    generator->_camera->farClipPlane = 30.0f;
    // See-through: the card's own gradient shows behind the elements.
    generator->_camera->backgroundColor = {0, 0, 0, 0};

    engine::Transform& root = studio->GetTransform();
    // Nine floor tiles one unit apart; the pieces below stand on the same grid, two of them
    // sharing (-1, 0, 0).
    for (float x : {-1.0f, 0.0f, 1.0f})
        for (float z : {-1.0f, 0.0f, 1.0f}) ThemeModelScene::CopyLook(t.m_groundTile, root, {x, 0, z}, {});
    ThemeModelScene::CopyLook(t.m_objective, root, {-1, 0, 0}, {"Base", "Objective1"});
    ThemeModelScene::CopyLook(t.m_crate, root, {-1, 0, 0}, {"Body", "Foot", "Panel", "Lid"});
    ThemeModelScene::CopyLook(t.m_crate, root, {0, 0, 1}, {"Body", "Foot", "Panel", "Lid"});
    ThemeModelScene::CopyLook(t.m_basicBlocker, root, {1, 0, 1}, {});
    ThemeModelScene::CopyLook(t.m_groundSwitch, root, {1, 0, -1}, {});
    ThemeModelScene::CopyLook(t.m_teleporter, root, {0, 0, -1}, {"Base", "Well", "Type1"});
    return *generator;
}

std::shared_ptr<engine::RenderTexture> GenerateThemePreview::GetEmptyTexture2D() const {
    return engine::RenderTexture::Create(WIDTH, HEIGHT);
}

bool GenerateThemePreview::FillTexture2D(engine::RenderTexture& texture) const {
    ++_fills;
    if (_camera == nullptr || _studio == nullptr)
        return false;
    // The root is named explicitly as the only thing to draw.
    engine::GameObject* roots[] = {_studio};
    return texture.Render(*_camera, roots);
}

}  // namespace sw
