/*
 * Talks to the community server: single requests over short-lived HTTP connections, document
 * listeners over one lasting WebSocket. Requests and listener changes are posted to the network
 * thread, where Core's state needs no locks; coroutines do the work there and post answers to the
 * queue fetched at the call. SignIn has to succeed first, because Call answers "unauthenticated"
 * while there is no token, and listeners added earlier wait for it. StreamLoop owns the
 * connection, subscribes the listeners after opening it and hands incoming messages to OnMessage,
 * while Send and WriteLoop handle what goes out.
 */
#include "platform/cloud/http_cloud_service.h"

// GCC 12 reports Asio's coroutine frames, which are allocated and freed by
// the same class-specific operators, as mismatched new and delete (a known
// false positive of -Wmismatched-new-delete on coroutine frames).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <utility>  // before Boost 1.81's awaitable.hpp, which uses std::exchange

#include <atomic>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <limits>
#include <map>
#include <stdexcept>

#include "platform/cloud/cloud_documents.h"
#include "platform/cloud/device_key.h"
#include "platform/engine/log.h"
#include "platform/engine/main_thread_queue.h"
#include "platform/net/io_thread.h"

namespace sw::cloud {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using asio::ip::tcp;

namespace {

// Put before the challenge when signing, so that a sign-in signature cannot stand for a signature
// over the bare challenge bytes.
const char* const SIGN_IN_PREFIX = "slidewise-signin-v1:";

}  // namespace

// The state behind the service, kept apart and shared so that coroutines still running when the
// HttpCloudService is destroyed hold it alive. It must be owned by a shared_ptr, since OnIo calls
// shared_from_this.
struct HttpCloudService::Core : std::enable_shared_from_this<Core> {
    std::shared_ptr<net::IoThread> io;
    std::string host;
    std::string port;
    std::string url;

    // Touched on the network thread only.
    std::string token;
    struct Listener {
        std::string path;
        ResultCallback onSnapshot;
        std::shared_ptr<engine::MainThreadQueue> queue;
        // Highest version delivered so far; -1 lets a first snapshot of version 0 through.
        int64_t lastVersion = -1;
    };
    std::map<int, Listener> listeners;
    std::shared_ptr<websocket::stream<beast::tcp_stream>> socket;
    bool streamRunning = false;
    std::deque<std::string> outbox;
    bool writing = false;
    std::chrono::milliseconds backoff{500};
    bool closed = false;

    std::atomic<int> nextListenerId{1};

    // Runs fn later on the network thread with the Core kept alive for that call. The reference is
    // good only until the handler returns, so a coroutine started from fn must capture a
    // shared_ptr of its own.
    template <class F>
    void OnIo(F fn) {
        asio::post(io->Context(), [self = shared_from_this(), fn = std::move(fn)]() mutable { fn(*self); });
    }

    // One HTTP exchange on a connection of its own. (Every value an await
    // needs is a named local: GCC 12 mishandles temporaries inside co_await
    // and co_return expressions.)
    asio::awaitable<CloudResult> Exchange(http::verb method, std::string target, std::string body,
                                          bool withToken) {
        CloudResult result;
        beast::error_code ec;
        tcp::resolver resolver(io->Context());
        beast::tcp_stream stream(io->Context());
        // A single deadline, set before the lookup, spans connecting, writing and reading: a
        // lookup of 5 seconds leaves 10 of the 15.
        stream.expires_after(std::chrono::seconds(REQUEST_TIMEOUT_SECONDS));
        const std::string service = port;
        auto endpoints =
            co_await resolver.async_resolve(host, service, asio::redirect_error(asio::use_awaitable, ec));
        if (!ec)
            co_await stream.async_connect(endpoints, asio::redirect_error(asio::use_awaitable, ec));
        if (ec) {
            result = CloudResult::Failure("unavailable", "cannot reach " + url + ": " + ec.message());
            co_return result;
        }
        http::request<http::string_body> request{method, target, 11};
        request.set(http::field::host, host);
        request.set(http::field::user_agent, "slidewise");
        if (withToken && !token.empty())
            request.set(http::field::authorization, "Bearer " + token);
        if (!body.empty()) {
            request.set(http::field::content_type, "application/json");
            request.body() = body;
        }
        request.prepare_payload();
        co_await http::async_write(stream, request, asio::redirect_error(asio::use_awaitable, ec));
        beast::flat_buffer buffer;
        http::response_parser<http::string_body> parser;
        // An answer with a body above 16 MiB makes the read fail, and so counts as "unavailable".
        parser.body_limit(16 * 1024 * 1024);
        if (!ec)
            co_await http::async_read(stream, buffer, parser, asio::redirect_error(asio::use_awaitable, ec));
        beast::error_code ignored;
        stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
        if (ec)
            result = CloudResult::Failure("unavailable", "no answer from " + url + ": " + ec.message());
        else
            result = ResultFromResponse(parser.get().result_int(), parser.get().body());
        co_return result;
    }

