/*
 * Signs devices in by public key and resolves the tokens they get. Challenge stores a random value
 * with the key that asked for it; Session takes that value out, verifies the signature over it and
 * stores the new token's hash with a user id and expiry. UserOf hashes a token the same way and
 * looks in a mutex-guarded cache, then in storage, and Logout deletes from both. Times are
 * microseconds passed in by the caller.
 */
#include "service/auth.h"

#include <sodium.h>

#include "service/service_error.h"

namespace sw::service {

namespace {

using json = nlohmann::json;
constexpr int64_t CACHE_MICROS = 10LL * 1000 * 1000;

// libsodium's encoded length includes a terminating zero, so the string is cut back to the text:
// 32 bytes in the padded variant need 45 characters of room and leave 44.
std::string ToBase64(const unsigned char* data, size_t size, int variant) {
    std::string out(sodium_base64_encoded_len(size, variant), '\0');
    sodium_bin2base64(out.data(), out.size(), data, size, variant);
    out.resize(std::strlen(out.c_str()));
    return out;
}

std::string FromBase64(const json& value, size_t expected, const char* what) {
    if (!value.is_string())
        throw ServiceError(ErrorCode::InvalidArgument, std::string("\"") + what + "\" is Base64 text");
    const auto& text = value.get_ref<const std::string&>();
    std::string out(text.size(), '\0');
    size_t size = 0;
    // Decoded Base64 is shorter than its text, so the text's size is room enough. The null end
    // pointer makes libsodium refuse trailing characters it did not decode, and the null ignore
    // list makes it refuse whitespace.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(),
                          nullptr, &size, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        size != expected)
        throw ServiceError(ErrorCode::InvalidArgument, std::string("\"") + what + "\" must be " +
                                                           std::to_string(expected) + " bytes in Base64");
    out.resize(size);
    return out;
}

std::string Hex(const unsigned char* data, size_t size) {
    std::string out(size * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), data, size);
    out.resize(size * 2);
    return out;
}

// Unkeyed, so the same token gives the same 64 hex digits at sign-in, lookup and logout, which
// lets the hash serve as the key in both cache and storage.
std::string TokenHash(const std::string& token) {
    unsigned char hash[32];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(token.data()), token.size(),
                       nullptr, 0);
    return Hex(hash, sizeof hash);
}

const json& Member(const json& request, const char* name) {
    // An absent member becomes a JSON null, which FromBase64 refuses with the member's name. It is
    // static because a reference to it is returned.
    static const json none;
    if (!request.is_object() || !request.contains(name))
        return none;
    return request[name];
}

}  // namespace

Auth::Auth(Storage& storage, int sessionDays) : _storage(storage), _sessionDays(sessionDays) {
    // A repeated sodium_init returns 1, so only a negative result is a failure.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot start");
}

std::string Auth::UserIdOf(const std::string& publicKey) {
    unsigned char hash[32];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(publicKey.data()),
                       publicKey.size(), nullptr, 0);
    // Takes the raw key bytes, not their Base64 text. The first 14 hash bytes make an id of 28 hex
    // digits; changing that number would give existing players new ids.
    return Hex(hash, 14);
}

json Auth::Challenge(const json& request, int64_t now) {
    const std::string key = FromBase64(Member(request, "publicKey"), crypto_sign_PUBLICKEYBYTES, "publicKey");
    unsigned char challenge[32];
    randombytes_buf(challenge, sizeof challenge);
    const std::string text = ToBase64(challenge, sizeof challenge, sodium_base64_VARIANT_ORIGINAL);
    auto tx = _storage.Begin(true);
    tx->PutChallenge(text,
                     ToBase64(reinterpret_cast<const unsigned char*>(key.data()), key.size(),
                              sodium_base64_VARIANT_ORIGINAL),
                     now + CHALLENGE_SECONDS * 1000000LL);
    tx->Commit();
    return json{{"challenge", text}, {"expiresIn", CHALLENGE_SECONDS}};
}

json Auth::Session(const json& request, int64_t now) {
    // The three values are decoded and measured before the challenge is taken, so a malformed
    // request does not use it up. This also proves them to be strings, which the get calls below
    // rely on.
    const std::string key = FromBase64(Member(request, "publicKey"), crypto_sign_PUBLICKEYBYTES, "publicKey");
    const std::string challenge = FromBase64(Member(request, "challenge"), 32, "challenge");
    const std::string signature = FromBase64(Member(request, "signature"), crypto_sign_BYTES, "signature");
    auto tx = _storage.Begin(true);
    const auto stored = tx->TakeChallenge(Member(request, "challenge").get<std::string>(), now);
    // The challenge is used up whatever follows.
    tx->Commit();
    const std::string keyText = Member(request, "publicKey").get<std::string>();
    // A challenge counts only for the key that requested it, so one issued to another device fails
    // here too.
    if (!stored || *stored != keyText)
        throw ServiceError(ErrorCode::Unauthenticated, "the challenge is unknown, used or expired");
    // The signature covers the 20 prefix characters followed by the 32 raw challenge bytes, not
    // the challenge's Base64 text. A client has to sign these same 52 bytes.
    const std::string message = SIGNED_PREFIX + challenge;
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                    reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                                    reinterpret_cast<const unsigned char*>(key.data())) != 0)
        throw ServiceError(ErrorCode::Unauthenticated, "the signature does not verify");
    unsigned char raw[32];
    randombytes_buf(raw, sizeof raw);
    // 32 bytes give 43 characters, well under the length UserOf accepts.
    const std::string token = ToBase64(raw, sizeof raw, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    sodium_memzero(raw, sizeof raw);
    const std::string uid = UserIdOf(key);
    const int64_t expires = now + static_cast<int64_t>(_sessionDays) * 24 * MICROS_PER_HOUR;
    auto write = _storage.Begin(true);
    // The token itself leaves only in the answer; storage gets its hash, so a lost token cannot be
    // recovered from there.
    write->PutSession(TokenHash(token), uid, expires);
    write->Commit();
    return json{{"token", token}, {"userId", uid}, {"expiresAt", WireTimestamp(expires)}};
}

void Auth::Logout(const std::string& token) {
    const std::string hash = TokenHash(token);
    {
        std::lock_guard lock(_mutex);
        _cache.erase(hash);
    }
    auto tx = _storage.Begin(true);
    tx->DeleteSession(hash);
    tx->Commit();
}

std::optional<std::string> Auth::UserOf(const std::string& token, int64_t now) {
    if (token.empty() || token.size() > 100)
        return std::nullopt;
    const std::string hash = TokenHash(token);
    {
        std::lock_guard lock(_mutex);
        const auto it = _cache.find(hash);
        // An entry past its time is ignored and not erased; the storage lookup below overwrites it
        // if the session is still found.
        if (it != _cache.end() && it->second.until > now)
            return it->second.uid;
    }
    auto tx = _storage.Begin(false);
    auto uid = tx->FindSession(hash, now);
    if (uid) {
        std::lock_guard lock(_mutex);
        // Bounds the map's memory. Dropping everything signs nobody out, since the sessions stay
        // in storage and cost one lookup each to return.
        if (_cache.size() > 100000)
            _cache.clear();
        _cache[hash] = {*uid, now + CACHE_MICROS};
    }
    return uid;
}

}  // namespace sw::service
