#pragma once

#include <memory>
#include <vector>

#include "data/game_manager.h"
#include "gameplay/puzzle_manager.h"
#include "platform/engine/component.h"

namespace sw::engine {
class Camera;
class GameObject;
class RenderTexture;
}  // namespace sw::engine

namespace sw::ui {
class RawImage;
}

namespace sw {

// The icons of the editor's element buttons, photographed at the first run
// from the board's own element looks in the current theme by a camera of
// their own into off-screen pictures: the palette shows what a tap will
// place. Only in the mode it serves; then it removes itself and its set-up.
class GenerateUISpritesForEditor : public engine::ComponentT<GenerateUISpritesForEditor> {
public:
    static constexpr int SIZE = 192;

    // The set-up: an inactive root holding the camera and one model per
    // element (each a look standing on a ground tile), far from the board.
    engine::GameObject* _studio = nullptr;
    engine::Camera* _camera = nullptr;
    GameManager::GameMode _gameMode = GameManager::GameMode::CreatedPuzzles;
    std::vector<engine::GameObject*> _elementModels;
    // The same length as the models: the image each picture goes to.
    std::vector<ui::RawImage*> _elementImages;

    // A generator with its studio; models are added with AddElement.
    static GenerateUISpritesForEditor& Create();
    // The element of a palette tool (an EditionTool value), copied from the
    // board's templates, whose picture goes to `image`. False for a tool
    // that places nothing to show (Delete).
    bool AddElement(const PuzzleManager::Templates& templates, int tool, ui::RawImage* image);

    void Start() override;

    // The pictures of the last run, in element order (for tests).
    static std::vector<std::shared_ptr<engine::RenderTexture>> LastPictures();

private:
    std::shared_ptr<engine::RenderTexture> Snapshot(engine::GameObject& model);
};

}  // namespace sw