    // Common path of the document requests. The queue is fetched on the calling thread, the token
    // is tested on the network thread, and onDone, which may be empty, runs from the queue. A null
    // JSON body is sent as no body at all.
    void Call(http::verb method, std::string target, nlohmann::json body, ResultCallback onDone) {
        auto queue = engine::MainThread();
        OnIo([method, target = std::move(target), body = std::move(body), onDone = std::move(onDone),
              queue](Core& core) mutable {
            asio::co_spawn(
                core.io->Context(),
                [self = core.shared_from_this(), method, target, body, onDone = std::move(onDone),
                 queue]() mutable -> asio::awaitable<void> {
                    CloudResult result;
                    const std::string text = body.is_null() ? std::string() : body.dump();
                    if (self->token.empty())
                        result = CloudResult::Failure("unauthenticated", "not signed in");
                    else
                        result = co_await self->Exchange(method, target, text, true);
                    queue->Post([onDone = std::move(onDone), result = std::move(result)]() mutable {
                        if (onDone)
                            onDone(std::move(result));
                    });
                },
                asio::detached);
        });
    }

    // ---- The listener stream ------------------------------------------------

    void Send(nlohmann::json message) {
        outbox.push_back(message.dump());
        // Marked before the writer starts, so that a second Send in the same
        // turn does not start a second writer on the socket.
        if (!writing) {
            writing = true;
            asio::co_spawn(io->Context(), WriteLoop(shared_from_this()), asio::detached);
        }
    }

    static asio::awaitable<void> WriteLoop(std::shared_ptr<Core> self) {
        // One write in flight per socket: the queue drains in order.
        while (!self->outbox.empty() && self->socket) {
            // Own reference: CloseStream may drop the member during the write, and the stream has
            // to outlive the operation.
            auto socket = self->socket;
            // asio::buffer only points at the text, so it stays in this frame until the write
            // ends.
            std::string text = std::move(self->outbox.front());
            self->outbox.pop_front();
            beast::error_code ec;
            co_await socket->async_write(asio::buffer(text), asio::redirect_error(asio::use_awaitable, ec));
            if (ec)
                break;  // the reader sees the loss and reconnects
        }
        self->writing = false;
    }

    // Harmless to call again while a loop runs: the flag is set before the spawn, so a second call
    // cannot start another one.
    void EnsureStream() {
        if (streamRunning || closed || token.empty() || listeners.empty())
            return;
        streamRunning = true;
        asio::co_spawn(io->Context(), StreamLoop(shared_from_this()), asio::detached);
    }

