/*
 * Builds the selection cards and moves each one from puzzle to puzzle. Build makes the widgets
 * once and, when it is given looks, a small set-up with its own camera. ShowPuzzlePreview stores
 * the puzzle and the mode flags, then fills the card at once or closes it first and fills it while
 * it is flat. Filling sets the title, stars, lock and tick, then builds the model and renders it
 * into the card's texture. The flip tween and _flipValue are shared by closing and opening, and
 * the buttons stay off from the start of a change until the card is fully open.
 */
#include "menus/puzzle_preview_ui.h"

#include <algorithm>
#include <exception>

#include "audio/sound_manager.h"
#include "data/game_manager.h"
#include "data/player_data_manager.h"
#include "menus/menu_widgets.h"
#include "menus/puzzle_selection_manager.h"
#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween_shortcuts.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"
#include "puzzle/puzzle_geometry_utils.h"
#include "puzzle/puzzle_serializer.h"
#include "util/objects_pool.h"

namespace sw {

using ui::Rt;
using Color = ThemeUiElement::ThemeColor;

namespace {

// The cards' set-ups stand in a row far below the board's world.
constexpr float STUDIO_SPACING = 100.0f;
const engine::Vector3 STUDIO_ORIGIN{2000.0f, -2000.0f, 0.0f};
// Seen from above at the board camera's pitch; a scaled model fits within
// one unit of its centre, a tile's edge beyond.
constexpr float CAMERA_PITCH = 60.0f;
// The view is orthographic, so this distance does not change the model's size; it only has to keep
// the model between the clip planes set in Build (0.1 and 30).
constexpr float CAMERA_DISTANCE = 10.0f;
constexpr float ORTHOGRAPHIC_SIZE = 1.2f;

}  // namespace

// The card keeps the bare `looks` pointer, so the looks must outlive it. Without looks there is no
// studio and no camera, and BuildModel returns before it touches either. The card shows no puzzle
// until ShowPuzzlePreview is called.
PuzzlePreviewUI& PuzzlePreviewUI::Build(engine::Transform& parent, int index,
                                        const BoardModel::Looks* looks) {
    const std::string n = std::to_string(index);
    engine::GameObject& card = ui::CreateWidget(parent, "Card" + n);
    ui::AddImage(card, "Rounded", menu_widgets::PANEL, true);
    Themed(card, Color::Background, true, 0.94f);
    PuzzlePreviewUI* preview = card.AddComponent<PuzzlePreviewUI>();
    preview->_card = &card;
    ui::Button* open = card.AddComponent<ui::Button>();
    open->id = "PuzzleSelection/Card" + n;
    preview->_openPuzzleButton = open;
    open->onClick.Subscribe([preview] { preview->OpenPuzzle(); });

    // The miniature: the picture between the title and the bottom strip, and
    // the model's set-up it is photographed from.
    engine::GameObject& picture = ui::CreateWidget(card.GetTransform(), "Picture");
    // Spans 0.25 to 0.77 of the card's height, so it slightly overlaps the bottom strip (up to
    // 0.28) and the title (from 0.72).
    Rt(picture).Stretch({0, 0.25f}, {1, 0.77f}, {6, 0}, {6, 0});
    Rt(picture).id = "PuzzleSelection/Card" + n + "/Picture";
    preview->_puzzleTexture = engine::RenderTexture::Create(PICTURE_SIZE, PICTURE_SIZE);
    preview->_puzzleImage = picture.AddComponent<ui::RawImage>(preview->_puzzleTexture);
    preview->_puzzleImage->SetPreserveAspect(true);
    // The picture takes no pointer hits, so a tap on it reaches the card's own button.
    preview->_puzzleImage->raycastTarget = false;
    preview->_looks = looks;
    if (looks != nullptr) {
        engine::GameObject* studio = engine::CreateGameObject("CardStudio" + n);
        // Stays inactive for good: BuildModel hands this root to Render itself when a picture is
        // wanted.
        studio->SetActive(false);
        // Card 3, for example, stands at x = 2000 + 3 * 100 = 2300, far outside the view of its
        // neighbours' cameras.
        studio->GetTransform().SetPosition(STUDIO_ORIGIN +
                                           engine::Vector3(STUDIO_SPACING * static_cast<float>(index), 0, 0));
        preview->_studio = studio;
        engine::GameObject* model = engine::CreateGameObject("Puzzle", &studio->GetTransform());
        preview->_puzzleParent = &model->GetTransform();
        // Two nodes share the work: the outer one carries the model's scale, this inner one the
        // shift that centres it.
        preview->_puzzleCenterCorrection =
            &engine::CreateGameObject("CenterCorrection", &model->GetTransform())->GetTransform();
        engine::GameObject* cameraObject = engine::CreateGameObject("Camera", &studio->GetTransform());
        engine::Transform& view = cameraObject->GetTransform();
        view.SetLocalRotation(engine::Euler(CAMERA_PITCH, 0, 0));
        // Backs the camera away along its own line of sight, so it looks straight at the studio's
        // origin, where the model stands. The studio is not turned, so the forward direction also
        // holds as a local one.
        view.SetLocalPosition(-view.Forward() * CAMERA_DISTANCE);
        engine::Camera* camera = cameraObject->AddComponent<engine::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = ORTHOGRAPHIC_SIZE;
        camera->nearClipPlane = 0.1f;
        camera->farClipPlane = 30.0f;
        // Fully transparent, so the card's panel shows around the model.
        camera->backgroundColor = {0, 0, 0, 0};
        // Must be set before the first picture: BuildModel asks the camera for viewport points
        // ahead of the Render call, and they depend on the view's shape.
        camera->SetTargetSize(PICTURE_SIZE, PICTURE_SIZE);
        preview->_previewCamera = camera;
    }

    engine::GameObject& title = ui::CreateWidget(card.GetTransform(), "Title");
    Rt(title).Stretch({0, 0.72f}, {1, 1}, {16, 0}, {16, 10});
    preview->_puzzleTitleParent = &title;
    engine::GameObject& titleText = ui::CreateWidget(title.GetTransform(), "Text");
    Rt(titleText).Stretch();
    preview->_puzzleTitleUI = &ui::AddText(titleText, "", 56, menu_widgets::INK);
    preview->_puzzleTitleUI->SetAutoSize(true, 24, 56);
    preview->_puzzleTitleUI->SetWrap(false);
    Rt(titleText).id = "PuzzleSelection/Card" + n + "/Title";
    Themed(titleText, Color::Content);

    engine::GameObject& bottom = ui::CreateWidget(card.GetTransform(), "Bottom");
    Rt(bottom).Stretch({0, 0}, {1, 0.28f}, {16, 12}, {16, 0});
    preview->_puzzleBottomParent = &bottom;
    engine::GameObject& stars = ui::CreateWidget(bottom.GetTransform(), "Stars");
    Rt(stars).Stretch();
    preview->_puzzleStarsParent = &stars;
    for (int s = 0; s < 3; ++s) {
        const std::string place = std::to_string(s);
        engine::GameObject& slot = ui::CreateWidget(stars.GetTransform(), "Star" + place);
        // Each star gets a third of the strip's width: star 1 runs from 1/3 to 2/3.
        Rt(slot).Stretch({s / 3.0f, 0}, {(s + 1) / 3.0f, 1});
        const auto star = [&](const char* name, engine::Color color) -> ui::Text& {
            engine::GameObject& object = ui::CreateWidget(slot.GetTransform(), name);
            Rt(object).Stretch();
            ui::Text& glyph = ui::AddText(object, TextIcon::Character(TextIcon::Icon::Star), 64, color);
            glyph.SetFamily(ui::FontFamily::Icons);
            glyph.SetAutoSize(true, 20, 64);
            return glyph;
        };
        // Made before the lit star so that the lit one covers it. The dim star is never switched
        // off; InstantiatePuzzlePreview only toggles the lit ones.
        preview->_inactiveStars[static_cast<std::size_t>(s)] = &star("Inactive", {0.62f, 0.64f, 0.7f, 0.6f});
        ui::Text& lit = star("Active", {0.96f, 0.74f, 0.16f, 1});
        Rt(lit.GetGameObject()).id = "PuzzleSelection/Card" + n + "/Star" + place;
        preview->_activeStars[static_cast<std::size_t>(s)] = &lit;
    }
    engine::GameObject& lock = ui::CreateWidget(bottom.GetTransform(), "Lock");
    Rt(lock).Stretch();
    menu_widgets::IconLabel(lock, TextIcon::Icon::Lock, 70).SetAutoSize(true, 20, 70);
    Rt(lock).id = "PuzzleSelection/Card" + n + "/Lock";
    preview->_puzzleLockParent = &lock;

    // A tick in the top corner once solved.
    engine::GameObject& solved = ui::CreateWidget(card.GetTransform(), "Solved");
    Rt(solved).Pin({0, 1}, {10, -10}, {56, 56});
    Rt(solved).pivot = {0, 1};
    menu_widgets::IconLabel(solved, TextIcon::Icon::Check, 44).SetAutoSize(true, 20, 44);
    Themed(solved, Color::Accent);
    preview->_solvedMark = &solved;

    ui::Button& remove = menu_widgets::IconButton(
        card.GetTransform(), "Delete", "PuzzleSelection/Card" + n + "/Delete", TextIcon::Icon::Cross);
    Rt(remove.GetGameObject()).Pin({1, 1}, {-8, -8}, {70, 70});
    Rt(remove.GetGameObject()).pivot = {1, 1};
    preview->_deletePuzzleButton = &remove;
    remove.onClick.Subscribe([preview] { preview->DeletePuzzle(); });
    // Hidden until RefreshButtonsAndStarsVisibility finds a mode that allows deleting.
    remove.GetGameObject().SetActive(false);
    return *preview;
}

// Both tweens call back into this card through `this`, so they must not outlive it.
void PuzzlePreviewUI::OnDestroy() {
    _flip.Kill();
    _bounce.Kill();
}

// Gives the pieces back to the pool instead of destroying them. _hullTiles points into those same
// pieces, so both lists must be emptied together.
void PuzzlePreviewUI::ReturnPieces() {
    for (engine::GameObject* piece : _pieces) ObjectsPool::StoreInstance(*piece);
    _pieces.clear();
    _hullTiles.clear();
}

// Places the pieces in cell units around the hull's centre, scales the whole, shifts it to the
// middle of the view and takes the picture. The order matters: the shift is measured on the scaled
// model.
void PuzzlePreviewUI::BuildModel() {
    ReturnPieces();
    if (_looks == nullptr || _studio == nullptr || _puzzleData == nullptr)
        return;
    std::shared_ptr<PuzzleDescription> description;
    try {
        description = PuzzleSerializer::FromZippedShortPuzzleDescription(_puzzleData->m_guid,
                                                                         _puzzleData->m_jsonZipped);
    } catch (const std::exception& e) {
        // A damaged record still gets its card, without a picture.
        engine::LogWarning("Puzzle " + _puzzleData->m_guid + " has no preview: " + e.what());
        _puzzleTexture->Resize(PICTURE_SIZE, PICTURE_SIZE);
        return;
    }
    const PuzzleGeometryUtils::PuzzleHull hull = PuzzleGeometryUtils::GetPuzzleHull(*description);
    const std::vector<engine::Vector3Int> hullCells(hull.m_hullPoints.begin(), hull.m_hullPoints.end());
    const engine::Vector3 c = hull.m_center;
    // The previous puzzle left its scale and shift on these nodes. Pieces are placed at scale 1,
    // and a board without hull tiles skips the centring below, so it would keep the old shift.
    _puzzleParent->SetLocalScale(engine::Vector3(1.0f));
    _puzzleCenterCorrection->SetLocalPosition(engine::Vector3(0.0f));
    // Cell position relative to the hull's centre: with the centre at x = 2.5, a cell at x = 5
    // lands at 2.5.
    const auto at = [&](engine::Vector3Int p) {
        return engine::Vector3(static_cast<float>(p.x) - c.x, static_cast<float>(p.y) - c.y,
                               static_cast<float>(p.z) - c.z);
    };

    // Positions of PassThrough_DELETED blockers. Neither such a blocker nor the tile under it is
    // drawn, so the obstacles have to be gone through before the tiles.
    std::vector<engine::Vector3Int> removed;
    for (const auto& obstacle : description->m_obstacleDescriptions) {
        if (obstacle == nullptr)
            continue;
        if (obstacle->m_type == ObstacleType::Blocker &&
            static_cast<const BlockerDescription&>(*obstacle).m_blockerType ==
                BlockerType::PassThrough_DELETED) {
            removed.push_back(obstacle->m_position);
            continue;
        }
        // A null result means that nothing was placed, so there is nothing to give back later.
        if (engine::GameObject* piece = BoardModel::PlaceObstacle(
                *_looks, *obstacle, *_puzzleCenterCorrection, at(obstacle->m_position)))
            _pieces.push_back(piece);
    }
    for (const TileDescription& tile : description->m_tileDescriptions) {
        if (std::find(removed.begin(), removed.end(), tile.m_position) != removed.end())
            continue;
        const engine::GameObject* boardTemplate =
            tile.m_type == TileType::Hole ? _looks->board.m_holeTile : _looks->board.m_groundTile;
        if (boardTemplate == nullptr)
            continue;
        // Copies only the "Visual" child where there is one, which leaves out components on the
        // template's root, such as Tile. A template without that child is used whole.
        const engine::Transform* look = boardTemplate->GetTransform().Find("Visual");
        engine::GameObject* piece =
            BoardModel::Place(look != nullptr ? look->GetGameObject() : *boardTemplate,
                              *_puzzleCenterCorrection, at(tile.m_position));
        _pieces.push_back(piece);
        // Only tiles that were really drawn count for the framing; a hull cell whose tile was
        // skipped above does not.
        if (std::find(hullCells.begin(), hullCells.end(), tile.m_position) != hullCells.end())
            _hullTiles.push_back(&piece->GetTransform());
    }
    if (_looks->player != nullptr)
        _pieces.push_back(
            BoardModel::Place(*_looks->player, *_puzzleCenterCorrection, at(description->m_playerPosition)));

    // A hull radius of 8 gives scale 1/8. A radius of 2 is raised to MIN_MODEL_RADIUS and gives
    // 1/4, so that board reaches only half a unit from its centre. The minimum also rules out a
    // division by zero.
    _puzzleParent->SetLocalScale(engine::Vector3(1.0f / std::max(hull.m_radius, MIN_MODEL_RADIUS)));

    // Centre the hull's picture, whatever the view's slant does to its shape.
    if (!_hullTiles.empty()) {
        // Start the wrong way round, so that the first tile sets both corners.
        engine::Vector2 low(1e9f), high(-1e9f);
        float depth = 0.0f;
        for (const engine::Transform* tile : _hullTiles) {
            const engine::Vector3 v = _previewCamera->WorldToViewportPoint(tile->Position());
            low = glm::min(low, engine::Vector2(v.x, v.y));
            high = glm::max(high, engine::Vector2(v.x, v.y));
            // The last tile's depth serves for both points below: in an orthographic view the
            // offset between them does not depend on depth.
            depth = v.z;
        }
        const engine::Vector2 middle = (low + high) * 0.5f;
        // The world offset from the view's centre to the middle of the tiles' bounds. If the tiles
        // span 0.2 to 0.7 across, their middle is 0.45, and subtracting the offset moves them
        // right by 0.05 of the view's width. It is applied to the world position because the node
        // sits under a scaled parent.
        const engine::Vector3 off = _previewCamera->ViewportToWorldPoint({middle.x, middle.y, depth}) -
                                    _previewCamera->ViewportToWorldPoint({0.5f, 0.5f, depth});
        _puzzleCenterCorrection->SetPosition(_puzzleCenterCorrection->Position() - off);
    }
    engine::GameObject* roots[] = {_studio};
    _puzzleTexture->Render(*_previewCamera, roots);
}

int PuzzlePreviewUI::Stars() const {
    if (_puzzleData == nullptr || PlayerDataManager::Instance == nullptr)
        return 0;
    const auto record = PlayerDataManager::Instance->GetPlayedPuzzleData(_puzzleData->m_guid);
    return record != nullptr ? record->m_starsCount : 0;
}

// A card without a puzzle stays off whatever is asked, so callers may pass true without checking.
void PuzzlePreviewUI::SetButtonsInteractable(bool interactable) {
    _openPuzzleButton->SetInteractable(interactable && _puzzleData != nullptr);
    _deletePuzzleButton->SetInteractable(interactable && _puzzleData != nullptr);
}

// The new puzzle is stored at once, while on a page change the old title and picture stay visible
// until the card is flat. The buttons go off first, so that a tap in between cannot open or delete
// a puzzle other than the one seen.
void PuzzlePreviewUI::ShowPuzzlePreview(std::shared_ptr<PuzzleData> p, bool firstTime, bool isLocked) {
    SetButtonsInteractable(false);
    _puzzleData = std::move(p);
    _isLocked = isLocked;
    const GameManager::GameMode mode = GameManager::CurrentGameMode();
    _isEditMode = mode == GameManager::GameMode::CreatedPuzzles;
    _isSubmittedPuzzle = mode == GameManager::GameMode::SubmittedPuzzles;
    _isOnlinePuzzle = mode == GameManager::GameMode::OnlinePuzzles;
    _isLibraryPuzzle = mode == GameManager::GameMode::PuzzlesLibrary;
    // Only one flip may drive the card. If it was cut short at 0.6, _flipValue keeps that height
    // and Close goes on from there.
    _flip.Kill();
    if (firstTime) {
        _card->SetActive(_puzzleData != nullptr);
        if (_puzzleData != nullptr) {
            SetFlip(0);
            InstantiatePuzzlePreview();
            RefreshButtonsAndStarsVisibility();
            // Each half of a flip takes 0.5 * 0.5 = 0.25 seconds; a first showing needs only the
            // opening half.
            Open(PUZZLES_FLIP_DURATION * 0.5f);
        }
        return;
    }
    Close(PUZZLES_FLIP_DURATION * 0.5f, true);
}

// Only folds the contents flat. The card object stays active and keeps its puzzle and pieces until
// the next ShowPuzzlePreview, and the buttons stay off until then.
void PuzzlePreviewUI::Hide() {
    SetButtonsInteractable(false);
    _flip.Kill();
    Close(PUZZLES_FLIP_DURATION * 0.5f, false);
}

// Sets the height of the flipping parts, from 0 (flat) to 1 (open), and records it for the tweens
// to read. The card's panel keeps its size, and so does the bottom strip in the created and
// submitted modes.
void PuzzlePreviewUI::SetFlip(float y) {
    _flipValue = y;
    const engine::Vector3 scale(1.0f, y, 1.0f);
    _puzzleTitleParent->GetTransform().SetLocalScale(scale);
    const bool stripFlips = !_isEditMode && !_isSubmittedPuzzle;
    _puzzleBottomParent->GetTransform().SetLocalScale(stripFlips ? scale : engine::Vector3(1.0f));
    _solvedMark->GetTransform().SetLocalScale(scale);
    _puzzleImage->GetGameObject().GetTransform().SetLocalScale(scale);
}

// Flattens the card. With `thenShow` the contents are exchanged at height 0, where the change
// cannot be seen, and the card opens again.
void PuzzlePreviewUI::Close(float duration, bool thenShow) {
    const float from = _flipValue;
    _flipValue = from;
    _flip = engine::To([this] { return _flipValue; }, [this](float y) { SetFlip(y); }, 0.0f, duration)
                .SetEase(engine::Ease::InSine)
                .OnComplete([this, thenShow] {
                    if (!thenShow)
                        return;
                    // BuildModel also does this, but it is not reached when the new puzzle is
                    // null, and the old pieces must go back to the pool then too.
                    ReturnPieces();
                    _card->SetActive(_puzzleData != nullptr);
                    if (_puzzleData == nullptr)
                        return;
                    InstantiatePuzzlePreview();
                    RefreshButtonsAndStarsVisibility();
                    Open(PUZZLES_FLIP_DURATION * 0.5f);
                });
}

// The buttons come on only when the tween completes, so a flip replaced midway never enables them.
void PuzzlePreviewUI::Open(float duration) {
    SetFlip(0.0f);
    _flip = engine::To([this] { return _flipValue; }, [this](float y) { SetFlip(y); }, 1.0f, duration)
                .SetEase(engine::Ease::OutSine)
                .OnComplete([this] { SetButtonsInteractable(true); });
}

void PuzzlePreviewUI::InstantiatePuzzlePreview() {
    const int stars = Stars();
    _puzzleLockParent->SetActive(_isLocked);
    // The lock takes the stars' place, and created puzzles show neither unless they are locked.
    _puzzleStarsParent->SetActive(!_isLocked && !_isEditMode);
    for (int s = 0; s < 3; ++s)
        _activeStars[static_cast<std::size_t>(s)]->GetGameObject().SetActive(s < stars);
    bool solved = false;
    if (_puzzleData != nullptr && PlayerDataManager::Instance != nullptr)
        if (const auto record = PlayerDataManager::Instance->GetPlayedPuzzleData(_puzzleData->m_guid))
            solved = record->m_solved;
    // A locked card never shows the tick, even if the player's record says solved.
    _solvedMark->SetActive(solved && !_isLocked);
    _puzzleTitleUI->SetText(_puzzleData != nullptr ? PuzzleSelectionManager::GetPuzzleTitle(*_puzzleData)
                                                   : std::string());
    BuildModel();
}

// Decides whether the strip shows at all, while InstantiatePuzzlePreview picks what is in it. An
// unlocked submitted puzzle therefore has its stars switched on inside a hidden strip.
void PuzzlePreviewUI::RefreshButtonsAndStarsVisibility() {
    const bool any = _puzzleData != nullptr;
    // Submitted puzzles count as own for the strip below, yet get no delete button.
    _deletePuzzleButton->GetGameObject().SetActive(any && (_isEditMode || _isLibraryPuzzle));
    // Own puzzles show their strip only for the lock.
    const bool own = _isEditMode || _isSubmittedPuzzle;
    _puzzleBottomParent->SetActive(any && (!own || _isLocked));
}

void PuzzlePreviewUI::OpenPuzzle() {
    if (_puzzleData == nullptr)
        return;
    if (_isLocked) {
        SoundManager::Play(OPEN_DENIED_SOUND);
        _bounce.Kill();
        engine::Transform& lock = _puzzleLockParent->GetTransform();
        // Back to full size first, so that quick repeated taps do not start the bounce from a
        // half-grown lock.
        lock.SetLocalScale(engine::Vector3(1.0f));
        // Grows to 1.1 and shrinks back, 0.1 seconds each way. The second tween is stored in
        // _bounce as well, so that a new tap or OnDestroy can stop either half.
        _bounce = engine::DOScale(lock, 1.1f, 0.1f).SetEase(engine::Ease::OutSine).OnComplete([this] {
            _bounce =
                engine::DOScale(_puzzleLockParent->GetTransform(), 1.0f, 0.1f).SetEase(engine::Ease::InSine);
        });
        return;
    }
    SoundManager::Play(OPEN_OK_SOUND);
    if (PuzzleSelectionManager::Instance != nullptr)
        PuzzleSelectionManager::Instance->OpenPuzzle(_puzzleData);
}

// Only asks for the prompt; the card itself removes nothing.
void PuzzlePreviewUI::DeletePuzzle() {
    if (_puzzleData != nullptr && PuzzleSelectionManager::Instance != nullptr)
        PuzzleSelectionManager::Instance->ShowDeletePuzzlePrompt(_puzzleData);
}

}  // namespace sw
