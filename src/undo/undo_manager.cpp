#include "undo/undo_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/data_records.h"
#include "data/game_manager.h"
#include "gameplay/board_camera.h"
#include "gameplay/player.h"
#include "gameplay/puzzle_manager.h"
#include "gameplay/puzzle_screen.h"
#include "gameplay/tool_selection.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween.h"
#include "platform/engine/world.h"
#include "ui/ui_contexts_manager.h"
#include "undo/hint_effect.h"

namespace sw {

namespace {

bool IsDuringPlay() {
    return PuzzleScreen::Current != nullptr && PuzzleScreen::Current->IsDuringPlay();
}

void SetInteractable(Button& button, bool interactable) {
    if (UIContextsManager::Main != nullptr)
        UIContextsManager::Main->SetButtonInteractability(button, interactable);
    else
        button.m_interactable = interactable;
}

// The builder's buffer is reused from snapshot to snapshot (everything runs
// on the frame thread).
ObjectStateList::Builder& SnapshotBuilder() {
    thread_local ObjectStateList::Builder builder;
    return builder;
}

// The open puzzle's reference solution, as the board reads it.
std::vector<PlayerPlay> PuzzleSolution() {
    return PuzzleManager::Instance != nullptr ? PuzzleManager::Instance->GetPuzzleSolution()
                                              : std::vector<PlayerPlay>{};
}

int32_t PuzzleSolutionLength() {
    return PuzzleManager::Instance != nullptr ? PuzzleManager::Instance->GetPuzzleSolutionLength() : 0;
}

}  // namespace

// --- Registration -----------------------------------------------------------

UndoManager::UndoManager(const UndoManager& other)
    : engine::ComponentT<UndoManager>(other),
      _screenHeightToCanvasHeightRatio(other._screenHeightToCanvasHeightRatio) {
    // How the strip stands, not a scroll under way.
    _strip.Rect() = other._strip.Rect();
}

void UndoManager::ForgetObjectInSnapshots(ObjectWithState* objectState) {
    // Snapshots share their lists of objects; each list is mended once.
    const std::vector<ObjectWithState*>* mended = nullptr;
    for (PuzzleSnapshot& snapshot : _puzzleSnapshots) {
        std::vector<ObjectWithState*>* objects = snapshot.m_objectStates.Objects().get();
        if (objects == nullptr || objects == mended)
            continue;
        std::replace(objects->begin(), objects->end(), objectState, static_cast<ObjectWithState*>(nullptr));
        mended = objects;
    }
}

void UndoManager::Awake() {
    Instance = this;
    PlayHistory::Current = this;
    _registeredObjects.clear();
}

void UndoManager::OnDestroy() {
    if (Instance == this)
        Instance = nullptr;
    if (PlayHistory::Current == this)
        PlayHistory::Current = nullptr;
}

void UndoManager::Update(float dt) {
    _strip.Ease(dt, ContentHeight());
}

// --- Recording plays ----------------------------------------------------------

void UndoManager::AddPlayerAction(PlayerAction playerAction, Direction playDirection) {
    _lastPlayerPlay = {playerAction, playDirection};
    if (_currentSnapshotIndex == -1)
        TakeSnapshot();
}

void UndoManager::TakeSnapshot() {
    const int k = _currentSnapshotIndex;
    if (k != -1) {
        bool sameAsRecorded = false;
        if (k < SnapshotCount() - 1 || k < ActionCount()) {
            // In the middle of the history: the recorded next action keeps the
            // future, any other play cuts it.
            if (k < ActionCount() && _actionDoneUIs[static_cast<std::size_t>(k)].m_play == _lastPlayerPlay)
                sameAsRecorded = true;
            else
                DeleteActionsAfterThisPoint();
        }
        if (!sameAsRecorded)
            AppendEntry(_lastPlayerPlay, false);
    }

    if (SnapshotCount() == k + 1) {
        std::shared_ptr<std::vector<ObjectWithState*>> objects = _lastObjectList;
        if (!objects || *objects != _registeredObjects)
            objects = std::make_shared<std::vector<ObjectWithState*>>(_registeredObjects);
        ObjectStateList::Builder& builder = SnapshotBuilder();
        for (ObjectWithState* object : *objects) builder.Add(object->GetCurrentState());
        _puzzleSnapshots.push_back(PuzzleSnapshot(builder.Finish(objects)));
        _lastObjectList = std::move(objects);
    }
    // Otherwise the next state is already stored: the recorded play was redone.

    ++_currentSnapshotIndex;
    if (_currentSnapshotIndex > 0)
        UpdatePlayerActionUI(!_isRedoingAction);
    if (k != -1) {
        RefreshButtons();
        _isRedoingAction = false;
    }
}

void UndoManager::DeleteActionsAfterThisPoint() {
    const int c = _currentSnapshotIndex;
    if (c + 1 < SnapshotCount())
        _puzzleSnapshots.erase(_puzzleSnapshots.begin() + std::max(c + 1, 0), _puzzleSnapshots.end());
    // Without a current state there is no point to cut at: the loaded list stays.
    if (c >= 0)
        RemoveEntriesFrom(static_cast<std::size_t>(c));
}

// --- Moving in the history --------------------------------------------------

void UndoManager::ApplyCurrentSnapshot(bool actionCanceled) {
    if (_currentSnapshotIndex >= 0 && _currentSnapshotIndex < SnapshotCount()) {
        _puzzleSnapshots[static_cast<std::size_t>(_currentSnapshotIndex)].m_objectStates.ForEach(
            [](ObjectWithState* object, const IObjectState* state) {
                // A destroyed object has been forgotten; a disabled one still
                // gets its record back.
                if (object != nullptr)
                    object->RestoreState(state);
            });
    }
    if (!actionCanceled)
        UpdatePlayerActionUI(false);
    RefreshButtons();
}

void UndoManager::ForceSnapshot(int newSnapshotIndex) {
    if (newSnapshotIndex < 0 || newSnapshotIndex >= SnapshotCount()) {
        engine::LogError("UndoManager: there is no snapshot " + std::to_string(newSnapshotIndex) + " (" +
                         std::to_string(SnapshotCount()) + " stored)");
        return;
    }
    if (IsDuringPlay())
        Cancel();
    _currentSnapshotIndex = newSnapshotIndex;
    ApplyCurrentSnapshot(false);
    // Back at the end of the history: that state may be the solved one.
    if (SnapshotCount() == newSnapshotIndex + 1 && PuzzleManager::Instance != nullptr)
        PuzzleManager::Instance->CheckForPuzzleSolved();
    if (BoardCamera::Current != nullptr)
        BoardCamera::Current->SetKeepPlayerInSight(true, true);
}

std::optional<PlayerPlay> UndoManager::NextHintedPlay() const {
    const int index = _currentSnapshotIndex;
    if (index < 0 || index >= ActionCount())
        return std::nullopt;
    const UndoActionUI& next = _actionDoneUIs[static_cast<std::size_t>(index)];
    if (!next.IsSolution)
        return std::nullopt;
    return next.m_play;
}

void UndoManager::Undo() {
    if (_currentSnapshotIndex <= 0)
        return;  // the button is off there
    ForceSnapshot(_currentSnapshotIndex - 1);
}

void UndoManager::Redo() {
    const int c = _currentSnapshotIndex;
    if (c < SnapshotCount() - 1) {
        ForceSnapshot(c + 1);
        return;
    }
    if (c >= ActionCount())
        return;

    // An entry whose result was never stored: play it.
    if (IsDuringPlay())
        Cancel();
    Player* player = FindPlayer();
    if (player == nullptr) {
        engine::LogError("UndoManager: no player to redo the next action");
        return;
    }
    const PlayerPlay play = _actionDoneUIs[static_cast<std::size_t>(std::max(c, 0))].m_play;
    SelectTool(play.m_playerAction);
    _isRedoingAction = true;
    player->OnPlay(static_cast<int>(play.m_playDirection));
}

bool UndoManager::CanUndoOrCancel() const {
    return _undoButton.m_interactable || IsDuringPlay();
}

void UndoManager::UndoOrCancel() {
    if (_undoButton.m_interactable)
        Undo();
    else if (IsDuringPlay())
        Cancel();
}

void UndoManager::Cancel() {
    if (Player* player = FindPlayer())
        player->OnPlayCanceled();
    _isRedoingAction = false;
    if (_currentSnapshotIndex != 0 || !_actionDoneUIs.empty())
        ApplyCurrentSnapshot(true);
    else
        ResetPuzzle(ResetMode::DontClearActions);
}

void UndoManager::UpdatePlayerActionUI(bool onlyIfActionIsSolution) {
    if (_actionDoneUIs.empty()) {
        SelectTool(PlayerAction::Move);
        return;
    }
    const int index = std::clamp(_currentSnapshotIndex, 0, ActionCount() - 1);
    const UndoActionUI& entry = _actionDoneUIs[static_cast<std::size_t>(index)];
    if (onlyIfActionIsSolution && !entry.IsSolution)
        return;
    SelectTool(entry.m_play.m_playerAction);
}

void UndoManager::ResetPuzzle(ResetMode resetMode) {
    const bool clear = resetMode == ResetMode::ClearAllActions ||
                       (resetMode == ResetMode::ClearAllActionsIfFirstSnapshot && _currentSnapshotIndex <= 0);
    if (_currentSnapshotIndex >= 0) {
        ForceSnapshot(0);
        RefreshButtons();
    } else if (!_actionDoneUIs.empty()) {
        _currentSnapshotIndex = 0;
        UpdatePlayerActionUI(false);
        _currentSnapshotIndex = -1;
        RefreshButtons();
    }
    if (clear) {
        DeleteAllActions();
        ClearSnapshots();
        SelectTool(PlayerAction::Move);
    }
}

void UndoManager::ClearSnapshots() {
    _currentSnapshotIndex = -1;
    _puzzleSnapshots.clear();
    _lastObjectList.reset();
    for (UndoActionUI& entry : _actionDoneUIs) entry.SetIsSolution(false);
    RefreshButtons();
}

void UndoManager::DeleteAllActions() {
    RemoveEntriesFrom(0);
}

// --- The action list ----------------------------------------------------------

const UndoActionUI* UndoManager::GetNextActionUI() const {
    if (_currentSnapshotIndex < 0 || _currentSnapshotIndex >= ActionCount())
        return nullptr;
    return &_actionDoneUIs[static_cast<std::size_t>(_currentSnapshotIndex)];
}

UndoActionUI* UndoManager::GetActionUI(int index) {
    if (index < 0 || index >= ActionCount())
        return nullptr;
    return &_actionDoneUIs[static_cast<std::size_t>(index)];
}

std::vector<UndoManager::PlayerPlay> UndoManager::GetPlayerPlays(bool untilCurrentSnapshotOnly) {
    const int n =
        std::clamp(untilCurrentSnapshotOnly ? _currentSnapshotIndex : ActionCount(), 0, ActionCount());
    std::vector<PlayerPlay> plays;
    plays.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) plays.push_back(_actionDoneUIs[static_cast<std::size_t>(i)].m_play);
    if (untilCurrentSnapshotOnly && _currentSnapshotIndex >= 0) {
        DeleteActionsAfterThisPoint();
        RefreshButtons();
    }
    return plays;
}

