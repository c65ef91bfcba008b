/*
 * Runs the solver in the background on copies of the board being edited. An edit voids the answer
 * and raises a generation number; once edits pause, Update has StartSearch put a Job in _pending
 * for the single worker thread. The worker posts its answer under _mutex, and TakeResult copies it
 * to the frame's side if the generation still matches. _cancel cuts a running search short, while
 * the generation keeps a late result from being shown.
 */
#include "editor/editor_assistant.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "data/game_manager.h"
#include "gameplay/puzzle_manager.h"
#include "platform/engine/log.h"
#include "puzzle/puzzle_serializer.h"
#include "puzzle/string_zipper.h"
#include "solver/puzzle_generator.h"
#include "solver/puzzle_solver.h"

namespace sw {

namespace {

// A teleporter at P leading to Q is paired only if Q holds one of the same type leading back to P.
// One that leads to its own position counts as unplaced.
bool IsPairedTeleporter(const PuzzleDescription& description, const TeleporterDescription& teleporter) {
    if (teleporter.m_teleportDestination == teleporter.m_position)
        return false;
    for (const auto& other : description.m_obstacleDescriptions) {
        const auto* partner = dynamic_cast<const TeleporterDescription*>(other.get());
        if (partner != nullptr && partner->m_position == teleporter.m_teleportDestination)
            return partner->m_teleporterType == teleporter.m_teleporterType &&
                   partner->m_teleportDestination == teleporter.m_position;
    }
    return false;
}

}  // namespace

PuzzleDescription EditorAssistant::WithoutHalfPairs(const PuzzleDescription& edited) {
    PuzzleDescription description = edited.Clone();
    // A pair the maker is still placing is no part of the puzzle yet.
    std::erase_if(description.m_obstacleDescriptions, [&edited](const auto& obstacle) {
        // Partners are looked up in the untouched original: erase_if moves the clone's pointers
        // about while it runs, so a search there could meet emptied ones.
        const auto* teleporter = dynamic_cast<const TeleporterDescription*>(obstacle.get());
        return teleporter != nullptr && !IsPairedTeleporter(edited, *teleporter);
    });
    return description;
}

std::string EditorAssistant::CompactForSearch(const PuzzleDescription& edited, Verdict& verdict) {
    const PuzzleDescription description = WithoutHalfPairs(edited);
    int objectives = 0, crates = 0;
    for (const auto& obstacle : description.m_obstacleDescriptions) {
        objectives += obstacle->m_type == ObstacleType::Objective ? 1 : 0;
        crates += obstacle->m_type == ObstacleType::Crate ? 1 : 0;
    }
    // Colorers may paint plain crates on the way: any crate may become one
    // that counts, but without crates or objectives nothing can be solved.
    if (objectives == 0 || crates == 0) {
        // Only a zero stops the search here: 3 objectives with 1 crate still go to the solver.
        verdict = Verdict::NeedsGoals;
        return {};
    }
    verdict = Verdict::Searching;
    return StringZipper::ZipString(PuzzleSerializer::GetShortSerialization(description));
}

EditorAssistant::~EditorAssistant() {
    // Destroying a std::thread that is still joinable ends the program. After OnDestroy has joined
    // it, this second call finds nothing to join.
    StopWorker();
}

void EditorAssistant::Awake() {
    Instance = this;
}

void EditorAssistant::OnEnable() {
    PuzzleManager::OnBoardEdited.Subscribe([this] { OnBoardEdited(); }, this);
}

void EditorAssistant::OnDisable() {
    PuzzleManager::OnBoardEdited.UnsubscribeOwner(this);
}

void EditorAssistant::OnDestroy() {
    StopWorker();
    if (Instance == this)
        Instance = nullptr;
}

void EditorAssistant::OnBoardEdited() {
    _dirty = true;
    _sinceEdit = 0.0f;
    // The answer under way is about a board that no longer exists.
    _cancel.store(true);
    ++_generation;
    // The worker cannot read _generation, which belongs to the frame thread, so it compares with
    // this atomic copy.
    _wantedGeneration.store(_generation);
    _answer = Answer{};
    _answer.verdict = Verdict::Searching;
}

void EditorAssistant::Update(float dt) {
    TakeResult();
    _sinceEdit += dt;
    const bool editing = GameManager::Instance != nullptr && GameManager::Instance->m_isEditingPuzzle;
    // Edits at 0, 0.1 and 0.2 s start one search, at about 0.4 s. Outside editing _dirty stays
    // set, so the search is still due when editing begins.
    if (_dirty && editing && _sinceEdit >= RESTART_DELAY)
        StartSearch();
}

void EditorAssistant::StartSearch() {
    _dirty = false;
    const PuzzleManager* board = PuzzleManager::Instance;
    if (board == nullptr || board->CurrentPuzzleDescription() == nullptr)
        return;
    Job job;
    Verdict verdict = Verdict::None;
    try {
        job.compact = CompactForSearch(*board->CurrentPuzzleDescription(), verdict);
    } catch (const std::exception& e) {
        engine::LogWarning(std::string("Editor assistant: the board cannot be written for the solver: ") +
                           e.what());
        verdict = Verdict::None;
    }
    ++_generation;
    _wantedGeneration.store(_generation);
    _answer = Answer{};
    _answer.verdict = verdict;
    if (verdict != Verdict::Searching)
        return;
    job.generation = _generation;
    job.maxStates = _maxStates;
    job.maxSeconds = _maxSeconds;
    // The worker needs a copy of its own, because the maker goes on changing the board meanwhile.
    job.description = board->CurrentPuzzleDescription()->Clone();
    ++_searchesStarted;
    {
        std::lock_guard lock(_mutex);
        // Stops the search under way. The worker clears the flag under this same mutex when it
        // takes the new job, so the old search's cancel does not carry over to it.
        _cancel.store(true);
        _pending = std::move(job);
        if (!_worker.joinable())
            _worker = std::thread([this] { WorkerLoop(); });
    }
    _wake.notify_one();
}

void EditorAssistant::TakeResult() {
    std::lock_guard lock(_mutex);
    // _result stays in place after being copied, so the worker can post twice for one generation:
    // first the verdict, later the mechanics.
    if (_result && _resultGeneration == _generation)
        _answer = *_result;
}

void EditorAssistant::WaitForAnswer() {
    std::unique_lock lock(_mutex);
    _answered.wait(lock, [this] { return _stop || (!_pending.has_value() && !_busy); });
    // TakeResult locks the same mutex, which is not recursive; holding it here would deadlock.
    lock.unlock();
    TakeResult();
}

void EditorAssistant::WorkerLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stop || _pending.has_value(); });
            if (_stop)
                return;
            // Taking the job and setting _busy under one lock leaves no moment in which
            // WaitForAnswer could see neither a pending job nor a busy worker.
            job = std::move(*_pending);
            _pending.reset();
            _cancel.store(false);
            _busy = true;
        }
        solver::SolveOptions options;
        options.limits.maxStates = job.maxStates;
        options.limits.maxSeconds = job.maxSeconds;
        // One core: the maker's machine is also drawing the game.
        options.limits.jobs = 1;
        options.limits.cancel = &_cancel;
        Answer answer;
        bool cancelled = false;
        try {
            const solver::SolveResult result = solver::PuzzleSolver::Solve(job.compact, options);
            answer.states = result.statesStored;
            switch (result.status) {
                case solver::SolveResult::Status::Solved:
                    answer.verdict = Verdict::Solvable;
                    answer.shortest = result.solution;
                    break;
                case solver::SolveResult::Status::Exhausted:
                    answer.verdict = Verdict::NoSolution;
                    break;
                case solver::SolveResult::Status::Cancelled:
                    cancelled = true;
                    break;
                default:
                    answer.verdict = Verdict::NotProven;
                    break;
            }
        } catch (const std::exception&) {
            // A board the solver cannot build (a rule of the board broken
            // while editing): nothing to say about it.
            answer.verdict = Verdict::None;
        }
        auto post = [&] {
            std::lock_guard lock(_mutex);
            // A search can finish just as an edit arrives, too late for _cancel to stop it; the
            // generation check then drops its answer.
            if (job.generation == _wantedGeneration.load()) {
                _result = answer;
                _resultGeneration = job.generation;
            }
        };
        if (!cancelled) {
            // Without a solution there are no mechanics to test, so the answer is complete. A
            // solvable board is posted at once with this still false, and again after the tests
            // below.
            answer.mechanicsChecked = answer.verdict != Verdict::Solvable;
            post();
            _answered.notify_all();
        }
        if (!cancelled && answer.verdict == Verdict::Solvable) {
            // Which mechanics the shortest solution can do without: the
            // generator's test, each mechanic taken away in turn.
            solver::SolverLimits limits = options.limits;
            for (const solver::Mechanic mechanic : solver::MechanicsOf(job.description)) {
                if (_cancel.load())
                    break;
                try {
                    // Only a clear NotNeeded is listed. Any other verdict, or an exception, leaves
                    // that mechanic out and the loop goes on with the next.
                    if (solver::TestMechanicNeed(job.description, mechanic, answer.shortest.size(), limits,
                                                 true) == solver::NeedsVerdict::NotNeeded)
                        answer.unneededMechanics.push_back(solver::MechanicName(mechanic));
                } catch (const std::exception&) {
                }
            }
            // A cancelled loop may have tested only some mechanics; its partial list must not be
            // posted as checked.
            if (!_cancel.load()) {
                answer.mechanicsChecked = true;
                post();
            }
        }
        {
            std::lock_guard lock(_mutex);
            _busy = false;
        }
        _answered.notify_all();
    }
}

void EditorAssistant::StopWorker() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
        // _stop is read only between jobs, so a running search also needs _cancel to end early.
        // The join must wait until the lock is released, since the worker takes the mutex on its
        // way out.
        _cancel.store(true);
    }
    _wake.notify_all();
    _answered.notify_all();
    if (_worker.joinable())
        _worker.join();
}

}  // namespace sw
