#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

#include "gameplay/object_with_state.h"
#include "gameplay/play_history.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "puzzle/direction.h"
#include "puzzle/player_action.h"
#include "puzzle/player_play.h"
#include "ui/button.h"
#include "undo/undo_action_ui.h"
#include "undo/undo_actions_strip.h"

namespace sw {

class Player;

// The board's history while a puzzle is open, and the action list that runs
// in step with it: action i of the list leads from snapshot i to snapshot
// i + 1, snapshot 0 being the board before the first action. The list may be
// longer than the history (plays loaded from a saved attempt, a hint or a
// stored solution); redo plays those entries live.
//
// One per puzzle screen (Instance). The registered objects are shared by the
// screen and emptied when its UndoManager wakes, before the board's objects
// exist.
class UndoManager : public engine::ComponentT<UndoManager>, public PlayHistory {
public:
    using PlayerPlay = sw::PlayerPlay;
    // The entries as the player's tool display reads them.
    using ActionDone = UndoActionUI;

    enum class ResetMode : int32_t {
        DontClearActions = 0,
        ClearAllActions = 1,
        // Clears only when the board already shows its start (the reset button).
        ClearAllActionsIfFirstSnapshot = 2,
    };

    // One stored board state: a record of every object registered when it was
    // taken, in registration order (restoring walks them in that order). An
    // object destroyed since is forgotten (its place reads null).
    class PuzzleSnapshot {
    public:
        PuzzleSnapshot(const PuzzleSnapshot&) = delete;
        PuzzleSnapshot& operator=(const PuzzleSnapshot&) = delete;
        PuzzleSnapshot(PuzzleSnapshot&&) noexcept = default;
        PuzzleSnapshot& operator=(PuzzleSnapshot&&) noexcept = default;
        ~PuzzleSnapshot() = default;

        std::size_t Count() const { return m_objectStates.Count(); }
        ObjectWithState* ObjectAt(std::size_t i) const { return m_objectStates.ObjectAt(i); }
        // The record of `object` (null when it recorded nothing or is not here).
        const IObjectState* StateOf(const ObjectWithState* object) const {
            return m_objectStates.StateOf(object);
        }
        // Heap bytes this snapshot holds of its own (a list of objects shared
        // with other snapshots is not counted).
        std::size_t OwnBytes() const { return m_objectStates.OwnBytes(); }

    private:
        friend class UndoManager;
        explicit PuzzleSnapshot(ObjectStateList states) : m_objectStates(std::move(states)) {}
        ObjectStateList m_objectStates;
    };

    // How the action list's strip stands on the screen (its look: UndoActionsStrip).
    using ActionsScrollRect = UndoActionsStrip::ScrollRect;

    static constexpr float ENTRY_HEIGHT = UndoActionUI::HEIGHT;              // canvas units
    static constexpr float SCROLL_MARGIN = UndoActionsStrip::SCROLL_MARGIN;  // canvas units
    static constexpr float SCROLL_EASING_RATE = UndoActionsStrip::SCROLL_EASING_RATE;
    // Where the hint effect appears, above the first hinted tile.
    static constexpr float HINT_EFFECT_HEIGHT = 0.25f;

    static inline thread_local UndoManager* Instance = nullptr;

    UndoManager() = default;
    // A copy (a screen built from a template) starts with no history of its own.
    UndoManager(const UndoManager& other);
    UndoManager& operator=(const UndoManager&) = delete;

    // RegisterObject, UnregisterObject, RegisteredObjects and ForgetObject
    // (the registered stateful objects) are the PlayHistory's: the board's
    // objects register below the history.

    // Empties the registered objects: the puzzle's objects do not exist yet.
    void Awake() override;
    void OnDestroy() override;
    // Eases the strip towards its scroll target.
    void Update(float dt) override;

    // --- Called by the player -------------------------------------------
    // At the start of every play, before it acts on the board. The first play
    // of a visit (or after the history was cleared) takes snapshot 0.
    void AddPlayerAction(PlayerAction playerAction, Direction playDirection) override;
    // When the play has come to rest: records it in the list (or finds it
    // there) and stores the board (or finds it stored).
    void TakeSnapshot() override;

    // --- The puzzle screen's buttons and entries ------------------------
    void Undo();
    // An instant jump when the next state is stored, else the next entry is
    // played live.
    void Redo();
    // Stops the play in progress and puts the board back as it was before it.
    void Cancel();
    // What the undo button and key do: undo when there is a play to undo,
    // else, during a play, cancel it, so that a player whose first play ends
    // in a hole always has a way out on screen.
    bool CanUndoOrCancel() const;
    void UndoOrCancel();
    // Goes to stored snapshot `newSnapshotIndex`. An index that is not stored
    // is refused with an error in the log.
    void ForceSnapshot(int newSnapshotIndex);
    void ResetPuzzle(ResetMode resetMode);

