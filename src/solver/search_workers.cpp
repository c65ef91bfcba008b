#include "solver/search_workers.h"

#include <chrono>
#include <utility>

namespace sw::solver {

namespace {
// As many as a board keeps.
constexpr std::size_t MAX_KEPT_ERRORS = 8;
// How long an idle thread watches for the next round before it sleeps: the
// caller merges a round in well under this, so a busy search never pays for
// a wake-up, and a finished one leaves the cores after this long.
constexpr auto SPIN_TIME = std::chrono::microseconds(300);

constexpr uint64_t Round(uint64_t word) {
    return word >> 32;
}
constexpr uint64_t Count(uint64_t word) {
    return (word >> 16) & 0xFFFF;
}
constexpr uint64_t Next(uint64_t word) {
    return word & 0xFFFF;
}

void Relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}
}  // namespace

SearchWorkers::SearchWorkers(const std::string& compactPuzzle, SolverBoard::Options options,
                             unsigned threads) {
    if (threads == 0)
        return;
    // Starting a thread takes the process's memory lock, which the threads
    // already building boards keep busy: starting a dozen here costs the
    // caller milliseconds before it plays at all. The first thread starts
    // the others instead, and joins them when the pool stops.
    _first = std::thread([this, compactPuzzle, options, threads] {
        std::vector<std::thread> others;
        for (unsigned i = 1; i < threads && !_stop.load(std::memory_order_relaxed); ++i)
            others.emplace_back([this, compactPuzzle, options] { Loop(compactPuzzle, options); });
        Loop(compactPuzzle, options);
        for (std::thread& thread : others) thread.join();
    });
}

SearchWorkers::~SearchWorkers() {
    Stop();
}

void SearchWorkers::Stop() {
    {
        std::lock_guard lock(_mutex);
        _stop.store(true);
    }
    _wake.notify_all();
    if (_first.joinable())
        _first.join();
}

void SearchWorkers::Loop(const std::string& compactPuzzle, SolverBoard::Options options) {
    // The board is this thread's own, as is the runtime it runs on; both are
    // destroyed here, on this thread.
    if (_stop.load(std::memory_order_relaxed))
        return;
    std::unique_ptr<SolverBoard> board;
    try {
        board = std::make_unique<SolverBoard>(compactPuzzle, options);
    } catch (...) {
        return;
    }
    std::size_t reported = 0;
    while (!_stop.load(std::memory_order_relaxed)) {
        const uint64_t seen = _handOut.load(std::memory_order_acquire);
        if (!TakeItems(*board, &reported))
            WaitForChange(seen);
    }
}

bool SearchWorkers::TakeItems(SolverBoard& board, std::size_t* reported) {
    bool took = false;
    uint64_t word = _handOut.load(std::memory_order_acquire);
    for (;;) {
        if (Next(word) >= Count(word))
            return took;
        // Taking the item also proves the round is still the one `word`
        // names, so its work is the one set before the round was published.
        if (!_handOut.compare_exchange_weak(word, word + 1, std::memory_order_acq_rel,
                                            std::memory_order_acquire))
            continue;
        took = true;
        if (!_failed.load(std::memory_order_relaxed)) {
            try {
                (*_work)(board, static_cast<std::size_t>(Next(word)));
            } catch (...) {
                std::lock_guard lock(_mutex);
                if (!_error)
                    _error = std::current_exception();
                _failed.store(true, std::memory_order_relaxed);
            }
        }
        if (reported != nullptr) {
            // Passed on before the item counts as done, so that the caller
            // sees them when the round ends.
            const std::vector<std::string>& errors = board.LoggedErrors();
            if (*reported < errors.size()) {
                std::lock_guard lock(_mutex);
                for (; *reported < errors.size(); ++*reported)
                    if (_errors.size() < MAX_KEPT_ERRORS)
                        _errors.push_back(errors[*reported]);
            }
        }
        _finished.fetch_add(1, std::memory_order_acq_rel);
        word = _handOut.load(std::memory_order_acquire);
    }
}

void SearchWorkers::WaitForChange(uint64_t seen) {
    const auto until = std::chrono::steady_clock::now() + SPIN_TIME;
    for (unsigned spins = 0;; ++spins) {
        if (_handOut.load(std::memory_order_acquire) != seen || _stop.load(std::memory_order_relaxed))
            return;
        if (spins % 64 == 63 && std::chrono::steady_clock::now() >= until)
            break;
        Relax();
    }
    std::unique_lock lock(_mutex);
    // Counted before the word is looked at again: a caller that publishes a
    // round after this look sees the sleeper and wakes it.
    _sleepers.fetch_add(1);
    _wake.wait(lock, [&] { return _handOut.load() != seen || _stop.load(); });
    _sleepers.fetch_sub(1);
}

void SearchWorkers::Run(SolverBoard& own, std::size_t count, const Work& work) {
    if (count == 0)
        return;
    _work = &work;
    _finished.store(0, std::memory_order_relaxed);
    _failed.store(false, std::memory_order_relaxed);
    _error = nullptr;
    const uint64_t round = Round(_handOut.load(std::memory_order_relaxed)) + 1;
    _handOut.store((round << 32) | (static_cast<uint64_t>(count) << 16));
    if (_sleepers.load() > 0) {
        // Taking the lock orders this publication against a thread between
        // counting itself asleep and waiting.
        { std::lock_guard lock(_mutex); }
        _wake.notify_all();
    }
    TakeItems(own, nullptr);
    for (unsigned spins = 0; _finished.load(std::memory_order_acquire) < count; ++spins) {
        if (spins < 4096)
            Relax();
        else
            std::this_thread::yield();
    }
    _work = nullptr;
    std::lock_guard lock(_mutex);
    if (_error)
        std::rethrow_exception(std::exchange(_error, nullptr));
}

std::vector<std::string> SearchWorkers::LoggedErrors() const {
    std::lock_guard lock(_mutex);
    return _errors;
}

}  // namespace sw::solver
