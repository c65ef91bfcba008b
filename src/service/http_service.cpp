// The transport: HTTP/1.1 + JSON and one WebSocket per client for its
// listeners, on Boost.Beast with a fixed number of threads, and the daytime
// port. Each socket has one outbound queue with one write in flight.
#include <utility>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <ctime>
#include <deque>
#include <fstream>
#include <iostream>
#include <set>
#include <thread>

#include "service/auth.h"
#include "service/document_service.h"
#include "service/rate_limiter.h"
#include "service/service.h"
#include "service/service_error.h"

namespace sw::service {

// Accepts connections on one port, parses each HTTP request, authenticates and rate-limits it, and
// passes it to the DocumentService, whose result or exception becomes a JSON response. An upgrade
// on /v1/listen moves the socket from its HttpSession into a WsSession, which registers its
// subscriptions in the ListenerHub. When a document changes, ServiceImpl::Changed asks the hub who
// listens, reads the document once and offers it to each subscriber. Each connection runs on its
// own strand, so its buffers and queue need no lock; the subscription tables are reached from
// several threads and have mutexes. The constructor starts the threads last, and Stop joins them
// before the members they use are destroyed.
class ServiceImpl;

namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
using json = nlohmann::json;

// The refusal text in HttpSession::OnRead says "1 MiB", so change both together.
constexpr size_t MAX_BODY_BYTES = 1 << 20;
constexpr size_t MAX_STREAM_MESSAGE = 16 * 1024;
// The refusal text in OnMessage repeats this number; change both together.
constexpr size_t MAX_SUBSCRIPTIONS = 500;

std::mutex logMutex;

// Writes one JSON object per line. `extra` is taken by value because the three standard fields are
// added to it, replacing entries of the same name. The lock keeps lines from different threads
// from mixing.
void Log(const std::string& level, const std::string& message, json extra = json::object()) {
    extra["time"] = FormatTimestamp(NowMicros());
    extra["level"] = level;
    extra["message"] = message;
    std::lock_guard lock(logMutex);
    std::cerr << extra.dump() << "\n";
}

using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

// One listener stream, as the hub sees it.
class ListenSession : public std::enable_shared_from_this<ListenSession> {
public:
    // Virtual because the hub holds and releases sessions through this base type.
    virtual ~ListenSession() = default;
    // Queue a snapshot for subscription `id` (any thread).
    virtual void Offer(int64_t id, const std::string& path, const json& document) = 0;
    virtual void Close() = 0;
};

// A listener stream over a plain or a TLS connection: its subscriptions and
// its outbound queue.
template <class Stream>
class WsSession : public ListenSession {
public:
    // The stream arrives with its TCP (and TLS) handshake done and its user authenticated; nothing
    // is read or written until Run.
    WsSession(Stream&& stream, ServiceImpl& service, std::string uid)
        : _ws(std::move(stream)), _service(service), _uid(std::move(uid)) {}

    void Run(http::request<http::string_body> request);
    void Offer(int64_t id, const std::string& path, const json& document) override;
    void Close() override;

private:
    // enable_shared_from_this sits in the base class, so its pointer has to be cast back. This
    // works only while a shared_ptr owns the session, which is why HttpSession creates it with
    // make_shared. The pending handlers hold this pointer and so keep the session alive.
    std::shared_ptr<WsSession> Self() { return std::static_pointer_cast<WsSession>(shared_from_this()); }
    void Read();
    void OnMessage(const std::string& text);
    void Send(std::string text);
    void WriteNext();