void UndoManager::InitializeWithPlayerPlays(const std::vector<PlayerPlay>& playerPlays, bool isSolution) {
    if (playerPlays.empty())
        return;
    for (std::size_t i = 0; i < playerPlays.size(); ++i) {
        if (!playerPlays[i].IsValid()) {
            // Plays come from files and the cloud: a list with a play the game
            // does not know is refused whole, and the board and list stay.
            engine::LogError("UndoManager: play " + std::to_string(i + 1) + " of the list to load (action " +
                             std::to_string(static_cast<int32_t>(playerPlays[i].m_playerAction)) +
                             ", direction " +
                             std::to_string(static_cast<int32_t>(playerPlays[i].m_playDirection)) +
                             ") is not a play; the list is not loaded");
            return;
        }
    }
    ResetPuzzle(ResetMode::ClearAllActions);
    for (const PlayerPlay& play : playerPlays) AppendEntry(play, isSolution);
    _currentSnapshotIndex = 0;
    UpdatePlayerActionUI(false);
    _currentSnapshotIndex = -1;
    RefreshButtons();
    _strip.ScrollToStart();
}

void UndoManager::ShowHints(float hintsPercentage, bool forcePlayerToFollowHints) {
    const std::vector<PlayerPlay> solution = PuzzleSolution();
    if (solution.empty()) {
        // The hints button is off then. A call anyway gives nothing, and the
        // player's record does not say hints were used.
        engine::LogError("UndoManager: the puzzle has no solution to give hints from");
        return;
    }
    const GameManager::GameMode mode = GameManager::CurrentGameMode();
    if (mode != GameManager::GameMode::CreatedPuzzles && mode != GameManager::GameMode::SubmittedPuzzles &&
        PuzzleManager::Instance != nullptr)
        PuzzleManager::Instance->ModifyCurrentPlayedPuzzleData(
            [](PlayedPuzzleData& record) { record.m_usedHints = true; });

    // floor(length x share), at least one and at most the whole solution
    // (a share that is not a number gives one).
    float share = std::floor(static_cast<float>(solution.size()) * hintsPercentage);
    if (!(share >= 1.0f))
        share = 1.0f;
    share = std::min(share, static_cast<float>(solution.size()));
    const auto n = static_cast<std::size_t>(share);
    InitializeWithPlayerPlays(
        std::vector<PlayerPlay>(solution.begin(), solution.begin() + static_cast<long>(n)),
        forcePlayerToFollowHints);

    if (forcePlayerToFollowHints) {
        Player* player = FindPlayer();
        const engine::Vector3 from =
            player != nullptr ? player->GetTransform().Position() : engine::Vector3(0.0f);
        const engine::Vector3 position = from + engine::Vector3(0.0f, HINT_EFFECT_HEIGHT, 0.0f) +
                                         engine::Vector3(DirectionStep(solution.front().m_playDirection));
        HintEffect::Show(position);
        _hintEffectPositions.push_back(position);
    }
}

