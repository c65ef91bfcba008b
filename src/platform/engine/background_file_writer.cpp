/*
 * Hands file writes to one worker thread per writer and lets readers wait for them. Write and
 * Flush fill a queue in the shared State; the worker takes one request at a time, makes and writes
 * its bytes with the lock released, then records the outcome. One condition variable signals both
 * new work and progress, so notify_all is needed to reach the right waiter. A global registry of
 * weak references lets the free waiting functions find live writers without keeping them alive.
 */
#include "platform/engine/background_file_writer.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/engine/data_folder.h"
#include "platform/engine/log.h"
#include "platform/engine/main_thread_queue.h"

namespace sw::engine::files {

struct BackgroundFileWriter::State {
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::deque<Request> queue;
    std::optional<std::filesystem::path> running;
    std::vector<Request> failed;
    std::vector<std::string> failureLog;
    bool stopping = false;

    bool HasPendingLocked(const std::filesystem::path& path) const {
        if (running && *running == path)
            return true;
        return std::any_of(queue.begin(), queue.end(), [&](const Request& r) { return r.path == path; });
    }
};

namespace {

// Every live writer, so that a read of a file waits for whichever writer holds it.
std::mutex& RegistryMutex() {
    static std::mutex mutex;
    return mutex;
}
std::vector<std::weak_ptr<BackgroundFileWriter::State>>& Registry() {
    static std::vector<std::weak_ptr<BackgroundFileWriter::State>> writers;
    return writers;
}

// One spelling per file, so "dir/./a" and "dir/a" are the same file.
std::filesystem::path Key(const std::filesystem::path& path) {
    // Works on the path's text: a relative path is resolved against the current directory and
    // symbolic links are not followed. Paths must pass through here before they are compared.
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return (ec ? path : absolute).lexically_normal();
}

void LogFailuresOf(BackgroundFileWriter::State& state) {
    std::vector<std::string> failures;
    {
        std::lock_guard lock(state.mutex);
        // Swapped out so that each failure is logged once and LogError runs without the lock the
        // worker needs.
        failures.swap(state.failureLog);
    }
    for (const std::string& failure : failures) LogError(failure);
}

}  // namespace

BackgroundFileWriter::BackgroundFileWriter(std::shared_ptr<MainThreadQueue> frameThread)
    : m_state(std::make_shared<State>()), m_frameThread(std::move(frameThread)) {
    {
        std::lock_guard lock(RegistryMutex());
        auto& writers = Registry();
        writers.erase(
            std::remove_if(writers.begin(), writers.end(), [](const auto& w) { return w.expired(); }),
            writers.end());
        writers.push_back(m_state);
    }
    // Started last, because Run uses the state and the frame queue at once.
    m_worker = std::thread([this] { Run(); });
}

BackgroundFileWriter::~BackgroundFileWriter() {
    // Retries failed writes and logs what still fails. Only then is the worker told to stop, and
    // it must be joined before the members it uses go away.
    Flush();
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
    }
    m_state->changed.notify_all();
    m_worker.join();
}

void BackgroundFileWriter::Write(const std::filesystem::path& path, MakeBytes makeBytes,
                                 std::string failureMessage) {
    Request request{Key(path), std::move(makeBytes), std::move(failureMessage), nullptr};
    {
        std::lock_guard lock(m_state->mutex);
        State& s = *m_state;
        // Bytes that failed earlier are older than these.
        s.failed.erase(std::remove_if(s.failed.begin(), s.failed.end(),
                                      [&](const Request& r) { return r.path == request.path; }),
                       s.failed.end());
        // With B1 waiting and A1 and C1 failed, writing A2 drops A1, puts C1 back and leaves B1,
        // C1, A2. Had A1 been waiting, A2 would take its place; a request already running is no
        // longer in the queue and cannot be replaced.
        RequeueFailedLocked();
        auto waiting = std::find_if(s.queue.begin(), s.queue.end(),
                                    [&](const Request& r) { return r.path == request.path; });
        if (waiting != s.queue.end()) {
            *waiting = std::move(request);
        } else {
            s.queue.push_back(std::move(request));
        }
    }
    m_state->changed.notify_all();
    LogFailures();
}