    websocket::stream<Stream> _ws;
    beast::flat_buffer _buffer;
    ServiceImpl& _service;
    std::string _uid;
    // Touched on the stream's strand only, like _writing. The front element is the message being
    // written and must stay in place until its write completes.
    std::deque<std::string> _outbox;
    bool _writing = false;
    // Subscription id -> path and the newest version sent.
    std::mutex _mutex;
    // Guarded by _mutex because Offer comes from whichever thread saw the change. A version of -1
    // means that nothing has been sent yet. Where both locks are needed, this mutex is taken
    // before the hub's.
    std::map<int64_t, std::pair<std::string, int64_t>> _subscriptions;
};

// Who listens to which document, across every stream of this process.
class ListenerHub {
public:
    // The key pairs the session with the subscription id, so one stream may listen to the same
    // path under two ids and receive a snapshot for each.
    void Add(const std::string& path, const std::shared_ptr<ListenSession>& session, int64_t id) {
        std::lock_guard lock(_mutex);
        _byPath[path][{session.get(), id}] = session;
    }
    void Remove(const std::string& path, const std::shared_ptr<ListenSession>& session, int64_t id) {
        std::lock_guard lock(_mutex);
        auto it = _byPath.find(path);
        // Removing an unknown path or id does nothing.
        if (it == _byPath.end())
            return;
        it->second.erase({session.get(), id});
        // Dropping empty paths keeps Paths from returning documents that nobody listens to, each
        // of which would cost a database read after a feed gap.
        if (it->second.empty())
            _byPath.erase(it);
    }
    // Returns strong pointers, so each session outlives the Offer that follows, and skips sessions
    // that are already gone. The copy lets the caller work without the hub lock: Offer takes the
    // session's mutex, and OnMessage takes the two in the order session, then hub, so calling
    // Offer under the hub lock could deadlock.
    std::vector<std::pair<std::shared_ptr<ListenSession>, int64_t>> Of(const std::string& path) {
        std::lock_guard lock(_mutex);
        std::vector<std::pair<std::shared_ptr<ListenSession>, int64_t>> out;
        const auto it = _byPath.find(path);
        if (it != _byPath.end())
            for (const auto& [key, weak] : it->second)
                if (auto s = weak.lock())
                    out.emplace_back(std::move(s), key.second);
        return out;
    }
    // A copy for the same reason: the caller runs Changed on each path, which locks the hub again
    // through Of, and the mutex is not recursive.
    std::vector<std::string> Paths() {
        std::lock_guard lock(_mutex);
        std::vector<std::string> out;
        for (const auto& [path, subs] : _byPath) out.push_back(path);
        return out;
    }
    // A session appears once per subscription in the map; the set reduces that to one entry, so
    // Stop closes each stream once.
    std::vector<std::shared_ptr<ListenSession>> Sessions() {
        std::lock_guard lock(_mutex);
        std::set<std::shared_ptr<ListenSession>> out;
        for (const auto& [path, subs] : _byPath)
            for (const auto& [key, weak] : subs)
                if (auto s = weak.lock())
                    out.insert(s);
        return {out.begin(), out.end()};
    }

private:
    std::mutex _mutex;
    // Weak pointers, so a listed subscription does not keep a finished session alive. The raw
    // pointer is just part of the key and is not dereferenced.
    std::map<std::string, std::map<std::pair<const ListenSession*, int64_t>, std::weak_ptr<ListenSession>>>
        _byPath;
};

}  // namespace

