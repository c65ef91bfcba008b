#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "solver/solver_board.h"

namespace sw::solver {

// Threads that each open the same puzzle on a board (and a runtime) of their
// own and run items of work on it, for the breadth-first search: a round's
// plays are shared out, each thread plays them on its board, and the caller
// merges the outcomes in order.
//
// A search is short (tens of milliseconds) next to building a dozen boards,
// so nobody waits for the boards: each thread builds its own while the
// caller already plays on its board, and joins the rounds as soon as it is
// ready. Items are handed out through one atomic word, and an idle thread
// spins a little before it sleeps, because the next round usually comes
// within a fraction of a millisecond.
class SearchWorkers {
public:
    // Work on item `index` with a board; called on several threads at once.
    using Work = std::function<void(SolverBoard& board, std::size_t index)>;

    // The most items one Run takes.
    static constexpr std::size_t MAX_ITEMS = 0xFFFF;

    // Starts `threads` threads (none for 0) and returns at once; a thread
    // whose board cannot be built stays out of the work (the caller's own
    // board, built from the same string, reports the fault).
    SearchWorkers(const std::string& compactPuzzle, SolverBoard::Options options, unsigned threads);
    ~SearchWorkers();
    SearchWorkers(const SearchWorkers&) = delete;
    SearchWorkers& operator=(const SearchWorkers&) = delete;

    // Runs work for items 0..count-1 (count <= MAX_ITEMS) on the threads that
    // are ready and on the calling thread (with `own`, the caller's board),
    // and returns when all are done; the first exception any call threw is
    // rethrown here.
    void Run(SolverBoard& own, std::size_t count, const Work& work);

    // Errors the threads' boards logged (a few).
    std::vector<std::string> LoggedErrors() const;

private:
    void Loop(const std::string& compactPuzzle, SolverBoard::Options options);
    // Takes items of the current round until none is left; false when the
    // round had none to give. A worker passes on its board's new errors
    // (`reported`: how many it has passed on so far).
    bool TakeItems(SolverBoard& board, std::size_t* reported);
    // Returns once the hand-out word differs from `seen` or the pool stops.
    void WaitForChange(uint64_t seen);
    void Stop();

    // The round (high 32 bits), its item count (next 16) and the next item
    // to hand out (low 16): one word, so that a thread still holding an old
    // round can never take an item of a new one.
    std::atomic<uint64_t> _handOut{0};
    std::atomic<std::size_t> _finished{0};
    std::atomic<bool> _failed{false};
    std::atomic<bool> _stop{false};
    std::atomic<unsigned> _sleepers{0};
    const Work* _work = nullptr;

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    // Starts the other threads and joins them.
    std::thread _first;
    std::vector<std::string> _errors;
    std::exception_ptr _error;
};

}  // namespace sw::solver
