// Feeds arbitrary bytes to the reader of "settings.json". Anything but a
// refusal (std::exception with a reason) escaping, or a crash, is a finding;
// accepted values must be the store's kinds within their ranges.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>
#include <variant>

#include "platform/engine/settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        for (const auto& [key, value] : sw::engine::FileSettingsStore::ParseText(text)) {
            (void)key;
            if (const float* f = std::get_if<float>(&value); f != nullptr && !std::isfinite(*f)) {
                std::fprintf(stderr, "settings_fuzz: a number beyond a float was taken\n");
                std::abort();
            }
        }
    } catch (const std::exception&) {
    }
    return 0;
}
