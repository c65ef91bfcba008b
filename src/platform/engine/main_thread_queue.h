#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace sw::engine {

// Work handed to the frame thread by other threads (network completions, time
// answers). The runtime runs everything queued at the start of each frame,
// before scene loading and updates, so game state only ever changes on the
// frame thread and between frames. Post may be called from any thread; once
// the runtime is gone the queue is closed and new work is dropped, so a late
// completion never reaches a destroyed world.
class MainThreadQueue {
public:
    void Post(std::function<void()> work);
    // Runs what was queued before the call (work queued meanwhile waits for
    // the next frame); returns how many ran.
    std::size_t RunPending();
    // Drops pending work and refuses new work.
    void Close();
    bool IsClosed() const;
    std::size_t PendingCount() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::function<void()>> m_pending;
    bool m_closed = false;
};

// The current runtime's queue. Throws std::logic_error when no runtime exists.
std::shared_ptr<MainThreadQueue> MainThread();

}  // namespace sw::engine
