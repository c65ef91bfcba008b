#pragma once

#include <condition_variable>
#include <cstddef>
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
// own and run items of work on it, for the breadth-first search: a layer's
// states are shared out, each thread plays them on its board, and the caller
// merges the outcomes in order. The boards are built once, when the threads
// start, and live until the pool is destroyed.
class SearchWorkers {
public:
    // Work on item `index` with a board; called on several threads at once.
    using Work = std::function<void(SolverBoard& board, std::size_t index)>;

    // Starts `threads` threads (none for 0). Throws what building a board throws.
    SearchWorkers(const std::string& compactPuzzle, SolverBoard::Options options, unsigned threads);
    ~SearchWorkers();
    SearchWorkers(const SearchWorkers&) = delete;
    SearchWorkers& operator=(const SearchWorkers&) = delete;

    // Runs work for items 0..count-1 on the threads and on the calling thread
    // (with `own`, the caller's board), and returns when all are done; the
    // first exception any call threw is rethrown here.
    void Run(SolverBoard& own, std::size_t count, const Work& work);

    // Errors the threads' boards logged (a few).
    std::vector<std::string> LoggedErrors() const;

private:
    void Loop(const std::string& compactPuzzle, SolverBoard::Options options);
    // Takes items until none is left.
    void Drain(SolverBoard& board);
    void Stop();

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _done;
    std::vector<std::thread> _threads;
    std::vector<std::string> _errors;
    std::exception_ptr _startError;
    std::size_t _started = 0;
    bool _stop = false;
    unsigned long _generation = 0;
    const Work* _work = nullptr;
    std::size_t _count = 0;
    std::size_t _next = 0;
    std::size_t _busy = 0;
    std::exception_ptr _error;
};

}  // namespace sw::solver
