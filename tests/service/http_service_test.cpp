// The service over its real transport: sign-in with a device key, documents
// over HTTP, and a listener stream that hears a write made through another
// server on the same database.
#include <sodium.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <thread>
#include <utility>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>

#include "service/service.h"
#include "service/service_fixture.h"

namespace sw::service::testing {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
using json = nlohmann::json;

// body holds nlohmann's discarded value when the reply is not JSON, so a test can still check the
// status alone.
struct Answer {
    int status = 0;
    json body;
};

// Sends one request over a new connection and blocks for the reply. Connection and transport
// errors are thrown by Boost, and callers build on that: ServerProcess takes a throw as not ready
// yet, and the TLS test expects one. A null body sends none, while json::object() sends {}.
Answer Call(uint16_t port, http::verb verb, const std::string& target, const json& body,
            const std::string& token = "") {
    net::io_context io;
    beast::tcp_stream stream(io);
    stream.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    http::request<http::string_body> req(verb, target, 11);
    req.set(http::field::host, "127.0.0.1");
    if (!token.empty())
        req.set(http::field::authorization, "Bearer " + token);
    if (!body.is_null())
        req.body() = body.dump();
    req.prepare_payload();
    http::write(stream, req);
    beast::flat_buffer buffer;
    http::response<http::string_body> res;
    http::read(stream, buffer, res);
    return {static_cast<int>(res.result_int()), json::parse(res.body(), nullptr, false)};
}

std::string B64(const unsigned char* data, size_t size) {
    // The length libsodium gives includes the closing NUL: 32 bytes need 44 characters plus 1, so
    // 45. The resize by strlen below cuts that NUL off.
    std::string out(sodium_base64_encoded_len(size, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), data, size, sodium_base64_VARIANT_ORIGINAL);
    out.resize(std::strlen(out.c_str()));
    return out;
}

// A device: its key pair, signed in through the challenge.
struct Device {
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    Device() { crypto_sign_keypair(pk, sk); }

    // Asks for a challenge for the public key, signs it with the secret key and trades the
    // signature for a session, whose JSON holds the token and the user id. The same answer is then
    // sent again and must get 401. No account has to be set up first: the key pair is enough to
    // sign in.
    json SignIn(uint16_t port) {
        const std::string key = B64(pk, sizeof pk);
        const Answer challenge = Call(port, http::verb::post, "/v1/auth/challenge", {{"publicKey", key}});
        EXPECT_EQ(challenge.status, 200);
        const std::string text = challenge.body["challenge"];
        // Room for the decoded challenge, which may be at most 64 bytes; size receives the true
        // length, and the resize keeps unused zero bytes out of the signed message.
        std::string raw(64, '\0');
        size_t size = 0;
        sodium_base642bin(reinterpret_cast<unsigned char*>(raw.data()), raw.size(), text.data(), text.size(),
                          nullptr, &size, nullptr, sodium_base64_VARIANT_ORIGINAL);
        raw.resize(size);
        // The signature covers the fixed prefix followed by the raw challenge bytes, not their
        // base64 text; the server has to build the same bytes to verify it.
        const std::string message = std::string("slidewise-signin-v1:") + raw;
        unsigned char sig[crypto_sign_BYTES];
        crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(message.data()),
                             message.size(), sk);
        const Answer session =
            Call(port, http::verb::post, "/v1/auth/session",
                 {{"publicKey", key}, {"challenge", text}, {"signature", B64(sig, sizeof sig)}});
        EXPECT_EQ(session.status, 200) << session.body.dump();
        // A challenge is good once.
        EXPECT_EQ(Call(port, http::verb::post, "/v1/auth/session",
                       {{"publicKey", key}, {"challenge", text}, {"signature", B64(sig, sizeof sig)}})
                      .status,
                  401);
        return session.body;
    }
};