void UndoManager::ShowMySolution() {
    if (PuzzleManager::Instance == nullptr)
        return;
    InitializeWithPlayerPlays(PuzzleManager::Instance->GetPlayerSolution(), false);
}

void UndoManager::RefreshButtons() {
    SetInteractable(_undoButton, _currentSnapshotIndex > 0);
    SetInteractable(_redoButton, !_actionDoneUIs.empty() && _currentSnapshotIndex < ActionCount());
    SetInteractable(_hintsButton, PuzzleSolutionLength() > 0);

    // An entry's look depends on its place, on whether the current snapshot
    // is the one after it (or, for the first, the start), and on whether the
    // snapshot after it is stored. Only entries where one of those changed
    // since the last refresh, and entries not shown yet, are set again.
    const int n = ActionCount();
    const int current = _currentSnapshotIndex;
    const int count = SnapshotCount();
    engine::Vector2 located(0.0f);
    auto refresh = [&](int i) {
        if (i >= 0 && i < n)
            _actionDoneUIs[static_cast<std::size_t>(i)].SetInfo(i, current, count, located);
    };
    _shownEntries = std::min(_shownEntries, _actionDoneUIs.size());
    const int shown = static_cast<int>(_shownEntries);
    // Whether entry i counts as played changes between the two counts.
    const int playedFrom = std::max(std::min(_shownSnapshotCount, count) - 1, 0);
    const int playedTo = std::min(std::max(_shownSnapshotCount, count) - 1, shown);
    for (int i = playedFrom; i < playedTo; ++i) refresh(i);
    refresh(_shownSnapshotIndex - 1);
    refresh(0);
    for (int i = shown; i < n; ++i) refresh(i);
    // Last, so that the locator found is the current one.
    refresh(current - 1);
    // Nothing stored yet: the start is where the board stands.
    if (!_actionDoneUIs.empty() && current == -1)
        _actionDoneUIs.front().SetInfo(0, 0, 0, located);
    _shownEntries = _actionDoneUIs.size();
    _shownSnapshotIndex = current;
    _shownSnapshotCount = count;
    _strip.KeepInView(located, ContentHeight(), _screenHeightToCanvasHeightRatio);
}

