#include "menus/puzzle_ui_manager.h"

#include "audio/sound_manager.h"
#include "data/achievements_manager.h"
#include "data/game_manager.h"
#include "data/player_data_manager.h"
#include "gameplay/puzzle_manager.h"
#include "menus/puzzle_hud.h"
#include "platform/engine/game_object.h"
#include "tutorial/tutorial_manager.h"

namespace sw {

void PuzzleUIManager::Awake() {
    Instance = this;
    PuzzleScreen::Current = this;
    if (UIContextsManager::Main == nullptr)
        GetGameObject().AddComponent<UIContextsManager>();
    TutorialManager::OnActivatePuzzleUI.Subscribe([this](bool activate) { ActivateUI(activate); }, this);
}

void PuzzleUIManager::Start() {
    SetPuzzleContext();
}

void PuzzleUIManager::OnDestroy() {
    TutorialManager::OnActivatePuzzleUI.UnsubscribeOwner(this);
    if (Instance == this)
        Instance = nullptr;
    if (PuzzleScreen::Current == this)
        PuzzleScreen::Current = nullptr;
}

bool PuzzleUIManager::IsBeforePlay() const {
    return MainContextIs(_beforePlayContext);
}

bool PuzzleUIManager::IsDuringPlay() const {
    return MainContextIs(_duringPlayContext);
}

void PuzzleUIManager::PlayStarted() {
    ChangeMainContext(_duringPlayContext);
}

void PuzzleUIManager::PlayFinished() {
    ChangeMainContext(_beforePlayContext);
}

void PuzzleUIManager::OnPuzzleSolved() {
    ChangeMainContext(_puzzleClearedContext);
    SoundManager::Play(sounds::PUZZLE_SOLVED);
    if (GameManager::CurrentGameMode() == GameManager::GameMode::CreatedPuzzles)
        AchievementsManager::UnlockAchievement(AchievementsManager::Achievement::PuzzleCreator);
    else
        RefreshMySolutionButton();
    TutorialManager::OnGameEvent(TutorialManager::GameEvent::PuzzleSolved, {});
}

void PuzzleUIManager::RefreshMySolutionButton() {
    ++_mySolutionButtonRefreshCount;
    std::shared_ptr<PlayedPuzzleData> record;
    if (PlayerDataManager::Instance != nullptr && PuzzleManager::CurrentPuzzleData != nullptr)
        record = PlayerDataManager::Instance->GetPlayedPuzzleData(PuzzleManager::CurrentPuzzleData->m_guid);
    _mySolutionButtonInteractable = record != nullptr && !record->m_playerSolution.empty();
}

void PuzzleUIManager::SetPuzzleContext() {
    ChangeMainContext(_beforePlayContext);
}

void PuzzleUIManager::ActivateUI(bool activate) {
    _uiActive = activate;
    if (PuzzleHud::Instance != nullptr)
        PuzzleHud::Instance->GetGameObject().SetActive(activate);
}

void PuzzleUIManager::ChangeMainContext(const UIContext* context) {
    if (UIContextsManager::Main != nullptr)
        UIContextsManager::Main->ChangeContext(context);
}

bool PuzzleUIManager::MainContextIs(const UIContext* context) {
    return UIContextsManager::Main != nullptr && UIContextsManager::Main->GetCurrentContext() == context;
}

}  // namespace sw
