/*
 * Moves the puzzle screen between its before-play, during-play and cleared contexts, and keeps the
 * played record and the puzzle's solution in step with what happens there. Awake publishes the
 * instance, Start sets the first context and begins to follow the cloud document, and OnDestroy
 * undoes the registrations. A cloud document takes a longer path: OnCloudDocument filters it, a
 * replay checks its solution, and AdoptCloudSolution writes that to the open puzzle and the stored
 * copies.
 */
#include "menus/puzzle_ui_manager.h"

#include "audio/sound_manager.h"
#include "data/achievements_manager.h"
#include "data/game_manager.h"
#include "data/player_data_manager.h"
#include "gameplay/puzzle_manager.h"
#include "menus/puzzle_hud.h"
#include "online/analytics.h"
#include "online/firebase_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/runtime.h"
#include "platform/engine/settings_store.h"
#include "platform/ui/button.h"
#include "tutorial/tutorial_manager.h"
#include "undo/undo_manager.h"

namespace sw {

void PuzzleUIManager::Awake() {
    Instance = this;
    PuzzleScreen::Current = this;
    // ChangeMainContext skips the switch when there is no manager, so one is put in place here,
    // before Start asks for the first context.
    if (UIContextsManager::Main == nullptr)
        GetGameObject().AddComponent<UIContextsManager>();
    // The lambda holds a raw this, so the subscription carries this as its owner, the key by which
    // OnDestroy removes it.
    TutorialManager::OnActivatePuzzleUI.Subscribe([this](bool activate) { ActivateUI(activate); }, this);
}

void PuzzleUIManager::Start() {
    SetPuzzleContext();
    FollowCloudDocument();
}

void PuzzleUIManager::OnDestroy() {
    // Zero stands for no listener. The listener's callback captures this, so it has to be stopped
    // before the component is gone.
    if (_cloudListener != 0 && FirebaseManager::Instance != nullptr)
        FirebaseManager::Instance->StopListener(_cloudListener);
    _cloudListener = 0;
    TutorialManager::OnActivatePuzzleUI.UnsubscribeOwner(this);
    // Both static pointers are cleared only while they still point here; a screen that has already
    // registered in this one's place keeps its registration.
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
    if (_resetButton != nullptr)
        _resetButton->SetInteractable(false);
    CreatePlayedRecordIfNone();
    // The level starts with the visit's first play.
    const FirebaseManager* cloud = FirebaseManager::Instance;
    const std::shared_ptr<PuzzleData>& puzzle = PuzzleManager::CurrentPuzzleData;
    const GameManager::GameMode mode = GameManager::CurrentGameMode();
    // The flag is set only when the event is really sent, so a first play made before the cloud is
    // ready leaves the logging to a later play of the same visit.
    if (!_levelStartLogged && cloud != nullptr && cloud->IsReady() && puzzle != nullptr &&
        mode != GameManager::GameMode::CreatedPuzzles) {
        _levelStartLogged = true;
        std::vector<Analytics::Parameter> parameters{{Analytics::PARAMETER_LEVEL_NAME, puzzle->m_guid}};
        // Levels are reported counting from one: index 0 goes out as 1. A negative index means the
        // puzzle is not among the built-in ones, and then the name is sent alone.
        if (mode == GameManager::GameMode::NormalPuzzles && GameManager::Instance != nullptr)
            if (const int index = GameManager::Instance->BuiltInPuzzleIndex(puzzle->m_guid); index >= 0)
                parameters.push_back({Analytics::PARAMETER_LEVEL, static_cast<int64_t>(index) + 1});
        Analytics::LogEvent(Analytics::EVENT_LEVEL_START, std::move(parameters));
    }
}

void PuzzleUIManager::CreatePlayedRecordIfNone() {
    PlayerDataManager* data = PlayerDataManager::Instance;
    const std::shared_ptr<PuzzleData>& puzzle = PuzzleManager::CurrentPuzzleData;
    // An existing record ends the method here, so the library step and its notice below belong to
    // the creation of the record and not to later plays.
    if (data == nullptr || puzzle == nullptr || data->GetPlayedPuzzleData(puzzle->m_guid) != nullptr)
        return;
    data->SetPlayedPuzzleData(*puzzle, std::make_shared<PlayedPuzzleData>());
    // Someone else's online puzzle played once goes to the library.
    const FirebaseManager* cloud = FirebaseManager::Instance;
    // The order of these tests matters, because AddPuzzleToLibrary does its work inside the
    // condition. It runs only for an online puzzle that is not known to be the player's own, and
    // before the settings are asked, so the puzzle is added even when the notice was shown long
    // ago. Without a cloud manager the puzzle counts as someone else's.
    if (GameManager::CurrentGameMode() == GameManager::GameMode::OnlinePuzzles &&
        (cloud == nullptr || !cloud->IsMyPuzzle(*puzzle)) && data->AddPuzzleToLibrary(puzzle) &&
        engine::Runtime::HasCurrent() && !engine::Settings().HasKey(ADDED_TO_LIBRARY_KEY)) {
        // Only the presence of the key is tested, so the stored 0 carries no meaning.
        engine::Settings().SetInt(ADDED_TO_LIBRARY_KEY, 0);
        ShowInfo("Gameplay/Puzzle added to library");
    }
}

void PuzzleUIManager::PlayFinished() {
    ChangeMainContext(_beforePlayContext);
    if (_resetButton != nullptr)
        _resetButton->SetInteractable(true);
}

void PuzzleUIManager::OnPuzzleSolved() {
    ChangeMainContext(_puzzleClearedContext);
    RefreshSolvedButtons();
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
    // Without a data manager, an open puzzle or a record the button ends up unusable, yet the
    // refresh is still counted.
    if (PlayerDataManager::Instance != nullptr && PuzzleManager::CurrentPuzzleData != nullptr)
        record = PlayerDataManager::Instance->GetPlayedPuzzleData(PuzzleManager::CurrentPuzzleData->m_guid);
    _mySolutionButtonInteractable = record != nullptr && !record->m_playerSolution.empty();
}

void PuzzleUIManager::FollowCloudDocument() {
    using Mode = GameManager::GameMode;
    const Mode mode = GameManager::CurrentGameMode();
    FirebaseManager* cloud = FirebaseManager::Instance;
    const std::shared_ptr<PuzzleData>& puzzle = PuzzleManager::CurrentPuzzleData;
    // A listener that is already running turns a second call away, so one screen follows one
    // document.
    if (_cloudListener != 0 || puzzle == nullptr || cloud == nullptr || !cloud->IsLoggedIn() ||
        (mode != Mode::SubmittedPuzzles && mode != Mode::OnlinePuzzles && mode != Mode::PuzzlesLibrary))
        return;
    _cloudListener = cloud->GetCreatedPuzzlesListener(
        puzzle->m_guid, [this](std::optional<FirestoreData::CreatedPuzzleFromFirestore> document) {
            if (document)
                OnCloudDocument(*document);
        });
}

void PuzzleUIManager::OnCloudDocument(const FirestoreData::CreatedPuzzleFromFirestore& document) {
    // A shared copy, not a reference: the puzzle stays alive through the calls below even if the
    // current puzzle is replaced meanwhile.
    const std::shared_ptr<PuzzleData> puzzle = PuzzleManager::CurrentPuzzleData;
    PlayerDataManager* data = PlayerDataManager::Instance;
    if (puzzle == nullptr || data == nullptr)
        return;
    // A renamed creator reaches the library's copy.
    if (GameManager::CurrentGameMode() == GameManager::GameMode::PuzzlesLibrary &&
        !document.creatorName.empty() && document.creatorName != puzzle->m_creatorName) {
        puzzle->m_creatorName = document.creatorName;
        std::shared_ptr<PuzzleData> stored;
        // The library may hold a separate object for the same puzzle, so the name is written there
        // too before saving.
        if (data->m_libraryPuzzlesData.GetData().TryGetPuzzle(puzzle->m_guid, stored) && stored != nullptr) {
            stored->m_creatorName = document.creatorName;
            data->m_libraryPuzzlesData.Save(true);
        }
    }
    // A puzzle without a solution has length 0 and so takes nothing from here. With 12 plays of
    // its own, a document of 12 is dropped and one of 11 goes on, provided its solutionLength also
    // says 11.
    const std::size_t length = puzzle->m_solution ? puzzle->m_solution->size() : 0;
    if (document.solution.empty() || document.solution.size() >= length ||
        static_cast<std::size_t>(document.solutionLength) != document.solution.size())
        return;
    // The document is another program's word: a false short solution would
    // overwrite the puzzle's own. It is taken only once this game's board has
    // seen it solve the puzzle in exactly that many plays.
    FirebaseManager::CheckSolutionReplay(
        puzzle->m_jsonZipped, document.solution,
        [guid = puzzle->m_guid, solution = document.solution](bool solves) {
            if (!solves) {
                engine::LogWarning("Shorter solution of " + guid + " refused: it does not solve");
                return;
            }
            // The callback carries copies of the guid and the solution and looks the screen up
            // anew, so an answer that comes after the screen's end does nothing.
            if (PuzzleUIManager* screen = PuzzleUIManager::Instance)
                screen->AdoptCloudSolution(guid, solution);
        });
}

void PuzzleUIManager::AdoptCloudSolution(const std::string& guid, const std::vector<int32_t>& solution) {
    const std::shared_ptr<PuzzleData> puzzle = PuzzleManager::CurrentPuzzleData;
    PlayerDataManager* data = PlayerDataManager::Instance;
    // Checked again because the open puzzle may have changed during the replay. If solutions of 9
    // and 10 plays are confirmed in that order, the second finds 9 <= 10 and is dropped.
    if (puzzle == nullptr || puzzle->m_guid != guid || data == nullptr ||
        (puzzle->m_solution && puzzle->m_solution->size() <= solution.size()))
        return;
    puzzle->m_solution = solution;
    // The stored copies follow: the library's and the player's own submitted one.
    for (auto* collection : {&data->m_libraryPuzzlesData, &data->m_submittedPuzzlesData}) {
        std::shared_ptr<PuzzleData> stored;
        if (collection->GetData().TryGetPuzzle(guid, stored) && stored != nullptr) {
            // The stored entry can be the open puzzle itself, which already has the solution; its
            // collection must be saved all the same.
            if (stored.get() != puzzle.get())
                stored->m_solution = solution;
            collection->Save(true);
        }
    }
    // The target figure and the hints follow the new reference.
    if (UndoManager::Instance != nullptr)
        UndoManager::Instance->RefreshButtons();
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
    // The solved screen's buttons show with it alone.
    if (Instance != nullptr && Instance->_solvedPanel != nullptr)
        Instance->_solvedPanel->SetActive(context == &PuzzleClearedContext());
}

bool PuzzleUIManager::MainContextIs(const UIContext* context) {
    // Without a manager no context matches, so IsBeforePlay and IsDuringPlay are both false.
    return UIContextsManager::Main != nullptr && UIContextsManager::Main->GetCurrentContext() == context;
}

}  // namespace sw
