// The load driver of scripts/load (not a test, not a benchmark): seeds
// puzzles, holds many idle listener streams and measures how fast a change
// reaches them, and streams acknowledged writes for the crash check.
//   slidewise-load seed DB_URL COUNT
//   slidewise-load token HOST PORT                      -> a session token on stdout
//   slidewise-load listeners HOST PORT COUNT CHANGES    -> latency figures
//   slidewise-load writes HOST PORT SECONDS LOGFILE     -> one acknowledged event id per line
//   slidewise-load check HOST PORT LOGFILE              -> how many logged ids are missing
#include <sodium.h>

#include <utility>

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <fstream>
#include <iostream>
#include <thread>

#include "service/service_seed.h"
#include "service/storage.h"

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// The host must be a numeric IP address: make_address parses it and looks up no names.
struct Conn {
    std::string host;
    uint16_t port;
};

// One blocking request on a connection of its own. A network failure or a status other than 200
// throws, which Writes counts as a failed attempt and the other commands let end the run.
json Call(const Conn& c, http::verb verb, const std::string& target, const json& body,
          const std::string& token = "") {
    net::io_context io;
    beast::tcp_stream stream(io);
    stream.connect(tcp::endpoint(net::ip::make_address(c.host), c.port));
    http::request<http::string_body> req(verb, target, 11);
    req.set(http::field::host, c.host);
    if (!token.empty())
        req.set(http::field::authorization, "Bearer " + token);
    // A null body sends no content at all, as the GET in Check needs.
    if (!body.is_null())
        req.body() = body.dump();
    req.prepare_payload();
    http::write(stream, req);
    beast::flat_buffer buffer;
    http::response<http::string_body> res;
    http::read(stream, buffer, res);
    // Parsing without exceptions lets an error answer that is not JSON get as far as the status
    // check, whose message then carries the raw body.
    json answer = json::parse(res.body(), nullptr, false);
    if (res.result_int() != 200)
        throw std::runtime_error(target + ": " + res.body());
    return answer;
}

// The encoded length from libsodium includes the closing NUL. A 32-byte key gives 45, of which 44
// are text, so the string is cut back to the NUL afterwards.
std::string B64(const unsigned char* data, size_t size) {
    std::string out(sodium_base64_encoded_len(size, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), data, size, sodium_base64_VARIANT_ORIGINAL);
    out.resize(std::strlen(out.c_str()));
    return out;
}

// Signs in with a fresh device key and creates its player document.
std::pair<std::string, std::string> SignIn(const Conn& c) {
    // The secret key is not kept after this function. Later calls, even from another run of the
    // program, act as this player through the returned token.
    unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    const std::string key = B64(pk, sizeof pk);
    const std::string challenge =
        Call(c, http::verb::post, "/v1/auth/challenge", {{"publicKey", key}})["challenge"];
    // The signature covers the decoded challenge bytes behind a fixed prefix, while the session
    // request sends the challenge back in its base64 form. The buffer is cut to the decoded size
    // so that no padding zeros get signed.
    std::string raw(64, '\0');
    size_t size = 0;
    sodium_base642bin(reinterpret_cast<unsigned char*>(raw.data()), raw.size(), challenge.data(),
                      challenge.size(), nullptr, &size, nullptr, sodium_base64_VARIANT_ORIGINAL);
    raw.resize(size);
    const std::string message = "slidewise-signin-v1:" + raw;
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                         sk);
    const json session =
        Call(c, http::verb::post, "/v1/auth/session",
             {{"publicKey", key}, {"challenge", challenge}, {"signature", B64(sig, sizeof sig)}});
    const std::string token = session["token"], uid = session["userId"];
    // The four date fields carry this marker object instead of a time from the local clock.
    const json marker{{"$serverTimestamp", true}};
    json player{{"creationTime", marker},
                {"dataFilesVersion", 0},
                {"username", "Load" + uid.substr(0, 8)},
                {"lastUsernameChangeDate", marker},
                {"hoursToUsernameChange", 0},
                {"lastPuzzleSubmitDate", marker},
                {"hoursToPuzzleSubmission", 0},
                {"lastThemeSubmitDate", marker},
                {"hoursToThemeSubmission", 0},
                {"puzzleCreatorScore", 0},
                {"puzzlesSubmittedCount", 0},
                {"puzzlesSolvedCount", 0},
                {"onlineStars", 0},
                {"themeCreatorScore", 0},
                {"themesSubmittedCount", 0}};
    // The document starts with dataFilesVersion 0, and Listeners counts its changes from 1, so the
    // initial state cannot pass for a change.
    Call(c, http::verb::put, "/v1/documents/Players/" + uid, {{"fields", player}}, token);
    return {token, uid};
}

