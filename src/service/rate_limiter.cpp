/*
 * Decides call by call whether a key may proceed, refilling its bucket from the time elapsed since
 * its previous call, with the map guarded by one mutex.
 */
#include "service/rate_limiter.h"

#include <algorithm>
#include <cmath>

namespace sw::service {

bool RateLimiter::Allow(const std::string& key, int64_t nowMicros, int& retryAfterSeconds) {
    std::lock_guard lock(_mutex);
    if (_buckets.size() > 200000)
        _buckets.clear();
    auto [it, inserted] = _buckets.try_emplace(key, Bucket{_burst, nowMicros});
    Bucket& b = it->second;
    b.tokens = std::min(_burst, b.tokens + static_cast<double>(nowMicros - b.at) / 1e6 * _rate);
    b.at = nowMicros;
    if (b.tokens >= 1.0) {
        b.tokens -= 1.0;
        return true;
    }
    // At rate 10 with 0.5 tokens left, the wait is 0.05 s, reported as 1.
    retryAfterSeconds = std::max(1, static_cast<int>(std::ceil((1.0 - b.tokens) / _rate)));
    return false;
}

}  // namespace sw::service
