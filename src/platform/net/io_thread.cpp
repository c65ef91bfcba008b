#include "platform/net/io_thread.h"

#include <exception>
#include <mutex>

#include "platform/engine/log.h"

namespace sw::net {

IoThread::IoThread() : m_work(boost::asio::make_work_guard(m_context)) {
    m_thread = std::thread([this] {
        // A handler that throws must not end every connection of the game.
        while (true) {
            try {
                m_context.run();
                return;
            } catch (const std::exception& e) {
                engine::LogError(std::string("Network thread: unexpected error: ") + e.what());
            }
        }
    });
}

IoThread::~IoThread() {
    m_work.reset();
    m_context.stop();
    if (m_thread.joinable())
        m_thread.join();
}

std::shared_ptr<IoThread> IoThread::Shared() {
    // Kept for the whole process and never destroyed: work still queued at
    // exit may hold the last reference, and the thread cannot join itself.
    static std::mutex mutex;
    static auto* shared = new std::shared_ptr<IoThread>();
    std::lock_guard lock(mutex);
    if (!*shared)
        *shared = std::make_shared<IoThread>();
    return *shared;
}

}  // namespace sw::net
