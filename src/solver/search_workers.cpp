#include "solver/search_workers.h"

namespace sw::solver {

namespace {
// As many as a board keeps.
constexpr std::size_t MAX_KEPT_ERRORS = 8;
}  // namespace

SearchWorkers::SearchWorkers(const std::string& compactPuzzle, SolverBoard::Options options,
                             unsigned threads) {
    for (unsigned i = 0; i < threads; ++i)
        _threads.emplace_back([this, compactPuzzle, options] { Loop(compactPuzzle, options); });
    std::exception_ptr error;
    {
        std::unique_lock lock(_mutex);
        _done.wait(lock, [this] { return _started == _threads.size(); });
        error = _startError;
    }
    if (error) {
        Stop();
        std::rethrow_exception(error);
    }
}

SearchWorkers::~SearchWorkers() {
    Stop();
}

void SearchWorkers::Stop() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    for (std::thread& thread : _threads)
        if (thread.joinable())
            thread.join();
    _threads.clear();
}

void SearchWorkers::Loop(const std::string& compactPuzzle, SolverBoard::Options options) {
    // The board is this thread's own, as is the runtime it runs on; both are
    // destroyed here, on this thread.
    std::unique_ptr<SolverBoard> board;
    {
        std::exception_ptr error;
        try {
            board = std::make_unique<SolverBoard>(compactPuzzle, options);
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard lock(_mutex);
        ++_started;
        if (error && !_startError)
            _startError = error;
        _done.notify_all();
        if (!board)
            return;
    }
    unsigned long seen = 0;
    std::size_t reported = 0;
    for (;;) {
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [&] { return _stop || _generation != seen; });
            if (_stop)
                break;
            seen = _generation;
        }
        Drain(*board);
        const std::vector<std::string>& errors = board->LoggedErrors();
        std::lock_guard lock(_mutex);
        for (; reported < errors.size(); ++reported)
            if (_errors.size() < MAX_KEPT_ERRORS)
                _errors.push_back(errors[reported]);
    }
}

void SearchWorkers::Drain(SolverBoard& board) {
    for (;;) {
        std::size_t index;
        const Work* work;
        {
            std::lock_guard lock(_mutex);
            if (_next >= _count || _error)
                break;
            index = _next++;
            work = _work;
            ++_busy;
        }
        std::exception_ptr error;
        try {
            (*work)(board, index);
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard lock(_mutex);
        --_busy;
        if (error && !_error)
            _error = error;
        if (_busy == 0 && (_next >= _count || _error))
            _done.notify_all();
    }
}

void SearchWorkers::Run(SolverBoard& own, std::size_t count, const Work& work) {
    {
        std::lock_guard lock(_mutex);
        _work = &work;
        _count = count;
        _next = 0;
        _busy = 0;
        _error = nullptr;
        ++_generation;
    }
    _wake.notify_all();
    Drain(own);
    std::unique_lock lock(_mutex);
    _done.wait(lock, [this] { return _busy == 0 && (_next >= _count || _error); });
    _work = nullptr;
    _count = 0;
    if (_error)
        std::rethrow_exception(_error);
}

std::vector<std::string> SearchWorkers::LoggedErrors() const {
    std::lock_guard lock(_mutex);
    return _errors;
}

}  // namespace sw::solver
