/*
 * Reads a server's whole answer over TCP as one coroutine on the shared network thread. ReadAll
 * starts it and returns at once; the coroutine resolves, connects and reads until the server
 * closes, while a timer beside it can abort the pending step. Errors land in one error code
 * instead of being thrown, and each step runs only if the one before succeeded. The result goes
 * back through the queue taken at the start.
 */
#include "platform/net/tcp_text_client.h"

#include <utility>  // before Boost 1.81s awaitable.hpp, which uses std::exchange

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/connect.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "platform/engine/main_thread_queue.h"
#include "platform/net/io_thread.h"

namespace sw::net {

namespace {

namespace asio = boost::asio;
using asio::ip::tcp;

class AsioTcpTextClient : public TcpTextClient {
public:
    void ReadAll(const std::string& host, uint16_t port, std::chrono::milliseconds timeout,
                 std::function<void(TcpTextResult)> onDone) override {
        // Taken on the calling thread, before the coroutine moves to the network thread, so the
        // answer returns to the caller's runtime.
        auto queue = engine::MainThread();
        auto io = IoThread::Shared();
        asio::co_spawn(io->Context(), Run(io, host, port, timeout, std::move(queue), std::move(onDone)),
                       asio::detached);
    }

private:
    // Static with parameters by value: the coroutine outlives the ReadAll call and does not depend
    // on the client object. Holding io keeps the context alive while it runs.
    static asio::awaitable<void> Run(std::shared_ptr<IoThread> io, std::string host, uint16_t port,
                                     std::chrono::milliseconds timeout,
                                     std::shared_ptr<engine::MainThreadQueue> queue,
                                     std::function<void(TcpTextResult)> onDone) {
        auto& context = io->Context();
        auto socket = std::make_shared<tcp::socket>(context);
        auto resolver = std::make_shared<tcp::resolver>(context);
        auto timedOut = std::make_shared<bool>(false);
        asio::steady_timer timer(context);
        timer.expires_after(timeout);
        // The handler shares ownership because even a cancelled wait is delivered later, possibly
        // after the coroutine has ended.
        timer.async_wait([socket, resolver, timedOut](boost::system::error_code ec) {
            if (ec)
                return;  // cancelled: the request ended first
            *timedOut = true;
            // Cancelling ends a pending name lookup, closing the socket a pending connect or read;
            // the aborted operation completes with an error and resumes the coroutine.
            resolver->cancel();
            boost::system::error_code ignored;
            socket->close(ignored);
        });

        TcpTextResult result;
        boost::system::error_code ec;
        // Named, not a temporary: GCC 12 mishandles temporaries in co_await.
        const std::string service = std::to_string(port);
        auto endpoints =
            co_await resolver->async_resolve(host, service, asio::redirect_error(asio::use_awaitable, ec));
        if (!ec)
            co_await asio::async_connect(*socket, endpoints, asio::redirect_error(asio::use_awaitable, ec));
        if (!ec) {
            std::string text;
            char buffer[4096];
            while (true) {
                const std::size_t n = co_await socket->async_read_some(
                    asio::buffer(buffer), asio::redirect_error(asio::use_awaitable, ec));
                text.append(buffer, n);
                // The limit is checked after appending: exactly 65536 bytes still pass, 65537 end
                // the loop with ec clear.
                if (ec || text.size() > MAX_ANSWER_BYTES)
                    break;
            }
            // End of file is the normal end of an answer, so it alone counts as success, and not
            // once the timer has fired.
            if (ec == asio::error::eof && !*timedOut) {
                result.ok = true;
                result.text = std::move(text);
            } else if (!*timedOut && !ec) {
                result.error = "answer longer than " + std::to_string(MAX_ANSWER_BYTES) + " bytes";
            }
        }
        timer.cancel();
        // The time-out takes precedence over ec, which would then only report the aborted
        // operation.
        if (!result.ok && result.error.empty())
            result.error =
                *timedOut ? "no answer within " + std::to_string(timeout.count()) + " ms" : ec.message();
        boost::system::error_code ignored;
        socket->close(ignored);
        queue->Post([onDone = std::move(onDone), result = std::move(result)]() mutable {
            if (onDone)
                onDone(std::move(result));
        });
    }
};

}  // namespace

std::shared_ptr<TcpTextClient> MakeTcpTextClient() {
    return std::make_shared<AsioTcpTextClient>();
}

}  // namespace sw::net
