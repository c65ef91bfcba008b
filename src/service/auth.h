#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "service/storage.h"

namespace sw::service {

// Sign-in by a device key: a one-time challenge signed with the device's
// Ed25519 key gives a session token. Tokens are 256-bit random values the
// server keeps only as hashes; the user id is derived from the public key.
class Auth {
public:
    static constexpr const char* SIGNED_PREFIX = "slidewise-signin-v1:";
    static constexpr int CHALLENGE_SECONDS = 120;

    Auth(Storage& storage, int sessionDays);

    // {"publicKey"} -> {"challenge", "expiresIn"}.
    nlohmann::json Challenge(const nlohmann::json& request, int64_t now);
    // {"publicKey", "challenge", "signature"} -> {"token", "userId", "expiresAt"}.
    nlohmann::json Session(const nlohmann::json& request, int64_t now);
    void Logout(const std::string& token);
    // The user id of a live session token, or none.
    std::optional<std::string> UserOf(const std::string& token, int64_t now);

    static std::string UserIdOf(const std::string& publicKey);

private:
    Storage& _storage;
    int _sessionDays;
    struct Cached {
        std::string uid;
        int64_t until = 0;
    };
    std::mutex _mutex;
    // A short-lived cache of checked tokens, so that a busy client does not
    // cost a session lookup per request. A revocation in this process clears
    // its entry at once; other processes honour it within CACHE_MICROS.
    std::map<std::string, Cached> _cache;
};

}  // namespace sw::service