namespace {

// Splits at the last colon, so an IPv6 host keeps its own colons: "::1:8080" gives "::1" and 8080.
std::pair<std::string, uint16_t> SplitHostPort(const std::string& listen) {
    const size_t colon = listen.rfind(':');
    if (colon == std::string::npos)
        throw std::runtime_error("--listen is HOST:PORT");
    int port = 0;
    try {
        // stoi throws for an empty, non-numeric or overflowing port; the catch turns that into the
        // usage message.
        port = std::stoi(listen.substr(colon + 1));
    } catch (const std::exception&) {
        throw std::runtime_error("--listen is HOST:PORT");
    }
    // Checked before the narrowing cast, which would otherwise turn 65536 into 0. Port 0 is
    // allowed and lets the system choose a port.
    if (port < 0 || port > 65535)
        throw std::runtime_error("--listen port must be 0 to 65535");
    return {listen.substr(0, colon), static_cast<uint16_t>(port)};
}

// One word per line; blank lines and lines starting with '#' are skipped. No file name means no
// extra words, while a named file that cannot be opened stops the start-up.
std::vector<std::string> ReadWords(const std::string& file) {
    std::vector<std::string> words;
    if (file.empty())
        return words;
    std::ifstream in(file);
    if (!in)
        throw std::runtime_error("cannot read the word list " + file);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            words.push_back(line);
    return words;
}

// Formats a time in microseconds as a UTC line, with the fraction of a second cut off: 0 gives
// "Thursday, January 01, 1970 00:00:00-UTC" and a line end. gmtime_r fills the caller's tm,
// whereas gmtime would share one static result between threads.
std::string DaytimeLine(int64_t micros) {
    const std::time_t t = static_cast<std::time_t>(micros / 1000000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[80];
    std::strftime(text, sizeof text, "%A, %B %d, %Y %H:%M:%S-UTC\r\n", &tm);
    return text;
}

struct Response {
    int status = 200;
    json body;
    // Seconds for the Retry-After header; 0 leaves the header out.
    int retryAfter = 0;
};

// Builds {"error": {"code", "message"}} with the HTTP status that belongs to the code. retryAfter
// stays 0, and the rate-limit branches set it afterwards.
Response ErrorResponse(ErrorCode code, const std::string& message) {
    return {ErrorCodeStatus(code), json{{"error", {{"code", ErrorCodeName(code)}, {"message", message}}}}};
}

}  // namespace

class ServiceImpl : public Service {
public:
    // Order matters here: storage comes before the services built on it, the change callbacks
    // before the sockets, and the threads last. The accepts are queued earlier, but their handlers
    // run only once a thread calls _io.run(). A bad option, an unreadable file or a failed bind
    // throws, so no service is returned.
    explicit ServiceImpl(const ServiceOptions& options)
        : _options(options), _writes(options.writeRate), _reads(options.readRate), _signIns(5.0) {
        // hardware_concurrency may return 0 when the count is unknown, hence the minimum of 2. In
        // that case OpenStorage is given 4.
        const int threads = options.threads > 0
                                ? options.threads
                                : std::max(2, static_cast<int>(std::thread::hardware_concurrency()));
        _storage = OpenStorage(options.database, threads + 2);
        DocumentService::Options docOptions;
        if (!options.cataloguePath.empty())
            docOptions.builtInPuzzles = LoadBuiltInPuzzles(options.cataloguePath);
        docOptions.extraBannedWords = ReadWords(options.bannedWordsFile);
        _docs = std::make_unique<DocumentService>(*_storage, std::move(docOptions));
        _auth = std::make_unique<Auth>(*_storage, options.sessionDays);
        // Covers writes made through this process's DocumentService; the watch below brings
        // changes from the storage's feed. If both report the same write, the second snapshot has
        // the same version and Offer drops it.
        _docs->SetOnCommitted([this](const std::vector<DocumentChange>& changes) {
            for (const auto& c : changes) Changed(c.path);
        });
        _storage->WatchChanges([this](const DocumentChange& c) { Changed(c.path); },
                               [this] {
                                   // Notifications may have been missed while the feed was away.
                                   for (const auto& path : _hub.Paths()) Changed(path);
                               });

        // With neither option set, _tls stays empty and Accept creates plain sessions. One option
        // without the other is refused, so a half-configured server does not fall back to plain
        // HTTP.
        if (!options.tlsCertificate.empty() || !options.tlsKey.empty()) {
            if (options.tlsCertificate.empty() || options.tlsKey.empty())
                throw std::runtime_error("TLS needs both --tls-cert and --tls-key");
            _tls.emplace(net::ssl::context::tls_server);
            // Excluding SSL 2 and 3 and TLS 1.0 and 1.1 leaves TLS 1.2 and later.
            _tls->set_options(net::ssl::context::default_workarounds | net::ssl::context::no_sslv2 |
                              net::ssl::context::no_sslv3 | net::ssl::context::no_tlsv1 |
                              net::ssl::context::no_tlsv1_1);
            beast::error_code ec;
            _tls->use_certificate_chain_file(options.tlsCertificate, ec);
            // The key is loaded only if the certificate was, so ec still holds the first error
            // when it is reported below.
            if (!ec)
                _tls->use_private_key_file(options.tlsKey, net::ssl::context::pem, ec);
            if (ec)
                throw std::runtime_error("cannot load the TLS certificate or key: " + ec.message());
        }
        const auto [host, port] = SplitHostPort(options.listen);
        const tcp::endpoint endpoint(net::ip::make_address(host), port);
        _acceptor.open(endpoint.protocol());
        // Lets a restarted server bind the port while connections of the previous run are still in
        // TIME_WAIT.
        _acceptor.set_option(net::socket_base::reuse_address(true));
        _acceptor.bind(endpoint);
        _acceptor.listen(net::socket_base::max_listen_connections);
        // Read back from the socket because the configured port may be 0; Port() then reports the
        // one the system chose.
        _port = _acceptor.local_endpoint().port();
        Accept();
        // A negative daytimePort turns the daytime listener off; 0 picks a free port, as above.
        if (options.daytimePort >= 0) {
            const tcp::endpoint day(net::ip::make_address(options.daytimeHost),
                                    static_cast<uint16_t>(options.daytimePort));
            _daytime.open(day.protocol());
            _daytime.set_option(net::socket_base::reuse_address(true));
            _daytime.bind(day);
            _daytime.listen();
            _daytimePort = _daytime.local_endpoint().port();
            AcceptDaytime();
        }
        for (int i = 0; i < threads; ++i) _threads.emplace_back([this] { _io.run(); });
        Log("info", "service started",
            {{"listen", host + ":" + std::to_string(_port)},
             {"database", _storage->Engine()},
             {"threads", threads}});
    }

