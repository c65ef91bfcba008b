#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sw::engine {

class MainThreadQueue;

namespace files {

// Writes files on a thread of its own, so a save that has to compress a big
// text does not stop the frame. The caller takes whatever it needs from its
// live objects on its own thread (a text is cheap to copy) and hands over a
// function that turns it into the file's bytes; the worker runs that
// function and writes the result with WriteFileAtomic.
//
// - Files are written in the order they were handed over, one at a time.
// - When a file is handed over again before its earlier bytes were made, the
//   earlier request is dropped and the newest takes its place in the line:
//   the file only ever ends up holding the newest bytes.
// - A write that fails keeps its bytes and is tried again with the next
//   request of any file, at Flush and when the writer goes away. The failure
//   is logged on the frame thread (through its queue when one was given,
//   else at the next Write or Flush) with the message the request named.
// - Reading a file through ReadFile waits for its pending write first, so
//   nothing reads a file that is about to change under it.
class BackgroundFileWriter {
public:
    // Makes the file's bytes; runs on the worker. An exception drops the
    // request (logged with its message).
    using MakeBytes = std::function<std::string()>;

    // frameThread, when given, is where failures are logged from.
    explicit BackgroundFileWriter(std::shared_ptr<MainThreadQueue> frameThread = nullptr);
    // Writes everything still waiting (failed writes get one more try).
    ~BackgroundFileWriter();
    BackgroundFileWriter(const BackgroundFileWriter&) = delete;
    BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

    // failureMessage opens the log line of a failure ("Player data X could
    // not be saved"); the cause follows it.
    void Write(const std::filesystem::path& path, MakeBytes makeBytes, std::string failureMessage);

    // Returns once every request handed over so far has been written or has
    // failed; failed writes are tried once more first. Logs the failures.
    void Flush();

    // Whether a write of this file is waiting or running.
    bool IsPending(const std::filesystem::path& path) const;
    // Whether the last write of this file failed and waits for another try.
    bool HasFailed(const std::filesystem::path& path) const;

    // Logs the failures met since the last call, on the calling thread.
    void LogFailures();

    // What the worker and the readers share (opaque outside the writer).
    struct State;

private:
    struct Request {
        std::filesystem::path path;
        MakeBytes makeBytes;
        std::string failureMessage;
        // Set once made, so a retry writes the same bytes without making them again.
        std::shared_ptr<std::string> bytes;
    };

    void Run();
    // Under the lock: puts failed writes back in line, unless newer bytes of
    // the same file are already waiting.
    void RequeueFailedLocked();

    std::shared_ptr<State> m_state;
    std::shared_ptr<MainThreadQueue> m_frameThread;
    std::thread m_worker;
};

// Waits until no writer has a write of this file waiting or running.
void WaitForPendingWrite(const std::filesystem::path& path);
// Waits until no writer has any write waiting or running (a listing of a
// folder then shows no temporary file of a save).
void WaitForPendingWrites();

}  // namespace files
}  // namespace sw::engine