// A slidewise-server process of its own on the same database.
class ServerProcess {
public:
    // Starts the binary and returns once /health answers 200. It tries 200 times, 25 ms apart, so
    // about 5 seconds of waiting before the failure is recorded.
    ServerProcess(const std::string& database, uint16_t port) : _port(port) {
        // Built before the fork: the first service may already run threads here, and the child of
        // a threaded process should make nothing but async-signal-safe calls until exec.
        const std::string listen = "127.0.0.1:" + std::to_string(port);
        _pid = fork();
        if (_pid == 0) {
            execl(SLIDEWISE_SERVER_BINARY, SLIDEWISE_SERVER_BINARY, "--db", database.c_str(), "--listen",
                  listen.c_str(), "--threads", "2", "--log-level", "error", static_cast<char*>(nullptr));
            // Reached if execl fails. _exit leaves without running the exit handlers or flushing
            // the buffers that the child copied from the test process.
            _exit(127);
        }
        for (int i = 0; i < 200; ++i) {
            try {
                if (Call(port, http::verb::get, "/health", nullptr).status == 200)
                    return;
            } catch (const std::exception&) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        ADD_FAILURE() << "the server process did not start";
    }
    ~ServerProcess() {
        // A failed fork leaves -1, and kill with -1 would signal the other processes the user may
        // reach. waitpid then reaps the child, so its port and its hold on the database are
        // released before the destructor returns.
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            int status = 0;
            waitpid(_pid, &status, 0);
        }
    }
    uint16_t Port() const { return _port; }

private:
    pid_t _pid = -1;
    uint16_t _port;
};

// Port 0 lets the kernel pick an unused port. The acceptor closes on return, which leaves the
// number for the server process to bind.
uint16_t FreePort() {
    net::io_context io;
    tcp::acceptor a(io, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0));
    return a.local_endpoint().port();
}

class HttpServiceTest : public ServiceTest {};

TEST_P(HttpServiceTest, SignInWriteAndHearTheChangeOnAnotherServer) {
    // sodium_init returns 1 when the library was already set up, so 0 and 1 both pass. It has to
    // run before Device makes its keys.
    ASSERT_GE(sodium_init(), 0);
    ServiceOptions options;
    options.database = _database->Url();
    options.listen = "127.0.0.1:0";
    options.threads = 2;
    options.daytimePort = 0;
    auto first = Service::Start(options);
    // The second server is another process: what one process's listeners
    // hear of another's writes goes through the database's notifications.
    const bool shared = std::string(GetParam()) == "postgresql";
    std::unique_ptr<ServerProcess> second;
    if (shared)
        second = std::make_unique<ServerProcess>(_database->Url(), FreePort());

    Device device;
    const json session = device.SignIn(first->Port());
    const std::string token = session["token"], uid = session["userId"];
    EXPECT_EQ(uid.size(), 28u);
    EXPECT_EQ(Call(first->Port(), http::verb::get, "/v1/documents/Players/" + uid, nullptr).status, 401);

    const std::string path = "/v1/documents/Players/" + uid;
    Answer created = Call(first->Port(), http::verb::put, path, {{"fields", NewPlayer("Desk")}}, token);
    ASSERT_EQ(created.status, 200) << created.body.dump();
    EXPECT_EQ(Call(first->Port(), http::verb::patch, path, {{"fields", {{"onlineStars", 9}}}}, token)
                  .body["error"]["code"],
              "permission-denied");

    // A listener on the first server...
    net::io_context io;
    websocket::stream<beast::tcp_stream> ws(io);
    beast::get_lowest_layer(ws).connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), first->Port()));
    // The token travels in the upgrade request, so the decorator must be set before the handshake.
    ws.set_option(websocket::stream_base::decorator(
        [&](websocket::request_type& req) { req.set(http::field::authorization, "Bearer " + token); }));
    ws.handshake("127.0.0.1", "/v1/listen");
    ws.write(net::buffer(json{{"type", "subscribe"}, {"id", 1}, {"path", "Players/" + uid}}.dump()));
    // Blocks until a message arrives, so the number of calls has to match the messages the server
    // is due to send.
    auto next = [&] {
        beast::flat_buffer buffer;
        ws.read(buffer);
        return json::parse(beast::buffers_to_string(buffer.data()));
    };
    // Subscribing is answered with the present document. Reading it before the rename makes the
    // next message the change itself, with a higher version.
    const json initial = next();
    EXPECT_EQ(initial["document"]["fields"]["username"], "Desk");

    // ...hears a rename made through the second process (SQLite serves one
    // process: there the rename goes through the first).
    const uint16_t writer = shared ? second->Port() : first->Port();
    // The token came from the first server, yet the second process accepts it, so a session is
    // good across servers that share a database.
    ASSERT_EQ(Call(writer, http::verb::patch, path, {{"fields", {{"username", "Desk2"}}}}, token).status,
              200);
    const json changed = next();
    EXPECT_EQ(changed["document"]["fields"]["username"], "Desk2");
    EXPECT_GT(changed["document"]["version"].get<int64_t>(), initial["document"]["version"].get<int64_t>());

    // Other players' private documents stay private on the stream too.
    ws.write(
        net::buffer(json{{"type", "subscribe"}, {"id", 2}, {"path", "Players/someoneelse/Events/e"}}.dump()));
    EXPECT_EQ(next()["code"], "permission-denied");

    EXPECT_EQ(Call(first->Port(), http::verb::post, "/v1/auth/logout", json::object(), token).status, 200);
    EXPECT_EQ(Call(first->Port(), http::verb::get, path, nullptr, token).status, 401);

    // Bad input gets a clear error, never a crash.
    EXPECT_EQ(Call(first->Port(), http::verb::post, "/v1/auth/challenge", {{"publicKey", "short"}}).status,
              400);
    EXPECT_EQ(Call(first->Port(), http::verb::get, "/health", nullptr).status, 200);
    beast::error_code ignored;
    ws.close(websocket::close_code::normal, ignored);
    second.reset();
    first->Stop();
}