    ~ServiceImpl() override { Stop(); }

    uint16_t Port() const override { return _port; }
    uint16_t DaytimePort() const override { return _daytimePort; }

    // Closes the acceptors and listener streams, stops the change feed, waits up to five seconds
    // for running requests, then stops the loop and joins the threads. Call it from outside the
    // pool, since a pool thread would try to join itself.
    void Stop() override {
        // The first call does the work and later ones return at once, so the destructor may follow
        // an explicit Stop.
        if (_stopped.exchange(true))
            return;
        // Posted so that the acceptors are closed on a thread of the pool. Their pending accepts
        // then complete with an error, and the handlers do not start new ones.
        net::post(_io, [this] {
            beast::error_code ec;
            _acceptor.close(ec);
            _daytime.close(ec);
        });
        for (const auto& s : _hub.Sessions()) s->Close();
        _storage->StopWatching();
        // Requests in flight finish; then the threads stop.
        _work.reset();
        // _active counts the Handle calls now running. The loop checks it every 10 ms and gives up
        // at the deadline, so one stuck database call cannot hold it here longer than that.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (_active.load() > 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        _io.stop();
        for (auto& t : _threads)
            if (t.joinable())
                t.join();
        Log("info", "service stopped");
    }

    DocumentService& Docs() { return *_docs; }
    ListenerHub& Hub() { return _hub; }
    Auth& GetAuth() { return *_auth; }
    bool Debug() const { return _options.logLevel == "debug"; }

    // A document changed (here or in another process): send it to its listeners.
    void Changed(const std::string& path) {
        // Checked before the read, so a change to a document without listeners costs no database
        // access.
        const auto subscribers = _hub.Of(path);
        if (subscribers.empty())
            return;
        json doc;
        try {
            doc = _docs->Read(path);
        } catch (const std::exception& e) {
            Log("error", "listener re-read failed", {{"path", path}, {"error", e.what()}});
            return;
        }
        // Each session decides for itself whether the snapshot is still wanted and newer than its
        // last one.
        for (const auto& [session, id] : subscribers) session->Offer(id, path, doc);
    }

    Response Handle(const http::request<http::string_body>& request, const std::string& clientAddress,
                    std::string& uidOut);

    // Returns the user id for an "Authorization: Bearer TOKEN" header. A missing header, another
    // scheme or an empty token gives nullopt without asking Auth. The prefix is compared
    // case-sensitively.
    std::optional<std::string> Authenticate(const http::request<http::string_body>& request) {
        const auto header = request[http::field::authorization];
        const std::string prefix = "Bearer ";
        if (header.size() <= prefix.size() || header.substr(0, prefix.size()) != prefix)
            return std::nullopt;
        return _auth->UserOf(std::string(header.substr(prefix.size())), NowMicros());
    }

    // Enter and Leave must be paired around Handle; a missed Leave would make Stop wait out its
    // full deadline.
    void Enter() { ++_active; }
    void Leave() { --_active; }

private:
    void Accept();
    // Sends each client one line and shuts the connection down, reading nothing from it. An accept
    // error, such as the one caused by Stop, ends the loop.
    void AcceptDaytime() {
        _daytime.async_accept(net::make_strand(_io), [this](beast::error_code ec, tcp::socket socket) {
            if (ec)
                return;
            // The socket and the text are shared with the completion handler because both must
            // live until the asynchronous write ends, after this handler has returned.
            auto s = std::make_shared<tcp::socket>(std::move(socket));
            auto line = std::make_shared<std::string>(DaytimeLine(NowMicros()));
            net::async_write(*s, net::buffer(*line), [s, line](beast::error_code, size_t) {
                beast::error_code ignored;
                s->shutdown(tcp::socket::shutdown_both, ignored);
            });
            AcceptDaytime();
        });
    }

