#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace sw::service {

// Settings of one service process (flags and environment of slidewise-server).
struct ServiceOptions {
    // "sqlite:PATH" or "postgresql://...".
    std::string database;
    // HOST:PORT; port 0 takes any free port (see Service::Port).
    std::string listen = "127.0.0.1:8080";
    // Threads serving requests and streams (0: the core count).
    int threads = 0;
    // The daytime (RFC 867) port: -1 off, 0 any free port.
    int daytimePort = -1;
    std::string daytimeHost = "127.0.0.1";
    // The built-in catalogue (for NormalPuzzles solutions); empty: none.
    std::string cataloguePath;
    // Extra words refused in usernames, one per line; empty: none.
    std::string bannedWordsFile;
    // Per user and process, per second (bursts of 4 seconds' worth).
    double writeRate = 10.0;
    double readRate = 50.0;
    int sessionDays = 30;
    // PEM files: with both set the port speaks HTTPS and WSS only.
    std::string tlsCertificate;
    std::string tlsKey;
    // "error", "info" or "debug" (every request).
    std::string logLevel = "info";
};

class ServiceError;

// A running service: the database migrated, the port bound, threads serving.
class Service {
public:
    // Throws std::runtime_error (bad options, database unreachable, port taken).
    static std::unique_ptr<Service> Start(const ServiceOptions& options);
    virtual ~Service() = default;
    virtual uint16_t Port() const = 0;
    // The daytime port, 0 when off.
    virtual uint16_t DaytimePort() const = 0;
    // Stops accepting, closes listener streams, lets requests in flight end
    // (up to 5 seconds), and returns. Idempotent; the destructor calls it.
    virtual void Stop() = 0;
};

}  // namespace sw::service