INSTANTIATE_TEST_SUITE_P(Engines, HttpServiceTest, ::testing::ValuesIn(ENGINES));

}  // namespace
}  // namespace sw::service::testing

namespace sw::service::testing {
namespace {

// With a certificate configured, the port speaks TLS (HTTPS and WSS) only.
TEST(HttpServiceTls, AnswersOverTlsAndRefusesPlainText) {
    // The process id in the name keeps test runs at the same time out of each other's folder.
    const auto folder =
        std::filesystem::temp_directory_path() / ("slidewise-tls-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string cert = (folder / "cert.pem").string(), key = (folder / "key.pem").string();
    const std::string command =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " + key + " -out " +
        cert + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "openssl is needed to make a test certificate";
    TestDatabase database("sqlite");
    ServiceOptions options;
    options.database = database.Url();
    options.listen = "127.0.0.1:0";
    options.threads = 2;
    options.tlsCertificate = cert;
    options.tlsKey = key;
    auto service = Service::Start(options);

    net::io_context io;
    // No verify mode is set, and OpenSSL's default for a client is to go on without checking the
    // peer, so the self-signed certificate is accepted.
    net::ssl::context tls(net::ssl::context::tls_client);
    beast::ssl_stream<beast::tcp_stream> stream(io, tls);
    beast::get_lowest_layer(stream).connect(
        tcp::endpoint(net::ip::make_address("127.0.0.1"), service->Port()));
    stream.handshake(net::ssl::stream_base::client);
    http::request<http::string_body> req(http::verb::get, "/health", 11);
    req.set(http::field::host, "127.0.0.1");
    http::write(stream, req);
    beast::flat_buffer buffer;
    http::response<http::string_body> res;
    http::read(stream, buffer, res);
    EXPECT_EQ(res.result_int(), 200u);
    EXPECT_EQ(json::parse(res.body())["status"], "ok");

    // Call speaks plain HTTP to the TLS port. It must throw; a readable reply of whatever status
    // would mean the port still answers plain text.
    EXPECT_ANY_THROW(Call(service->Port(), http::verb::get, "/health", nullptr));
    service->Stop();
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace sw::service::testing
