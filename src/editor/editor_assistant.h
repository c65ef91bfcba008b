#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/component.h"
#include "puzzle/player_play.h"
#include "puzzle/puzzle_description.h"

namespace sw {

// The maker's assistant: while a created puzzle is edited, the solver runs on
// a copy of the board in the background (a worker thread with its own
// headless runtime; the frame never waits for it) and tells whether the board
// can be solved and in how few plays, and which mechanics on the board the
// shortest solution can do without. Each edit cancels the search under way
// and starts a new one. One per editor screen.
class EditorAssistant : public engine::ComponentT<EditorAssistant> {
public:
    enum class Verdict {
        // No search yet, or the board is not one the solver takes.
        None,
        // Fewer coloured crates than objectives (or none at all).
        NeedsGoals,
        Searching,
        Solvable,
        NoSolution,
        // The search reached its limits without an answer.
        NotProven,
    };

    struct Answer {
        Verdict verdict = Verdict::None;
        std::vector<PlayerPlay> shortest;
        std::size_t states = 0;
        // Solver names of the mechanics the shortest solution does without
        // (MechanicName), once that second search has run.
        std::vector<std::string> unneededMechanics;
        bool mechanicsChecked = false;
    };

    static inline thread_local EditorAssistant* Instance = nullptr;

    // The search's bounds; a board beyond them is "not proven".
    static constexpr std::size_t MAX_STATES = 20000;
    static constexpr double MAX_SECONDS = 20.0;
    // Edits this close together start one search, after the last.
    static constexpr float RESTART_DELAY = 0.2f;

    EditorAssistant() = default;
    EditorAssistant(const EditorAssistant&) : EditorAssistant() {}
    ~EditorAssistant() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update(float dt) override;

    // The board changed: the answer is void and a new search is due.
    void OnBoardEdited();
    const Answer& CurrentAnswer() const { return _answer; }
    // How many searches were started (for tests).
    int SearchesStarted() const { return _searchesStarted; }
    // The bounds of the searches started from now on (MAX_STATES and
    // MAX_SECONDS unless set).
    std::size_t MaxStates() const { return _maxStates; }
    double MaxSeconds() const { return _maxSeconds; }
    void SetSearchLimits(std::size_t maxStates, double maxSeconds) {
        _maxStates = maxStates;
        _maxSeconds = maxSeconds;
    }
    // Blocks until the worker has answered the latest search (tests only:
    // the game never waits).
    void WaitForAnswer();

    // The compact string of the board as the solver should see it: the
    // description without a half-placed teleporter pair. Empty when the board
    // needs goals first (its verdict then says so).
    static std::string CompactForSearch(const PuzzleDescription& description, Verdict& verdict);
    // A copy of the description without a half-placed teleporter pair: the
    // puzzle as it would be stored.
    static PuzzleDescription WithoutHalfPairs(const PuzzleDescription& edited);

private:
    std::size_t _maxStates = MAX_STATES;
    double _maxSeconds = MAX_SECONDS;

    struct Job {
        uint64_t generation = 0;
        std::string compact;
        PuzzleDescription description;
        std::size_t maxStates = MAX_STATES;
        double maxSeconds = MAX_SECONDS;
    };
    void StartSearch();
    void WorkerLoop();
    void StopWorker();
    void TakeResult();

    Answer _answer;
    bool _dirty = true;
    float _sinceEdit = 0.0f;
    int _searchesStarted = 0;

    std::thread _worker;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _answered;
    std::optional<Job> _pending;
    std::optional<Answer> _result;
    uint64_t _resultGeneration = 0;
    uint64_t _generation = 0;
    std::atomic<uint64_t> _wantedGeneration{0};
    std::atomic<bool> _cancel{false};
    bool _stop = false;
    bool _busy = false;
};

}  // namespace sw
