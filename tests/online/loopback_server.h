#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>

namespace sw::testing {

// A TCP server on 127.0.0.1 (any free port) that serves each connection with
// one function on its own thread: enough to play a time server that answers,
// one that says something else, and one that accepts and never answers.
class LoopbackServer {
public:
    enum class Mode { Answer, Silent };

    LoopbackServer(Mode mode, std::string answer = "")
        : m_acceptor(m_context, {boost::asio::ip::make_address("127.0.0.1"), 0}),
          m_mode(mode),
          m_answer(std::move(answer)) {
        m_thread = std::thread([this] { Serve(); });
    }
    ~LoopbackServer() {
        // A blocking accept is not woken by closing the acceptor: connect once.
        m_stop = true;
        boost::system::error_code ignored;
        boost::asio::io_context context;
        boost::asio::ip::tcp::socket wake(context);
        wake.connect({boost::asio::ip::make_address("127.0.0.1"), Port()}, ignored);
        m_thread.join();
        m_acceptor.close(ignored);
    }

    uint16_t Port() const { return m_acceptor.local_endpoint().port(); }
    int Accepted() const { return m_accepted; }

private:
    void Serve() {
        std::vector<boost::asio::ip::tcp::socket> held;
        while (!m_stop) {
            boost::system::error_code ec;
            boost::asio::ip::tcp::socket socket(m_context);
            m_acceptor.accept(socket, ec);
            if (ec || m_stop)
                return;
            ++m_accepted;
            if (m_mode == Mode::Answer) {
                boost::asio::write(socket, boost::asio::buffer(m_answer), ec);
                socket.close(ec);
            } else {
                held.push_back(std::move(socket));  // open and quiet until the server ends
            }
        }
    }

    boost::asio::io_context m_context;
    boost::asio::ip::tcp::acceptor m_acceptor;
    Mode m_mode;
    std::string m_answer;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_accepted{0};
    std::thread m_thread;
};

}  // namespace sw::testing
