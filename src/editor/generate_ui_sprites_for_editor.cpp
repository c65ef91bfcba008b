/*
 * Photographs the looks of board elements into textures for the palette's buttons. Create sets up
 * an inactive studio with a camera, and AddElement then puts a model per shown tool into it,
 * paired by index with the image that will show it. Start renders the models one after another,
 * hands the textures to the images and destroys both the studio and the generator, so elements
 * must be added before Start runs.
 */
#include "editor/generate_ui_sprites_for_editor.h"

#include <string>

#include "gameplay/edition_palette.h"
#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/ui/raw_image.h"
#include "theme_browser/theme_model_scene.h"

namespace sw {

namespace {

// Weak pointers, so this record for tests does not itself keep a texture alive.
thread_local std::vector<std::weak_ptr<engine::RenderTexture>> s_lastPictures;

}  // namespace

GenerateUISpritesForEditor& GenerateUISpritesForEditor::Create() {
    engine::GameObject* studio = engine::CreateGameObject("EditorIconStudio");
    studio->SetActive(false);
    // Far below the board and the other studios, out of every other view.
    studio->GetTransform().SetPosition({0, -400, 0});
    // The generator has an object of its own outside the inactive studio, so its Start does not
    // depend on the studio being active.
    auto* generator =
        engine::CreateGameObject("GenerateUISpritesForEditor")->AddComponent<GenerateUISpritesForEditor>();
    generator->_studio = studio;

    // From above and in front, as the board's camera sees the board, close
    // enough that one cell fills the picture.
    engine::GameObject* cameraObject = engine::CreateGameObject("EditorIconCamera", &studio->GetTransform());
    // The camera looks at a point 0.25 above the tile from 2 units away: tilted by 50 degrees, it
    // stands about 1.53 higher than that point and 1.29 to the side. With a view of 40 degrees it
    // sees about 2 * 2 * tan(20) = 1.46 units there.
    cameraObject->GetTransform().SetLocalRotation(engine::Euler(50, 0, 0));
    cameraObject->GetTransform().SetLocalPosition(engine::Vector3(0, 0.25f, 0) -
                                                  cameraObject->GetTransform().Forward() * 2.0f);
    generator->_camera = cameraObject->AddComponent<engine::Camera>();
    generator->_camera->fieldOfView = 40.0f;
    generator->_camera->nearClipPlane = 0.1f;
    generator->_camera->farClipPlane = 20.0f;
    // See-through: the button's colour shows around the element.
    generator->_camera->backgroundColor = {0, 0, 0, 0};
    return *generator;
}

// Every refusal comes before anything is created, so models and images stay the same length. The
// caller hides its icon when the answer is false.
bool GenerateUISpritesForEditor::AddElement(const PuzzleManager::Templates& t, int tool,
                                            ui::RawImage* image) {
    if (_studio == nullptr || image == nullptr)
        return false;
    const auto kind = static_cast<EditionTool>(tool);
    if (kind == EditionTool::Delete || kind == EditionTool::Player)
        return false;
    engine::GameObject* model =
        engine::CreateGameObject("Element" + std::to_string(tool), &_studio->GetTransform());
    engine::Transform& at = model->GetTransform();
    // The ground tile comes first for each tool; for the Tile tool, which ends in the default
    // case, it is the whole picture.
    ThemeModelScene::CopyLook(t.m_groundTile, at, {0, 0, 0}, {});
    switch (kind) {
        case EditionTool::Objective:
            ThemeModelScene::CopyLook(t.m_objective, at, {0, 0, 0}, {"Base", "Objective1"});
            break;
        case EditionTool::Crate:
            ThemeModelScene::CopyLook(t.m_crate, at, {0, 0, 0}, {"Body", "Foot", "Panel", "Lid"});
            break;
        case EditionTool::Blocker:
            ThemeModelScene::CopyLook(t.m_basicBlocker, at, {0, 0, 0}, {});
            break;
        case EditionTool::ConveyorBelt:
            ThemeModelScene::CopyLook(t.m_conveyorBelt, at, {0, 0, 0}, {});
            break;
        case EditionTool::Teleporter:
            ThemeModelScene::CopyLook(t.m_teleporter, at, {0, 0, 0}, {"Base", "Well", "Type1"});
            break;
        case EditionTool::Switch:
            ThemeModelScene::CopyLook(t.m_groundSwitch, at, {0, 0, 0}, {});
            break;
        case EditionTool::Colorer:
            ThemeModelScene::CopyLook(t.m_colorer, at, {0, 0, 0}, {"Pad", "Rim", "Objective1"});
            break;
        default:
            break;  // the tile alone
    }
    // The models all stand on the same spot, so each stays off until Snapshot turns it on for its
    // own picture.
    model->SetActive(false);
    _elementModels.push_back(model);
    _elementImages.push_back(image);
    return true;
}

std::shared_ptr<engine::RenderTexture> GenerateUISpritesForEditor::Snapshot(engine::GameObject& model) {
    auto texture = engine::RenderTexture::Create(SIZE, SIZE);
    model.SetActive(true);
    engine::GameObject* roots[] = {_studio};
    // Where nothing renders (headless) the picture stays transparent.
    texture->Render(*_camera, roots);
    model.SetActive(false);
    return texture;
}

// The clean-up at the end also runs in another game mode, where no picture is taken and the images
// keep what they had.
void GenerateUISpritesForEditor::Start() {
    if (GameManager::CurrentGameMode() == _gameMode && _camera != nullptr && _studio != nullptr) {
        s_lastPictures.clear();
        for (std::size_t i = 0; i < _elementModels.size() && i < _elementImages.size(); ++i) {
            auto picture = Snapshot(*_elementModels[i]);
            _elementImages[i]->SetTexture(picture);
            s_lastPictures.push_back(picture);
        }
    }
    if (_studio != nullptr)
        engine::Destroy(_studio);
    engine::Destroy(&GetGameObject());
}

// The order of the elements is kept; a texture that is gone gives a null entry instead of being
// left out.
std::vector<std::shared_ptr<engine::RenderTexture>> GenerateUISpritesForEditor::LastPictures() {
    std::vector<std::shared_ptr<engine::RenderTexture>> pictures;
    for (const auto& picture : s_lastPictures) pictures.push_back(picture.lock());
    return pictures;
}

}  // namespace sw
