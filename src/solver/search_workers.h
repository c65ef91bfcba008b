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
    // Destroying the pool stops the threads without waiting for them to tear
    // their boards down: that happens in the background, and at exit at the
    // latest.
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
    // What the threads share; they hold it, so it outlives this handle.
    struct Pool;
    std::shared_ptr<Pool> _pool;
    // Starts the other threads and joins them.
    std::thread _first;
};

}  // namespace sw::solver