// All streams subscribe to one player document, so each PATCH should produce one snapshot per
// stream. With 100 streams and 5 changes, 500 latencies are expected, and any other number makes
// the exit code 1.
int Listeners(const Conn& c, int count, int changes) {
    const auto [token, uid] = SignIn(c);
    const std::string path = "Players/" + uid;
    net::io_context io;
    std::vector<std::unique_ptr<websocket::stream<beast::tcp_stream>>> streams;
    // Sized once and not resized later, because each pending read holds a reference to its buffer.
    std::vector<beast::flat_buffer> buffers(static_cast<size_t>(count));
    // Atomic because the reader thread compares it without the lock. The value -1 matches none of
    // the changes, which are numbered from 1.
    std::atomic<int64_t> expected{-1};
    std::vector<double> latencies;
    // Guards latencies, sentAt and received, which the reader thread and the loop over the changes
    // share.
    std::mutex mutex;
    Clock::time_point sentAt;
    int received = 0;
    for (int i = 0; i < count; ++i) {
        auto ws = std::make_unique<websocket::stream<beast::tcp_stream>>(io);
        beast::get_lowest_layer(*ws).connect(tcp::endpoint(net::ip::make_address(c.host), c.port));
        ws->set_option(websocket::stream_base::decorator(
            [&](websocket::request_type& req) { req.set(http::field::authorization, "Bearer " + token); }));
        ws->handshake(c.host, "/v1/listen");
        ws->write(net::buffer(json{{"type", "subscribe"}, {"id", 1}, {"path", path}}.dump()));
        beast::flat_buffer first;
        // Takes one message per stream before the timing starts, so the answer to the subscription
        // does not mix with the measured snapshots.
        ws->read(first);
        streams.push_back(std::move(ws));
    }
    std::cout << "listeners: " << count << " streams open and subscribed" << std::endl;
    // Each handler starts the next read on its own stream, keeping one read pending per stream
    // until an error ends the chain. The handlers refer to readOne itself, so it has to outlive
    // the runner thread.
    std::function<void(size_t)> readOne = [&](size_t i) {
        streams[i]->async_read(buffers[i], [&, i](beast::error_code ec, size_t) {
            if (ec)
                return;
            const json m = json::parse(beast::buffers_to_string(buffers[i].data()), nullptr, false);
            // Without emptying the buffer, the next message would be appended to this one and the
            // joined text would not parse.
            buffers[i].consume(buffers[i].size());
            // Only a snapshot with the current change's number counts. One that arrives after the
            // next change has begun is dropped, and the final total falls short.
            if (m.is_object() && m["type"] == "snapshot" &&
                m["document"]["fields"]["dataFilesVersion"] == expected.load()) {
                std::lock_guard lock(mutex);
                latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sentAt).count());
                ++received;
            }
            readOne(i);
        });
    };
    // The reads are queued before the thread starts, since io.run() returns at once when it has no
    // work.
    for (size_t i = 0; i < streams.size(); ++i) readOne(i);
    std::thread runner([&] { io.run(); });
    for (int k = 1; k <= changes; ++k) {
        {
            // The time and the counter are set before expected changes, so a matching snapshot
            // cannot be measured against the previous change. The clock starts before the PATCH
            // connects, so latency includes the request itself.
            std::lock_guard lock(mutex);
            sentAt = Clock::now();
            received = 0;
        }
        expected = k;
        Call(c, http::verb::patch, "/v1/documents/" + path, {{"fields", {{"dataFilesVersion", k}}}}, token);
        // Waits up to five seconds for all streams. The polling step does not blur the figures,
        // because latencies are taken in the read handler.
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (Clock::now() < deadline) {
            {
                std::lock_guard lock(mutex);
                if (received >= count)
                    break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    for (auto& ws : streams) beast::get_lowest_layer(*ws).cancel();
    io.stop();
    runner.join();
    // The runner has been joined, so the latencies can be read from here on without the lock.
    std::sort(latencies.begin(), latencies.end());
    // Picks the element at q times the count, rounded down: of 50 sorted values, 0.5 takes index
    // 25 and 0.99 takes index 49. The cap keeps the index inside the list.
    const auto at = [&](double q) {
        return latencies.empty()
                   ? 0.0
                   : latencies[std::min(latencies.size() - 1, static_cast<size_t>(q * latencies.size()))];
    };
    std::cout << "listeners: " << latencies.size() << " of " << static_cast<long>(count) * changes
              << " snapshots received; latency p50 " << at(0.5) << " ms, p99 " << at(0.99) << " ms, max "
              << (latencies.empty() ? 0.0 : latencies.back()) << " ms" << std::endl;
    return latencies.size() == static_cast<size_t>(count) * static_cast<size_t>(changes) ? 0 : 1;
}

// Writes events as fast as acknowledged, logging each id after its answer.
int Writes(const Conn& c, double seconds, const std::string& logFile) {
    const auto [token, uid] = SignIn(c);
    std::ofstream log(logFile);
    // Check reads this first line to act as the same player. Here and below, std::endl flushes
    // each line, so ids already logged survive if this process is killed.
    log << uid << " " << token << std::endl;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    int n = 0, failures = 0;
    while (Clock::now() < end) {
        // The number advances only after an acknowledgement, so a failed attempt is repeated under
        // the same id and the log has no gaps.
        const std::string id = "e" + std::to_string(n);
        try {
            Call(c, http::verb::put, "/v1/documents/Players/" + uid + "/Events/" + id,
                 {{"fields", {{"eventTime", {{"$serverTimestamp", true}}}}}}, token);
            log << id << std::endl;
            ++n;
        } catch (const std::exception&) {
            // Failures do not stop the run: it pauses briefly and tries again until the time is
            // up, so it can carry on across a restart of the server.
            ++failures;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    std::cout << "writes: " << n << " acknowledged, " << failures << " failed attempts" << std::endl;
    return 0;
}

// Looks up each logged id with the token from the log. A request that fails outright throws and
// ends the check, so it is not mistaken for a missing event.
int Check(const Conn& c, const std::string& logFile) {
    std::ifstream log(logFile);
    std::string uid, token;
    log >> uid >> token;
    int total = 0, missing = 0;
    for (std::string id; log >> id;) {
        ++total;
        const json doc =
            Call(c, http::verb::get, "/v1/documents/Players/" + uid + "/Events/" + id, nullptr, token);
        if (doc["exists"] != true)
            ++missing;
    }
    std::cout << "check: " << total << " acknowledged writes, " << missing << " missing" << std::endl;
    return missing == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // libsodium must be initialised before SignIn uses it; a negative result means that failed,
    // while 1 only means it was already done.
    if (sodium_init() < 0)
        return 1;
    const std::vector<std::string> a(argv + 1, argv + argc);
    try {
        // Handled before the other commands because its arguments are a database URL and a count,
        // not a host and port.
        if (a.size() == 3 && a[0] == "seed") {
            auto storage = sw::service::OpenStorage(a[1], 2);
            sw::service::SeedPublishedPuzzles(*storage, std::stoi(a[2]));
            return 0;
        }
        if (a.size() >= 3) {
            // A port or count that is not a number makes std::stoi throw, which the handler below
            // reports with exit code 1.
            const Conn c{a[1], static_cast<uint16_t>(std::stoi(a[2]))};
            if (a[0] == "token" && a.size() == 3) {
                std::cout << SignIn(c).first << std::endl;
                return 0;
            }
            if (a[0] == "listeners" && a.size() == 5)
                return Listeners(c, std::stoi(a[3]), std::stoi(a[4]));
            if (a[0] == "writes" && a.size() == 5)
                return Writes(c, std::stod(a[3]), a[4]);
            if (a[0] == "check" && a.size() == 4)
                return Check(c, a[3]);
        }
    } catch (const std::exception& e) {
        std::cerr << "slidewise-load: " << e.what() << "\n";
        return 1;
    }
    // Reached by an unknown command or a wrong number of arguments.
    std::cerr
        << "usage: slidewise-load seed DB_URL COUNT | token HOST PORT | listeners HOST PORT COUNT CHANGES |"
           " writes HOST PORT SECONDS LOG | check HOST PORT LOG\n";
    return 1;
}