// --- Helpers --------------------------------------------------------------

void UndoManager::AppendEntry(PlayerPlay play, bool isSolution) {
    UndoActionUI& entry = _actionDoneUIs.emplace_back(
        engine::Vector2(0.0f, static_cast<float>(_actionDoneUIs.size()) * ENTRY_HEIGHT));
    entry.SetAction(play, isSolution);
    entry.StartShowAnimation();
}

void UndoManager::RemoveEntriesFrom(std::size_t index) {
    // From the end, so that the entries that stay never move.
    while (_actionDoneUIs.size() > index) _actionDoneUIs.pop_back();
    // Entries added in their place are new to the next refresh.
    _shownEntries = std::min(_shownEntries, _actionDoneUIs.size());
}

float UndoManager::ContentHeight() const {
    return static_cast<float>(_actionDoneUIs.size()) * ENTRY_HEIGHT;
}

void UndoManager::SelectTool(PlayerAction action) {
    ToolSelection* tools = ToolSelection::Current;
    if (tools == nullptr)
        return;
    switch (action) {
        case PlayerAction::Pull:
        case PlayerAction::Push:
            tools->SelectAction(action);
            break;
        default:
            tools->SelectAction(PlayerAction::Move);
            break;
    }
}

Player* UndoManager::FindPlayer() {
    // Looked up each time: a rebuilt board brings its own player.
    Player* player = nullptr;
    if (PuzzleManager::Instance != nullptr && PuzzleManager::Instance->Player() != nullptr)
        player = PuzzleManager::Instance->Player()->GetComponent<Player>();
    if (player == nullptr)
        if (engine::GameObject* tagged = engine::FindWithTag("Player"))
            player = tagged->GetComponent<Player>();
    return player;
}

std::size_t UndoManager::HistoryBytes() const {
    std::size_t bytes = _puzzleSnapshots.capacity() * sizeof(PuzzleSnapshot);
    const std::vector<ObjectWithState*>* counted = nullptr;
    for (const PuzzleSnapshot& snapshot : _puzzleSnapshots) {
        bytes += snapshot.OwnBytes();
        const auto* objects = snapshot.m_objectStates.Objects().get();
        if (objects != nullptr && objects != counted) {
            bytes += objects->capacity() * sizeof(ObjectWithState*);
            counted = objects;
        }
    }
    return bytes;
}

}  // namespace sw
