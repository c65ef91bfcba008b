#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sw::solver {

// Replays solutions that came from outside (a published puzzle's document)
// on the game's own board, on a thread of its own: a board needs a runtime
// and a thread has one at most, the game's. Answers go to the frame thread of
// the runtime that asked. Install() makes it the gateway's replay check.
class ReplayCheckWorker : public std::enable_shared_from_this<ReplayCheckWorker> {
public:
    static std::shared_ptr<ReplayCheckWorker> Start();
    ~ReplayCheckWorker();
    ReplayCheckWorker(const ReplayCheckWorker&) = delete;
    ReplayCheckWorker& operator=(const ReplayCheckWorker&) = delete;

    // The gateway of the current thread's runtime uses this worker (it keeps
    // a reference, so the worker lives as long as the check is installed).
    void Install();

    // True when the codes solve the puzzle after exactly their last play.
    static bool Solves(const std::string& compactPuzzle, const std::vector<int32_t>& codes);

private:
    ReplayCheckWorker() = default;
    void Run();

    struct Job {
        std::function<void()> work;
    };
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _jobs;
    bool _stop = false;
    std::thread _thread;
};

}  // namespace sw::solver
