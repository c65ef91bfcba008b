#include "solver/puzzle_solver.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <numeric>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include "gameplay/state_key_writer.h"
#include "solver/search_workers.h"
#include "solver/solution_verifier.h"
#include "solver/solver_board.h"
#include "solver/state_store.h"

namespace sw::solver {

namespace {

using Clock = std::chrono::steady_clock;

struct FrontierState {
    uint32_t index;
    ObjectStateList records;
    // The frames each play took from the parent (none for the start): a
    // play that ran long there, above all one that never came to rest,
    // likely runs long here too.
    std::array<int, PuzzleSolver::PLAY_COUNT> parentFrames{};
};

std::string States(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " state" : " states");
}

std::string FormatSeconds(double seconds) {
    std::ostringstream out;
    out << seconds;
    return out.str();
}

std::vector<PlayerPlay> PathTo(const StateStore& store, uint32_t index) {
    std::vector<PlayerPlay> plays;
    for (uint32_t i = index; store.Parent(i) != StateStore::NO_PARENT; i = store.Parent(i))
        plays.push_back(PuzzleSolver::PlayAt(store.PlayOf(i)));
    std::reverse(plays.begin(), plays.end());
    return plays;
}

// What one play from one state did, as a worker saw it.
struct PlayResult {
    enum class Kind : uint8_t { NotRun, Dead, Solved, Reached };
    Kind kind = Kind::NotRun;
    int frames = 0;
    std::string key;
    ObjectStateList records;
};

bool Cancelled(const SolverLimits& limits) {
    return limits.cancel != nullptr && limits.cancel->load(std::memory_order_relaxed);
}

// One play from one state; left NotRun past the deadline.
void PlayOne(SolverBoard& board, const ObjectStateList& from, int play, PlayResult& r,
             Clock::time_point deadline, const SolverLimits& limits) {
    thread_local StateKeyWriter key;
    r.kind = PlayResult::Kind::NotRun;
    r.frames = 0;
    if (Clock::now() >= deadline || Cancelled(limits))
        return;
    board.Restore(from);
    const PlayOutcome outcome = board.Play(PuzzleSolver::PlayAt(play));
    r.frames = outcome.frames;
    if (outcome.kind != PlayOutcome::Kind::Rested) {
        r.kind = PlayResult::Kind::Dead;
        return;
    }
    if (outcome.solved) {
        r.kind = PlayResult::Kind::Solved;
        return;
    }
    r.kind = PlayResult::Kind::Reached;
    r.records = board.Capture();
    key.Clear();
    board.WriteKey(r.records, key);
    r.key.assign(key.Bytes());
}

// States of a layer played per round: enough to keep every thread busy,
// few enough that the outcomes waiting to be merged stay small.
constexpr std::size_t STATES_PER_THREAD_AND_ROUND = 16;

}  // namespace

unsigned PuzzleSolver::ThreadsFor(unsigned jobs) {
    if (jobs > 0)
        return jobs;
    return std::max(1u, std::thread::hardware_concurrency());
}

PlayerPlay PuzzleSolver::PlayAt(int i) {
    return PlayerPlay{static_cast<PlayerAction>(i / DIRECTION_COUNT),
                      static_cast<Direction>(i % DIRECTION_COUNT)};
}

std::string SolveResult::Describe() const {
    std::ostringstream out;
    switch (status) {
        case Status::Solved: {
            out << "solution";
            for (const int32_t code : Codes()) out << ' ' << code;
            out << " (" << solution.size() << (solution.size() == 1 ? " play, " : " plays, ")
                << States(statesStored) << ")";
            break;
        }
        case Status::Exhausted:
            out << "no solution: every reachable state explored (" << States(statesStored) << ")";
            break;
        case Status::StateLimit:
            out << "no solution within " << States(limits.maxStates);
            break;
        case Status::TimeLimit:
            out << "no solution within " << FormatSeconds(limits.maxSeconds) << " seconds";
            break;
        case Status::PlayLimit:
            out << "no solution within " << limits.maxPlays << (limits.maxPlays == 1 ? " play" : " plays");
            break;
        case Status::Cancelled:
            out << "search cancelled";
            break;
    }
    return out.str();
}

