/*
 * Builds the results panel and plays its fill animation. Build creates the widgets and stores
 * pointers to them in the manager, which sits on the panel itself. A change to the cleared context
 * makes OnMainContextChanged block input, reset the look, work out the bar's target and enter the
 * Delay phase. Update then moves through Filling to Done, lighting stars as the bar passes their
 * marks, and CompleteFill gives input back. Any other context stops the fill and hides the panel's
 * contents. The panel object must stay active for this, because Update runs on it.
 */
#include "menus/end_of_puzzle_result_manager.h"

#include <algorithm>
#include <random>

#include "audio/sound_manager.h"
#include "data/game_manager.h"
#include "data/player_data_manager.h"
#include "gameplay/end_of_puzzle_star.h"
#include "gameplay/puzzle_manager.h"
#include "input/camera_controller.h"
#include "input/input_manager.h"
#include "localization/localization_manager.h"
#include "menus/generate_star_sprites.h"
#include "menus/menu_widgets.h"
#include "menus/puzzle_fireworks.h"
#include "menus/puzzle_ui_manager.h"
#include "online/firebase_manager.h"
#include "platform/engine/display.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween_shortcuts.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"
#include "themes/theme_listeners.h"
#include "undo/undo_manager.h"

namespace sw {

namespace {

using ui::Rt;
using Mode = GameManager::GameMode;

using menu_widgets::INK;
// CreateMark and ResetLook share the two alphas, so a reset mark looks the same as a freshly built
// one.
constexpr float MARK_TEXT_ALPHA = 0.7f;
constexpr float MARK_IMAGE_ALPHA = 0.5f;
constexpr float MARK_ACTIVE_SCALE = 1.5f;
constexpr float BADGE_GROW_DURATION = 0.25f;

// A star of the row: its unlit picture, and its lit picture holding the
// model that spins.
EndOfPuzzleStar& CreateStar(engine::Transform& parent, const char* name, float x, float y, float size,
                            GenerateStarSprites& generator) {
    engine::GameObject& star = ui::CreateWidget(parent, name);
    Rt(star).Pin({0.5f, 1}, {x, y}, {size, size});
    engine::GameObject& inactive = ui::CreateWidget(star.GetTransform(), "Inactive");
    Rt(inactive).Stretch();
    auto* emptyImage = inactive.AddComponent<ui::RawImage>();
    emptyImage->raycastTarget = false;
    Themed(inactive, ThemeUiElement::ThemeColor::StarInactive);
    // The generator gets the unlit and lit images of a star in two parallel lists, so the order of
    // the CreateStar calls in Build fixes which index belongs to which star.
    generator._emptyStarImages.push_back(emptyImage);
    engine::GameObject& active = ui::CreateWidget(star.GetTransform(), "Active");
    Rt(active).Stretch();
    engine::GameObject& model = ui::CreateWidget(active.GetTransform(), "Model");
    Rt(model).Stretch();
    auto* filledImage = model.AddComponent<ui::RawImage>();
    filledImage->raycastTarget = false;
    generator._filledStarImages.push_back(filledImage);
    active.SetActive(false);
    return *star.AddComponent<EndOfPuzzleStar>();
}

// A mark on the bar: a disc on it with the play count inside, which turns
// white on the lit colour when the bar reaches it.
void CreateMark(engine::Transform& bar, const char* id, float along, ui::Image*& image, ui::Text*& text) {
    // The mark is anchored at the fraction `along` of the bar's width, the same scale as the fill
    // amount. A mark at 0.5 is therefore touched just when the value is 0.5, the figure Update
    // tests for.
    engine::GameObject& dot = ui::CreateWidget(bar, "Mark");
    Rt(dot).Pin({along, 0.5f}, {0, 0}, {96, 96});
    image = &ui::AddImage(dot, "Circle", {0.6f, 0.6f, 0.6f, MARK_IMAGE_ALPHA});
    image->raycastTarget = false;
    Themed(dot, ThemeUiElement::ThemeColor::StarInactive, true, MARK_IMAGE_ALPHA);
    engine::GameObject& label = ui::CreateWidget(dot.GetTransform(), "Count");
    Rt(label).Stretch({0, 0}, {1, 1}, {6, 6}, {6, 6});
    Rt(label).id = id;
    text = &ui::AddText(label, "", 44, INK);
    text->SetAutoSize(true, 20, 44);
    text->SetWrap(false);
    Themed(label, ThemeUiElement::ThemeColor::Content, true, MARK_TEXT_ALPHA);
}

// The bar's value is a sum of many small float steps, so an exact comparison could miss a mark by
// a rounding error. The tolerance is far smaller than a visible step.
bool NearlyReached(float value, float mark) {
    return value >= mark - 1e-5f;
}

}  // namespace

// With L = 5 and T = 8 the bar is empty at z = 2 * 8 - 5 = 11 plays. Then 5 plays give (5 - 11) /
// (5 - 11) = 1, 8 give -3 / -6 = 0.5, and 11 or more give 0.
float EndOfPuzzleResultManager::FillTarget(int plays, int solutionLength, int twoStarsThreshold) {
    if (solutionLength <= 0)
        return 1.0f;
    const int l = solutionLength;
    // The lower limit l + 1 keeps the divisor l - z from being zero when the threshold is not
    // above the solution length. With L = 5 and T = 5, z is 6, so 5 plays fill the bar and 6 leave
    // it empty.
    const int z = std::max(2 * twoStarsThreshold - l, l + 1);  // the count at which the bar is empty
    // Clamping keeps the result between 0 and 1: fewer plays than the reference still give a full
    // bar, not more.
    const int n = std::clamp(plays, l, z);
    return static_cast<float>(n - z) / static_cast<float>(l - z);
}

EndOfPuzzleResultManager& EndOfPuzzleResultManager::Build(engine::Transform& canvasRoot) {
    GenerateStarSprites& generator = GenerateStarSprites::Create();

    engine::GameObject& panel = ui::CreateWidget(canvasRoot, "ResultsPanel");
    // Under the top bar: the board's middle stays in view.
    Rt(panel).Pin({0.5f, 1}, {0, -240}, {960, 400});
    // The pivot on the top edge makes the -240 offset measure down to the panel's top, whatever
    // its height.
    Rt(panel).pivot = {0.5f, 1};
    Rt(panel).id = PANEL_ID;
    ui::AddImage(panel, "Rounded", {0.97f, 0.97f, 0.99f, 0.9f}, true).raycastTarget = false;
    Themed(panel, ThemeUiElement::ThemeColor::Background, true, 0.9f);
    // The manager lives on the panel it shows and hides, which is why SetPanelShown switches the
    // children and the picture and leaves the panel object active.
    auto* manager = panel.AddComponent<EndOfPuzzleResultManager>();
    manager->_endOfPuzzleResultPanel = &panel;
    engine::Transform& root = panel.GetTransform();

    manager->_stars[0] = &CreateStar(root, "Star1", -230, -110, 150, generator);
    manager->_stars[1] = &CreateStar(root, "Star2", 0, -100, 180, generator);
    manager->_stars[2] = &CreateStar(root, "Star3", 230, -110, 150, generator);

    engine::GameObject& bar = ui::CreateWidget(root, "Bar");
    Rt(bar).Pin({0.5f, 0}, {-30, 84}, {720, 36});
    Rt(bar).id = BAR_ID;
    ui::AddImage(bar, "Pill", {0.8f, 0.8f, 0.84f, 1}, true).raycastTarget = false;
    Themed(bar, ThemeUiElement::ThemeColor::Outline, true, 0.35f);
    engine::GameObject& fill = ui::CreateWidget(bar.GetTransform(), "Fill");
    Rt(fill).Stretch();
    manager->_sliderFill = &ui::AddImage(fill, "White", {1.0f, 0.78f, 0.2f, 1}, false);
    manager->_sliderFill->SetType(ui::Image::Type::Filled);
    manager->_sliderFill->SetFillAmount(0);
    manager->_sliderFill->raycastTarget = false;
    Themed(fill, ThemeUiElement::ThemeColor::StarActive);
    // The positions 0.5 and 1.0 must match the values tested in Update and the scale FillTarget
    // uses, or the stars would light away from their marks.
    CreateMark(bar.GetTransform(), TWO_STARS_MARK_ID, 0.5f, manager->_twoStarsThresholdImage,
               manager->_twoStarsThresholdText);
    CreateMark(bar.GetTransform(), THREE_STARS_MARK_ID, 1.0f, manager->_threeStarsThresholdImage,
               manager->_threeStarsThresholdText);

    engine::GameObject& badge = ui::CreateWidget(root, "NewBest");
    Rt(badge).Pin({1, 1}, {-20, -20}, {250, 76});
    Rt(badge).pivot = {1, 1};
    ui::AddImage(badge, "Pill", {0.9f, 0.3f, 0.35f, 1}, true).raycastTarget = false;
    Themed(badge, ThemeUiElement::ThemeColor::Accent);
    manager->_newBestScoreBar = &badge;
    // Read while the badge still has its laid-out scale. ResetLook sets that scale to zero, and
    // Update later grows the badge back to the value kept here.
    manager->_newBestShownScale = badge.GetTransform().LocalScale();
    engine::GameObject& badgeText = ui::CreateWidget(badge.GetTransform(), "Text");
    Rt(badgeText).Stretch({0, 0}, {1, 1}, {12, 4}, {12, 4});
    Rt(badgeText).id = NEW_BEST_ID;
    manager->_newBestScoreText = &ui::AddText(badgeText, "", 38, {1, 1, 1, 1});
    manager->_newBestScoreText->SetAutoSize(true, 20, 38);

    engine::GameObject& like = ui::CreateWidget(root, "LikePanel");
    Rt(like).Pin({1, 0}, {-30, 50}, {100, 100});
    Rt(like).pivot = {1, 0};
    manager->_likeButtonPanel = &like;
    ui::Button& likeButton =
        ui::CreateButton(like.GetTransform(), "LikeButton", LIKE_ID, "", {0.27f, 0.45f, 0.86f, 1});
    Rt(likeButton.GetGameObject()).Stretch();
    manager->_likePuzzleButtonBackground = likeButton.GetGameObject().GetComponent<ui::Image>();
    Themed(likeButton.GetGameObject(), ThemeUiElement::ThemeColor::Button);
    likeButton.onClick.Subscribe([manager] { manager->LikePuzzle(); });
    like.SetActive(false);

    return *manager;
}

bool EndOfPuzzleResultManager::OwnPuzzleMode() {
    const Mode mode = GameManager::CurrentGameMode();
    return mode == Mode::CreatedPuzzles || mode == Mode::SubmittedPuzzles;
}

void EndOfPuzzleResultManager::Awake() {
    Instance = this;
    ResetLook();
    if (OwnPuzzleMode() && _endOfPuzzleResultPanel != nullptr) {
        // Hidden for good: the player's own puzzles have no results.
        _endOfPuzzleResultPanel->SetActive(false);
        return;
    }
}

// The subscription is made with this object as owner, which is what lets OnDisable remove it.
void EndOfPuzzleResultManager::OnEnable() {
    UIContextsManager::OnMainContextChanged.Subscribe(
        [this](const UIContext* previous, const UIContext* next) { OnMainContextChanged(previous, next); },
        this);
    // The fireworks are launched from Update when the third star lights, so they must not start
    // with the solved screen.
    if (PuzzleFireworks::Instance != nullptr)
        PuzzleFireworks::Instance->_startWithSolvedScreen = false;
    // A panel enabled while the cleared context is already current is left as it is. The fill
    // itself starts only from a context change.
    if (UIContextsManager::Main == nullptr ||
        UIContextsManager::Main->GetCurrentContext() != &PuzzleUIManager::PuzzleClearedContext())
        SetPanelShown(false);
}

void EndOfPuzzleResultManager::OnDisable() {
    UIContextsManager::OnMainContextChanged.UnsubscribeOwner(this);
}

void EndOfPuzzleResultManager::OnDestroy() {
    // The pointer is cleared only if it is still this manager's, so that destroying an old one
    // does not wipe out a newer one that has taken its place.
    if (Instance == this)
        Instance = nullptr;
}

void EndOfPuzzleResultManager::SetPanelShown(bool shown) {
    // The panel's own picture and children; the manager on it keeps running.
    if (_endOfPuzzleResultPanel == nullptr)
        return;
    engine::Transform& t = _endOfPuzzleResultPanel->GetTransform();
    // Hiding covers all the children, but showing skips the like panel, whose visibility
    // OnMainContextChanged decides separately. Showing also activates the new-best badge, so
    // ResetLook has to run afterwards to hide it again.
    for (std::size_t i = 0; i < t.ChildCount(); ++i)
        if (engine::GameObject& child = t.GetChild(i)->GetGameObject(); &child != _likeButtonPanel || !shown)
            child.SetActive(shown);
    if (auto* image = _endOfPuzzleResultPanel->GetComponent<ui::Image>())
        image->SetEnabled(shown);
}

int EndOfPuzzleResultManager::LitStars() const {
    int lit = 0;
    for (const EndOfPuzzleStar* star : _stars) lit += star != nullptr && star->IsActivated() ? 1 : 0;
    return lit;
}

// Also covers leaving in the middle of a fill: CompleteFill would then never run, and the input
// blocked at the start would stay blocked.
void EndOfPuzzleResultManager::StopFill() {
    _phase = Phase::Idle;
    if (PuzzleFireworks::Instance != nullptr)
        PuzzleFireworks::Instance->StopAndClear();
    if (InputManager::Instance != nullptr)
        InputManager::Instance->AllowInput();
}

// Undoes what ReachMark and the badge animation changed, so that a second solve starts from the
// same look as the first. Each widget is checked for null, so it can run on a partly built panel.
void EndOfPuzzleResultManager::ResetLook() {
    SetValue(0);
    for (ui::Image* image : {_twoStarsThresholdImage, _threeStarsThresholdImage})
        if (image != nullptr)
            Themed(image->GetGameObject(), ThemeUiElement::ThemeColor::StarInactive, true, MARK_IMAGE_ALPHA)
                .RefreshColor();
    for (ui::Text* text : {_twoStarsThresholdText, _threeStarsThresholdText})
        if (text != nullptr) {
            Themed(text->GetGameObject(), ThemeUiElement::ThemeColor::Content, true, MARK_TEXT_ALPHA)
                .RefreshColor();
            // The running tween has to be stopped before the scale is set, or it would go on
            // writing its own scale over this one.
            engine::DOKill(text->GetTransform());
            text->GetTransform().SetLocalScale(engine::Vector3(1.0f));
        }
    if (_newBestScoreBar != nullptr) {
        engine::DOKill(_newBestScoreBar->GetTransform());
        _newBestScoreBar->GetTransform().SetLocalScale(engine::Vector3(0.0f));
        _newBestScoreBar->SetActive(false);
    }
    for (EndOfPuzzleStar* star : _stars)
        if (star != nullptr)
            star->Deactivate();
}

void EndOfPuzzleResultManager::SetValue(float value) {
    _sliderValue = value;
    if (_sliderFill != nullptr)
        _sliderFill->SetFillAmount(value);
}

void EndOfPuzzleResultManager::OnMainContextChanged(const UIContext* /*previousContext*/,
                                                    const UIContext* newContext) {
    if (newContext != &PuzzleUIManager::PuzzleClearedContext() || OwnPuzzleMode()) {
        StopFill();
        SetPanelShown(false);
        return;
    }
    // Taps are ignored from here until CompleteFill or StopFill allows them again.
    if (InputManager::Instance != nullptr)
        InputManager::Instance->IgnoreInput();
    SetPanelShown(true);

    const Mode mode = GameManager::CurrentGameMode();
    bool like = false;
    const std::shared_ptr<PuzzleData>& puzzle = PuzzleManager::CurrentPuzzleData;
    // Only these two modes can offer a like, and only with a puzzle loaded; in the others `like`
    // stays false and the button is hidden.
    if ((mode == Mode::OnlinePuzzles || mode == Mode::PuzzlesLibrary) && puzzle != nullptr) {
        const FirebaseManager* cloud = FirebaseManager::Instance;
        bool liked = false;
        if (const PlayerDataManager* data = PlayerDataManager::Instance) {
            const auto& guids = data->m_likedPuzzlesData.GetData().m_guids;
            liked = std::find(guids.begin(), guids.end(), puzzle->m_guid) != guids.end();
        }
        like = cloud != nullptr && cloud->IsLoggedIn() && !cloud->IsMyPuzzle(*puzzle) && !liked;
    }
    if (_likeButtonPanel != nullptr)
        _likeButtonPanel->SetActive(like);

    // Comes after SetPanelShown, which has just activated the badge that this hides.
    ResetLook();
    const PuzzleManager* board = PuzzleManager::Instance;
    // Without a board the length is 0, which leads to the same path as a puzzle without a
    // reference.
    const int l = board != nullptr ? board->GetPuzzleSolutionLength() : 0;
    const int t = board != nullptr ? board->GetTwoStarsThreshold() : 1;
    _hasReference = l > 0;
    // The count is a child of the mark's disc, so switching the disc off hides both.
    for (ui::Image* image : {_twoStarsThresholdImage, _threeStarsThresholdImage})
        if (image != nullptr)
            image->GetGameObject().SetActive(_hasReference);
    if (_threeStarsThresholdText != nullptr)
        _threeStarsThresholdText->SetText(std::to_string(l));
    if (_twoStarsThresholdText != nullptr)
        _twoStarsThresholdText->SetText(std::to_string(t));

    int plays = 0;
    if (UndoManager* undo = UndoManager::Instance)
        plays = static_cast<int>(undo->GetPlayerPlays(true).size());
    // The target is fixed once per solve; Update only moves the value towards it.
    _target = FillTarget(plays, l, t);
    _plays = plays;
    _elapsed = 0;
    _nextValuePlaySound = 0;
    _phase = Phase::Delay;
}

void EndOfPuzzleResultManager::PlaceForScreen() {
    // Upright, under the top bar, where the board's top edge is; on a wide
    // screen, smaller in the top right corner, beside the board.
    const bool wide = engine::Display::Width() > engine::Display::Height();
    // Placement is done on the first call and then only when the screen changes between wide and
    // upright. A square screen counts as upright.
    if (wide == _placedWide && _placed)
        return;
    _placed = true;
    _placedWide = wide;
    ui::RectTransform& rt = Rt(*_endOfPuzzleResultPanel);
    if (wide) {
        rt.Pin({1, 1}, {-24, -236}, {960, 400});
        // Scaling works around the pivot, so with the pivot in the top right corner the half-size
        // panel stays against that corner.
        rt.pivot = {1, 1};
        _endOfPuzzleResultPanel->GetTransform().SetLocalScale(engine::Vector3(WIDE_SCALE));
    } else {
        rt.Pin({0.5f, 1}, {0, -240}, {960, 400});
        rt.pivot = {0.5f, 1};
        _endOfPuzzleResultPanel->GetTransform().SetLocalScale(engine::Vector3(1.0f));
    }
}

void EndOfPuzzleResultManager::Update(float dt) {
    if (_endOfPuzzleResultPanel != nullptr)
        PlaceForScreen();
    if (_phase == Phase::Delay) {
        _elapsed += dt;
        if (_elapsed < ANIMATION_DELAY)
            return;
        _phase = Phase::Filling;
        // The first star needs no mark: it lights when the delay ends, however many plays were
        // made.
        if (_stars[0] != nullptr)
            _stars[0]->Activate();
        SoundManager::Play(sounds::STAR_EARNED);
        // Time beyond the delay goes into the fill. If _elapsed reaches 0.30, the bar gets 0.05
        // seconds of movement in this same frame.
        dt = _elapsed - ANIMATION_DELAY;
    }
    if (_phase != Phase::Filling)
        return;
    if (!_hasReference) {
        // Nothing to measure against: the bar shows full, the stars are the
        // ones the solve earned (one play earns two, more earn one).
        SetValue(1.0f);
        // The third star is never lit on this path, and the whole fill ends within one frame.
        if (_plays <= 1 && _stars[1] != nullptr && !_stars[1]->IsActivated()) {
            _stars[1]->Activate();
            SoundManager::Play(sounds::STAR_EARNED);
        }
        CompleteFill();
        return;
    }
    // A full bar takes two seconds, so a frame of 0.1 seconds adds 0.05. The limit at _target
    // stops the bar short of marks the solve did not earn.
    SetValue(std::min(_sliderValue + dt / COMPLETE_FILL_DURATION, _target));
    // The value stays past a mark for many frames, and the IsActivated test is what makes the mark
    // react once. After a long frame both marks can be reached together, second star first.
    if (NearlyReached(_sliderValue, 0.5f) && _stars[1] != nullptr && !_stars[1]->IsActivated())
        ReachMark(1, _twoStarsThresholdImage, _twoStarsThresholdText);
    if (NearlyReached(_sliderValue, 1.0f) && _stars[2] != nullptr && !_stars[2]->IsActivated()) {
        ReachMark(2, _threeStarsThresholdImage, _threeStarsThresholdText);
        SoundManager::Play(sounds::ALL_STARS);
        const PuzzleManager* board = PuzzleManager::Instance;
        const bool shorter = board != nullptr && board->ShorterSolutionFound;
        if (PuzzleFireworks::Instance != nullptr)
            PuzzleFireworks::Instance->Launch(shorter);
        if (CameraController::Instance != nullptr)
            CameraController::Instance->Shake();
        if (shorter && _newBestScoreBar != nullptr) {
            _newBestScoreBar->SetActive(true);
            engine::DOScale(_newBestScoreBar->GetTransform(), _newBestShownScale, BADGE_GROW_DURATION)
                .SetEase(engine::Ease::OutSine);
            if (_newBestScoreText != nullptr)
                _newBestScoreText->SetText(LocalizationManager::Text(
                    "HUD/New best", {std::to_string(board->ShorterSolutionLength)}));
        }
    }
    // The gap is a share of the bar, not a time: 0.15 of the bar is about 0.3 seconds. It is
    // counted from the value just reached, so a long frame plays one sound instead of several.
    if (NearlyReached(_sliderValue, _nextValuePlaySound)) {
        SoundManager::Play(sounds::STARS_FILL);
        _nextValuePlaySound = _sliderValue + GAP_BETWEEN_SOUNDS;
    }
    // A target of 0 is reached in the first filling frame, so a solve with very many plays also
    // completes and gives input back.
    if (NearlyReached(_sliderValue, _target)) {
        SetValue(_target);
        CompleteFill();
    }
}

// The star is used without a null check, so callers must test it first, as Update does.
void EndOfPuzzleResultManager::ReachMark(int star, ui::Image* image, ui::Text* text) {
    _stars[static_cast<std::size_t>(star)]->Activate();
    if (image != nullptr)
        Themed(image->GetGameObject(), ThemeUiElement::ThemeColor::StarActive).RefreshColor();
    if (text != nullptr) {
        // The theme element is switched off so that its colour does not compete with the white set
        // next.
        if (auto* theme = text->GetGameObject().GetComponent<ThemeUiElement>())
            theme->SetEnabled(false);
        text->SetColor({1, 1, 1, 1});
        engine::DOScale(text->GetTransform(), engine::Vector3(MARK_ACTIVE_SCALE), 0.25f)
            .SetEase(engine::Ease::OutBack);
    }
    SoundManager::Play(sounds::STAR_EARNED);
}

// Both the measured fill and the one without a reference end here. In the Done phase Update only
// keeps the panel placed.
void EndOfPuzzleResultManager::CompleteFill() {
    _phase = Phase::Done;
    for (EndOfPuzzleStar* star : _stars)
        if (star != nullptr)
            star->StartActivatedIdleAnimation();
    if (InputManager::Instance != nullptr)
        InputManager::Instance->AllowInput();
    SoundManager::Play(sounds::STARS_FILL);
}

void EndOfPuzzleResultManager::LikePuzzle() {
    FirebaseManager* cloud = FirebaseManager::Instance;
    // A copy of the shared pointer, so the puzzle stays alive during the call even if the current
    // one is replaced.
    const std::shared_ptr<PuzzleData> puzzle = PuzzleManager::CurrentPuzzleData;
    if (cloud == nullptr || puzzle == nullptr)
        return;
    // The like is in the list at once (the service hears of it at most every
    // few seconds); the button shows the state the player chose.
    cloud->LikePuzzle(puzzle->m_guid, [this, guid = puzzle->m_guid] {
        // The guid was captured by value, so the answer concerns the puzzle that was liked, even
        // if another is open by now. The state is read back from the player's list, so the colour
        // is right whether the guid was added or removed.
        const PlayerDataManager* data = PlayerDataManager::Instance;
        bool liked = false;
        if (data != nullptr) {
            const auto& guids = data->m_likedPuzzlesData.GetData().m_guids;
            liked = std::find(guids.begin(), guids.end(), guid) != guids.end();
        }
        if (_likePuzzleButtonBackground == nullptr)
            return;
        if (auto* themed = _likePuzzleButtonBackground->GetGameObject().GetComponent<ThemeUiElement>())
            themed->SetThemeColor(
                liked ? ThemeUiElement::ThemeColor::Accent : ThemeUiElement::ThemeColor::Button, false, 1.0f);
    });
}

}  // namespace sw
