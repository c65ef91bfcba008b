/*
 * Runs the theme browser: it loads the mode's list of records, shows part of it on a strip of
 * pooled cards, and lets the current theme follow the strip. RefreshAll gets the list, picks the
 * selection and places the cards; after that Update steps the strip each frame. Drags, arrows and
 * taps change _currentThemeIndex and go through ChangeCurrentTheme, which refreshes the cards, the
 * counter and the paging. _themePreviews has a slot per loaded record, null where no card stands,
 * so slot and list index mean the same. The intro and outro flags stop the frame step while a
 * routine owns the screen.
 */
#include "theme_browser/theme_selection_manager.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "audio/sound_manager.h"
#include "data/player_data_manager.h"
#include "data/scene_loader.h"
#include "localization/localization_manager.h"
#include "menus/popup_prompt.h"
#include "online/firebase_manager.h"
#include "online/firestore_data.h"
#include "platform/engine/display.h"
#include "platform/engine/ease.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween_shortcuts.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"
#include "theme_browser/online_theme_search_ui.h"
#include "theme_browser/theme_model_scene.h"
#include "theme_browser/theme_preview_ui.h"
#include "theme_browser/theme_template_button.h"
#include "themes/theme_manager.h"
#include "themes/theme_serializer.h"
#include "ui/ui_contexts_manager.h"

