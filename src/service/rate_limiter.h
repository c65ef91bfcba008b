#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace sw::service {

// Token buckets per key (a user id): `rate` requests a second, bursts of
// four seconds' worth. Per process: behind a balancer each server counts its own.
class RateLimiter {
public:
    explicit RateLimiter(double rate) : _rate(rate), _burst(rate * 4.0) {}
    // True when the request may run; otherwise how long to wait, in seconds.
    bool Allow(const std::string& key, int64_t nowMicros, int& retryAfterSeconds);

private:
    struct Bucket {
        double tokens = 0;
        int64_t at = 0;
    };
    double _rate;
    double _burst;
    std::mutex _mutex;
    std::map<std::string, Bucket> _buckets;
};

}  // namespace sw::service
