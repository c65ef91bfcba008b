#include "menus/puzzle_preview_ui.h"

#include "audio/sound_manager.h"
#include "data/game_manager.h"
#include "data/player_data_manager.h"
#include "menus/menu_widgets.h"
#include "menus/puzzle_selection_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/tween_shortcuts.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"

namespace sw {

using menu_widgets::Themed;
using ui::Rt;
using Color = ThemeUiElement::ThemeColor;

PuzzlePreviewUI& PuzzlePreviewUI::Build(engine::Transform& parent, int index) {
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
        Rt(slot).Stretch({s / 3.0f, 0}, {(s + 1) / 3.0f, 1});
        const auto star = [&](const char* name, engine::Color color) -> ui::Text& {
            engine::GameObject& object = ui::CreateWidget(slot.GetTransform(), name);
            Rt(object).Stretch();
            ui::Text& glyph = ui::AddText(object, TextIcon::Character(TextIcon::Icon::Star), 64, color);
            glyph.SetFamily(ui::FontFamily::Icons);
            glyph.SetAutoSize(true, 20, 64);
            return glyph;
        };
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

    // The middle of the card: a tick once solved.
    engine::GameObject& solved = ui::CreateWidget(card.GetTransform(), "Solved");
    Rt(solved).Stretch({0.3f, 0.3f}, {0.7f, 0.7f});
    menu_widgets::IconLabel(solved, TextIcon::Icon::Check, 90).SetAutoSize(true, 20, 90);
    Themed(solved, Color::Accent);
    preview->_solvedMark = &solved;

    ui::Button& remove = menu_widgets::IconButton(
        card.GetTransform(), "Delete", "PuzzleSelection/Card" + n + "/Delete", TextIcon::Icon::Cross);
    Rt(remove.GetGameObject()).Pin({1, 1}, {-8, -8}, {70, 70});
    Rt(remove.GetGameObject()).pivot = {1, 1};
    preview->_deletePuzzleButton = &remove;
    remove.onClick.Subscribe([preview] { preview->DeletePuzzle(); });
    remove.GetGameObject().SetActive(false);
    return *preview;
}

void PuzzlePreviewUI::OnDestroy() {
    _flip.Kill();
    _bounce.Kill();
}

int PuzzlePreviewUI::Stars() const {
    if (_puzzleData == nullptr || PlayerDataManager::Instance == nullptr)
        return 0;
    const auto record = PlayerDataManager::Instance->GetPlayedPuzzleData(_puzzleData->m_guid);
    return record != nullptr ? record->m_starsCount : 0;
}

void PuzzlePreviewUI::SetButtonsInteractable(bool interactable) {
    _openPuzzleButton->SetInteractable(interactable && _puzzleData != nullptr);
    _deletePuzzleButton->SetInteractable(interactable && _puzzleData != nullptr);
}

void PuzzlePreviewUI::ShowPuzzlePreview(std::shared_ptr<PuzzleData> p, bool firstTime, bool isLocked) {
    SetButtonsInteractable(false);
    _puzzleData = std::move(p);
    _isLocked = isLocked;
    const GameManager::GameMode mode = GameManager::CurrentGameMode();
    _isEditMode = mode == GameManager::GameMode::CreatedPuzzles;
    _isSubmittedPuzzle = mode == GameManager::GameMode::SubmittedPuzzles;
    _isOnlinePuzzle = mode == GameManager::GameMode::OnlinePuzzles;
    _isLibraryPuzzle = mode == GameManager::GameMode::PuzzlesLibrary;
    _flip.Kill();
    if (firstTime) {
        _card->SetActive(_puzzleData != nullptr);
        if (_puzzleData != nullptr) {
            SetFlip(0);
            InstantiatePuzzlePreview();
            RefreshButtonsAndStarsVisibility();
            Open(PUZZLES_FLIP_DURATION * 0.5f);
        }
        return;
    }
    Close(PUZZLES_FLIP_DURATION * 0.5f, true);
}

void PuzzlePreviewUI::Hide() {
    SetButtonsInteractable(false);
    _flip.Kill();
    Close(PUZZLES_FLIP_DURATION * 0.5f, false);
}

void PuzzlePreviewUI::SetFlip(float y) {
    _flipValue = y;
    const engine::Vector3 scale(1.0f, y, 1.0f);
    _puzzleTitleParent->GetTransform().SetLocalScale(scale);
    const bool stripFlips = !_isEditMode && !_isSubmittedPuzzle;
    _puzzleBottomParent->GetTransform().SetLocalScale(stripFlips ? scale : engine::Vector3(1.0f));
    _solvedMark->GetTransform().SetLocalScale(scale);
}

void PuzzlePreviewUI::Close(float duration, bool thenShow) {
    const float from = _flipValue;
    _flipValue = from;
    _flip = engine::To([this] { return _flipValue; }, [this](float y) { SetFlip(y); }, 0.0f, duration)
                .SetEase(engine::Ease::InSine)
                .OnComplete([this, thenShow] {
                    if (!thenShow)
                        return;
                    _card->SetActive(_puzzleData != nullptr);
                    if (_puzzleData == nullptr)
                        return;
                    InstantiatePuzzlePreview();
                    RefreshButtonsAndStarsVisibility();
                    Open(PUZZLES_FLIP_DURATION * 0.5f);
                });
}

void PuzzlePreviewUI::Open(float duration) {
    SetFlip(0.0f);
    _flip = engine::To([this] { return _flipValue; }, [this](float y) { SetFlip(y); }, 1.0f, duration)
                .SetEase(engine::Ease::OutSine)
                .OnComplete([this] { SetButtonsInteractable(true); });
}

void PuzzlePreviewUI::InstantiatePuzzlePreview() {
    const int stars = Stars();
    _puzzleLockParent->SetActive(_isLocked);
    _puzzleStarsParent->SetActive(!_isLocked && !_isEditMode);
    for (int s = 0; s < 3; ++s)
        _activeStars[static_cast<std::size_t>(s)]->GetGameObject().SetActive(s < stars);
    bool solved = false;
    if (_puzzleData != nullptr && PlayerDataManager::Instance != nullptr)
        if (const auto record = PlayerDataManager::Instance->GetPlayedPuzzleData(_puzzleData->m_guid))
            solved = record->m_solved;
    _solvedMark->SetActive(solved && !_isLocked);
    _puzzleTitleUI->SetText(_puzzleData != nullptr ? PuzzleSelectionManager::GetPuzzleTitle(*_puzzleData)
                                                   : std::string());
}

void PuzzlePreviewUI::RefreshButtonsAndStarsVisibility() {
    const bool any = _puzzleData != nullptr;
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
        lock.SetLocalScale(engine::Vector3(1.0f));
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

void PuzzlePreviewUI::DeletePuzzle() {
    if (_puzzleData != nullptr && PuzzleSelectionManager::Instance != nullptr)
        PuzzleSelectionManager::Instance->ShowDeletePuzzlePrompt(_puzzleData);
}

}  // namespace sw
