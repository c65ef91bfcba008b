#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sw::cloud {

// The key pair that is this device's identity on the community service
// (Ed25519). It is made once, on first use, in the data folder, readable by
// the owner only; the service knows the player by the public key and signs
// them in with a signature over a one-time challenge, so no password exists.
// The secret half never leaves this object: not in a log, not on the wire.
class DeviceKey {
public:
    static constexpr const char* FILE_NAME = "device_key";
    static constexpr const char* FILE_HEADER = "slidewise-device-key-v1\n";

    // Reads the key from the file, or makes one and writes it (mode 0600)
    // when there is no file. A file that is there but is no key is left as it
    // is and refused (error says why): replacing it would lose the player's
    // identity. A file others may read is narrowed to the owner.
    static std::optional<DeviceKey> LoadOrCreate(const std::filesystem::path& path, std::string& error);
    // The key of the data folder.
    static std::optional<DeviceKey> LoadOrCreate(std::string& error);

    ~DeviceKey();
    DeviceKey(const DeviceKey& other);
    DeviceKey& operator=(const DeviceKey& other);

    const std::array<uint8_t, 32>& PublicKey() const { return _public; }
    std::string PublicKeyBase64() const;
    // The detached signature of message, Base64.
    std::string SignBase64(std::string_view message) const;
    // The id the service gives this key: lowercase hex of the first 14 bytes
    // of BLAKE2b-256 of the public key.
    std::string UserId() const;

private:
    DeviceKey() = default;
    std::array<uint8_t, 32> _public{};
    std::array<uint8_t, 64> _secret{};
};

// Standard Base64 with padding, as the service exchanges binary values.
std::string ToBase64(const uint8_t* data, size_t size);
std::optional<std::string> FromBase64(std::string_view text);

}  // namespace sw::cloud
