/*
 * Closures gather under a mutex until a drain swaps the whole list out and runs it in posting
 * order.
 */
#include "platform/engine/main_thread_queue.h"

#include "platform/engine/runtime.h"

namespace sw::engine {

void MainThreadQueue::Post(std::function<void()> work) {
    if (!work)
        return;
    std::lock_guard lock(m_mutex);
    if (!m_closed)
        m_pending.push_back(std::move(work));
}

std::size_t MainThreadQueue::RunPending() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(m_mutex);
        batch.swap(m_pending);
    }
    // The mutex is free here, so work may call Post or Close without deadlocking; a Close midway
    // doesn't stop this batch.
    for (auto& work : batch) work();
    return batch.size();
}

void MainThreadQueue::Close() {
    // Declared before the lock, so captured objects are destroyed after unlocking and their
    // destructors may use the queue.
    std::vector<std::function<void()>> dropped;
    std::lock_guard lock(m_mutex);
    m_closed = true;
    dropped.swap(m_pending);
}

bool MainThreadQueue::IsClosed() const {
    std::lock_guard lock(m_mutex);
    return m_closed;
}

std::size_t MainThreadQueue::PendingCount() const {
    std::lock_guard lock(m_mutex);
    return m_pending.size();
}

std::shared_ptr<MainThreadQueue> MainThread() {
    return Runtime::Current().MainThreadWork();
}

}  // namespace sw::engine
