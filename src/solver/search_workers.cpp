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

struct SearchWorkers::Pool {
    void Loop(const std::string& compactPuzzle, SolverBoard::Options options);
    // Takes items of the current round until none is left; false when the
    // round had none to give. A worker passes on its board's new errors
    // (`reported`: how many it has passed on so far).
    bool TakeItems(SolverBoard& board, std::size_t* reported);
    // Returns once the hand-out word differs from `seen` or the pool stops.
    void WaitForChange(uint64_t seen);

    // The round (high 32 bits), its item count (next 16) and the next item
    // to hand out (low 16): one word, so that a thread still holding an old
    // round can never take an item of a new one.
    std::atomic<uint64_t> handOut{0};
    std::atomic<std::size_t> finished{0};
    std::atomic<bool> failed{false};
    std::atomic<bool> stop{false};
    std::atomic<unsigned> sleepers{0};
    // Set by the first thread once every thread has ended.
    std::atomic<bool> ended{false};
    const Work* work = nullptr;

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::vector<std::string> errors;
    std::exception_ptr error;
};

// Threads of stopped pools still tearing their boards down: joined as they
// end, and all of them at exit. Made when the first pool stops, so after
// what the first board set up, and so destroyed before it.
class Retired {
public:
    // `ended` turns true once the thread is about to end.
    static void Add(std::thread thread, std::shared_ptr<const std::atomic<bool>> ended) {
        static Retired retired;
        std::lock_guard lock(retired._mutex);
        std::erase_if(retired._entries, [](Entry& entry) {
            if (!entry.ended->load())
                return false;
            entry.thread.join();
            return true;
        });
        retired._entries.push_back({std::move(thread), std::move(ended)});
    }
    ~Retired() {
        for (Entry& entry : _entries) entry.thread.join();
    }

private:
    struct Entry {
        std::thread thread;
        std::shared_ptr<const std::atomic<bool>> ended;
    };
    std::mutex _mutex;
    std::vector<Entry> _entries;
};

SearchWorkers::SearchWorkers(const std::string& compactPuzzle, SolverBoard::Options options, unsigned threads)
    : _pool(std::make_shared<Pool>()) {
    if (threads == 0)
        return;
    // Starting a thread takes the process's memory lock, which the threads
    // already building boards keep busy: starting a dozen here costs the
    // caller milliseconds before it plays at all. The first thread starts
    // the others instead, and joins them when the pool stops.
    _first = std::thread([pool = _pool, compactPuzzle, options, threads] {
        std::vector<std::thread> others;
        for (unsigned i = 1; i < threads && !pool->stop.load(std::memory_order_relaxed); ++i)
            others.emplace_back([pool, compactPuzzle, options] { pool->Loop(compactPuzzle, options); });
        pool->Loop(compactPuzzle, options);
        for (std::thread& thread : others) thread.join();
        pool->ended.store(true);
    });
}

SearchWorkers::~SearchWorkers() {
    {
        std::lock_guard lock(_pool->mutex);
        _pool->stop.store(true);
    }
    _pool->wake.notify_all();
    if (_first.joinable())
        Retired::Add(std::move(_first), std::shared_ptr<const std::atomic<bool>>(_pool, &_pool->ended));
}

void SearchWorkers::Pool::Loop(const std::string& compactPuzzle, SolverBoard::Options options) {
    // The board is this thread's own, as is the runtime it runs on; both are
    // destroyed here, on this thread.
    if (stop.load(std::memory_order_relaxed))
        return;
    std::unique_ptr<SolverBoard> board;
    try {
        board = std::make_unique<SolverBoard>(compactPuzzle, options);
    } catch (...) {
        return;
    }
    std::size_t reported = 0;
    while (!stop.load(std::memory_order_relaxed)) {
        const uint64_t seen = handOut.load(std::memory_order_acquire);
        if (!TakeItems(*board, &reported))
            WaitForChange(seen);
    }
}

bool SearchWorkers::Pool::TakeItems(SolverBoard& board, std::size_t* reported) {
    bool took = false;
    uint64_t word = handOut.load(std::memory_order_acquire);
    for (;;) {
        if (Next(word) >= Count(word))
            return took;
        // Taking the item also proves the round is still the one `word`
        // names, so its work is the one set before the round was published.
        if (!handOut.compare_exchange_weak(word, word + 1, std::memory_order_acq_rel,
                                           std::memory_order_acquire))
            continue;
        took = true;
        if (!failed.load(std::memory_order_relaxed)) {
            try {
                (*work)(board, static_cast<std::size_t>(Next(word)));
            } catch (...) {
                std::lock_guard lock(mutex);
                if (!error)
                    error = std::current_exception();
                failed.store(true, std::memory_order_relaxed);
            }
        }
        if (reported != nullptr) {
            // Passed on before the item counts as done, so that the caller
            // sees them when the round ends.
            const std::vector<std::string>& logged = board.LoggedErrors();
            if (*reported < logged.size()) {
                std::lock_guard lock(mutex);
                for (; *reported < logged.size(); ++*reported)
                    if (errors.size() < MAX_KEPT_ERRORS)
                        errors.push_back(logged[*reported]);
            }
        }
        finished.fetch_add(1, std::memory_order_acq_rel);
        word = handOut.load(std::memory_order_acquire);
    }
}

void SearchWorkers::Pool::WaitForChange(uint64_t seen) {
    const auto until = std::chrono::steady_clock::now() + SPIN_TIME;
    for (unsigned spins = 0;; ++spins) {
        if (handOut.load(std::memory_order_acquire) != seen || stop.load(std::memory_order_relaxed))
            return;
        if (spins % 64 == 63 && std::chrono::steady_clock::now() >= until)
            break;
        Relax();
    }
    std::unique_lock lock(mutex);
    // Counted before the word is looked at again: a caller that publishes a
    // round after this look sees the sleeper and wakes it.
    sleepers.fetch_add(1);
    wake.wait(lock, [&] { return handOut.load() != seen || stop.load(); });
    sleepers.fetch_sub(1);
}

void SearchWorkers::Run(SolverBoard& own, std::size_t count, const Work& work) {
    if (count == 0)
        return;
    _pool->work = &work;
    _pool->finished.store(0, std::memory_order_relaxed);
    _pool->failed.store(false, std::memory_order_relaxed);
    _pool->error = nullptr;
    const uint64_t round = Round(_pool->handOut.load(std::memory_order_relaxed)) + 1;
    _pool->handOut.store((round << 32) | (static_cast<uint64_t>(count) << 16));
    if (_pool->sleepers.load() > 0) {
        // Taking the lock orders this publication against a thread between
        // counting itself asleep and waiting.
        { std::lock_guard lock(_pool->mutex); }
        _pool->wake.notify_all();
    }
    _pool->TakeItems(own, nullptr);
    for (unsigned spins = 0; _pool->finished.load(std::memory_order_acquire) < count; ++spins) {
        if (spins < 4096)
            Relax();
        else
            std::this_thread::yield();
    }
    _pool->work = nullptr;
    std::lock_guard lock(_pool->mutex);
    if (_pool->error)
        std::rethrow_exception(std::exchange(_pool->error, nullptr));
}

std::vector<std::string> SearchWorkers::LoggedErrors() const {
    std::lock_guard lock(_pool->mutex);
    return _pool->errors;
}

}  // namespace sw::solver