    ServiceOptions _options;
    std::unique_ptr<Storage> _storage;
    std::unique_ptr<DocumentService> _docs;
    std::unique_ptr<Auth> _auth;
    RateLimiter _writes, _reads, _signIns;
    ListenerHub _hub;
    // Declared before the work guard and the acceptors, which are initialised from it; members are
    // built in declaration order.
    net::io_context _io;
    // Keeps _io.run() from returning while no handler is pending; Stop releases it.
    std::optional<net::executor_work_guard<net::io_context::executor_type>> _work{net::make_work_guard(_io)};
    tcp::acceptor _acceptor{_io};
    tcp::acceptor _daytime{_io};
    uint16_t _port = 0;
    uint16_t _daytimePort = 0;
    std::vector<std::thread> _threads;
    std::atomic<bool> _stopped{false};
    std::atomic<int> _active{0};

    std::optional<net::ssl::context> _tls;
};

namespace {

template <class Stream>
class HttpSession : public std::enable_shared_from_this<HttpSession<Stream>> {
public:
    HttpSession(tcp::socket&& socket, ServiceImpl& service) : _stream(std::move(socket)), _service(service) {}
    HttpSession(tcp::socket&& socket, net::ssl::context& tls, ServiceImpl& service)
        : _stream(std::move(socket), tls), _service(service) {}

    // A plain tcp_stream has no handshake, so the choice is made at compile time. A TLS client
    // gets 30 seconds; if the handshake fails, no handler holds the session any more and it is
    // destroyed with its socket.
    void Start() {
        if constexpr (std::is_same_v<Stream, TlsStream>) {
            beast::get_lowest_layer(_stream).expires_after(std::chrono::seconds(30));
            _stream.async_handshake(net::ssl::stream_base::server,
                                    [self = this->shared_from_this()](beast::error_code ec) {
                                        if (!ec)
                                            self->Read();
                                    });
        } else {
            Read();
        }
    }

