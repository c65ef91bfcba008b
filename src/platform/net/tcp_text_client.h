#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace sw::net {

// The outcome of one request: the whole text the server sent before closing,
// or why there is none.
struct TcpTextResult {
    bool ok = false;
    std::string text;
    std::string error;
};

// A TCP client that connects, reads everything until the server closes the
// connection and hands the text over (the daytime protocol). The whole
// request, name lookup included, is bounded by the time-out: a server that
// accepts and never answers cannot keep it pending. onDone runs on the frame
// thread of the runtime that was current when the request started.
class TcpTextClient {
public:
    static constexpr std::size_t MAX_ANSWER_BYTES = 64 * 1024;

    virtual ~TcpTextClient() = default;
    virtual void ReadAll(const std::string& host, uint16_t port, std::chrono::milliseconds timeout,
                         std::function<void(TcpTextResult)> onDone) = 0;
};

// The client on the game's network thread.
std::shared_ptr<TcpTextClient> MakeTcpTextClient();

}  // namespace sw::net