SolveResult PuzzleSolver::Search(const std::string& compactPuzzle, float framesPerSecond,
                                 const SolverLimits& limits, float maxPlaySeconds) {
    const Clock::time_point started = Clock::now();
    const auto deadline = started + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(std::max(0.0, limits.maxSeconds)));

    SolverBoard::Options boardOptions;
    boardOptions.framesPerSecond = framesPerSecond;
    boardOptions.maxPlaySeconds = maxPlaySeconds;
    boardOptions.keepHistory = false;
    // The other threads build their boards while this one builds its own and
    // plays the first layers; each joins in as soon as its board is ready.
    const unsigned threads = ThreadsFor(limits.jobs);
    std::optional<SearchWorkers> workers;
    if (threads > 1)
        workers.emplace(compactPuzzle, boardOptions, threads - 1);
    SolverBoard board(compactPuzzle, boardOptions);

    SolveResult result;
    result.limits = limits;
    result.searchFramesPerSecond = framesPerSecond;

    StateStore store;
    StateKeyWriter key;
    std::vector<FrontierState> current;
    std::vector<FrontierState> next;
    std::size_t currentBytes = 0;
    std::size_t nextBytes = 0;
    {
        ObjectStateList start = board.Capture();
        board.WriteKey(start, key);
        store.Insert(key.Bytes(), StateStore::NO_PARENT, 0);
        currentBytes = start.OwnBytes();
        current.push_back({0, std::move(start)});
    }
    // Frames of the plays merged so far (the same for any number of threads).
    long long frames = board.FrameCount();

    auto finish = [&](SolveResult::Status status) {
        result.status = status;
        result.statesStored = store.Count();
        result.storeBytes = store.Bytes();
        result.bytesPerStoredState =
            store.Count() > 0 ? static_cast<double>(store.Bytes()) / static_cast<double>(store.Count()) : 0.0;
        result.frames = frames;
        result.seconds = std::chrono::duration<double>(Clock::now() - started).count();
        result.gameErrors = board.LoggedErrors();
        if (workers)
            for (const std::string& error : workers->LoggedErrors())
                if (result.gameErrors.size() < 8)
                    result.gameErrors.push_back(error);
        return result;
    };

    // The plays of a round (each state's every play) are played by the
    // threads in any order; their outcomes are then taken in the order of the
    // states and the plays, as a single thread playing them one after
    // another would, so that the same states are stored with the same
    // parents and the same solution wins.
    std::vector<PlayResult> played;
    std::string parentKey;
    const std::size_t round = std::min(threads > 1 ? threads * STATES_PER_THREAD_AND_ROUND : 64,
                                       SearchWorkers::MAX_ITEMS / PLAY_COUNT);
    // The first solving play of the round: later plays need not run, the
    // merge stops there.
    std::atomic<std::size_t> solvedAt;
    // The order the plays of a round are handed out in (with threads).
    std::vector<uint32_t> order;
    while (!current.empty()) {
        // Every list of at most deepestLayer plays has been tried.
        if (limits.maxPlays > 0 && result.deepestLayer >= limits.maxPlays)
            return finish(SolveResult::Status::PlayLimit);
        for (std::size_t first = 0; first < current.size(); first += round) {
            const std::size_t count = std::min(round, current.size() - first);
            const std::size_t items = count * PLAY_COUNT;
            if (played.size() < items)
                played.resize(items);
            solvedAt.store(items, std::memory_order_relaxed);
            if (workers) {
                // The round lasts as long as its slowest play: the plays
                // likely to be long are handed out first, so that the short
                // ones fill the other threads meanwhile.
                order.resize(items);
                std::iota(order.begin(), order.end(), 0u);
                auto cost = [&](uint32_t at) {
                    return current[first + at / PLAY_COUNT].parentFrames[at % PLAY_COUNT];
                };
                std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
                    const int ca = cost(a), cb = cost(b);
                    return ca != cb ? ca > cb : a < b;
                });
            }
            const SearchWorkers::Work work = [&](SolverBoard& on, std::size_t taken) {
                const std::size_t item = workers ? order[taken] : taken;
                PlayResult& r = played[item];
                if (item > solvedAt.load(std::memory_order_relaxed)) {
                    r.kind = PlayResult::Kind::NotRun;
                    return;
                }
                PlayOne(on, current[first + item / PLAY_COUNT].records, static_cast<int>(item % PLAY_COUNT),
                        r, deadline, limits);
                if (r.kind == PlayResult::Kind::Solved) {
                    std::size_t was = solvedAt.load(std::memory_order_relaxed);
                    while (item < was &&
                           !solvedAt.compare_exchange_weak(was, item, std::memory_order_relaxed)) {
                    }
                }
            };
            if (workers)
                workers->Run(board, items, work);
            else
                for (std::size_t i = 0; i < items; ++i) work(board, i);
            for (std::size_t e = 0; e < count; ++e) {
                FrontierState& entry = current[first + e];
                parentKey.assign(store.Key(entry.index));
                ++result.statesExpanded;
                for (int i = 0; i < PLAY_COUNT; ++i) {
                    PlayResult& outcome = played[e * PLAY_COUNT + i];
                    if (outcome.kind == PlayResult::Kind::NotRun)
                        return finish(Cancelled(limits) ? SolveResult::Status::Cancelled
                                                        : SolveResult::Status::TimeLimit);
                    ++result.playsRun;
                    frames += outcome.frames;
                    if (outcome.kind == PlayResult::Kind::Dead) {
                        ++result.deadPlays;
                        continue;
                    }
                    if (outcome.kind == PlayResult::Kind::Solved) {
                        // Breadth first: every shorter list of plays was tried before.
                        result.solution = PathTo(store, entry.index);
                        result.solution.push_back(PlayAt(i));
                        return finish(SolveResult::Status::Solved);
                    }
                    if (outcome.key == parentKey) {
                        ++result.unchangedPlays;
                        continue;
                    }
                    if (store.Contains(outcome.key))
                        continue;
                    if (store.Count() >= limits.maxStates || store.IsFull(outcome.key.size()))
                        return finish(SolveResult::Status::StateLimit);
                    const StateStore::Insertion inserted =
                        store.Insert(outcome.key, entry.index, static_cast<uint8_t>(i));
                    nextBytes += outcome.records.OwnBytes();
                    FrontierState& reached =
                        next.emplace_back(FrontierState{inserted.index, std::move(outcome.records), {}});
                    for (int k = 0; k < PLAY_COUNT; ++k)
                        reached.parentFrames[k] = played[e * PLAY_COUNT + k].frames;
                    result.peakFrontierBytes = std::max(result.peakFrontierBytes, currentBytes + nextBytes);
                }
            }
        }
        current.swap(next);
        next.clear();
        currentBytes = nextBytes;
        nextBytes = 0;
        if (!current.empty())
            ++result.deepestLayer;
    }
    return finish(SolveResult::Status::Exhausted);
}