    // --- Used by other parts of the game --------------------------------
    // Forgets every snapshot; the entries stay (none is a hint any longer).
    void ClearSnapshots() override;
    void RefreshButtons() override;
    // The entry of the next action to do, or null.
    const UndoActionUI* GetNextActionUI() const;
    // The plays of the list; with true only those up to the current state,
    // and the list and the history are cut after it.
    std::vector<PlayerPlay> GetPlayerPlays(bool untilCurrentSnapshotOnly) override;
    // Replaces the list with these plays (nothing happens for none); they have
    // no snapshots yet.
    void InitializeWithPlayerPlays(const std::vector<PlayerPlay>& playerPlays, bool isSolution) override;
    // Loads the first share of the puzzle's reference solution (at least one play).
    void ShowHints(float hintsPercentage, bool forcePlayerToFollowHints);
    // Loads the player's best solution, to be stepped through with redo.
    void ShowMySolution();

    // --- History mechanics (public for the editor and for tests) --------
    // Removes the snapshots after the current one and the entries from the
    // current index on.
    void DeleteActionsAfterThisPoint();
    // Puts the board into the current snapshot.
    void ApplyCurrentSnapshot(bool actionCanceled);
    // Selects the tool of the next recorded action.
    void UpdatePlayerActionUI(bool onlyIfActionIsSolution);
    void DeleteAllActions();

    // --- State ------------------------------------------------------------
    int CurrentSnapshotIndex() const { return _currentSnapshotIndex; }
    int SnapshotCount() const { return static_cast<int>(_puzzleSnapshots.size()); }
    int ActionCount() const { return static_cast<int>(_actionDoneUIs.size()); }
    const std::vector<PuzzleSnapshot>& Snapshots() const { return _puzzleSnapshots; }
    const std::deque<UndoActionUI>& Actions() const { return _actionDoneUIs; }
    std::optional<PlayerPlay> NextHintedPlay() const override;
    UndoActionUI* GetActionUI(int index);
    const PlayerPlay& LastPlayerPlay() const { return _lastPlayerPlay; }
    bool IsRedoingAction() const { return _isRedoingAction; }
    // Heap bytes of the stored history (snapshots and their records).
    std::size_t HistoryBytes() const;

    const Button& UndoButton() const { return _undoButton; }
    const Button& RedoButton() const { return _redoButton; }
    const Button& HintsButton() const { return _hintsButton; }
    ActionsScrollRect& ActionsDoneScrollRect() { return _strip.Rect(); }
    float ScrollTarget() const { return _strip.Target(); }
    bool IsPositioningScrollView() const { return _strip.IsPositioning(); }
    UndoActionsStrip& Strip() { return _strip; }
    // The hint effects shown so far (where each appeared).
    const std::vector<engine::Vector3>& HintEffectPositions() const { return _hintEffectPositions; }

    // Screen pixels per canvas unit of the strip's canvas, set when the screen opens.
    float _screenHeightToCanvasHeightRatio = 1.0f;

private:
    static void SelectTool(PlayerAction action);
    static Player* FindPlayer();
    void AppendEntry(PlayerPlay play, bool isSolution);
    void RemoveEntriesFrom(std::size_t index);
    float ContentHeight() const;

    void ForgetObjectInSnapshots(ObjectWithState* objectState) override;

    std::vector<PuzzleSnapshot> _puzzleSnapshots;
    int _currentSnapshotIndex = -1;
    std::deque<UndoActionUI> _actionDoneUIs;
    // What the entries last showed: the first _shownEntries entries were set
    // for snapshot _shownSnapshotIndex of _shownSnapshotCount. RefreshButtons
    // sets again only the entries whose look depends on what changed since,
    // so a play costs the same at the ten-thousandth entry as at the first.
    std::size_t _shownEntries = 0;
    int _shownSnapshotIndex = -1;
    int _shownSnapshotCount = 0;
    PlayerPlay _lastPlayerPlay;
    bool _isRedoingAction = false;

    // The list of objects of the last snapshot, shared by the next one when
    // the registered objects did not change in between.
    std::shared_ptr<std::vector<ObjectWithState*>> _lastObjectList;

    Button _undoButton{"Undo", false, {}};
    Button _redoButton{"Redo", false, {}};
    Button _hintsButton{"Hints", false, {}};
    UndoActionsStrip _strip;
    std::vector<engine::Vector3> _hintEffectPositions;
};

}  // namespace sw