    void Read() {
        // A parser handles one message, so each request on a kept-alive connection gets a new one.
        // _buffer is kept, because it may already hold the first bytes of the next request.
        _parser.emplace();
        _parser->body_limit(MAX_BODY_BYTES);
        _parser->header_limit(16 * 1024);
        // Covers both the idle wait for a request and its transfer; a connection that is quiet for
        // 60 seconds is closed.
        beast::get_lowest_layer(_stream).expires_after(std::chrono::seconds(60));
        http::async_read(_stream, _buffer, *_parser,
                         beast::bind_front_handler(&HttpSession::OnRead, this->shared_from_this()));
    }

private:
    void OnRead(beast::error_code ec, size_t) {
        if (ec == http::error::body_limit) {
            // The request was not read to its end, so its version is unknown and 1.1 is used. The
            // connection is closed because the rest of the body would otherwise be parsed as the
            // next request.
            Respond(ErrorResponse(ErrorCode::PayloadTooLarge, "the body is larger than 1 MiB"), 11, false);
            return;
        }
        // Also the normal end, when the client closes a kept-alive connection. No further read is
        // started, so the session goes away.
        if (ec) {
            beast::error_code ignored;
            beast::get_lowest_layer(_stream).socket().shutdown(tcp::socket::shutdown_send, ignored);
            return;
        }
        auto request = _parser->release();
        // The upgrade is authenticated before it is accepted, so refusals go out as ordinary HTTP
        // responses.
        if (websocket::is_upgrade(request)) {
            if (request.target() != "/v1/listen") {
                Respond(ErrorResponse(ErrorCode::NotFound, "listener streams are at /v1/listen"),
                        request.version(), false);
                return;
            }
            std::optional<std::string> uid;
            try {
                uid = _service.Authenticate(request);
            } catch (const std::exception&) {
                Respond(ErrorResponse(ErrorCode::Unavailable, "the database is unavailable"),
                        request.version(), false);
                return;
            }
            if (!uid) {
                Respond(ErrorResponse(ErrorCode::Unauthenticated, "sign in first"), request.version(), false);
                return;
            }
            // The WebSocket stream has timeouts of its own, set in WsSession::Run; the TCP timer
            // would otherwise cut the listener off after 60 seconds.
            beast::get_lowest_layer(_stream).expires_never();
            // Moves the stream out, so this session must not use it again; returning without a new
            // read lets it end.
            std::make_shared<WsSession<Stream>>(std::move(_stream), _service, *uid)->Run(std::move(request));
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        std::string uid;
        _service.Enter();
        beast::error_code addressError;
        const auto remote = beast::get_lowest_layer(_stream).socket().remote_endpoint(addressError);
        // Runs synchronously, database calls included, and holds a pool thread meanwhile, so the
        // thread count bounds the requests handled at once.
        Response response = _service.Handle(request, addressError ? "" : remote.address().to_string(), uid);
        _service.Leave();
        // Statuses of 500 and above are logged at any level, others in debug mode only. The path
        // is cut at '?', so query text stays out of the log.
        if (_service.Debug() || response.status >= 500)
            Log(response.status >= 500 ? "error" : "debug", "request",
                {{"method", std::string(request.method_string())},
                 {"path", std::string(request.target().substr(0, request.target().find('?')))},
                 {"status", response.status},
                 {"user", uid},
                 {"ms", std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                            .count()}});
        Respond(std::move(response), request.version(), request.keep_alive());
    }

    // Sends one response and then either reads the next request or ends the connection. The next
    // read starts after the write completes, so responses keep the order of the requests.
    void Respond(Response response, unsigned version, bool keepAlive) {
        auto res = std::make_shared<http::response<http::string_body>>(
            static_cast<http::status>(response.status), version);
        res->set(http::field::server, "slidewise-server");
        res->set(http::field::content_type, "application/json");
        if (response.retryAfter > 0)
            res->set(http::field::retry_after, std::to_string(response.retryAfter));
        res->keep_alive(keepAlive);
        res->body() = response.body.dump();
        // Sets Content-Length from the body, so it has to come after the body is assigned.
        res->prepare_payload();
        http::async_write(_stream, *res,
                          [self = this->shared_from_this(), res](beast::error_code ec, size_t) {
                              if (ec)
                                  return;
                              // True when the end of the connection marks the end of the message,
                              // as with keepAlive false; the sending side is then shut down.
                              if (res->need_eof()) {
                                  beast::error_code ignored;
                                  beast::get_lowest_layer(self->_stream)
                                      .socket()
                                      .shutdown(tcp::socket::shutdown_send, ignored);
                                  return;
                              }
                              self->Read();
                          });
    }

    Stream _stream;
    beast::flat_buffer _buffer;
    std::optional<http::request_parser<http::string_body>> _parser;
    ServiceImpl& _service;
};

}  // namespace

void ServiceImpl::Accept() {
    // make_strand gives each connection its own strand, so the handlers of one session do not run
    // at the same time although several threads run the loop.
    _acceptor.async_accept(net::make_strand(_io), [this](beast::error_code ec, tcp::socket socket) {
        if (ec) {
            // Other errors, such as a client that left early, do not stop the listener. A closed
            // acceptor or a stopping service does.
            if (ec != net::error::operation_aborted && !_stopped)
                Accept();
            return;
        }
        if (_tls)
            std::make_shared<HttpSession<TlsStream>>(std::move(socket), *_tls, *this)->Start();
        else
            std::make_shared<HttpSession<PlainStream>>(std::move(socket), *this)->Start();
        Accept();
    });
}

// Routes one request and turns each standard exception into a response. The checks run in order:
// health, query string, sign-in, token, rate limit, endpoint. uidOut is filled once the token is
// accepted, so the caller's log shows an empty user for earlier refusals.
Response ServiceImpl::Handle(const http::request<http::string_body>& request,
                             const std::string& clientAddress, std::string& uidOut) {
    const std::string target(request.target());
    const auto method = request.method();
    try {
        // Answered before the token and rate checks, so a monitor needs no account.
        if (target == "/health") {
            if (_storage->Healthy())
                return {200, json{{"status", "ok"}, {"database", _storage->Engine()}}};
            return {503, json{{"status", "unavailable"}, {"database", _storage->Engine()}}};
        }
        if (target.find('?') != std::string::npos)
            return ErrorResponse(ErrorCode::InvalidArgument, "no query strings: parameters go in the body");
        // Parsed when a branch asks for it, so refused requests cost no parsing. An empty body
        // counts as {}. A body such as [1] parses, but value("fields") then throws a json
        // exception, which is answered as an invalid argument.
        auto body = [&]() -> json {
            if (request.body().empty())
                return json::object();
            json parsed = json::parse(request.body(), nullptr, false);
            if (parsed.is_discarded())
                throw ServiceError(ErrorCode::InvalidArgument, "the body is not JSON");
            return parsed;
        };
        const int64_t now = _docs->Now();
        int retry = 0;
        if (target.rfind("/v1/auth/", 0) == 0 && method == http::verb::post) {
            const std::string address = "ip:" + clientAddress;
            if (target == "/v1/auth/challenge" || target == "/v1/auth/session") {
                // There is no user yet, so the limit is per client address; challenge and session
                // draw on the same one. Other paths under /v1/auth/ fall through to the token
                // check.
                if (!_signIns.Allow(address, now, retry)) {
                    Response r = ErrorResponse(ErrorCode::ResourceExhausted, "too many sign-ins; wait");
                    r.retryAfter = retry;
                    return r;
                }
                return {200, target == "/v1/auth/challenge" ? _auth->Challenge(body(), now)
                                                            : _auth->Session(body(), now)};
            }
        }
        const auto uid = Authenticate(request);
        if (!uid)
            return ErrorResponse(ErrorCode::Unauthenticated, "sign in first (Authorization: Bearer TOKEN)");
        uidOut = *uid;
        if (target == "/v1/auth/logout" && method == http::verb::post) {
            const auto header = request[http::field::authorization];
            // 7 is the length of "Bearer "; Authenticate has already checked the prefix. Logout
            // comes before the rate limit, so a user who has used up their writes can still sign
            // out.
            _auth->Logout(std::string(header.substr(7)));
            return {200, json::object()};
        }
        // A query is a POST but counts as a read. Other methods than GET count as writes, even on
        // a path that turns out not to exist.
        const bool write = method != http::verb::get && target != "/v1/query";
        if (!(write ? _writes : _reads).Allow(*uid, now, retry)) {
            Response r = ErrorResponse(ErrorCode::ResourceExhausted,
                                       write ? "too many writes; wait" : "too many reads; wait");
            r.retryAfter = retry;
            return r;
        }
        const std::string docs = "/v1/documents/";
        if (target.rfind(docs, 0) == 0) {
            // The rest of the target is the document path, slashes included: "/v1/documents/A/b"
            // gives "A/b".
            const std::string path = target.substr(docs.size());
            switch (method) {
                case http::verb::get:
                    return {200, _docs->Get(*uid, path)};
                case http::verb::put:
                    // Without "fields" in the body, a null value is passed on.
                    return {200, _docs->Set(*uid, path, body().value("fields", json()))};
                case http::verb::patch:
                    return {200, _docs->Update(*uid, path, body().value("fields", json()))};
                case http::verb::delete_:
                    return {200, _docs->Delete(*uid, path)};
                default:
                    return ErrorResponse(ErrorCode::NotFound, "documents take GET, PUT, PATCH and DELETE");
            }
        }
        if (target == "/v1/batch" && method == http::verb::post)
            return {200, _docs->Batch(*uid, body())};
        if (target == "/v1/query" && method == http::verb::post)
            return {200, _docs->Query(*uid, body())};
        return ErrorResponse(ErrorCode::NotFound, "no such endpoint");
    } catch (const ServiceError& e) {
        return ErrorResponse(e.Code(), e.what());
    } catch (const UnavailableError& e) {
        Log("error", "database unavailable", {{"error", e.what()}});
        return ErrorResponse(ErrorCode::Unavailable, "the database is unavailable; try again");
    } catch (const nlohmann::json::exception& e) {
        return ErrorResponse(ErrorCode::InvalidArgument, std::string("bad request: ") + e.what());
    } catch (const std::exception& e) {
        Log("error", "request failed", {{"error", e.what()}});
        return ErrorResponse(ErrorCode::Internal, "the server failed; nothing was written");
    }
}

template <class Stream>
void WsSession<Stream>::Run(http::request<http::string_body> request) {
    _ws.set_option(websocket::stream_base::timeout{std::chrono::seconds(30), std::chrono::seconds(60), true});
    _ws.read_message_max(MAX_STREAM_MESSAGE);
    _ws.async_accept(request, [self = Self()](beast::error_code ec) {
        if (!ec)
            self->Read();
    });
}

template <class Stream>
void WsSession<Stream>::Read() {
    _ws.async_read(_buffer, [self = Self()](beast::error_code ec, size_t) {
        if (ec) {
            // Gone: drop every subscription of this stream.
            std::lock_guard lock(self->_mutex);
            for (const auto& [id, sub] : self->_subscriptions)
                self->_service.Hub().Remove(sub.first, self, id);
            self->_subscriptions.clear();
            return;
        }
        const std::string text = beast::buffers_to_string(self->_buffer.data());
        self->_buffer.consume(self->_buffer.size());
        self->OnMessage(text);
        self->Read();
    });
}

template <class Stream>
void WsSession<Stream>::OnMessage(const std::string& text) {
    const json message = json::parse(text, nullptr, false);
    auto error = [&](const json& id, ErrorCode code, const std::string& why) {
        Send(json{{"type", "error"}, {"id", id}, {"code", ErrorCodeName(code)}, {"message", why}}.dump());
    };
    if (!message.is_object() || !message.contains("type") || !message.contains("id") ||
        !message["id"].is_number_integer()) {
        error(nullptr, ErrorCode::InvalidArgument, "messages are {\"type\", \"id\", ...}");
        return;
    }
    const int64_t id = message["id"].get<int64_t>();
    if (message["type"] == "unsubscribe") {
        std::lock_guard lock(_mutex);
        const auto it = _subscriptions.find(id);
        if (it != _subscriptions.end()) {
            _service.Hub().Remove(it->second.first, Self(), id);
            _subscriptions.erase(it);
        }
        return;
    }
    if (message["type"] != "subscribe" || !message.contains("path") || !message["path"].is_string()) {
        error(id, ErrorCode::InvalidArgument, "\"type\" is \"subscribe\" (with \"path\") or \"unsubscribe\"");
        return;
    }
    const std::string path = message["path"].get<std::string>();
    try {
        _service.Docs().CheckRead(_uid, ParseDocPath(path));
        {
            std::lock_guard lock(_mutex);
            if (_subscriptions.size() >= MAX_SUBSCRIPTIONS || _subscriptions.contains(id))
                throw ServiceError(ErrorCode::InvalidArgument,
                                   "subscription ids are unique, at most 500 per stream");
            _subscriptions[id] = {path, -1};
        }
        _service.Hub().Add(path, Self(), id);
        Offer(id, path, _service.Docs().Read(path));
    } catch (const ServiceError& e) {
        error(id, e.Code(), e.what());
    } catch (const std::exception&) {
        error(id, ErrorCode::Unavailable, "the database is unavailable");
    }
}

template <class Stream>
void WsSession<Stream>::Offer(int64_t id, const std::string& path, const json& document) {
    const int64_t version = document.value("version", int64_t{0});
    {
        std::lock_guard lock(_mutex);
        const auto it = _subscriptions.find(id);
        if (it == _subscriptions.end() || it->second.first != path)
            return;
        // Only ever newer: a re-read after a resubscription may repeat a version.
        if (version <= it->second.second && !(version == 0 && it->second.second < 0))
            return;
        it->second.second = std::max<int64_t>(version, 0);
    }
    Send(json{{"type", "snapshot"}, {"id", id}, {"document", document}}.dump());
}

template <class Stream>
void WsSession<Stream>::Send(std::string text) {
    net::post(_ws.get_executor(), [self = Self(), text = std::move(text)]() mutable {
        // A client that stops reading does not hold the server's memory.
        if (self->_outbox.size() > 1000)
            return;
        self->_outbox.push_back(std::move(text));
        if (!self->_writing)
            self->WriteNext();
    });
}

template <class Stream>
void WsSession<Stream>::WriteNext() {
    if (_outbox.empty()) {
        _writing = false;
        return;
    }
    _writing = true;
    _ws.text(true);
    _ws.async_write(net::buffer(_outbox.front()), [self = Self()](beast::error_code ec, size_t) {
        self->_outbox.pop_front();
        if (ec) {
            self->_outbox.clear();
            self->_writing = false;
            return;
        }
        self->WriteNext();
    });
}

template <class Stream>
void WsSession<Stream>::Close() {
    net::post(_ws.get_executor(), [self = Self()] {
        self->_ws.async_close(websocket::close_code::going_away, [self](beast::error_code) {});
    });
}

std::unique_ptr<Service> Service::Start(const ServiceOptions& options) {
    if (options.database.empty())
        throw std::runtime_error("no database: --db sqlite:PATH or postgresql://...");
    return std::make_unique<ServiceImpl>(options);
}

}  // namespace sw::service