SolveResult PuzzleSolver::Solve(const std::string& compactPuzzle, const SolveOptions& options) {
    SolveResult result =
        Search(compactPuzzle, options.searchFramesPerSecond, options.limits, options.maxPlaySeconds);
    if (!options.recheck || result.status != SolveResult::Status::Solved)
        return result;

    const float reference = SolutionVerifier::REFERENCE_FRAMES_PER_SECOND;
    std::string unfinished;
    auto replay = [&](const std::vector<PlayerPlay>& plays) {
        if (options.replay)
            return options.replay(compactPuzzle, plays);
        const VerifyResult verified = SolutionVerifier::Verify(compactPuzzle, plays);
        if (verified.unfinishedPlay > 0)
            unfinished = "play " + std::to_string(verified.unfinishedPlay) + " never came to rest (" +
                         verified.unfinishedReason + ")";
        return verified.solved ? verified.solvedAfter : 0;
    };
    const auto length = static_cast<int>(result.solution.size());
    const int solvedAfter = replay(result.solution);
    if (solvedAfter == length) {
        result.recheckedAtReferenceRate = true;
        return result;
    }

    std::ostringstream note;
    note << "at " << result.searchFramesPerSecond << " frames per second the search found " << length
         << (length == 1 ? " play" : " plays") << ", but the replay at " << reference << " ";
    if (solvedAfter > 0)
        note << "solved after " << solvedAfter;
    else if (!unfinished.empty())
        note << "stopped: " << unfinished;
    else
        note << "did not solve";
    note << "; searched again at " << reference;
    if (result.searchFramesPerSecond == reference) {
        // Nothing finer to fall back to: the replay path and the plays of the
        // search disagree, which the caller must hear about.
        result.recheckNote = note.str() + ", where it had searched already";
        return result;
    }

    SolveResult fallback = Search(compactPuzzle, reference, options.limits, options.maxPlaySeconds);
    fallback.fellBackToReferenceRate = true;
    fallback.recheckNote = note.str();
    if (fallback.status == SolveResult::Status::Solved)
        fallback.recheckedAtReferenceRate =
            replay(fallback.solution) == static_cast<int>(fallback.solution.size());
    return fallback;
}

}  // namespace sw::solver
