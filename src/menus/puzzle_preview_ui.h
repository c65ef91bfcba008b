#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "menus/board_model.h"

#include "platform/engine/component.h"
#include "platform/engine/tween.h"
#include "puzzle/puzzles_data.h"

namespace sw::engine {
class Camera;
class RenderTexture;
}  // namespace sw::engine

namespace sw::ui {
class Button;
class Image;
class RawImage;
class Text;
}  // namespace sw::ui

namespace sw {

// One card of the puzzle selection: the puzzle's title, a small model of its
// board, its stars or a lock, and a tap that opens it. Cards close and open
// again (a flip of their title, picture and bottom strip) when the page
// changes.
//
// The model is built from the board's own looks, taken from the object pool,
// under an inactive root far from the main view, and photographed by the
// card's own camera into the card's picture each time it is built.
class PuzzlePreviewUI : public engine::ComponentT<PuzzlePreviewUI> {
public:
    static constexpr float PUZZLES_FLIP_DURATION = 0.5f;
    static constexpr const char* OPEN_OK_SOUND = "UIPositive";
    static constexpr const char* OPEN_DENIED_SOUND = "UINegative";

    // The picture's size in pixels.
    static constexpr int PICTURE_SIZE = 256;
    // Boards smaller than this radius (in cells) are drawn at its scale, so
    // that a tiny puzzle does not look huge.
    static constexpr float MIN_MODEL_RADIUS = 4.0f;

    // Builds card number `index` (its ids end in the index) under `parent`;
    // its miniatures are made of `looks` (none: the card has no picture).
    static PuzzlePreviewUI& Build(engine::Transform& parent, int index, const BoardModel::Looks* looks);

    std::shared_ptr<PuzzleData> _puzzleData;
    bool _isLocked = false;
    bool _isEditMode = false;
    bool _isSubmittedPuzzle = false;
    bool _isOnlinePuzzle = false;
    bool _isLibraryPuzzle = false;

    engine::GameObject* _card = nullptr;
    engine::GameObject* _puzzleTitleParent = nullptr;
    ui::Text* _puzzleTitleUI = nullptr;
    engine::GameObject* _puzzleBottomParent = nullptr;
    engine::GameObject* _puzzleStarsParent = nullptr;
    // Lit stars drawn over the dim ones: the first n show for n stars.
    std::array<ui::Text*, 3> _activeStars{};
    std::array<ui::Text*, 3> _inactiveStars{};
    engine::GameObject* _puzzleLockParent = nullptr;
    engine::GameObject* _solvedMark = nullptr;
    ui::Button* _openPuzzleButton = nullptr;
    ui::Button* _deletePuzzleButton = nullptr;

    const BoardModel::Looks* _looks = nullptr;
    engine::GameObject* _studio = nullptr;
    engine::Camera* _previewCamera = nullptr;
    engine::Transform* _puzzleParent = nullptr;
    engine::Transform* _puzzleCenterCorrection = nullptr;
    // The pieces of the model, and the tiles on the board's hull (framing).
    std::vector<engine::GameObject*> _pieces;
    std::vector<engine::Transform*> _hullTiles;
    std::shared_ptr<engine::RenderTexture> _puzzleTexture;
    ui::RawImage* _puzzleImage = nullptr;

    void OnDestroy() override;

    // Shows puzzle p (none switches the card off), locked or not; the first
    // time at once, later with a flip.
    void ShowPuzzlePreview(std::shared_ptr<PuzzleData> p, bool firstTime, bool isLocked);
    void Hide();
    // A locked card only bounces its lock; any other opens its puzzle.
    void OpenPuzzle();
    void DeletePuzzle();
    void RefreshButtonsAndStarsVisibility();
    void SetButtonsInteractable(bool interactable);

    // The stars the player has on the shown puzzle (0 without a record).
    int Stars() const;
    // Builds the model of the shown puzzle and photographs it.
    void InstantiatePuzzlePreview();

private:
    void BuildModel();
    void ReturnPieces();
    void Close(float duration, bool thenShow);
    void Open(float duration);
    void SetFlip(float y);

    engine::Tween _flip;
    engine::Tween _bounce;
    float _flipValue = 1.0f;
};

}  // namespace sw