void BackgroundFileWriter::RequeueFailedLocked() {
    State& s = *m_state;
    for (Request& failed : s.failed) {
        const bool newerWaiting = std::any_of(s.queue.begin(), s.queue.end(),
                                              [&](const Request& r) { return r.path == failed.path; });
        if (!newerWaiting)
            s.queue.push_back(std::move(failed));
    }
    s.failed.clear();
}

void BackgroundFileWriter::Flush() {
    {
        std::unique_lock lock(m_state->mutex);
        RequeueFailedLocked();
        m_state->changed.notify_all();
        // The wait releases the lock so the worker can go on. A write that fails again lands in
        // failed, not in the queue, so this ends even when the disk keeps refusing.
        m_state->changed.wait(lock, [&] { return m_state->queue.empty() && !m_state->running; });
    }
    LogFailures();
}

bool BackgroundFileWriter::IsPending(const std::filesystem::path& path) const {
    std::lock_guard lock(m_state->mutex);
    return m_state->HasPendingLocked(Key(path));
}

bool BackgroundFileWriter::HasFailed(const std::filesystem::path& path) const {
    const std::filesystem::path key = Key(path);
    std::lock_guard lock(m_state->mutex);
    return std::any_of(m_state->failed.begin(), m_state->failed.end(),
                       [&](const Request& r) { return r.path == key; });
}

void BackgroundFileWriter::LogFailures() {
    LogFailuresOf(*m_state);
}

void BackgroundFileWriter::Run() {
    State& s = *m_state;
    std::unique_lock lock(s.mutex);
    for (;;) {
        s.changed.wait(lock, [&] { return !s.queue.empty() || s.stopping; });
        // Stopping alone does not end the loop; what is still queued is written first.
        if (s.queue.empty())
            return;
        Request request = std::move(s.queue.front());
        s.queue.pop_front();
        // Set under the same lock as the pop, so a waiting reader cannot find the file neither
        // queued nor running.
        s.running = request.path;
        lock.unlock();

        std::string failure;
        bool keepForRetry = false;
        try {
            // Bytes from an earlier try are reused. An exception from makeBytes goes to the outer
            // catch, which leaves keepForRetry false.
            if (!request.bytes)
                request.bytes = std::make_shared<std::string>(request.makeBytes());
            try {
                WriteFileAtomic(request.path, *request.bytes);
            } catch (const std::exception& e) {
                failure = request.failureMessage + ": " + e.what() + " (tried again at the next save)";
                keepForRetry = true;
            }
        } catch (const std::exception& e) {
            failure = request.failureMessage + ": " + e.what();
        }

        lock.lock();
        s.running.reset();
        if (!failure.empty()) {
            s.failureLog.push_back(std::move(failure));
            if (keepForRetry)
                s.failed.push_back(std::move(request));
            // The callback holds the state weakly because it may run after the writer is gone; by
            // then the destructor's Flush has logged the failures.
            if (m_frameThread)
                m_frameThread->Post([weak = std::weak_ptr<State>(m_state)] {
                    if (auto state = weak.lock())
                        LogFailuresOf(*state);
                });
        }
        s.changed.notify_all();
    }
}

namespace {
std::vector<std::shared_ptr<BackgroundFileWriter::State>> LiveWriters() {
    std::vector<std::shared_ptr<BackgroundFileWriter::State>> writers;
    // The registry lock covers only this copy. The strong references keep each State alive while a
    // caller waits on it, even if its writer is destroyed meanwhile.
    std::lock_guard lock(RegistryMutex());
    for (const auto& weak : Registry())
        if (auto writer = weak.lock())
            writers.push_back(std::move(writer));
    return writers;
}
}  // namespace

void WaitForPendingWrite(const std::filesystem::path& path) {
    const auto writers = LiveWriters();
    if (writers.empty())
        return;
    const std::filesystem::path key = Key(path);
    for (const auto& writer : writers) {
        std::unique_lock lock(writer->mutex);
        // A failed write is not pending, so it does not hold the reader up. This must not be
        // called for a file from that file's own makeBytes, since running stays set until it
        // returns.
        writer->changed.wait(lock, [&] { return !writer->HasPendingLocked(key); });
    }
}

void WaitForPendingWrites() {
    for (const auto& writer : LiveWriters()) {
        std::unique_lock lock(writer->mutex);
        writer->changed.wait(lock, [&] { return writer->queue.empty() && !writer->running; });
    }
}

}  // namespace sw::engine::files