    // Connects, subscribes and reads until the connection is lost, then waits and starts over. It
    // ends once the service is closed or has no token or no listener, but looks at this only
    // between connections; EnsureStream can start it again.
    static asio::awaitable<void> StreamLoop(std::shared_ptr<Core> self) {
        while (!self->closed && !self->token.empty() && !self->listeners.empty()) {
            beast::error_code ec;
            tcp::resolver resolver(self->io->Context());
            auto socket = std::make_shared<websocket::stream<beast::tcp_stream>>(self->io->Context());
            beast::get_lowest_layer(*socket).expires_after(std::chrono::seconds(REQUEST_TIMEOUT_SECONDS));
            const std::string host = self->host;
            const std::string service = self->port;
            auto endpoints =
                co_await resolver.async_resolve(host, service, asio::redirect_error(asio::use_awaitable, ec));
            if (!ec)
                co_await beast::get_lowest_layer(*socket).async_connect(
                    endpoints, asio::redirect_error(asio::use_awaitable, ec));
            if (!ec) {
                // From here the WebSocket layer keeps its own timeouts; the deadline of the TCP
                // layer would otherwise cut the stream 15 seconds after it was set.
                beast::get_lowest_layer(*socket).expires_never();
                socket->set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
                const std::string authorization = "Bearer " + self->token;
                socket->set_option(
                    websocket::stream_base::decorator([authorization](websocket::request_type& request) {
                        request.set(http::field::authorization, authorization);
                        request.set(http::field::user_agent, "slidewise");
                    }));
                const std::string target = "/v1/listen";
                co_await socket->async_handshake(host, target, asio::redirect_error(asio::use_awaitable, ec));
            }
            if (!ec) {
                // Published only after the handshake, because Listen takes a non-null socket to
                // mean that it can send.
                self->socket = socket;
                self->backoff = std::chrono::milliseconds(500);
                // Messages left from the last connection are dropped: the loop below subscribes
                // what is still registered, and an old unsubscribe means nothing to a new
                // connection.
                self->outbox.clear();
                for (auto& [id, listener] : self->listeners)
                    self->Send({{"type", "subscribe"}, {"id", id}, {"path", listener.path}});
                beast::flat_buffer buffer;
                while (true) {
                    co_await socket->async_read(buffer, asio::redirect_error(asio::use_awaitable, ec));
                    if (ec)
                        break;
                    self->OnMessage(beast::buffers_to_string(buffer.data()));
                    // async_read appends to the buffer; without this the next message would arrive
                    // glued to the last.
                    buffer.consume(buffer.size());
                }
                if (self->socket == socket)
                    self->socket.reset();
                if (!self->closed)
                    engine::LogWarning("Listener stream to " + self->url + " lost (" + ec.message() +
                                       "); reconnecting");
            } else if (!self->closed)
                engine::LogWarning("Listener stream to " + self->url + " not opened (" + ec.message() +
                                   "); trying again");
            if (self->closed || self->listeners.empty())
                break;
            asio::steady_timer timer(self->io->Context());
            timer.expires_after(self->backoff);
            co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ec));
            // The waits run 0.5, 1, 2, 4, 8, 16 and then 30 seconds, as 32 is capped; a successful
            // handshake starts them at 0.5 again.
            self->backoff = std::min(self->backoff * 2, std::chrono::milliseconds(30000));
        }
        // No await lies between the last look at the listeners and this line, so one added later
        // finds the flag down and starts a new loop.
        self->streamRunning = false;
    }

    // Routes one server message to its listener. A snapshot whose version is not above the last
    // delivered is dropped: after version 7, another 7, as sent when reconnecting to an unchanged
    // document, is ignored, and 8 passes. A failure passes whatever its version and ends the
    // subscription, so the listener is not subscribed again.
    void OnMessage(const std::string& text) {
        std::optional<StreamMessage> message = ReadStreamMessage(text);
        // Listener ids are the client's own ints: any other names no listener.
        if (!message || message->id < std::numeric_limits<int>::min() ||
            message->id > std::numeric_limits<int>::max())
            return;
        const auto found = listeners.find(static_cast<int>(message->id));
        if (found == listeners.end())
            return;
        Listener& listener = found->second;
        if (message->result.ok) {
            if (message->version <= listener.lastVersion)
                return;
            listener.lastVersion = message->version;
        }
        CloudResult result = std::move(message->result);
        const bool failed = !result.ok;
        // The queued call holds its own copy of the callback, so a snapshot already posted can
        // still arrive after StopListening.
        listener.queue->Post([onSnapshot = listener.onSnapshot, result = std::move(result)]() mutable {
            onSnapshot(std::move(result));
        });
        if (failed)
            listeners.erase(found);
    }

    // Closing makes the pending read in StreamLoop fail, which is how the loop learns of it.
    // Whether it then ends or reconnects depends on what the caller did to closed and listeners
    // beforehand.
    void CloseStream() {
        if (socket) {
            beast::get_lowest_layer(*socket).close();
            socket.reset();
        }
    }
};

