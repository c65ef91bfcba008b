/*
 * Runs queued replay checks one at a time on a dedicated thread and returns each answer to the
 * thread that asked. Install puts a closure into FirebaseManager::ReplayCheck; a call to it
 * appends a job, Run takes jobs in arrival order, and each job posts the verdict of Solves to the
 * caller's main-thread queue. The mutex guards the job list and the stop flag, and a job runs with
 * it released, so new requests can be queued meanwhile.
 */
#include "solver/replay_check_worker.h"

#include <exception>

#include "online/firebase_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/main_thread_queue.h"
#include "puzzle/player_play.h"
#include "solver/solution_verifier.h"

namespace sw::solver {

std::shared_ptr<ReplayCheckWorker> ReplayCheckWorker::Start() {
    std::shared_ptr<ReplayCheckWorker> worker(new ReplayCheckWorker());
    // The thread gets a raw pointer: a shared one would keep the worker alive from inside its own
    // loop, and the destructor that ends the loop would never run.
    worker->_thread = std::thread([raw = worker.get()] { raw->Run(); });
    return worker;
}

// Waits for the job in progress to end. Jobs still queued are dropped and their callbacks are not
// called, because Run looks at _stop before it takes the next one.
ReplayCheckWorker::~ReplayCheckWorker() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    if (_thread.joinable())
        _thread.join();
}

void ReplayCheckWorker::Run() {
    while (true) {
        Job job;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stop || !_jobs.empty(); });
            if (_stop)
                return;
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        job.work();
    }
}

bool ReplayCheckWorker::Solves(const std::string& compactPuzzle, const std::vector<int32_t>& codes) {
    // The longest solution the community service replays, and the same
    // bound on a play that never comes to rest.
    constexpr size_t MAX_PLAYS = 400;
    if (codes.empty() || codes.size() > MAX_PLAYS)
        return false;
    const DecodedSolution decoded = DecodeSolutionCodes(codes);
    if (decoded.m_firstBadCode >= 0)
        return false;
    SolutionVerifier::Options options;
    options.maxPlaySeconds = 30.0f;
    try {
        const VerifyResult result = SolutionVerifier::Verify(compactPuzzle, decoded.m_plays, options);
        // Five codes that already solve the puzzle at play 3 give solvedAfter 3, not 5, and are
        // refused.
        return result.solved && result.unfinishedPlay == 0 &&
               result.solvedAfter == static_cast<int>(codes.size());
    } catch (const std::exception& e) {
        engine::LogWarning(std::string("Replay check: the puzzle cannot be built: ") + e.what());
        return false;
    }
}

void ReplayCheckWorker::Install() {
    std::shared_ptr<ReplayCheckWorker> keep = shared_from_this();
    FirebaseManager::ReplayCheck = [keep](const std::string& compactPuzzle, const std::vector<int32_t>& codes,
                                          std::function<void(bool)> onChecked) {
        // Fetched here, on the calling thread; inside the job it would be asked for on the
        // worker's thread.
        std::shared_ptr<engine::MainThreadQueue> queue = engine::MainThread();
        {
            std::lock_guard lock(keep->_mutex);
            keep->_jobs.push_back({[compactPuzzle, codes, queue, onChecked = std::move(onChecked)]() mutable {
                const bool solves = Solves(compactPuzzle, codes);
                queue->Post([onChecked = std::move(onChecked), solves] {
                    if (onChecked)
                        onChecked(solves);
                });
            }});
        }
        keep->_wake.notify_all();
    };
}

}  // namespace sw::solver