namespace sw {

namespace {

constexpr float CAMERA_PITCH = 40.0f;
constexpr float CAMERA_DISTANCE = 15.0f;
constexpr float SCENE_HALF_WIDTH = 4.5f;
// Between the scene and a bar, as a fraction of the screen's height.
constexpr float BAR_GAP = 0.01f;
// Must not outlast INTRO_DURATION: once the intro is over, Update may place the camera itself, and
// a glide still running would pull it away.
constexpr float CAMERA_SECONDS = 0.5f;
constexpr float OUTRO_DURATION = 0.25f;
// RefreshAll waits this long twice: once while the strip slides away, and once more after its
// cards have gone.
constexpr float REFRESH_STEP = 0.125f;
constexpr float REFRESH_BACK = 0.25f;
// Strip units per frame that a released strip loses each second: at 0.02 seconds a frame, the
// movement drops by 5 from one frame to the next.
constexpr float INERTIA_DECAY = 250.0f;
// The movement, in strip units per frame, that would blend fully to the target at once; a movement
// of 50 gives a step of 0.1.
constexpr float MOVEMENT_TO_BLEND = 500.0f;

void Play(const char* sound) {
    SoundManager::Play(sound);
}

// Zero counts as positive; the callers multiply by a size that is zero then, so the result stays
// zero.
float Sign(float v) {
    return v < 0 ? -1.0f : 1.0f;
}

}  // namespace

engine::Quaternion ThemeSelectionManager::CameraRotation() {
    return engine::Euler(CAMERA_PITCH, 0.0f, 0.0f);
}

// Turns the heights of the bars into fractions of the screen, which is what FramedPosition
// expects. For example, 100 canvas units at a scale of 2 on a screen 1000 pixels high take 0.2 of
// it. The height is kept at 1 or more because it is a divisor.
engine::Vector3 ThemeSelectionManager::CameraPosition() {
    // The bars' canvas units in pixels, as the screen's canvas (a default
    // one) scales them.
    const float w = static_cast<float>(engine::Display::Width()),
                h = static_cast<float>(std::max(engine::Display::Height(), 1));
    const float scale = ui::CanvasScaler{}.ScaleFactor({w, h});
    const float bottom = (ARROWS_GAP + ARROWS_HEIGHT) * scale / h + BAR_GAP;
    const float top = 1.0f - (HEADER_GAP + HEADER_HEIGHT) * scale / h - BAR_GAP;
    return ThemeModelScene::FramedPosition(
        CameraRotation(), ThemeModelScene::DistanceToSee(CAMERA_DISTANCE, SCENE_HALF_WIDTH), bottom, top);
}

void ThemeSelectionManager::Awake() {
    Instance = this;
    _mode = GameManager::CurrentGameMode();
    // The browser knows four modes; in any other game mode it opens on the player's created
    // themes.
    if (_mode != Mode::CreatedThemes && _mode != Mode::SubmittedThemes && _mode != Mode::OnlineThemes &&
        _mode != Mode::ThemesLibrary)
        _mode = Mode::CreatedThemes;
    // A source set on this object comes first, then the static one, and the cloud is used when
    // neither is set.
    if (!_getCreatedThemes && s_getCreatedThemes)
        _getCreatedThemes = s_getCreatedThemes;
    if (!_getCreatedThemes) {
        _getCreatedThemes = [](const Query& query, std::function<void(Documents, std::string)> onSuccess,
                               std::function<void()> onFailed) {
            // Refused (onFailed) when nobody is signed in.
            if (FirebaseManager::Instance == nullptr) {
                onFailed();
                return;
            }
            FirebaseManager::Instance->GetCreatedThemes(
                query,
                [onSuccess](std::vector<cloud::Fields> fields) {
                    Documents documents;
                    // Becomes the path of the last document of the page, "collection/guid", which
                    // FetchNextPage sends back as the point to go on from. It stays empty for an
                    // empty page.
                    std::string last;
                    for (const cloud::Fields& f : fields) {
                        const auto theme = FirestoreData::CreatedThemeFromFirestore::FromFields(f);
                        documents.push_back(std::make_shared<ThemeData>(theme));
                        last =
                            std::string(FirebaseManager::CREATED_THEMES_COLLECTION_NAME) + "/" + theme.guid;
                    }
                    onSuccess(std::move(documents), std::move(last));
                },
                std::move(onFailed));
        };
    }
    // Cards beyond what the strip can show at once are never needed.
    const std::size_t poolSize = _themePreviewsPool.size();
    // How many records should lie from the selection onwards before more are fetched. A pool of 7
    // gives 4, so with 20 records loaded the next page is asked for at index 17, where 20 < 4 +
    // 17.
    _indexDistanceToLoadNewThemes = static_cast<int>(poolSize) / 2 + 1;
    // An applied theme changes which card has the line under it, so the cards are refreshed with
    // their tweens.
    _appliedSubscription = ThemeManager::OnThemeApplied.Subscribe([this] { ChangeCurrentTheme(false); });
    _languageSubscription = LocalizationManager::OnLanguageChanged.Subscribe([this] { RefreshTexts(); });
}

// The subscriptions hold this object's pointer and the tweens move the screen's transforms, so
// both end here. Instance is cleared only while it still points here, as a newer browser may have
// taken it.
void ThemeSelectionManager::OnDestroy() {
    ThemeManager::OnThemeApplied.Unsubscribe(_appliedSubscription);
    LocalizationManager::OnLanguageChanged.Unsubscribe(_languageSubscription);
    for (engine::Tween& tween : _tweens) tween.Kill();
    if (Instance == this)
        Instance = nullptr;
}

void ThemeSelectionManager::Start() {
    // The scale divides pointer and screen pixels later on, so it must not be zero.
    if (_canvas != nullptr)
        _scaleFactor = std::max(_canvas->ScaleFactor(), 0.0001f);
    // The screen's builder placed the camera for the screen as it is now.
    _framedWidth = engine::Display::Width();
    // Remembering the size here keeps Update from framing the scene again until the size really
    // changes.
    _framedHeight = engine::Display::Height();
    // Outro clears CurrentThemeData on the way to the menu, so a record that is still set here
    // means a return from the editor.
    if (CurrentThemeData != nullptr && _camera != nullptr && _cameraForEditionTransform != nullptr) {
        // Back from the editor: the camera returns from where the editor's stood.
        const engine::Vector3 position = _camera->Position();
        // The place the builder chose is read before the camera is moved to the editor's, because
        // it is where the tweens have to end.
        const engine::Quaternion rotation = _camera->Rotation();
        _camera->SetPosition(_cameraForEditionTransform->Position());
        _camera->SetRotation(_cameraForEditionTransform->Rotation());
        _tweens.push_back(
            engine::DOMove(*_camera, position, CAMERA_SECONDS).SetEase(engine::Ease::InOutSine));
        _tweens.push_back(
            engine::DORotateQuaternion(*_camera, rotation, CAMERA_SECONDS).SetEase(engine::Ease::InOutSine));
        Play("Validation");
    } else {
        Intro();
        if (_mode == Mode::OnlineThemes)
            _currentQuery = OnlineThemeSearchUI::DefaultQuery();
    }
    // From here every blend writes into this copy, which the editor then
    // takes over: no stored, cached or default theme is ever written.
    if (ThemeManager::Instance != nullptr && ThemeManager::Instance->m_currentTheme != nullptr)
        ThemeManager::Instance->m_currentTheme = ThemeManager::Instance->m_currentTheme->GetCopy();
    engine::StartRoutine(this, RefreshAll(true));
}

// The home position is read before the part is moved aside, since the tween has to bring it back
// exactly there. The parts come in from their own left side.
void ThemeSelectionManager::Intro() {
    for (engine::Transform* part : _slidingParts) {
        const engine::Vector3 home = part->Position();
        part->SetPosition(home - part->Right() * HIDE_DISTANCE);
        _tweens.push_back(engine::DOMove(*part, home, INTRO_DURATION).SetEase(engine::Ease::OutSine));
    }
}

// Clearing both records makes the next visit start with the intro and a fresh selection. Hiding
// the menus also stops any cloud listener a card still has.
void ThemeSelectionManager::Outro() {
    CurrentThemeData = nullptr;
    LastValidThemeData = nullptr;
    for (engine::Transform* part : _slidingParts)
        _tweens.push_back(
            engine::DOMove(*part, part->Position() - part->Right() * HIDE_DISTANCE, OUTRO_DURATION)
                .SetEase(engine::Ease::OutSine));
    for (ThemePreviewUI* card : _themePreviewsPool) card->HideMenu();
}

// Returns the stored list itself, not a copy: adding or erasing a record through _themesData
// changes the player's data, and SaveList writes it out. Without player data an in-memory list
// takes its place. The online list is not handled here; RefreshAll picks _onlineThemes for it.
std::vector<std::shared_ptr<ThemeData>>* ThemeSelectionManager::LocalList(Mode mode) {
    PlayerDataManager* data = PlayerDataManager::Instance;
    if (data == nullptr)
        return &_listWithoutDataFiles;
    switch (mode) {
        case Mode::SubmittedThemes:
            return &data->m_submittedThemesData.GetData().m_themes;
        case Mode::ThemesLibrary:
            return &data->m_libraryThemesData.GetData().m_themes;
        default:
            return &data->m_createdThemesData.GetData().m_themes;
    }
}

// Saves the two lists this screen can delete from; the submitted and online modes write nothing.
void ThemeSelectionManager::SaveList() {
    PlayerDataManager* data = PlayerDataManager::Instance;
    if (data == nullptr)
        return;
    if (_mode == Mode::ThemesLibrary)
        data->m_libraryThemesData.Save(true);
    else if (_mode == Mode::CreatedThemes)
        data->m_createdThemesData.Save(true);
}

engine::Routine ThemeSelectionManager::RefreshAll(bool firstTime) {
    // Stays set until the end of the routine, so that Update does not step the strip while the
    // list, the slots and the selection are out of step with each other.
    _doingContextIntro = true;
    if (_contexts != nullptr)
        _contexts->ChangeContext(nullptr);
    if (!firstTime && _strip != nullptr) {
        _tweens.push_back(engine::DOLocalMoveX(_strip->GetTransform(), AWAY_OFFSET, REFRESH_STEP)
                              .SetEase(engine::Ease::InSine));
        co_await engine::WaitForSeconds{REFRESH_STEP};
        // The cards go back only after the strip has slid away, so they do not vanish in view.
        for (ThemePreviewUI* card : _themePreviewsPool) ReturnToPool(*card);
        co_await engine::WaitForSeconds{REFRESH_STEP};
    }

    // In the submitted mode the button is the way back, so it always shows; in the created mode it
    // shows only when there are submitted themes to go to.
    bool showToggle = _mode == Mode::SubmittedThemes;
    if (_mode == Mode::CreatedThemes)
        showToggle = PlayerDataManager::Instance != nullptr &&
                     !PlayerDataManager::Instance->m_submittedThemesData.GetData().m_themes.empty();
    if (_actionButton != nullptr)
        _actionButton->GetGameObject().SetActive(_mode == Mode::CreatedThemes || _mode == Mode::OnlineThemes);
    if (_onlineCountText != nullptr)
        _onlineCountText->GetGameObject().SetActive(_mode == Mode::OnlineThemes);
    if (_subcategoryButton != nullptr)
        _subcategoryButton->GetGameObject().SetActive(showToggle);
    RefreshTexts();

    if (_mode == Mode::OnlineThemes) {
        _onlineThemes.clear();
        _themesData = &_onlineThemes;
        if (_onlineCountText != nullptr) {
            const int count =
                FirebaseManager::Instance != nullptr ? FirebaseManager::Instance->CreatedThemesCount() : -1;
            // A negative count means that the number is not known.
            _onlineCountText->SetText(count < 0 ? "x ?" : "x " + std::to_string(count));
        }
        // Set before the request, so the wait below works whether a callback runs at once or some
        // frames later. Both callbacks clear it, otherwise the routine would wait forever.
        _fetchingThemes = true;
        _lastThemeDocumentSnapshot.clear();
        // The screen's popups start with the first frame; a failure is told on one.
        co_await engine::NextFrame{};
        _getCreatedThemes(
            _currentQuery,
            [this](Documents documents, std::string last) {
                // A page that is not full is the last one. If the total is an exact multiple of
                // the page size, one more request returns nothing and ends the paging.
                _noMoreThemes = documents.size() < static_cast<std::size_t>(THEMES_PER_QUERY);
                for (auto& d : documents) _onlineThemes.push_back(std::move(d));
                _lastThemeDocumentSnapshot = std::move(last);
                _fetchingThemes = false;
            },
            [this] {
                ShowInfo("Gameplay/Theme search failed");
                // After a failed first page no further page is asked for, so the
                // ChangeCurrentTheme below does not send the same request straight away again.
                _noMoreThemes = true;
                _fetchingThemes = false;
            });
        while (_fetchingThemes) co_await engine::NextFrame{};
    } else {
        _themesData = LocalList(_mode);
    }

    // Selection: the last valid record, else the applied theme, when the list holds it.
    CurrentThemeData = LastValidThemeData != nullptr ? LastValidThemeData : AppliedRecord();
    _currentThemeIndex = -1;
    // The online list is not searched: a new result starts at its first card.
    if (CurrentThemeData != nullptr && _mode != Mode::OnlineThemes) {
        // The search goes by guid, since the remembered record may be another object than the one
        // in the list. Taking the list's own pointer afterwards matters, because RequestFocus
        // compares pointers.
        for (std::size_t i = 0; i < _themesData->size(); ++i)
            if ((*_themesData)[i]->m_guid == CurrentThemeData->m_guid) {
                _currentThemeIndex = static_cast<int>(i);
                break;
            }
    }
    // A record that is not in the list gives way to the first one. With an empty list the index
    // stays -1, which the other methods read as no selection.
    if (_currentThemeIndex < 0 && !_themesData->empty()) {
        _currentThemeIndex = 0;
        CurrentThemeData = (*_themesData)[0];
    }
    if (_currentThemeIndex >= 0)
        CurrentThemeData = (*_themesData)[static_cast<std::size_t>(_currentThemeIndex)];
    LastValidThemeData = CurrentThemeData;

    if (_contexts != nullptr)
        _contexts->ChangeContext(_mainUIContext);
    // The order matters: BuildCards needs the index to choose which slots get cards,
    // ChangeCurrentTheme refreshes the cards just placed, and RefreshVisuals then takes the shared
    // materials back from the last card's picture.
    BuildCards();
    ChangeCurrentTheme(true);
    if (ThemeManager::Instance != nullptr)
        ThemeManager::Instance->RefreshVisuals(nullptr);

    if (firstTime) {
        // The strip stands where the selected card is centred from the start.
        SetStripOffset(-SPACE_BETWEEN_PREVIEWS * static_cast<float>(std::max(_currentThemeIndex, 0)));
        co_await engine::WaitForSeconds{INTRO_DURATION};
        _themePreviewsPanelInitialX = _themePreviewsPanelPreviousX = StripOffset();
    } else if (_strip != nullptr) {
        // Slot i is centred at an offset of -i spacings; an empty list uses index 0 and so rests
        // at 0.
        const float target = -SPACE_BETWEEN_PREVIEWS * static_cast<float>(std::max(_currentThemeIndex, 0));
        _tweens.push_back(engine::DOLocalMoveX(_strip->GetTransform(), target, REFRESH_BACK)
                              .SetEase(engine::Ease::OutSine));
        co_await engine::WaitForSeconds{REFRESH_BACK};
        _themePreviewsPanelPreviousX = StripOffset();
    }
    // From the next frame on, Update moves the strip.
    _doingContextIntro = false;
}

// Also runs on a language change, so the text is always worked out from the mode and the query
// instead of being kept.
void ThemeSelectionManager::RefreshTexts() {
    if (_descriptionText == nullptr)
        return;
    switch (_mode) {
        case Mode::SubmittedThemes:
            _descriptionText->SetText(LocalizationManager::Text("UI/Submitted themes"));
            break;
        case Mode::ThemesLibrary:
            _descriptionText->SetText(LocalizationManager::Text("UI/My library"));
            break;
        case Mode::OnlineThemes:
            _descriptionText->SetText(OnlineThemeSearchUI::Description(_currentQuery));
            break;
        default:
            _descriptionText->SetText(LocalizationManager::Text("UI/Created themes"));
            break;
    }
}

// The pool list keeps owning the card's place in it; a card is free when no slot points to it, so
// its slot is cleared here.
void ThemeSelectionManager::ReturnToPool(ThemePreviewUI& card) {
    card.HideMenu();
    card.GetGameObject().SetActive(false);
    for (ThemePreviewUI*& slot : _themePreviews)
        if (slot == &card)
            slot = nullptr;
}

// The slot must be a valid index into _themesData. The picture SetThemeData takes leaves the
// shared materials with this card's theme, so whoever places cards must call
// RefreshVisuals(nullptr) afterwards.
void ThemeSelectionManager::PlaceCard(ThemePreviewUI& card, std::size_t slot) {
    // The card leaves its old slot first, so it never stands in two.
    for (ThemePreviewUI*& other : _themePreviews)
        if (other == &card)
            other = nullptr;
    if (slot >= _themePreviews.size())
        _themePreviews.resize(slot + 1, nullptr);
    _themePreviews[slot] = &card;
    card._mode = _mode;
    // Cards are placed relative to the strip, so scrolling moves the strip alone and leaves these
    // positions as they are.
    card.GetRectTransform().SetAnchoredPosition({SPACE_BETWEEN_PREVIEWS * static_cast<float>(slot), 0});
    card.GetTransform().SetLocalScale({1, 1, 1});
    card.GetGameObject().SetActive(true);
    card.SetThemeData((*_themesData)[slot], _generateThemePreview);
}

// Cards start one slot before the selection: with index 5 and a pool of 7 they fill slots 4 to 10,
// and with index 0 or 1 they start at slot 0. Cards that find no record are switched off.
void ThemeSelectionManager::BuildCards() {
    _themePreviews.assign(_themesData->size(), nullptr);
    std::size_t next = 0;
    // The cards start at the selection's part of the strip, so the selected
    // card has one whichever index it is.
    const std::size_t first =
        _currentThemeIndex > 0 ? static_cast<std::size_t>(std::max(0, _currentThemeIndex - 1)) : 0;
    for (std::size_t i = first; i < _themesData->size() && next < _themePreviewsPool.size(); ++i)
        PlaceCard(*_themePreviewsPool[next++], i);
    for (; next < _themePreviewsPool.size(); ++next)
        _themePreviewsPool[next]->GetGameObject().SetActive(false);
    RecomputeMinX();
}

// The leftmost offset is the one that centres the last card: -4 spacings for 5 records. For an
// empty list the product is positive, and the minimum brings it to 0.
void ThemeSelectionManager::RecomputeMinX() {
    const float count = static_cast<float>(ThemeCount());
    _minX = std::min(0.0f, -SPACE_BETWEEN_PREVIEWS * (count - 1));
}

std::shared_ptr<ThemeData> ThemeSelectionManager::AppliedRecord() const {
    return ThemeManager::Instance != nullptr ? ThemeManager::Instance->GetAppliedThemeData() : nullptr;
}

// A record without data, such as one just created, falls back to the default theme silently; one
// that fails to read does so with a warning. The result is null when there is no theme manager, so
// callers have to allow for that.
std::shared_ptr<Theme> ThemeSelectionManager::Decoded(const std::shared_ptr<ThemeData>& data) const {
    if (data != nullptr && !data->m_jsonZipped.empty()) {
        try {
            return ThemeSerializer::FromZippedShortTheme(data->m_guid, data->m_jsonZipped);
        } catch (const std::exception& e) {
            engine::LogWarning(std::string("Theme ") + data->GetShortID() + " does not read: " + e.what());
        }
    }
    return ThemeManager::Instance != nullptr ? ThemeManager::Instance->GetChosenDefaultTheme() : nullptr;
}

std::shared_ptr<Theme> ThemeSelectionManager::AppliedOrDefault() const {
    const std::shared_ptr<ThemeData> applied = AppliedRecord();
    return Decoded(applied);
}

void ThemeSelectionManager::ChangeCurrentTheme(bool instantTweens) {
    if (_themesData == nullptr)
        return;
    // Without a selection the screen shows the applied theme, or the default when none is applied.
    if (_currentThemeIndex < 0 || _themesData->empty()) {
        _currentThemeIndex = -1;
        CurrentThemeData = LastValidThemeData = AppliedRecord();
        _currentTheme = AppliedOrDefault();
    } else {
        // Keeps the index inside a list that has become shorter.
        _currentThemeIndex = std::min(_currentThemeIndex, static_cast<int>(_themesData->size()) - 1);
        CurrentThemeData = LastValidThemeData = (*_themesData)[static_cast<std::size_t>(_currentThemeIndex)];
        _currentTheme = Decoded(CurrentThemeData);
    }
    const std::shared_ptr<ThemeData> applied = AppliedRecord();
    for (std::size_t i = 0; i < _themePreviews.size(); ++i)
        if (_themePreviews[i] != nullptr)
            _themePreviews[i]->RefreshUI(static_cast<int>(i) == _currentThemeIndex, applied, instantTweens);
    RefreshCounter();
    // Listeners are told after the record, the decoded theme, the cards and the counter agree.
    OnCurrentThemeChanged.Invoke();

    // The fetching flag keeps one request running at a time, however often the selection changes
    // meanwhile.
    if (_mode == Mode::OnlineThemes && !_fetchingThemes && !_noMoreThemes &&
        static_cast<int>(_themesData->size()) < _indexDistanceToLoadNewThemes + _currentThemeIndex)
        FetchNextPage();
}

void ThemeSelectionManager::FetchNextPage() {
    _fetchingThemes = true;
    // A copy, so that the starting point does not stay in _currentQuery, which RefreshAll uses for
    // a first page and the header for its description.
    Query query = _currentQuery;
    if (!_lastThemeDocumentSnapshot.empty())
        query["startAfter"] = _lastThemeDocumentSnapshot;
    _getCreatedThemes(
        query,
        [this](Documents documents, std::string last) {
            _noMoreThemes = documents.size() < static_cast<std::size_t>(THEMES_PER_QUERY);
            for (auto& d : documents) {
                _onlineThemes.push_back(std::move(d));
                // Each new record gets an empty slot at once, to keep slots and list the same
                // length; RecycleCards puts a card there when the strip comes near.
                _themePreviews.push_back(nullptr);
            }
            _lastThemeDocumentSnapshot = std::move(last);
            // The strip may now scroll further, and the next arrow may have become usable.
            RecomputeMinX();
            RefreshCounter();
            _fetchingThemes = false;
        },
        [this] {
            ShowInfo("Gameplay/Theme search failed");
            // _noMoreThemes is left as it is, so a later selection change near the end tries
            // again.
            _fetchingThemes = false;
        });
}

// An index of -1 shows as 0, so an empty local list reads "0 / 0". While more pages may come the
// total is shown as "-", and the next arrow works only as far as the records already loaded.
void ThemeSelectionManager::RefreshCounter() {
    const std::size_t count = ThemeCount();
    const bool morePages = _mode == Mode::OnlineThemes && !_noMoreThemes;
    if (_counterText != nullptr)
        _counterText->SetText(std::to_string(_currentThemeIndex + 1) + " / " +
                              (morePages ? std::string("-") : std::to_string(count)));
    const bool previous = _currentThemeIndex > 0;
    const bool next = _currentThemeIndex >= 0 && _currentThemeIndex < static_cast<int>(count) - 1;
    for (auto [button, on] : {std::pair{_previousButton, previous}, std::pair{_nextButton, next}}) {
        if (button == nullptr)
            continue;
        // The context manager keeps it so when it shows the arrows again.
        if (_contexts != nullptr)
            _contexts->SetButtonInteractability(*button, on);
        button->SetInteractable(on);
    }
}

float ThemeSelectionManager::StripOffset() const {
    return _strip != nullptr ? _strip->AnchoredPosition().x : 0.0f;
}

void ThemeSelectionManager::SetStripOffset(float x) {
    if (_strip == nullptr)
        return;
    const engine::Vector2 p = _strip->AnchoredPosition();
    _strip->SetAnchoredPosition({x, p.y});
}

// The slot's distance from the centre of the strip's view: at an offset of -2 spacings slot 2 is
// at 0, slot 1 at -1 spacing and slot 3 at +1.
float ThemeSelectionManager::CardX(std::size_t i) const {
    return StripOffset() + SPACE_BETWEEN_PREVIEWS * static_cast<float>(i);
}

// Moves the working theme a share t of the way that is left, so repeated calls slow down as they
// come near: with t = 0.1 the remaining difference goes to 0.9, then 0.81. Start gave the manager
// its own copy, so writing into it leaves stored themes alone.
void ThemeSelectionManager::BlendTowards(const Theme& target, float t, bool lerpNoSelfShadows) {
    ThemeManager* themes = ThemeManager::Instance;
    if (themes == nullptr || themes->m_currentTheme == nullptr)
        return;
    themes->m_currentTheme->Lerp(*themes->m_currentTheme, target, t, lerpNoSelfShadows);
    themes->RefreshVisuals(nullptr);
}

// Unlike BlendTowards, the result depends on a, b and t alone and not on the previous frame, so
// the colours follow the strip's position exactly in both directions.
void ThemeSelectionManager::BlendBetween(const Theme& a, const Theme& b, float t) {
    ThemeManager* themes = ThemeManager::Instance;
    if (themes == nullptr || themes->m_currentTheme == nullptr)
        return;
    themes->m_currentTheme->Lerp(a, b, std::clamp(t, 0.0f, 1.0f), true);
    themes->RefreshVisuals(nullptr);
}

void ThemeSelectionManager::Update(float deltaTime) {
    if (_doingContextIntro || _doingContextOutro)
        return;
    // A resized window (or a turned phone) frames the scene again for its
    // new shape at once. (The camera's glide back from the editor lasts as
    // long as the intro, which is over.)
    if (_camera != nullptr &&
        (_framedWidth != engine::Display::Width() || _framedHeight != engine::Display::Height())) {
        // The new size is stored first, so the camera is placed once per change and not in each
        // frame.
        _framedWidth = engine::Display::Width();
        _framedHeight = engine::Display::Height();
        _camera->SetPosition(CameraPosition());
    }
    StepStrip(deltaTime);
}

// One frame of the strip: read the press, then either scroll or glide to the selected card, blend
// the theme to match, and last move cards that left the screen. A released strip loses speed until
// MIN_SCROLL_SPEED; then the scrolling flag falls and the glide to the selected card takes over.
void ThemeSelectionManager::StepStrip(float deltaTime) {
    ThemeManager* themes = ThemeManager::Instance;
    if (_themesData == nullptr || themes == nullptr || themes->m_currentTheme == nullptr)
        return;
    // With no cards to scroll, the working theme still blends towards the applied or default one
    // until it equals it.
    if (_currentThemeIndex < 0) {
        if (_currentTheme != nullptr && !themes->m_currentTheme->Equals(*_currentTheme))
            BlendTowards(*_currentTheme, std::max(std::abs(_movement) / MOVEMENT_TO_BLEND, SNAP_SPEED),
                         false);
        return;
    }
    const float before = StripOffset();
    const std::size_t slots = _themePreviews.size();

    // Dragging.
    const bool held = engine::Input::PointerHeld();
    const float pointerX = engine::Input::PointerPosition().x;
    if (engine::Input::PointerDown()) {
        const float y = engine::Input::PointerPosition().y;
        // Decided once, at the press: a drag that began on the band goes on when the pointer
        // leaves it, and one that began elsewhere does not start to scroll on entering it.
        _pressInBand = false;
        if (_band != nullptr) {
            const ui::Rect band = _band->ScreenRect();
            _pressInBand = y >= band.y && y <= band.YMax();
        }
        // RequestFocus measures from here to tell a tap from a long press.
        _timeWhenStartedScrolling = engine::Time::TimeSinceStart();
        // Pointer pixels to strip units, as the canvas is scaled now.
        if (_canvas != nullptr)
            _scaleFactor = std::max(_canvas->ScaleFactor(), 0.0001f);
    }
    if (held && _pressInBand && slots >= 2 && !PopupPrompt::HasVisiblePopup()) {
        // The first frame only notes where the pointer is. Without this the strip would jump by
        // the distance from the previous drag's last position.
        if (!_isPlayerScrollingThroughThemes || engine::Input::PointerDown()) {
            _isPlayerScrollingThroughThemes = true;
            _mouseLastXposition = pointerX;
            _movement = 0;
        } else {
            // At a scale of 1.5 a move of 30 pixels is 20 strip units, so the cards stay under the
            // finger. The limit below caps the movement of a single frame.
            const float d = (pointerX - _mouseLastXposition) / _scaleFactor;
            _movement = Sign(d) * std::min(std::abs(d), MAX_SCROLL_SPEED);
            _mouseLastXposition = pointerX;
        }
    } else if (_isPlayerScrollingThroughThemes) {
        // Let go: the strip glides on and slows down.
        if (std::abs(_movement) > MIN_SCROLL_SPEED)
            _movement =
                Sign(_movement) * std::max(std::abs(_movement) - INERTIA_DECAY * deltaTime, MIN_SCROLL_SPEED);
        else
            _isPlayerScrollingThroughThemes = false;
    }

    if (_isPlayerScrollingThroughThemes) {
        SetStripOffset(std::clamp(StripOffset() + _movement, _minX, MAX_X));
        // The pair of cards around the centre (x 0).
        std::size_t i = 0;
        // Looks for the left card i of the pair around the centre. The search also stops at slot 0
        // when that card is right of the centre, and at a card with no card after it. If nothing
        // matches, the last pair is used.
        bool found = false;
        for (; slots >= 2 && i < slots - 2; ++i) {
            if (_themePreviews[i] == nullptr)
                continue;
            if (_themePreviews[i + 1] == nullptr || (i == 0 && CardX(0) > 0) ||
                (CardX(i) <= 0 && CardX(i + 1) >= 0)) {
                found = true;
                break;
            }
        }
        if (!found)
            i = slots >= 2 ? slots - 2 : 0;
        const bool hasNext = i + 1 < slots && _themePreviews[i + 1] != nullptr;
        // How far the centre has moved from card i to the next one, from 0 to 1 between them. At
        // an offset of -2.25 spacings i is 2 and h is 0.25, so card 2 is selected; at -2.6 h is
        // 0.6 and card 3 is.
        const float h = hasNext ? (0 - CardX(i)) / (CardX(i + 1) - CardX(i)) : 0.0f;
        const int selected = static_cast<int>(h > 0.5f ? i + 1 : i);
        // The selection changes when the middle between two cards passes the centre, so the
        // refresh and the sound come once per card and not in each frame.
        if (selected != _currentThemeIndex) {
            _currentThemeIndex = selected;
            ChangeCurrentTheme(false);
            Play("UIPositive");
        }
        const std::shared_ptr<Theme> a = Decoded((*_themesData)[i]);
        // Without a next card both ends are the same theme, and h is 0.
        const std::shared_ptr<Theme> b = hasNext ? Decoded((*_themesData)[i + 1]) : a;
        if (a != nullptr && b != nullptr)
            BlendBetween(*a, *b, h);
    } else {
        // A starting value for a strip already in place; it is replaced below while there is still
        // a way to go.
        _movement = SNAP_SPEED;
        const float target = -SPACE_BETWEEN_PREVIEWS * static_cast<float>(_currentThemeIndex);
        const float offset = StripOffset();
        if (offset != target) {
            const float d = target - offset;
            // Covers a share of the remaining distance, PREVIEWS_PANEL_SPEED * deltaTime, so the
            // strip slows as it arrives. With a share of 0.1, 200 units left give a step of 20,
            // then 18. The minimum keeps a long frame from overshooting.
            _movement = Sign(d) * std::min(std::abs(d), std::abs(PREVIEWS_PANEL_SPEED * d * deltaTime));
            SetStripOffset(std::clamp(offset + _movement, _minX, MAX_X));
        }
        // The theme blends faster while the strip moves fast: a movement of 100 gives a step of
        // 0.2, and SNAP_SPEED is the least, so the blend goes on after the strip has stopped.
        if (_currentTheme != nullptr && !themes->m_currentTheme->Equals(*_currentTheme))
            BlendTowards(*_currentTheme, std::max(std::abs(_movement) / MOVEMENT_TO_BLEND, SNAP_SPEED),
                         false);
    }
    // Uses the distance moved in this frame, whose sign tells which end of the strip needs cards.
    RecycleCards(StripOffset() - before);
    _themePreviewsPanelPreviousX = StripOffset();
}

// Moves cards that have left the screen on one side to the other end of the row, so a small pool
// can serve a long list. Nothing happens for a strip at rest.
void ThemeSelectionManager::RecycleCards(float moved) {
    if (moved == 0 || _canvas == nullptr)
        return;
    // Half the screen in strip units: 1080 pixels at a scale of 1.5 are 720 units, so 360 on each
    // side of the centre.
    const float halfWidth = static_cast<float>(engine::Display::Width()) / _scaleFactor / 2;
    const float halfCard = SPACE_BETWEEN_PREVIEWS / 2;
    bool changed = false;
    // Moving left, cards fall off the left edge. Slots run from left to right, so the first card
    // still in view ends the search.
    if (moved < 0) {
        for (std::size_t s = 0; s < _themePreviews.size(); ++s) {
            ThemePreviewUI* card = _themePreviews[s];
            if (card == nullptr)
                continue;
            if (CardX(s) + halfCard >= -halfWidth)
                break;
            std::size_t last = s;
            // Searched again for each card, because the card placed before may have become the
            // last one.
            for (std::size_t k = 0; k < _themePreviews.size(); ++k)
                if (_themePreviews[k] != nullptr)
                    last = k;
            // The last card already shows the last record, so there is nothing to put on this one
            // and it stays.
            if (last + 1 >= _themesData->size())
                break;
            PlaceCard(*card, last + 1);
            changed = true;
        }
    } else {
        // The mirror case, walked from the right end. Testing before the decrement lets the
        // unsigned index reach 0 without wrapping round.
        for (std::size_t s = _themePreviews.size(); s-- > 0;) {
            ThemePreviewUI* card = _themePreviews[s];
            if (card == nullptr)
                continue;
            if (CardX(s) - halfCard <= halfWidth)
                break;
            std::size_t first = s;
            // Walking down leaves the lowest slot that has a card in first; slot 0 means the start
            // of the list is already shown.
            for (std::size_t k = _themePreviews.size(); k-- > 0;)
                if (_themePreviews[k] != nullptr)
                    first = k;
            if (first == 0)
                break;
            PlaceCard(*card, first - 1);
            changed = true;
        }
    }
    if (changed) {
        // The pictures of the moved cards used the shared materials, which now return to the
        // current theme.
        if (ThemeManager::Instance != nullptr)
            ThemeManager::Instance->RefreshVisuals(nullptr);
        // A moved card still has the selection and applied line of its old record. The refresh is
        // instant so that the line does not animate on a card that has only changed places.
        ChangeCurrentTheme(true);
    }
}

void ThemeSelectionManager::RequestFocus(const std::shared_ptr<ThemeData>& themeData) {
    if (_themesData == nullptr || IsBusy())
        return;
    // A long press is the start of a drag, not a tap.
    if (engine::Time::TimeSinceStart() - _timeWhenStartedScrolling > TAP_SECONDS && _themesData->size() > 1)
        return;
    // Compares pointers: a card holds the same shared record as the list, and a record from a list
    // shown earlier is not found.
    const auto it = std::find(_themesData->begin(), _themesData->end(), themeData);
    if (it == _themesData->end())
        return;
    const int index = static_cast<int>(it - _themesData->begin());
    // A tap on the selected card opens or closes its menu once the strip has come to rest; a tap
    // on another card selects it, and the strip glides there.
    if (index == _currentThemeIndex && std::abs(_movement) < MIN_SCROLL_SPEED) {
        if (ThemePreviewUI* card = CardAt(static_cast<std::size_t>(index)))
            card->ToggleMenu();
        return;
    }
    _currentThemeIndex = index;
    ChangeCurrentTheme(false);
}

void ThemeSelectionManager::PreviousTheme() {
    if (IsBusy() || _currentThemeIndex <= 0)
        return;
    --_currentThemeIndex;
    // Ends a glide that is still running; otherwise the next StepStrip would set the index back to
    // the card nearest the centre.
    _isPlayerScrollingThroughThemes = false;
    ChangeCurrentTheme(false);
}

void ThemeSelectionManager::NextTheme() {
    // Stops at the last loaded record. Coming near it has ChangeCurrentTheme fetch more, after
    // which the arrow can go on.
    if (IsBusy() || _currentThemeIndex < 0 || _currentThemeIndex + 1 >= static_cast<int>(ThemeCount()))
        return;
    ++_currentThemeIndex;
    _isPlayerScrollingThroughThemes = false;
    ChangeCurrentTheme(false);
}

void ThemeSelectionManager::CloseThemePreviewMenu() {
    if (ThemePreviewUI* card =
            _currentThemeIndex >= 0 ? CardAt(static_cast<std::size_t>(_currentThemeIndex)) : nullptr)
        card->CloseMenu();
    // Done here as well, because the selected slot may have no card to do it.
    ActivateClickAnywhereToCloseThemePreviewMenu(false);
    Play("Popup close");
}

void ThemeSelectionManager::ActivateClickAnywhereToCloseThemePreviewMenu(bool on) {
    if (_clickAnywhereToClose != nullptr)
        _clickAnywhereToClose->SetActive(on);
}

void ThemeSelectionManager::ShowInfo(const char* key) {
    if (_genericInfo == nullptr)
        return;
    _genericInfo->SetPromptText(key);
    // The popup is shared, so an accept action set by an earlier use has to be removed.
    _genericInfo->m_acceptPrompt = nullptr;
    _genericInfo->Show();
}

void ThemeSelectionManager::ShowTemplatePrompt() {
    if (IsBusy() || _themeTemplatePopupPrompt == nullptr || _mode != Mode::CreatedThemes)
        return;
    const std::shared_ptr<ThemeData> applied = AppliedRecord();
    const bool showApplied = applied != nullptr;
    // The current theme is not offered separately when it is the applied one.
    const bool showCurrent =
        CurrentThemeData != nullptr && (applied == nullptr || applied->m_guid != CurrentThemeData->m_guid);
    // The order is applied, current, light, dark, the same as in templates and in
    // _templateButtons, as one index runs through the three.
    const bool shown[] = {showApplied, showCurrent, true, true};
    ThemeManager* themes = ThemeManager::Instance;
    const std::shared_ptr<const Theme> templates[] = {
        showApplied ? Decoded(applied) : nullptr,
        showCurrent && themes != nullptr && themes->m_currentTheme != nullptr
            ? themes->m_currentTheme->GetCopy()
            : nullptr,
        themes != nullptr ? themes->GetDefaultTheme(ThemeManager::DefaultThemeType::LightMode) : nullptr,
        themes != nullptr ? themes->GetDefaultTheme(ThemeManager::DefaultThemeType::DarkMode) : nullptr};
    // Counts the buttons left out so far, which is how many places the following ones move up.
    // Without an applied theme, buttons 1, 2 and 3 stand in places 0, 1 and 2.
    int hidden = 0;
    for (std::size_t i = 0; i < _templateButtons.size() && i < 4; ++i) {
        ui::Button& button = *_templateButtons[i];
        button.GetGameObject().SetActive(shown[i]);
        if (auto* paint = button.GetGameObject().GetComponent<ThemeTemplateButton>();
            paint != nullptr && shown[i])
            paint->SetTheme(templates[i]);
        // The shown buttons close up from the top.
        ui::RectTransform& place = ui::Rt(button.GetGameObject());
        place.SetAnchoredPosition(
            {place.AnchoredPosition().x,
             -static_cast<float>(static_cast<int>(i) - hidden) * (_templateButtonHeight + 30)});
        hidden += shown[i] ? 0 : 1;
    }
    if (_themeTemplatePopupPrompt->_panel != nullptr) {
        ui::RectTransform& panel = ui::Rt(*_themeTemplatePopupPrompt->_panel);
        // Worked out from the stored full height and not from the present one, so opening the
        // prompt again does not shrink it further. Each hidden button takes off its height plus
        // the gap of 30.
        panel.sizeDelta.y =
            _templatePromptBaseHeight - static_cast<float>(hidden) * (_templateButtonHeight + 30);
    }
    if (ThemePreviewUI* card =
            _currentThemeIndex >= 0 ? CardAt(static_cast<std::size_t>(_currentThemeIndex)) : nullptr)
        card->CloseMenu();
    _themeTemplatePopupPrompt->Show();
}

void ThemeSelectionManager::CreateNewThemeFromAppliedTheme() {
    if (const std::shared_ptr<ThemeData> applied = AppliedRecord())
        CreateNewTheme(*Decoded(applied));
}

void ThemeSelectionManager::CreateNewThemeFromCurrentTheme() {
    if (ThemeManager::Instance != nullptr && ThemeManager::Instance->m_currentTheme != nullptr)
        CreateNewTheme(*ThemeManager::Instance->m_currentTheme);
}

void ThemeSelectionManager::CreateNewThemeFromLightTheme() {
    if (ThemeManager::Instance != nullptr)
        CreateNewTheme(*ThemeManager::Instance->GetDefaultTheme(ThemeManager::DefaultThemeType::LightMode));
}

void ThemeSelectionManager::CreateNewThemeFromDarkTheme() {
    if (ThemeManager::Instance != nullptr)
        CreateNewTheme(*ThemeManager::Instance->GetDefaultTheme(ThemeManager::DefaultThemeType::DarkMode));
}

// Blends for a fixed time and then runs the callback; if the theme already equals the target, the
// callback runs at once. The blend stops by the clock, so it may end just short of the target. The
// arguments are taken by value because the routine goes on after its caller has returned.
engine::Routine ThemeSelectionManager::BlendThen(std::shared_ptr<const Theme> target, float seconds,
                                                 std::function<void()> then) {
    ThemeManager* themes = ThemeManager::Instance;
    if (themes != nullptr && themes->m_currentTheme != nullptr && !themes->m_currentTheme->Equals(*target)) {
        float elapsed = 0;
        while (elapsed < seconds) {
            co_await engine::NextFrame{};
            elapsed += engine::Time::DeltaTime();
            BlendTowards(*target, TEMPLATE_BLEND_STEP, false);
        }
    }
    then();
}

void ThemeSelectionManager::CreateNewTheme(const Theme& templateTheme) {
    if (_mode != Mode::CreatedThemes || _doingContextOutro)
        return;
    if (PopupPrompt::HasVisiblePopup())
        PopupPrompt::HideVisiblePopupIfAny();
    auto record = std::make_shared<ThemeData>();
    // The new record holds no theme data yet. It is added to the list and made current, so the
    // editor and the next visit find it as the selected one.
    CurrentThemeData = record;
    _themesData->push_back(record);
    // A copy: the template may be the current theme itself, which the blend writes.
    std::shared_ptr<const Theme> target = templateTheme.GetCopy();
    // Set before the blend starts: it stops Update, whose strip step would otherwise pull the
    // theme back to the selected card's.
    _doingContextOutro = true;
    for (ThemePreviewUI* card : _themePreviewsPool) card->HideMenu();
    engine::StartRoutine(this, BlendThen(target, TEMPLATE_BLEND_SECONDS, [target] {
                             // The editor gets the working theme itself as it looks at the end of
                             // the blend, and the exact template beside it as the target, since
                             // the blend may not have arrived.
                             ThemeToEdit = ThemeManager::Instance != nullptr
                                               ? ThemeManager::Instance->m_currentTheme
                                               : target->GetCopy();
                             ThemeToEditTarget = target;
                             if (SceneLoader::Instance != nullptr)
                                 SceneLoader::Instance->LoadScene(SceneLoader::THEME_EDITION_SCENE);
                         }));
}

void ThemeSelectionManager::EditTheme() {
    if (_mode != Mode::CreatedThemes || IsBusy() || CurrentThemeData == nullptr)
        return;
    // Keeps the strip from moving and the theme from blending further while the editor's scene
    // loads.
    _doingContextOutro = true;
    for (ThemePreviewUI* card : _themePreviewsPool) card->HideMenu();
    // The editor starts exactly on the record, even if the glide to it had
    // not arrived yet.
    ThemeToEdit = ThemeManager::Instance != nullptr ? ThemeManager::Instance->m_currentTheme : nullptr;
    ThemeToEditTarget = _currentTheme;
    if (SceneLoader::Instance != nullptr)
        SceneLoader::Instance->LoadScene(SceneLoader::THEME_EDITION_SCENE);
}

void ThemeSelectionManager::ShowDeleteThemePrompt() {
    if (_genericPrompt == nullptr || CurrentThemeData == nullptr || _currentThemeIndex < 0)
        return;
    // Other modes have no text and so no prompt: their lists cannot be deleted from here.
    const char* key = _mode == Mode::ThemesLibrary   ? "UI/Remove theme from library"
                      : _mode == Mode::CreatedThemes ? "UI/Delete theme"
                                                     : nullptr;
    if (key == nullptr)
        return;
    _genericPrompt->SetPromptText(key, {CurrentThemeData->GetShortID()});
    // The index is read when the player accepts and not now, so DeleteTheme checks the mode and
    // the range again.
    _genericPrompt->m_acceptPrompt = [this] { DeleteTheme(); };
    _genericPrompt->m_declinePrompt = nullptr;
    _genericPrompt->Show();
}

void ThemeSelectionManager::DeleteTheme() {
    if ((_mode != Mode::ThemesLibrary && _mode != Mode::CreatedThemes) || _currentThemeIndex < 0 ||
        _themesData == nullptr || _currentThemeIndex >= static_cast<int>(_themesData->size()))
        return;
    const std::size_t index = static_cast<std::size_t>(_currentThemeIndex);
    // This copy of the pointer keeps the record alive after the list has dropped it.
    const std::shared_ptr<ThemeData> removed = (*_themesData)[index];
    // The applied theme goes first, so the saved files never name a theme that is gone.
    const std::shared_ptr<ThemeData> applied = AppliedRecord();
    if (applied != nullptr && applied->m_guid == removed->m_guid && ThemeManager::Instance != nullptr)
        ThemeManager::Instance->SetAppliedThemeData(nullptr);
    _themesData->erase(_themesData->begin() + static_cast<std::ptrdiff_t>(index));
    SaveList();
    // Otherwise the removed record could be chosen again as the last valid one; ChangeCurrentTheme
    // sets it anew below.
    LastValidThemeData = nullptr;

    // The cards after it move one slot to the left; its own card fills the
    // gap at the end, or goes back to the pool.
    ThemePreviewUI* freed = _themePreviews[index];
    // The slot goes together with its record, so slots and list indices keep matching.
    _themePreviews.erase(_themePreviews.begin() + static_cast<std::ptrdiff_t>(index));
    for (std::size_t s = index; s < _themePreviews.size(); ++s)
        if (_themePreviews[s] != nullptr)
            _themePreviews[s]->GetRectTransform().SetAnchoredPosition(
                {SPACE_BETWEEN_PREVIEWS * static_cast<float>(s), 0});
    if (freed != nullptr) {
        freed->HideMenu();
        std::size_t last = 0;
        bool any = false;
        for (std::size_t s = 0; s < _themePreviews.size(); ++s)
            if (_themePreviews[s] != nullptr) {
                last = s;
                any = true;
            }
        // The number of slots stands for no gap found.
        std::size_t gap = _themePreviews.size();
        // The slot after the last card comes first; if the cards reach the end of the list, the
        // nearest empty slot to the left is taken. With 10 records, cards in slots 2 to 8 and
        // record 4 deleted, the others end in slots 2 to 7 and the freed card goes to 8. With
        // cards in 3 to 9 it goes to 2.
        if (any && last + 1 < _themePreviews.size())
            gap = last + 1;
        else
            for (std::size_t s = std::min(index, _themePreviews.size()); s-- > 0;)
                if (_themePreviews[s] == nullptr) {
                    gap = s;
                    break;
                }
        if (gap < _themePreviews.size())
            PlaceCard(*freed, gap);
        else
            freed->GetGameObject().SetActive(false);
        if (ThemeManager::Instance != nullptr)
            ThemeManager::Instance->RefreshVisuals(nullptr);
    }
    // The record after the deleted one becomes selected; after the last one it is the one before.
    // Deleting the only record gives -1, the value for no selection.
    _currentThemeIndex = std::min(_currentThemeIndex, static_cast<int>(_themesData->size()) - 1);
    ChangeCurrentTheme(true);
    RecomputeMinX();
}

void ThemeSelectionManager::ToggleThemesSubcategoryMode() {
    if (IsBusy() || (_mode != Mode::CreatedThemes && _mode != Mode::SubmittedThemes))
        return;
    _mode = _mode == Mode::CreatedThemes ? Mode::SubmittedThemes : Mode::CreatedThemes;
    // The game's mode changes along with the screen's, as Awake reads it when the browser is built
    // again.
    if (GameManager::Instance != nullptr)
        GameManager::Instance->m_currentGameMode = _mode;
    // Without a remembered record RefreshAll selects the applied theme if the new list has it, or
    // else the first one.
    CurrentThemeData = LastValidThemeData = nullptr;
    engine::StartRoutine(this, RefreshAll(false));
}

void ThemeSelectionManager::NewOnlineThemeSearchQuery() {
    if (_onlineThemesSearch == nullptr || IsBusy())
        return;
    // The header tells what the list is from the query itself, in whichever
    // language is chosen when it is shown.
    std::string filter;
    _currentQuery = _onlineThemesSearch->GetQuery(filter);
    // A remembered record belongs to the old result, and the new one starts again at its first
    // page.
    CurrentThemeData = LastValidThemeData = nullptr;
    _noMoreThemes = false;
    engine::StartRoutine(this, RefreshAll(false));
}

void ThemeSelectionManager::Exit() {
    // A second press while leaving would start the slide and the scene change twice.
    if (_doingContextOutro)
        return;
    _doingContextOutro = true;
    Outro();
    // The working theme may show a card that was only looked at, so it blends back to the applied
    // theme before the menu appears.
    std::shared_ptr<const Theme> target = AppliedOrDefault();
    if (target == nullptr) {
        if (SceneLoader::Instance != nullptr)
            SceneLoader::Instance->LoadScene(SceneLoader::MAIN_MENU_SCENE);
        return;
    }
    // The blend lasts as long as the slide that Outro started, and the menu loads when both are
    // over.
    engine::StartRoutine(this, BlendThen(target, OUTRO_DURATION, [] {
                             if (SceneLoader::Instance != nullptr)
                                 SceneLoader::Instance->LoadScene(SceneLoader::MAIN_MENU_SCENE);
                         }));
}

}  // namespace sw
