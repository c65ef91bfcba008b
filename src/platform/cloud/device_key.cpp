/*
 * Keeps an Ed25519 key pair in a small text file and derives from it what sign-in sends: the
 * public key and signatures in Base64, and a hex user id. LoadOrCreate is where a new object comes
 * from: it starts libsodium, then reads the existing file or makes a pair and writes it, and
 * returns a key only if that worked. The Base64 functions serve both the file and the server
 * exchange.
 */
#include "platform/cloud/device_key.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/engine/data_folder.h"
#include "platform/engine/log.h"

namespace sw::cloud {

namespace {

// sodium_init returns 1 when the library is already running, so only a negative value is a
// failure.
bool SodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

}  // namespace

// The encoded length counts the closing NUL, which the resize cuts off: 32 bytes need 45, and the
// text keeps 44 characters.
std::string ToBase64(const uint8_t* data, size_t size) {
    std::string text(sodium_base64_encoded_len(size, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), data, size, sodium_base64_VARIANT_ORIGINAL);
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::optional<std::string> FromBase64(std::string_view text) {
    std::string bytes(text.size(), '\0');
    size_t length = 0;
    const char* end = nullptr;
    // With an end pointer given, libsodium stops quietly at the first character it cannot use, so
    // the comparison with the end of the text is what refuses trailing characters. Empty text
    // gives an empty string, not none.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                          text.size(), nullptr, &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size())
        return std::nullopt;
    bytes.resize(length);
    return bytes;
}

std::optional<DeviceKey> DeviceKey::LoadOrCreate(std::string& error) {
    return LoadOrCreate(engine::files::DataFolder() / FILE_NAME, error);
}

std::optional<DeviceKey> DeviceKey::LoadOrCreate(const std::filesystem::path& path, std::string& error) {
    if (!SodiumReady()) {
        error = "the cryptography library could not start";
        return std::nullopt;
    }
    DeviceKey key;
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0 && (info.st_mode & 077) != 0) {
            engine::LogWarning("The device key file " + path.string() +
                               " was readable by others; it is now the owner's only");
            ::chmod(path.c_str(), 0600);
        }
        const std::optional<std::string> text = engine::files::ReadFile(path);
        const std::string header = FILE_HEADER;
        std::optional<std::string> secret;
        if (text && text->rfind(header, 0) == 0) {
            // FromBase64 refuses line ends, so those closing the file come off first.
            std::string body = text->substr(header.size());
            while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.pop_back();
            secret = FromBase64(body);
        }
        // An unreadable file, another header, bad Base64 and a wrong length all end here, since
        // each leaves no secret or one that is not 64 bytes.
        if (!secret || secret->size() != key._secret.size()) {
            error = "the device key file " + path.string() + " is not a device key (left as it is)";
            return std::nullopt;
        }
        std::memcpy(key._secret.data(), secret->data(), key._secret.size());
        sodium_memzero(secret->data(), secret->size());
        // The 64 secret bytes are the seed followed by the public key, so the file stores no
        // separate public half.
        if (crypto_sign_ed25519_sk_to_pk(key._public.data(), key._secret.data()) != 0) {
            error = "the device key file " + path.string() + " holds no usable key";
            return std::nullopt;
        }
        return key;
    }

    crypto_sign_keypair(key._public.data(), key._secret.data());
    std::string text = FILE_HEADER + ToBase64(key._secret.data(), key._secret.size()) + "\n";
    // Written to a temporary file made with the owner's rights only, then
    // renamed: the key is never readable by others, not even for a moment,
    // and a crash leaves either no key or a whole one.
    std::filesystem::create_directories(path.parent_path(), ec);
    const std::filesystem::path temporary = path.string() + ".tmp";
    // The mode given to open counts only for a new file; fchmod covers a leftover from an
    // interrupted run, which O_TRUNC empties.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool written = fd >= 0;
    if (written) {
        ::fchmod(fd, 0600);
        written =
            ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
        written = ::close(fd) == 0 && written;
    }
    const int savedErrno = errno;
    sodium_memzero(text.data(), text.size());
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        error = "the device key could not be written to " + path.string() + ": " + std::strerror(savedErrno);
        return std::nullopt;
    }
    return key;
}

DeviceKey::~DeviceKey() {
    sodium_memzero(_secret.data(), _secret.size());
}

// No move operations exist, so moving a key copies it; each copy holds its own secret and wipes it
// when destroyed.
DeviceKey::DeviceKey(const DeviceKey& other) : _public(other._public), _secret(other._secret) {}

DeviceKey& DeviceKey::operator=(const DeviceKey& other) {
    _public = other._public;
    _secret = other._secret;
    return *this;
}

std::string DeviceKey::PublicKeyBase64() const {
    return ToBase64(_public.data(), _public.size());
}

std::string DeviceKey::SignBase64(std::string_view message) const {
    std::array<uint8_t, crypto_sign_BYTES> signature{};
    crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const unsigned char*>(message.data()),
                         message.size(), _secret.data());
    return ToBase64(signature.data(), signature.size());
}

// Cutting a 32-byte hash is not the same as asking for a 14-byte one, because BLAKE2b mixes the
// output length in. 14 bytes give 28 digits; 0x3a becomes "3a".
std::string DeviceKey::UserId() const {
    std::array<uint8_t, 32> hash{};
    crypto_generichash(hash.data(), hash.size(), _public.data(), _public.size(), nullptr, 0);
    static const char* HEX = "0123456789abcdef";
    std::string id;
    for (size_t i = 0; i < 14; ++i) {
        id += HEX[hash[i] >> 4];
        id += HEX[hash[i] & 15];
    }
    return id;
}

}  // namespace sw::cloud