// Only parses the address; nothing is sent before the first request. If HOST:8080/ follows the
// scheme, the slash is stripped and the last colon splits host from port; without a colon the port
// is 80.
std::shared_ptr<HttpCloudService> HttpCloudService::Connect(const std::string& url) {
    const std::string scheme = "http://";
    if (url.rfind("https://", 0) == 0)
        throw std::invalid_argument(
            "the server address " + url +
            " uses https, which the game does not speak yet: use http:// through a "
            "TLS-terminating proxy on the same machine, or plain http on a trusted network");
    if (url.rfind(scheme, 0) != 0)
        throw std::invalid_argument("the server address " + url + " must start with http://");
    std::string rest = url.substr(scheme.size());
    while (!rest.empty() && rest.back() == '/') rest.pop_back();
    if (rest.empty() || rest.find('/') != std::string::npos || rest.find('@') != std::string::npos)
        throw std::invalid_argument("the server address " + url + " must be http://HOST[:PORT]");
    auto core = std::make_shared<Core>();
    core->io = net::IoThread::Shared();
    const size_t colon = rest.rfind(':');
    core->host = colon == std::string::npos ? rest : rest.substr(0, colon);
    core->port = colon == std::string::npos ? "80" : rest.substr(colon + 1);
    if (core->host.empty() || core->port.empty() ||
        core->port.find_first_not_of("0123456789") != std::string::npos || std::stoul(core->port) > 65535)
        throw std::invalid_argument("the server address " + url + " has no valid host and port");
    core->url = scheme + rest;
    return std::shared_ptr<HttpCloudService>(new HttpCloudService(core));
}

// Only posts the shutdown and does not wait for it. closed keeps StreamLoop from reconnecting; a
// request under way is not cancelled and still delivers its answer.
HttpCloudService::~HttpCloudService() {
    _core->OnIo([](Core& core) {
        core.closed = true;
        core.listeners.clear();
        core.CloseStream();
    });
}

// Two exchanges, both without a token: fetch a challenge, then trade its signature for a session
// token. The key is copied into the coroutine, so the caller's object need not live on. Each
// branch only fills outcome, and one Post at the end reports it.
void HttpCloudService::SignIn(const DeviceKey& key, std::function<void(SignInResult)> onDone) {
    auto queue = engine::MainThread();
    _core->OnIo([key, onDone = std::move(onDone), queue](Core& core) mutable {
        asio::co_spawn(
            core.io->Context(),
            [self = core.shared_from_this(), key, onDone = std::move(onDone),
             queue]() mutable -> asio::awaitable<void> {
                SignInResult outcome;
                const nlohmann::json challengeRequest = {{"publicKey", key.PublicKeyBase64()}};
                CloudResult challenge = co_await self->Exchange(http::verb::post, "/v1/auth/challenge",
                                                                challengeRequest.dump(), false);
                std::optional<std::string> challengeBytes;
                if (const std::string text = StringMember(challenge.body, "challenge");
                    challenge.ok && !text.empty())
                    challengeBytes = FromBase64(text);
                if (!challenge.ok) {
                    outcome.error = challenge.ErrorText();
                } else if (!challengeBytes) {
                    outcome.error = "the server's challenge is not Base64";
                } else {
                    // The signature covers the prefix and the decoded challenge bytes, while the
                    // challenge itself goes back as the Base64 text received.
                    const nlohmann::json sessionRequest = {
                        {"publicKey", key.PublicKeyBase64()},
                        {"challenge", challenge.body["challenge"]},
                        {"signature", key.SignBase64(std::string(SIGN_IN_PREFIX) + *challengeBytes)}};
                    CloudResult session = co_await self->Exchange(http::verb::post, "/v1/auth/session",
                                                                  sessionRequest.dump(), false);
                    if (!session.ok) {
                        outcome.error = session.ErrorText();
                    } else if (StringMember(session.body, "token").empty()) {
                        outcome.error = "the server's session answer has no token";
                    } else {
                        self->token = StringMember(session.body, "token");
                        outcome.ok = true;
                        outcome.userId = StringMember(session.body, "userId", key.UserId());
                        self->closed = false;
                        // Listeners added before sign-in had no token to connect with; this starts
                        // the stream for them.
                        self->EnsureStream();
                    }
                }
                queue->Post([onDone = std::move(onDone), outcome = std::move(outcome)]() mutable {
                    if (onDone)
                        onDone(std::move(outcome));
                });
            },
            asio::detached);
    });
}

