#pragma once

#include <memory>

#include "gameplay/puzzle_manager.h"
#include "platform/engine/component.h"

namespace sw::engine {
class Camera;
class GameObject;
class RenderTexture;
}  // namespace sw::engine

namespace sw {

// Photographs the gameplay part of a theme card: a few board elements (a
// crate on its objective, a switch, a blocker, a teleporter) on a patch of
// floor, drawn with the board's shared materials, so whatever theme the
// materials hold at the moment of the picture is the theme on the card.
// The set-up sits far below the model scene, inactive, out of every other
// camera's view.
class GenerateThemePreview : public engine::ComponentT<GenerateThemePreview> {
public:
    static constexpr int WIDTH = 256;
    static constexpr int HEIGHT = 256;

    engine::GameObject* _studio = nullptr;
    engine::Camera* _camera = nullptr;

    // The generator and its set-up in the current world, with copies of
    // the templates' looks.
    static GenerateThemePreview& Create(const PuzzleManager::Templates& templates);

    // A new transparent picture of the camera's size.
    std::shared_ptr<engine::RenderTexture> GetEmptyTexture2D() const;
    // Renders the set-up once into the picture (it keeps its size); false
    // where nothing can render, the picture left as it was.
    bool FillTexture2D(engine::RenderTexture& texture) const;
    // Pictures taken since the screen started (a card re-filled with the
    // record it shows takes none).
    int Fills() const { return _fills; }

private:
    mutable int _fills = 0;
};

}  // namespace sw
