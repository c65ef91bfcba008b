#pragma once

#include <memory>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

namespace sw::net {

// The one thread on which every socket of the game runs. Network code never
// touches game state: it hands its results to the frame thread's queue. The
// thread starts with the first request and ends with the process.
class IoThread {
public:
    IoThread();
    ~IoThread();
    IoThread(const IoThread&) = delete;
    IoThread& operator=(const IoThread&) = delete;

    boost::asio::io_context& Context() { return m_context; }

    // The process's io thread.
    static std::shared_ptr<IoThread> Shared();

private:
    boost::asio::io_context m_context;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> m_work;
    std::thread m_thread;
};

}  // namespace sw::net