// Listeners are dropped first, so that StreamLoop finds none after the close and ends. The token
// stays until the log-out request, which must carry it, is over, and is then cleared even if the
// server did not confirm.
void HttpCloudService::SignOut() {
    _core->OnIo([](Core& core) {
        core.listeners.clear();
        core.CloseStream();
        if (core.token.empty())
            return;
        asio::co_spawn(
            core.io->Context(),
            [self = core.shared_from_this()]() -> asio::awaitable<void> {
                const std::string target = "/v1/auth/logout";
                const std::string body = "{}";
                CloudResult result = co_await self->Exchange(http::verb::post, target, body, true);
                if (!result.ok)
                    engine::LogWarning("Log-out not confirmed by the server: " + result.ErrorText());
                self->token.clear();
            },
            asio::detached);
    });
}

void HttpCloudService::Get(const std::string& path, ResultCallback onDone) {
    _core->Call(http::verb::get, "/v1/documents/" + path, nullptr, std::move(onDone));
}

void HttpCloudService::Set(const std::string& path, const Fields& fields, ResultCallback onDone) {
    _core->Call(http::verb::put, "/v1/documents/" + path, {{"fields", fields}}, std::move(onDone));
}

// Same body as Set; the PATCH verb alone marks it as an update.
void HttpCloudService::Update(const std::string& path, const Fields& fields, ResultCallback onDone) {
    _core->Call(http::verb::patch, "/v1/documents/" + path, {{"fields", fields}}, std::move(onDone));
}

void HttpCloudService::Delete(const std::string& path, ResultCallback onDone) {
    _core->Call(http::verb::delete_, "/v1/documents/" + path, nullptr, std::move(onDone));
}

void HttpCloudService::Batch(const nlohmann::json& request, ResultCallback onDone) {
    _core->Call(http::verb::post, "/v1/batch", request, std::move(onDone));
}

void HttpCloudService::Query(const nlohmann::json& query, ResultCallback onDone) {
    _core->Call(http::verb::post, "/v1/query", query, std::move(onDone));
}

// Returns the id at once, before the listener is registered on the network thread. With an open
// stream the subscription goes out right away; otherwise StreamLoop, already running or started
// here, sends it after connecting. onSnapshot must be callable, as it is invoked without a test.
int HttpCloudService::Listen(const std::string& path, ResultCallback onSnapshot) {
    const int id = _core->nextListenerId++;
    _core->OnIo(
        [id, path, onSnapshot = std::move(onSnapshot), queue = engine::MainThread()](Core& core) mutable {
            core.listeners[id] = Core::Listener{path, std::move(onSnapshot), queue, -1};
            if (core.socket)
                core.Send({{"type", "subscribe"}, {"id", id}, {"path", path}});
            else
                core.EnsureStream();
        });
    return id;
}

// An id no longer registered, such as one ended by a failure, sends nothing. Without a stream,
// removal is enough, because the next connection subscribes only what is left.
void HttpCloudService::StopListening(int listenerId) {
    _core->OnIo([listenerId](Core& core) {
        if (core.listeners.erase(listenerId) > 0 && core.socket)
            core.Send({{"type", "unsubscribe"}, {"id", listenerId}});
    });
}

std::string HttpCloudService::Description() const {
    return "community server at " + _core->url;
}

// closed and the listeners stay as they are, so StreamLoop takes its normal path: wait, reconnect,
// subscribe again.
void HttpCloudService::DropListenerStreamForTest() {
    _core->OnIo([](Core& core) { core.CloseStream(); });
}

}  // namespace sw::cloud
